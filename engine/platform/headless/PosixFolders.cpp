/*
 * Finds the program's own folder through the /proc link and makes temporary folders.
 */
#include "engine/platform/headless/PosixFolders.h"

#include <unistd.h>

#include "engine/core/FilePath.h"
#include "engine/core/Files.h"

namespace PosixFolders {

std::string ExecutableFolder() {
    const auto self = ReadLink("/proc/self/exe");
    if (!self) return {};
    return ParentPath(*self);
}

std::string MakeTemporaryFolder() {
    const std::string base = TemporaryFolder();
    if (auto made = MakeFreshFolder(base, "smithy-")) return *made;
    // Used when no fresh folder could be made: process 4321 gets the name smithy-4321.
    return JoinPath(base, "smithy-" + std::to_string(getpid()));
}

}  // namespace PosixFolders
