#pragma once
// Runs the real program, as a player's script or a check would: its exit status and what it
// printed to standard output and standard error.
#include <cstdlib>
#include <string>
#include <sys/wait.h>

#include "engine/core/JsonFile.h"
#include "tests/engine/harness/TempAssets.h"

struct SmithyResult {
    int status;
    std::string out, err;
};

inline SmithyResult RunSmithy(const std::string& args) {
    TempAssets tmp;
    const auto out = tmp.root() / "out.txt", err = tmp.root() / "err.txt";
    const std::string cmd = std::string(SMITHY_BINARY_DIR) + "/app/smithy " + args + " > " + out.string() + " 2> " +
                            err.string() + " < /dev/null";
    const int raw = std::system(cmd.c_str());
    SmithyResult r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, {}, {}};
    ReadTextFile(out, r.out);
    ReadTextFile(err, r.err);
    return r;
}
