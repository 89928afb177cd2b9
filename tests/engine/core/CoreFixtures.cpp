#include "CoreFixtures.h"

#include <atomic>

#include "app/Runner.h"

int Probe::calls = 0;
Keeper* Keeper::instance = nullptr;

std::vector<std::string>& ProbeLog() {
    static std::vector<std::string> log;
    return log;
}

TempAssets::TempAssets() {
    root_ = MakeTemporaryFolder();
    std::filesystem::create_directories(root_ / "scenes");
}

TempAssets::~TempAssets() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
}

void TempAssets::Write(const std::string& relative, const std::string& contents) const {
    const auto p = root_ / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << contents;
}

void TempAssets::Scene(const std::string& name, const std::string& objectsJson, std::vector<std::string> aliases) {
    Write("scenes/" + name + ".json", "{\"format\": 1, \"objects\": " + objectsJson + "}");
    if (aliases.empty()) aliases = {name};
    scenes_.emplace_back(name, aliases);
    WriteList();
}

void TempAssets::WriteList() const {
    std::string s = "{\"scenes\": [";
    for (size_t i = 0; i < scenes_.size(); ++i) {
        s += (i ? ", " : "") + std::string("{\"file\": \"") + scenes_[i].first + ".json\", \"names\": [";
        for (size_t k = 0; k < scenes_[i].second.size(); ++k) s += (k ? ", \"" : "\"") + scenes_[i].second[k] + "\"";
        s += "]}";
    }
    Write("scenes/scenes.json", s + "]}");
}

namespace {
void Note(const Component& c, const char* hook) { ProbeLog().push_back(c.gameObject().name + "." + hook); }
}  // namespace

void Probe::OnCreate() { Note(*this, "Create"); }
void Probe::OnEnable() { Note(*this, "Enable"); }
void Probe::OnDisable() { Note(*this, "Disable"); }
void Probe::OnFirstFrame() { Note(*this, "FirstFrame"); }
void Probe::OnFrame() {
    ++frames;
    Note(*this, "Frame");
}
void Probe::OnDestroy() { Note(*this, "Destroy"); }

void Probe::Bind(ClassBinder<Probe>& b) {
    b.Field("label", &Probe::label);
    b.Field("count", &Probe::count);
    b.Field("speed", &Probe::speed);
    b.Field("flag", &Probe::flag);
    b.Field("numbers", &Probe::numbers);
    b.Field("other", &Probe::other);
    b.Field("otherProbe", &Probe::otherProbe);
    b.State("frames", &Probe::frames);
    b.ClassWide("calls", &Probe::calls);
    b.Method("Bump", &Probe::Bump);
    b.Method("Add", &Probe::Add);
    b.Method("Rename", &Probe::Rename);
}

void Quiet::OnCreate() { Note(*this, "QuietCreate"); }

void Keeper::OnCreate() {
    if (instance && instance != this) {
        if (componentOnly) Engine::Current().Destroy(*this);
        else Engine::Current().Destroy(gameObject());
        return;
    }
    instance = this;
    Engine::Current().DontDestroyOnLoad(gameObject());
}

void Keeper::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void Keeper::Bind(ClassBinder<Keeper>& b) {
    b.Field("componentOnly", &Keeper::componentOnly);
    b.Field("value", &Keeper::value);
}

void RegisterCoreTestClasses() {
    auto& r = ClassRegistry::Instance();
    r.Register<Probe>("Probe");
    r.Register<Quiet>("Quiet");
    r.Register<Keeper>("Keeper");
}
