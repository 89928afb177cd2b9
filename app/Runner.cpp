#include "app/Runner.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

#include <stdlib.h>
#include <unistd.h>

#include "app/InputScript.h"
#include "app/ScriptPlayer.h"
#include "app/SoundPlayer.h"
#include "app/StateDump.h"
#include "engine/audio/AudioBackend.h"
#include "engine/core/ContentLibrary.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "app/EngineClasses.h"
#include "game/GameClasses.h"
#if __has_include("engine/render/SceneDrawer.h")
#include "engine/render/SceneDrawer.h"
#define SMITHY_DRAW_LIST 1
#endif

#ifndef SMITHY_ASSET_DIR
#define SMITHY_ASSET_DIR "assets"
#endif

std::string DefaultAssetRoot() {
    // Next to the program first (an installed or copied build), then the build's own folder.
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const auto beside = self.parent_path() / "assets";
        if (std::filesystem::exists(beside / "scenes" / "scenes.json", ec)) return beside.string();
    }
    return SMITHY_ASSET_DIR;
}

std::string MakeTemporaryFolder() {
    std::error_code ec;
    auto base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "smithy-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return (base / ("smithy-" + std::to_string(getpid()))).string();
    return pattern;
}

namespace {
bool WriteJson(const std::string& file, const nlohmann::json& doc, std::ostream& err) {
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    if (!f) {
        err << "error: cannot write " << file << "\n";
        return false;
    }
    f << doc.dump(2) << "\n";
    return static_cast<bool>(f);
}
}  // namespace

int RunGame(const RunOptions& o, Platform& platform, std::ostream& out, std::ostream& err) {
    if (o.help) {
        out << UsageText();
        return ExitCode::Ok;
    }
    if (o.version) {
        out << VersionText() << "\n";
        return ExitCode::Ok;
    }

    Log::SetSink([&out](const LogEntry& e) { out << Log::LevelName(e.level) << ": " << e.text << "\n"; });
    struct SinkReset {
        ~SinkReset() { Log::SetSink({}); }
    } sinkReset;

    const std::string assets = o.assets.empty() ? DefaultAssetRoot() : o.assets;
    Random::Seed(o.seed ? *o.seed
                        : (o.virtualTime() ? 0 : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())));
    Application::SetDeveloperMode(o.headless || o.dev);
    // Headless runs never touch a sound device; a device that will not open falls back by itself.
    AudioBackend::SetPreferred(o.headless ? AudioBackend::Kind::Null : AudioBackend::Kind::Device);
    Application::ClearQuit();

    RegisterEngineClasses();
    RegisterGameClasses();
    Engine engine(EngineOptions{assets});
    if (!engine.loadError().empty()) {
        err << "error: " << engine.loadError() << "\n";
        return ExitCode::AssetError;
    }
    if (engine.sceneList().entries().empty()) {
        err << "error: " << (std::filesystem::path(assets) / "scenes" / "scenes.json").string() << ": no scene list\n";
        return ExitCode::AssetError;
    }
    if (o.listScenes) {
        for (const auto& e : engine.sceneList().entries()) {
            for (size_t i = 0; i < e.names.size(); ++i) out << (i ? " " : "") << e.names[i];
            out << "\n";
        }
        return ExitCode::Ok;
    }

    ScriptPlayer script;
    if (!o.inputFile.empty()) {
        auto parsed = ReadInputScript(o.inputFile);
        if (!parsed.error.empty()) {
            err << "error: " << parsed.error << "\n";
            return ExitCode::Usage;
        }
        script.AddAll(parsed.events);
    }

    for (const auto& e : ContentLibrary::Instance().LoadEverything()) {
        err << "error: " << e << "\n";
        return ExitCode::AssetError;
    }
    if (!o.playSound.empty()) return PlaySoundAndExit(o, engine, err);

    std::string dataDir = o.dataDir;
    if (dataDir.empty()) dataDir = o.headless ? MakeTemporaryFolder() : platform.DefaultDataFolder();
    if (dataDir.empty()) dataDir = MakeTemporaryFolder();
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    DataFolder::SetPath(dataDir);

    PlatformOptions popts;
    popts.vsync = !o.benchFrames.has_value();
    popts.frameCap = !o.benchFrames.has_value();
    if (auto why = platform.Open(popts); !why.empty()) {
        err << "error: " << why << "\n";
        return ExitCode::AssetError;
    }

    const std::string first = o.scene.empty() ? engine.sceneList().entries().front().names.front() : o.scene;
    if (auto why = engine.LoadSceneNow(first); !why.empty()) {
        err << "error: " << why << "\n";
        platform.Close();
        return ExitCode::AssetError;
    }

    const bool fixedStep = o.virtualTime();
    const double step = 1.0 / o.fps;
    long long maxFrames = -1;
    if (o.benchFrames) maxFrames = *o.benchFrames;
    else if (o.seconds) maxFrames = static_cast<long long>(std::llround(*o.seconds * o.fps));
    else if (o.headless) maxFrames = 10LL * o.fps;

    std::vector<InputEvent> events;
    std::vector<double> frameMs;
