#include "game/practice/PracticeRun.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/flow/LevelChanger.h"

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
    SceneObject* o = Engine::Current().FindWithTag("LevelChanger");
    if (LevelChanger* changer = o ? o->GetComponent<LevelChanger>() : nullptr) changer->FadeToLevel(returnScene);
    else SceneManager::LoadScene(returnScene);
}

void PracticeRun::Bind(ClassBinder<PracticeRun>& b) {
    b.Field("returnScene", &PracticeRun::returnScene);
    b.Method("Leave", &PracticeRun::Leave);
}
