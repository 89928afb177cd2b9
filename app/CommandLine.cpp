/*
 * Turns the argument list into a ParseResult: the filled options, or the first error met. There
 * are two parsers, a small one for the browser page and the full one for the desktop, and the
 * build decides which of them ParseCommandLine means. Both walk the arguments once, step over the
 * value an option takes, and stop at the first error. The desktop parser then checks which options
 * may go together, after the walk, so the order they were given in does not matter.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <string_view>

#ifndef __EMSCRIPTEN__
#include <cmath>

#include "app/FieldOverrides.h"
#include "app/ParseDouble.h"
#endif

namespace {
#ifndef __EMSCRIPTEN__
// The error text and the usage of --screen spell out their own numbers, so a change here has to be
// made there too.
constexpr int kSmallestScreen = 64, kLargestScreen = 8192;

// For a double the compiler prefers this plain overload to the template below, so decimals go
// through ParseDouble and the template serves the whole numbers.
bool ParseNumber(const std::string& s, double& out) { return ParseDouble(s, out); }
#endif

// The whole text must be the number: "60" passes, while "60x" stops before the end and fails.
// from_chars also refuses a leading space or plus sign, a minus for an unsigned type, and a value
// too large for T. On failure the caller must not use `out`.
template <class T>
bool ParseNumber(const std::string& s, T& out) {
    if (s.empty()) return false;
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}
}  // namespace

std::string VersionText() { return "smithy 0.1.0 (Hammer & Haggle)"; }

namespace {
// Every option of the desktop program, each between spaces.
constexpr std::string_view kDesktopOptions =
    " --headless --list-scenes --help -h --version --input --data-dir --assets --dump-state --dump-ui"
    " --screenshot --dump-draw-list --play-sound --set --render-sound --out --seconds --fps --screen"
    " --bot --days --bot-style --bot-sales --bench-frames ";
}  // namespace

// Built for the desktop as well, where ParseCommandLine does not call it.
ParseResult ParsePageCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    RunOptions& o = r.options;
    for (size_t i = 0; i < args.size() && r.error.empty(); ++i) {
        const std::string& a = args[i];
        const bool valued = a == "--scene" || a == "--seed";
        // An empty value counts as missing, so "--scene" followed by "" is an error. The check
        // comes first because the branches below read args[++i] without looking.
        if (valued && (i + 1 >= args.size() || args[i + 1].empty())) {
            r.error = a + " needs a value";
        } else if (a == "--dev") {
            o.dev = true;
        } else if (a == "--scene") {
            o.scene = args[++i];
        } else if (a == "--seed") {
            uint64_t s = 0;
            if (!ParseNumber(args[++i], s)) r.error = "--seed needs a whole number of 0 or more";
            else o.seed = s;
        } else if (kDesktopOptions.find(" " + a + " ") != std::string_view::npos) {
            // The spaces around the name make this a whole-word search: "--screens" does not match
            // through "--screen" or "--screenshot". A new desktop option must be added to
            // kDesktopOptions, or the page calls it unknown.
            r.error = a + ": this build takes only --scene, --seed and --dev (the desktop program has the rest)";
        } else {
            r.error = "unknown option '" + a + "'";
        }
    }
    return r;
}

#ifdef __EMSCRIPTEN__
// A page passes only a scene, a seed and --dev (its address's ?scene=, ?seed= and ?dev); the rest
// of the command line is the desktop program's, and the browser's download is the smaller for
// leaving out its parsing and its usage text. Asked for any of it, the browser build says so.
std::string UsageText() { return "usage: smithy [--scene NAME] [--seed S] [--dev]\n"; }

ParseResult ParseCommandLine(const std::vector<std::string>& args) { return ParsePageCommandLine(args); }
#else
// Written by hand, apart from the parser below, so a new option or a changed limit has to be
// entered in both.
std::string UsageText() {
    return R"(usage:
  smithy                                  play in a window, from the first scene of the scene list
  smithy --headless --scene NAME          run without window or sound, in virtual time
         [--seconds T]                    stop after T seconds of game time (default 10)
         [--fps N]                        frames per second of virtual time (default 60)
         [--seed S]                       seed of the shared random generator
         [--input FILE]                   scripted input
         [--data-dir DIR]                 the per-user data folder (headless: a fresh temporary folder)
         [--assets DIR]                   the asset root (default: the installed assets)
         [--dump-state FILE]              at the end, write the state as JSON
         [--dump-ui FILE]                 at the end, write what is on screen as JSON
         [--screenshot FILE]              at the end, write the last drawn frame as a PNG
         [--screen WxH]                   the screen's size in pixels (headless: default 1920x1080)
                                          and the window's on a desktop (default 1280x720)
         [--bench-frames N]               run N frames at the fixed step and report frame times
         [--dump-draw-list FILE]          at the end, write the last frame's quads as text and the
                                          atlas pages as FILE.pageN.png (quad_reference --replay)
         [--dev]                          developer keys on in a window
         [--set CLASS.FIELD=VALUE]        after the first scene loads, set a setting of every CLASS
                                          (a test seam: headless or --dev; may be repeated)
  smithy --headless --bot SEED --days N   the bot plays N whole days from the main menu, checking
         [--bot-style careless|fair|good] the game after every frame (default style: a mix)
         [--data-dir DIR]                 one line a day, then a summary; a broken rule exits 1
         [--bot-sales FILE]               one line per sale to FILE: day,kind,score,gem,price,materials
  smithy --play-sound NAME [--seconds T]  play clip:NAME (assets/audio/NAME.json) and exit when it ends;
                                          a loop repeats for T seconds; with --headless, silently
  smithy --render-sound NAME --out FILE   write clip:NAME to FILE (16-bit WAV; a loop twice over) and
                                          print its loudness (LUFS) and peak (dBFS)
  smithy --list-scenes | --help | --version
)";
}


ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    RunOptions& o = r.options;
    // Takes the next argument as the value and moves `i` onto it, so the loop does not read it
    // again as an option. Whatever stands there is taken, even another option's name: "--scene
    // --dev" asks for a scene called "--dev". Without a value it sets the error, which ends the
    // loop.
    auto need = [&](size_t& i, const std::string& flag, std::string& out) {
        if (i + 1 >= args.size() || args[i + 1].empty()) {
            r.error = flag + " needs a value";
            return false;
        }
        out = args[++i];
        return true;
    };
    for (size_t i = 0; i < args.size() && r.error.empty(); ++i) {
        const std::string& a = args[i];
        std::string v;
        if (a == "--headless") o.headless = true;
        else if (a == "--dev") o.dev = true;
        else if (a == "--list-scenes") o.listScenes = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--version") o.version = true;
        else if (a == "--scene") {
            if (need(i, a, v)) o.scene = v;
        } else if (a == "--input") {
            if (need(i, a, v)) o.inputFile = v;
        } else if (a == "--data-dir") {
            if (need(i, a, v)) o.dataDir = v;
        } else if (a == "--assets") {
            if (need(i, a, v)) o.assets = v;
        } else if (a == "--dump-state") {
            if (need(i, a, v)) o.dumpState = v;
        } else if (a == "--dump-ui") {
            if (need(i, a, v)) o.dumpUi = v;
        } else if (a == "--screenshot") {
            if (need(i, a, v)) o.screenshot = v;
        } else if (a == "--dump-draw-list") {
            if (need(i, a, v)) o.dumpDrawList = v;
        } else if (a == "--play-sound") {
            if (need(i, a, v)) o.playSound = v;
        } else if (a == "--set") {
            // `f` serves only to test the syntax here; the text itself is kept, in the order
            // given.
            FieldOverride f;
            if (need(i, a, v)) {
                if (auto why = ParseFieldOverride(v, f); !why.empty()) r.error = why;
                else o.sets.push_back(v);
            }
        } else if (a == "--render-sound") {
            if (need(i, a, v)) o.renderSound = v;
        } else if (a == "--out") {
            if (need(i, a, v)) o.out = v;
        } else if (a == "--seconds") {
            // The pattern of the numeric options: the else branch also runs when need() failed, so
            // it tests r.error before storing, or the starting 0 would be kept as if it had been
            // given. The isfinite test matters for NaN, which passes both range comparisons.
            double s = 0;
            if (need(i, a, v) && (!ParseNumber(v, s) || !std::isfinite(s) || s < 0 || s > 1e7))
                r.error = "--seconds needs a number of seconds from 0 to 10000000";
            else if (r.error.empty()) o.seconds = s;
        } else if (a == "--fps") {
            int n = 0;
            if (need(i, a, v) && (!ParseNumber(v, n) || n < 1 || n > 1000))
                r.error = "--fps needs a whole number from 1 to 1000";
            else if (r.error.empty()) o.fps = n;
        } else if (a == "--seed") {
            // No range test is needed, since parsing into an unsigned type already refuses "-1".
            uint64_t s = 0;
            if (need(i, a, v) && !ParseNumber(v, s)) r.error = "--seed needs a whole number of 0 or more";
            else if (r.error.empty()) o.seed = s;
        } else if (a == "--screen") {
            if (need(i, a, v)) {
                // "2520x1080" splits at index 4 into 2520 and 1080. Only the first x splits, so in
                // "100x200x3" the height is "200x3" and fails, as does an empty side. The missing
                // x is tested first, before its position is used to cut the text.
                const size_t x = v.find_first_of("xX");
                int w = 0, h = 0;
                if (x == std::string::npos || !ParseNumber(v.substr(0, x), w) || !ParseNumber(v.substr(x + 1), h) ||
                    w < kSmallestScreen || h < kSmallestScreen || w > kLargestScreen || h > kLargestScreen)
                    r.error = "--screen needs WIDTHxHEIGHT in pixels, each from 64 to 8192 (as 2520x1080)";
                else o.screen = ScreenPixels{w, h};
            }
        } else if (a == "--bot") {
            uint64_t s = 0;
            if (need(i, a, v) && !ParseNumber(v, s)) r.error = "--bot needs a seed, a whole number of 0 or more";
            else if (r.error.empty()) o.botSeed = s;
        } else if (a == "--days") {
            long long n = 0;
            if (need(i, a, v) && (!ParseNumber(v, n) || n < 1 || n > 1000000))
                r.error = "--days needs a whole number from 1 to 1000000";
            else if (r.error.empty()) o.botDays = n;
        } else if (a == "--bot-style") {
            // "mixed" is not accepted here: leaving the option out gives the mix.
            if (need(i, a, v) && v != "careless" && v != "fair" && v != "good")
                r.error = "--bot-style needs careless, fair or good";
            else if (r.error.empty()) o.botStyle = v;
        } else if (a == "--bot-sales") {
            if (need(i, a, v)) o.botSales = v;
        } else if (a == "--bench-frames") {
            long long n = 0;
            if (need(i, a, v) && (!ParseNumber(v, n) || n < 1)) r.error = "--bench-frames needs a whole number above 0";
            else if (r.error.empty()) o.benchFrames = n;
        } else {
            r.error = "unknown option '" + a + "'";
        }
    }
    // From here on the options are judged together. Each test asks for an empty r.error first, so
    // an earlier message is not overwritten.
    if (r.error.empty() && !o.sets.empty() && !o.headless && !o.dev) r.error = "--set needs --headless or --dev";
    if (r.error.empty() && o.botSeed && !o.headless) r.error = "--bot needs --headless";
    if (r.error.empty() && o.botSeed && !o.inputFile.empty()) r.error = "--bot plays by itself: no --input";
    // Names just one of the stray options, in the order days, style, sales: with --days and
    // --bot-sales both given, the message speaks of --days.
    if (r.error.empty() && !o.botSeed && (o.botDays || !o.botStyle.empty() || !o.botSales.empty()))
        r.error = (o.botDays ? std::string("--days") : !o.botStyle.empty() ? std::string("--bot-style") : std::string("--bot-sales")) + " goes with --bot";
    // This and the next line tie the two options to each other, so neither is accepted alone.
    if (r.error.empty() && !o.renderSound.empty() && o.out.empty()) r.error = "--render-sound needs --out FILE";
    if (r.error.empty() && o.renderSound.empty() && !o.out.empty()) r.error = "--out goes with --render-sound";
    return r;
}
#endif
