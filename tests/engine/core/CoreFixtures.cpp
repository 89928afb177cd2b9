/*
 * Implements the components that the engine tests place in scenes. Probe and Quiet append each
 * hook they receive to one shared log, which tests compare as an exact sequence, while Keeper
 * guards a static pointer to its first living instance. Scenes name these classes by text, so they
 * must be registered before a scene is loaded.
 */
#include "tests/engine/core/CoreFixtures.h"

#include <atomic>

int Probe::calls = 0;
Keeper* Keeper::instance = nullptr;

// The log is made at first use and lives until the program ends, so a test that compares whole
// sequences must clear it first.
std::vector<std::string>& ProbeLog() {
    static std::vector<std::string> log;
    return log;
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

// The names given here are the keys that scene files and by-name calls use, so renaming one breaks
// the JSON in the tests.
void Probe::Bind(ClassBinder<Probe> b) {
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

// With an instance already set, the newcomer asks for its own removal and returns early; going on
// would replace the first instance and make the newcomer persistent too.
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
    // A rejected copy gets this hook as well, so without the comparison its removal would clear
    // the pointer to the survivor.
    if (instance == this) instance = nullptr;
}

void Keeper::Bind(ClassBinder<Keeper> b) {
    b.Field("componentOnly", &Keeper::componentOnly);
    b.Field("value", &Keeper::value);
}

void RegisterCoreTestClasses() {
    auto& r = ClassRegistry::Instance();
    r.Register<Probe>("Probe");
    r.Register<Quiet>("Quiet");
    r.Register<Keeper>("Keeper");
}
