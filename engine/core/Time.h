#pragma once
#include <functional>
#include <string>

// Frame time for everything in the engine and the game. Sampled once per frame by the engine;
// these read (and set) the current engine's clock.
class Time {
public:
    static float deltaTime();          // scaled seconds of the current frame
    static float unscaledDeltaTime();  // real (or virtual) seconds of the current frame
    static double time();              // scaled seconds since the engine started
    static double unscaledTime();
    static float timeScale();
    static void SetTimeScale(float scale);  // negative values are taken as 0
    static long long frameCount();

    static int targetFrameRate();  // 0 = no request
    static void SetTargetFrameRate(int fps);
};

// The application as a whole: a quit request the platform honours at the end of the frame.
class Application {
public:
    static void Quit();
    static bool quitRequested();
    static void ClearQuit();
    // Whether this platform can quit at all (a browser tab cannot close itself).
    static bool canQuit();
    static void SetCanQuit(bool can);
    // Developer keys and other test seams are on in headless runs and with --dev.
    static bool developerMode();
    static void SetDeveloperMode(bool on);
    // The app went to the background (window minimised or unfocused, page hidden), where it may
    // be closed without warning: listeners keep what must not be lost. The platform calls
    // WentToBackground; a listener is removed by the id it was given.
    static int AddBackgroundListener(std::function<void()> listener);
    static void RemoveBackgroundListener(int id);
    static void WentToBackground();
};

// Where the game keeps per-user files (preferences, saves, screenshots): the current engine's.
class DataFolder {
public:
    static const std::string& path();
    static void SetPath(std::string p);
    // Told after a file was written (WriteFileAtomically tells it; other writers call Written),
    // so a platform that keeps the folder elsewhere, such as the browser's storage, copies it out.
    // The listener is the platform's, so it outlives engines.
    using WriteListener = std::function<void(const std::string& file)>;
    static void SetWriteListener(WriteListener listener);
    static void Written(const std::string& file);

    // The storage that keeps the folder refused a write (full, or not allowed): a browser's
    // storage says so after the write, and the copy it keeps is the one from before; a write
    // that fails on the spot (a full disk) leaves the old file as it was. Listeners hear of every
    // refusal with why; they are process-wide, like the write listener.
    using RefusalListener = std::function<void(const std::string& why)>;
    static int AddRefusalListener(RefusalListener listener);
    static void RemoveRefusalListener(int id);
    static void Refused(const std::string& why);
    // Storage that refuses every write into the folder from now on ("" takes them again): the
    // headless seam through which a test makes a save fail as a full storage would.
    static void SetRefusal(std::string why);
    static const std::string& refusal();
    // Whether `file` lies in the current data folder.
    static bool Holds(const std::string& file);
    // A folder made for one run and removed after it (a headless run's own): what is written
    // there need not outlive a crash, so writes into it are not flushed to the disk.
    static void SetScratch(bool scratch);
    static bool scratch();
};
