#include "app/GameRun.h"

#include <algorithm>
#include <chrono>
#include <cmath>

// The bot, input scripts, the sound commands, the dumps, the frame benchmark, --set and the
// program's own texts (help, version, the scene list) are the desktop program's; a page passes
// only a scene, a seed and --dev (the browser's command line refuses the rest), so the browser
// build leaves them out (its download is the smaller for it).
#ifndef __EMSCRIPTEN__
#define SMITHY_DESKTOP_TOOLS 1
#include "app/BotRun.h"
#include "app/FieldOverrides.h"
#include "app/InputScript.h"
#include "app/SoundPlayer.h"
#include "app/SoundRenderer.h"
#include "app/StateDump.h"
#include "engine/render/DrawListFile.h"
#else
class BotRun {};  // never made: only the holder's destructor needs a whole type
#endif
#include "app/DevCommands.h"
#include "app/Runner.h"
#include "app/TextOut.h"
#include "engine/boot/Boot.h"
#include "engine/core/ContentLibrary.h"
#include "engine/core/Engine.h"
#include "engine/core/FilePath.h"
#include "engine/core/JsonFile.h"
#include "engine/core/Platform.h"
#include "engine/core/Time.h"
#include "engine/render/SceneDrawer.h"
#include "game/GameClasses.h"

namespace {
#ifdef SMITHY_DESKTOP_TOOLS
bool WriteJson(const std::string& file, const nlohmann::json& doc, TextOut& err) {
    switch (WriteWholeFile(file, doc.dump(2) + "\n")) {
        case WriteResult::Written: return true;
        case WriteResult::NotOpened: err << "error: cannot write " << file << "\n"; return false;
        case WriteResult::Failed: return false;
    }
    return false;
}
#endif
}  // namespace

GameRun::GameRun(const RunOptions& options, Platform& platform, TextOut& out, TextOut& err)
    : o_(options), platform_(platform), out_(out), err_(err) {
    if (platform_.sandboxed()) {
        // A page has no paths of its own to give: the packed assets and the stored data folder.
        o_.headless = false;
        o_.assets.clear();
        o_.inputFile.clear();
        o_.dumpState.clear();
        o_.dumpUi.clear();
        o_.screenshot.clear();
        o_.dataDir.clear();
    }
}

GameRun::~GameRun() {
    engine_.reset();
    Log::SetSink({});
}

bool GameRun::Fail(const std::string& why, int status) {
    err_ << "error: " << why << "\n";
    status_ = status;
    return false;
}

