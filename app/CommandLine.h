#pragma once
// The command line of `smithy`. Tests, checks and players' scripts rely on it: extend, never change.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A screen's size in pixels, as --screen WxH gives it.
struct ScreenPixels {
    int w = 0, h = 0;
    bool operator==(const ScreenPixels&) const = default;
};

struct RunOptions {
    bool headless = false;
    std::string scene;              // empty: the first scene of the scene list
    std::optional<double> seconds;  // stop after this much virtual time
    int fps = 60;
    std::optional<uint64_t> seed;
    std::string inputFile;
    std::string dataDir;
    std::string assets;
    std::string dumpState;
    std::string dumpUi;
    std::string screenshot;
    std::optional<ScreenPixels> screen;  // the headless screen, the window's size on a desktop
    std::string dumpDrawList;  // the last frame's quads and atlas pages, for bench/reference
    std::optional<long long> benchFrames;
    std::string playSound;          // a clip to play through the sound device, then exit
    std::vector<std::string> sets;  // --set CLASS.FIELD=VALUE, in order
    std::string renderSound;        // a clip to write to the file `out`, then exit
    std::string out;
    bool dev = false;
    // --bot SEED: the bot plays --days N whole days (headless only) in the style asked for.
    std::optional<uint64_t> botSeed;
    std::optional<long long> botDays;
    std::string botStyle;  // "careless", "fair", "good"; empty: a mix
    std::string botSales;  // a file for one line per sale the bot makes (CSV)
    bool listScenes = false, help = false, version = false;

    // Virtual time at a fixed step: headless, or whenever a script or a duration is given.
    bool virtualTime() const {
        return headless || !inputFile.empty() || seconds.has_value() || benchFrames.has_value() || botSeed.has_value();
    }
};

struct ParseResult {
    RunOptions options;
    std::string error;  // non-empty: a bad command line (exit status 64)
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
// The browser build's command line (its ParseCommandLine): only what a page passes, --scene,
// --seed and --dev, read as the desktop reads them; any other option of the desktop's is refused
// by name ("OPTION: this build takes only ...").
ParseResult ParsePageCommandLine(const std::vector<std::string>& args);
std::string UsageText();
std::string VersionText();

namespace ExitCode {
constexpr int Ok = 0;
constexpr int BotFailed = 1;  // the bot found a broken rule
constexpr int AssetError = 2;
constexpr int Usage = 64;
}  // namespace ExitCode
