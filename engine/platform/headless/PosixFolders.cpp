#include "engine/platform/headless/PosixFolders.h"

#include <filesystem>

#include <stdlib.h>
#include <unistd.h>

namespace PosixFolders {

std::string ExecutableFolder() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return self.parent_path().string();
}

std::string MakeTemporaryFolder() {
    std::error_code ec;
    auto base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "smithy-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return (base / ("smithy-" + std::to_string(getpid()))).string();
    return pattern;
}

}  // namespace PosixFolders
