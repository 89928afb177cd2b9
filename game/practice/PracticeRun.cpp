/*
 * Rewrites the listed labels on the scene's first frame and tells the games where their way out
 * leads. The games need no reference to it: the static methods search the running engine for one,
 * and finding none means normal play.
 */
#include "game/practice/PracticeRun.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/TextLabel.h"
#include "game/flow/LevelChanger.h"
#include "game/presentation/LocalizedLabel.h"
#include "game/presentation/LocalText.h"

void PracticeRun::OnFirstFrame() {
    for (const auto& [name, key] : labels) {
        // A name without an object is only warned about, and the remaining labels are still
        // changed.
        SceneObject* o = Engine::Current().FindByName(name);
        if (!o) {
            Log::Warning("PracticeRun: no object '" + name + "' to relabel");
            continue;
        }
        // A localized label keeps following the language with its new key.
        if (LocalizedLabel* localized = o->GetComponent<LocalizedLabel>()) localized->key = key;
        if (TextLabel* label = o->GetComponent<TextLabel>()) label->SetText(LocalText(key));
    }
}

// Searches anew on each call, so no pointer outlives its scene; null also when no engine is
// running.
PracticeRun* PracticeRun::Here() {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->FindObjectOfType<PracticeRun>() : nullptr;
}

std::string PracticeRun::ExitTo(const std::string& normal) {
    PracticeRun* run = Here();
    return run ? run->returnScene : normal;
}

void PracticeRun::Leave() {
    Log::Info("practice over: back to " + returnScene);
    LevelChanger::FadeOrLoad(returnScene);
}

void PracticeRun::Bind(ClassBinder<PracticeRun> b) {
    b.Field("returnScene", &PracticeRun::returnScene);
    b.Field("labels", &PracticeRun::labels);
    b.Method("Leave", &PracticeRun::Leave);
}
