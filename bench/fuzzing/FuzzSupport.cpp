/*
 * Gives the fuzz targets a private folder to put inputs in and one common way to stop when a check
 * breaks. MirroredAssets builds on Scratch, and both keep their path in a function static, so the
 * folder is made and the links are laid once per process. WriteInput and ExpectNamed report
 * through Fail, which prints the start of the input and aborts.
 */
#include "bench/fuzzing/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>

#include <unistd.h>

#include "engine/core/Log.h"

namespace fuzz {
namespace {
namespace fs = std::filesystem;

void RemoveScratch() {
    std::error_code ec;
    fs::remove_all(Scratch(), ec);
}

// Folders are made anew and walked into; the link targets are absolute because a relative one
// would be resolved from the link's own folder.
void Mirror(const fs::path& from, const fs::path& to) {
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(from)) {
        const fs::path target = to / entry.path().filename();
        if (entry.is_directory()) Mirror(entry.path(), target);
        else fs::create_symlink(fs::absolute(entry.path()), target);
    }
}
}  // namespace

const fs::path& Scratch() {
    static const fs::path folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/smithy-fuzz-XXXXXX";
        // mkdtemp replaces the X's in place, so afterwards pattern holds the real path.
        if (!::mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        return fs::path(pattern);
    }();
    // Registered once the path is built: exit handlers run in reverse, so RemoveScratch still
    // finds the path alive.
    static const bool cleanup = std::atexit(RemoveScratch) == 0;
    (void)cleanup;
    return folder;
}

const fs::path& MirroredAssets() {
    static const fs::path root = [] {
        const fs::path to = Scratch() / "assets";
        Mirror(SMITHY_ASSET_DIR, to);
        return to;
    }();
    return root;
}

void WriteInput(const fs::path& file, const uint8_t* data, size_t size) {
    // A link here leads to a shipped file: never write through it.
    if (fs::is_symlink(file)) Fail("refusing to write through the link " + file.string(), data, size);
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) Fail("cannot write " + file.string(), data, size);
    if (size && std::fwrite(data, 1, size, f) != size) Fail("cannot write " + file.string(), data, size);
    std::fclose(f);
}

void ExpectNamed(const std::string& error, std::string_view name, const uint8_t* data, size_t size) {
    if (!error.empty() && error.find(name) == std::string::npos)
        Fail("the error does not name '" + std::string(name) + "': " + error, data, size);
}

void Fail(const std::string& why, const uint8_t* data, size_t size) {
    std::fprintf(stderr, "fuzz check failed: %s\ninput (%zu bytes): %.*s\n", why.c_str(), size,
                 static_cast<int>(size > 2000 ? 2000 : size), reinterpret_cast<const char*>(data));
    std::abort();
}

void QuietLog() {
    Log::SetSink({});
    Log::SetRecordLimit(64);
    Log::Clear();
}

}  // namespace fuzz
