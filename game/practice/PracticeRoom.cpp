/*
 * Asks for the menu music, without restarting it if it is already the current track, and leaves
 * for other scenes by name.
 */
#include "game/practice/PracticeRoom.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/flow/LevelChanger.h"
#include "game/presentation/AudioManager.h"

void PracticeRoom::OnFirstFrame() {
    if (AudioManager* audio = AudioManager::instance.get()) audio->ChangeMusic("menu", false);
}

void PracticeRoom::Play(std::string scene) {
    // An unknown name is refused before the fade begins, so the player stays in the room.
    if (!Engine::Current().sceneList().Find(scene)) return Log::Warning("PracticeRoom: no scene named '" + scene + "'");
    LevelChanger::FadeOrLoad(scene);
}

void PracticeRoom::Back() { LevelChanger::FadeOrLoad(backScene); }

void PracticeRoom::Bind(ClassBinder<PracticeRoom> b) {
    b.Field("backScene", &PracticeRoom::backScene);
    b.Method("Play", &PracticeRoom::Play);
    b.Method("Back", &PracticeRoom::Back);
}
