#include "game/practice/PracticeRoom.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/flow/LevelChanger.h"
#include "game/presentation/AudioManager.h"

namespace {
void FadeTo(const std::string& scene) {
    SceneObject* o = Engine::Current().FindWithTag("LevelChanger");
    if (LevelChanger* changer = o ? o->GetComponent<LevelChanger>() : nullptr) changer->FadeToLevel(scene);
    else SceneManager::LoadScene(scene);
}
}  // namespace

void PracticeRoom::OnFirstFrame() {
    if (AudioManager* audio = AudioManager::instance.get()) audio->ChangeMusic("menu", false);
}

void PracticeRoom::Play(std::string scene) {
    if (!Engine::Current().sceneList().Find(scene)) return Log::Warning("PracticeRoom: no scene named '" + scene + "'");
    FadeTo(scene);
}

void PracticeRoom::Back() { FadeTo(backScene); }

void PracticeRoom::Bind(ClassBinder<PracticeRoom>& b) {
    b.Field("backScene", &PracticeRoom::backScene);
    b.Method("Play", &PracticeRoom::Play);
    b.Method("Back", &PracticeRoom::Back);
}
