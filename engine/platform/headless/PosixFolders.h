#pragma once
// The machine's folders on a POSIX system (Linux desktops, and the browser's virtual files).
#include <string>

namespace PosixFolders {
// The folder of the running program; "" when the system does not say.
std::string ExecutableFolder();
// A fresh folder under the system's temporary folder.
std::string MakeTemporaryFolder();
}  // namespace PosixFolders