bool GameRun::Start() {
#ifdef SMITHY_DESKTOP_TOOLS
    if (o_.help) {
        out_ << UsageText();
        return false;
    }
    if (o_.version) {
        out_ << VersionText() << "\n";
        return false;
    }
    if (o_.botSeed) {
        bot_ = std::make_unique<BotRun>(*o_.botSeed, o_.botDays.value_or(8),
                                        BotStyleNamed(o_.botStyle.empty() ? "mixed" : o_.botStyle).value_or(BotStyle::Mixed),
                                        out_, err_);
        if (!sink_) sink_ = bot_->LogSink();
        if (!o_.botSales.empty() && !bot_->RecordSalesTo(o_.botSales))
            return Fail("cannot write " + o_.botSales, ExitCode::Usage);
    }
#endif
    if (sink_) Log::SetSink(sink_);
    else if (auto platformSink = platform_.LogSink()) Log::SetSink(std::move(platformSink));
    else Log::SetSink([this](const LogEntry& e) { out_ << Log::LevelName(e.level) << ": " << e.text << "\n"; });

    const std::string assets = o_.assets.empty() ? DefaultAssetRoot(platform_) : o_.assets;
    // A headless run (or a platform without a per-user folder) gets a fresh folder of its own.
    std::string dataDir = o_.dataDir;
    if (dataDir.empty() && !o_.headless) dataDir = platform_.DefaultDataFolder();
    if (dataDir.empty()) {
        dataDir = platform_.MakeTemporaryFolder();
        ownedDataDir_ = TempFolder(dataDir);
    }

    BootOptions boot;
    boot.assetRoot = assets;
    boot.dataFolder = dataDir;
    boot.seed = o_.seed ? *o_.seed
                : o_.botSeed ? *o_.botSeed
                        : (o_.virtualTime()
                               ? 0
                               : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    boot.developer = o_.headless || o_.dev;
    // Headless runs never touch a sound device; a device that will not open falls back by itself.
    boot.sound = o_.headless ? AudioBackend::Kind::Null : AudioBackend::Kind::Device;
    boot.registerClasses = RegisterGameClasses;
    Booted booted = Boot(boot);
    platform_.Milestone("classes registered");
    engine_ = std::move(booted.engine);
    if (ownedDataDir_.owns()) DataFolder::SetScratch(true);
    if (!booted.error.empty()) return Fail(booted.error, ExitCode::AssetError);
    if (engine_->sceneList().entries().empty())
        return Fail(JoinPath(assets, "scenes", "scenes.json") + ": no scene list",
                    ExitCode::AssetError);
#ifdef SMITHY_DESKTOP_TOOLS
    if (o_.listScenes) {
        for (const auto& e : engine_->sceneList().entries()) {
            for (size_t i = 0; i < e.names.size(); ++i) out_ << (i ? " " : "") << e.names[i];
            out_ << "\n";
        }
        return false;
    }
    if (!o_.inputFile.empty()) {
        auto parsed = ReadInputScript(o_.inputFile);
        if (!parsed.error.empty()) return Fail(parsed.error, ExitCode::Usage);
        script_.AddAll(parsed.events);
    }
#endif

    // Every record is read before the first scene, so a broken file stops the start. A page's
    // records are those its build has read so (tools/build-web stops on a broken one): the browser
    // reads each when it is first used, and shows its first frame the sooner for it.
#ifndef __EMSCRIPTEN__
    for (const auto& e : ContentLibrary::Instance().LoadEverything()) return Fail(e, ExitCode::AssetError);
#endif
#ifdef SMITHY_DESKTOP_TOOLS
    if (!o_.renderSound.empty()) {
        status_ = RenderSoundAndExit(o_, out_, err_);
        return false;
    }
    if (!o_.playSound.empty()) {
        status_ = PlaySoundAndExit(o_, *engine_, err_);
        return false;
    }
#endif

    PlatformOptions popts;
    popts.vsync = !o_.benchFrames.has_value();
    popts.frameCap = !o_.benchFrames.has_value();
    if (o_.screen) {
        popts.width = o_.screen->w;
        popts.height = o_.screen->h;
        popts.screenGiven = true;
    } else if (o_.benchFrames) {  // measured at the reference size, as bench/reference draws
        popts.width = 1920;
        popts.height = 1080;
    }
    if (auto why = platform_.Open(popts); !why.empty()) return Fail(why, ExitCode::AssetError);
    opened_ = true;
    platform_.Milestone("window opened");

    const std::string first = o_.scene.empty() ? engine_->sceneList().entries().front().names.front() : o_.scene;
    if (auto why = engine_->LoadSceneNow(first); !why.empty()) {
        platform_.Close();
        opened_ = false;
        return Fail(why, ExitCode::AssetError);
    }
    platform_.Milestone("first scene made");
    // The renderer is asked whether its shaders compiled just before the first drawing: in a
    // browser that answer waits for all the work its GPU process holds (the first pictures'
    // uploads), which the first frame's update can overlap.
    finishOpening_ = true;

#ifdef SMITHY_DESKTOP_TOOLS
    for (const std::string& set : o_.sets) {
        FieldOverride f;
        std::string why = ParseFieldOverride(set, f);
        if (why.empty()) why = ApplyFieldOverride(*engine_, f);
        if (!why.empty()) {
            platform_.Close();
            opened_ = false;
            return Fail(why, ExitCode::Usage);
        }
    }
#endif

    if (o_.benchFrames) maxFrames_ = *o_.benchFrames;
    else if (o_.seconds) maxFrames_ = static_cast<long long>(std::llround(*o_.seconds * o_.fps));
    else if (o_.headless && !bot_) maxFrames_ = 10LL * o_.fps;
#ifdef SMITHY_DESKTOP_TOOLS
    // A headless benchmark still builds each frame's draw list, the CPU half of drawing, so it
    // measures all of the game's own work; only the GL calls are left out.
    if (o_.benchFrames && !platform_.draws()) {
        benchAtlas_ = std::make_unique<TextureAtlas>();
        benchDrawer_ = std::make_unique<SceneDrawer>(*benchAtlas_);
        benchList_ = std::make_unique<DrawList>();
    }
#endif
    if (Application::developerMode()) platform_.ListenForCommands(DevCommands::Run);
    last_ = platform_.Now();
    started_ = true;
    return true;
}

bool GameRun::Step() {
    if (!started_ || finished_ || (maxFrames_ >= 0 && frame_ >= maxFrames_)) return false;
#ifdef SMITHY_DESKTOP_TOOLS
    // Only a benchmark times its frames (a clock read is a good part of a headless frame).
    const auto wallStart = o_.benchFrames ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{};
#endif
    const double step = 1.0 / o_.fps;
    events_.clear();
    if (!platform_.Poll(events_)) return false;
    Screen::SetSafeArea(platform_.SafeArea());
    double dt = step;
    if (!o_.virtualTime()) {
        const double now = platform_.Now();
        dt = std::clamp(now - last_, 0.0, 0.25);
        last_ = now;
    }
    [[maybe_unused]] const double frameTime = static_cast<double>(frame_ + 1) * step;  // scripts and the bot
#ifdef SMITHY_DESKTOP_TOOLS
    script_.EventsForFrame(frameTime, *engine_, events_);
    if (bot_) bot_->BeforeFrame(*engine_, frameTime, events_);
#endif
    engine_->Frame(dt, events_);
    if (finishOpening_) {
        finishOpening_ = false;
        if (auto why = platform_.FinishOpening(); !why.empty()) {
            // As if the start had failed there: the platform closed itself, nothing is dumped.
            opened_ = false;
            started_ = false;
            return Fail(why, ExitCode::AssetError);
        }
    }
    if (platform_.draws()) platform_.Present();
#ifdef SMITHY_DESKTOP_TOOLS
    else if (benchDrawer_) benchDrawer_->Build(*engine_, *benchList_);
#endif
    [[maybe_unused]] const long long frame = frame_++;  // the benchmark's frame number
    if (!engine_->loadError().empty()) {
        err_ << "error: " << engine_->loadError() << "\n";
        status_ = ExitCode::AssetError;
        return false;
    }
#ifdef SMITHY_DESKTOP_TOOLS
    if (o_.benchFrames) {
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count();
        if (frame == 0)
            out_ << "first-frame "
                 << std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count()
                 << "\n";
        else frameMs_.push_back(ms);
    }
    if (bot_ && !bot_->AfterFrame(*engine_, frameTime)) {
        status_ = bot_->status();
        return false;
    }
#endif
    if (Application::quitRequested()) return false;
    return maxFrames_ < 0 || frame_ < maxFrames_;
}

int GameRun::Finish() {
    if (finished_ || !started_) {
        finished_ = true;
        return status_;
    }
    finished_ = true;
#ifdef SMITHY_DESKTOP_TOOLS
    if (bot_ && status_ == ExitCode::Ok) status_ = bot_->Finish(frame_);
    else if (bot_) bot_->Finish(frame_);
    if (o_.benchFrames && !frameMs_.empty()) {
        double sum = 0;
        for (double v : frameMs_) sum += v;
        std::vector<double> sorted = frameMs_;
        std::sort(sorted.begin(), sorted.end());
        const double p95 = sorted[std::min(
            sorted.size() - 1, static_cast<size_t>(std::ceil(0.95 * static_cast<double>(sorted.size()))) - 1)];
        out_ << "bench-result frame_mean_ms=" << sum / static_cast<double>(frameMs_.size()) << " frame_p95_ms=" << p95
             << "\n";
        if (benchDrawer_)
            out_ << "draw-quads " << benchList_->quadCount() << " atlas-pages " << benchAtlas_->pageCount() << "\n";
    }
    if (!o_.dumpState.empty() && !WriteJson(o_.dumpState, DumpState(*engine_), err_)) status_ = ExitCode::AssetError;
    if (!o_.dumpUi.empty() && !WriteJson(o_.dumpUi, DumpUi(*engine_), err_)) status_ = ExitCode::AssetError;
    if (!o_.dumpDrawList.empty()) {
        if (auto why = DumpFrameDrawList(*engine_, o_.dumpDrawList); !why.empty()) {
            err_ << "error: " << why << "\n";
            status_ = ExitCode::AssetError;
        }
    }
#endif
    if (!o_.screenshot.empty()) {
        if (auto why = platform_.SaveScreenshot(o_.screenshot); !why.empty()) {
            err_ << "error: " << why << "\n";
            status_ = ExitCode::AssetError;
        }
    }
    if (opened_) platform_.Close();
    opened_ = false;
    out_.Flush();
    return status_;
}
