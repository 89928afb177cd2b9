#pragma once
// The file system as the game uses it: over POSIX calls (Files.cpp), and in the browser build
// over the files it keeps in memory (FilesInMemory.cpp). Every file the game reads or writes goes
// through here. Nothing here throws; a call that fails says so in its result.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A file's bytes, at most `most` of them; nothing when it cannot be opened. `complete` (when
// given) is false when a read error stopped it early.
std::optional<std::string> ReadFileBytes(const std::string& path, bool* complete = nullptr,
                                         std::size_t most = static_cast<std::size_t>(-1));
enum class WriteResult { Written, NotOpened, Failed };
// Replaces a file's contents in place (or adds to its end).
WriteResult WriteFileBytes(const std::string& path, std::string_view bytes, bool append);
// Writes a new file whole, flushed to the disk when `durable`; on failure `why` says what
// failed ("cannot be written" when nothing was made; a partial file may be left otherwise).
WriteResult WriteFileFlushed(const std::string& path, std::string_view bytes, bool durable, std::string& why);
// After a rename in `folder`: its entries flushed to the disk, so the new name outlives a crash.
void FlushFolder(const std::string& folder);

// What is at `path`, following links; false for nothing or what cannot be looked at.
bool PathExists(const std::string& path);
bool IsRegularFile(const std::string& path);
bool IsDirectory(const std::string& path);
// A regular file's size in bytes; nothing for anything else.
std::optional<std::uint64_t> FileSize(const std::string& path);
// Makes the folder and every missing one above it; true when the folder is there afterwards.
bool MakeFolders(const std::string& path);
// Removes a file or an empty folder; true when something was removed.
bool RemovePath(const std::string& path);
// Removes a folder with everything in it (links are removed, never followed), or a file.
void RemoveTree(const std::string& path);
// Moves `from` to `to`, replacing a file there; true when done.
bool RenamePath(const std::string& from, const std::string& to);
// A new folder in `folder` named `prefix` and six more letters; nothing when none could be made.
std::optional<std::string> MakeFreshFolder(const std::string& folder, const std::string& prefix);
// Where a symbolic link points; nothing when `path` is not one.
std::optional<std::string> ReadLink(const std::string& path);
// The system's folder for temporary files: $TMPDIR (or $TMP, $TEMP, $TEMPDIR) when it is a
// folder, else "/tmp".
std::string TemporaryFolder();
// `path` made absolute with its links resolved as far as it exists, the rest appended and
// normalized; nothing when a part could not be looked at (other than for not being there).
std::optional<std::string> WeaklyCanonical(const std::string& path);
// The regular files under `folder` and its subfolders (links are not followed, nor listed),
// each as a path relative to `folder` ("a/b.json"), in no particular order. The walk stops at
// the first folder that cannot be read, keeping what it found.
std::vector<std::string> FilesUnder(const std::string& folder);