#ifdef SMITHY_DRAW_LIST
    // A headless benchmark still builds each frame's draw list, the CPU half of drawing, so it
    // measures all of the game's own work; only the GL calls are left out.
    std::unique_ptr<TextureAtlas> benchAtlas;
    std::unique_ptr<SceneDrawer> benchDrawer;
    DrawList benchList;
    if (o.benchFrames && !platform.draws()) {
        benchAtlas = std::make_unique<TextureAtlas>();
        benchDrawer = std::make_unique<SceneDrawer>(*benchAtlas);
    }
#endif
    double last = platform.Now();
    int status = ExitCode::Ok;
    for (long long frame = 0; maxFrames < 0 || frame < maxFrames; ++frame) {
        const auto wallStart = std::chrono::steady_clock::now();
        events.clear();
        if (!platform.Poll(events)) break;
        double dt = step;
        if (!fixedStep) {
            const double now = platform.Now();
            dt = std::clamp(now - last, 0.0, 0.25);
            last = now;
        }
        script.EventsForFrame(static_cast<double>(frame + 1) * step, engine, events);
        engine.Frame(dt, events);
        if (platform.draws()) platform.Present();
#ifdef SMITHY_DRAW_LIST
        else if (benchDrawer) benchDrawer->Build(engine, benchList);
#endif
        if (!engine.loadError().empty()) {
            err << "error: " << engine.loadError() << "\n";
            status = ExitCode::AssetError;
            break;
        }
        if (o.benchFrames) {
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count();
            if (frame == 0)
                out << "first-frame "
                    << std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch()).count()
                    << "\n";
            else frameMs.push_back(ms);
        }
        if (Application::quitRequested()) break;
    }

    if (o.benchFrames && !frameMs.empty()) {
        double sum = 0;
        for (double v : frameMs) sum += v;
        std::vector<double> sorted = frameMs;
        std::sort(sorted.begin(), sorted.end());
        const double p95 = sorted[std::min(sorted.size() - 1, static_cast<size_t>(std::ceil(0.95 * static_cast<double>(sorted.size()))) - 1)];
        out << "bench-result frame_mean_ms=" << sum / static_cast<double>(frameMs.size()) << " frame_p95_ms=" << p95 << "\n";
#ifdef SMITHY_DRAW_LIST
        if (benchDrawer) out << "draw-quads " << benchList.quadCount() << " atlas-pages " << benchAtlas->pageCount() << "\n";
#endif
    }
    if (!o.dumpState.empty() && !WriteJson(o.dumpState, DumpState(engine), err)) status = ExitCode::AssetError;
    if (!o.dumpUi.empty() && !WriteJson(o.dumpUi, DumpUi(engine), err)) status = ExitCode::AssetError;
    if (!o.screenshot.empty()) {
        if (auto why = platform.SaveScreenshot(o.screenshot); !why.empty()) {
            err << "error: " << why << "\n";
            status = ExitCode::AssetError;
        }
    }
    platform.Close();
    out.flush();
    return status;
}
