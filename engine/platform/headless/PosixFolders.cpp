#include "engine/platform/headless/PosixFolders.h"

#include <stdlib.h>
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
    std::string pattern = JoinPath(base, "smithy-XXXXXX");
    if (!mkdtemp(pattern.data())) return JoinPath(base, "smithy-" + std::to_string(getpid()));
    return pattern;
}

}  // namespace PosixFolders
