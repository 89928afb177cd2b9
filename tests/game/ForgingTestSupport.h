#pragma once
// Shared set-up for the forging scene's tests: a headless game on the real scene.
#include <gtest/gtest.h>

#include <string>

#include "app/Game.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/services/Services.h"
#include "game/forging/ForgingScript.h"

inline Game NewGame(bool developer = true) {
    GameOptions options;
    options.seed = 1;
    options.developer = developer;
    return Game::Headless(options);
}

struct ForgingScene : ::testing::Test {
    Game game = NewGame();
    ForgingScript* forge = nullptr;

    void SetUp() override { Start(); }

    void Start() {
        ASSERT_EQ(game.Load("ForgingScene"), "");
        game.Frame();  // set-up runs in the first frame
        forge = game.FindComponent<ForgingScript>();
        ASSERT_NE(forge, nullptr);
        ASSERT_TRUE(forge->cursorTransform);
        // The grade texts are checked in English; the language list starts with German.
        LocalizationService& texts = Services::Localization();
        for (int i = 0; i < 10 && !texts.initialized(); ++i) game.Frame();
        ASSERT_TRUE(texts.initialized());
        ASSERT_TRUE(texts.Select("en"));
    }

    float X(const Ref<SceneObject>& marker) { return marker->transform().position().x; }
    float CursorX() { return X(forge->cursorTransform); }
    void PlaceCursor(float x) {
        Transform& t = forge->cursorTransform->transform();
        Vec3 p = t.position();
        p.x = x;
        t.SetPosition(p);
    }
    void WaitOutCooldown() {
        for (int i = 0; i < 600 && forge->onCooldown; ++i) game.Frame();
    }
    // One strike that lands with the cursor standing at x (before that frame's move).
    void StrikeAt(float x) {
        WaitOutCooldown();
        game.Frame();  // the last key-up clears
        PlaceCursor(x);
        game.PressKey(Key::Space);
        game.Frame();
    }
    float GreatX() { return (X(forge->greatLeft) + X(forge->greatRight)) / 2; }
    float GoodX() { return (X(forge->goodLeft) + X(forge->greatLeft)) / 2; }
    float BadX() { return (X(forge->badLeft) + X(forge->goodLeft)) / 2; }
    float MissX() { return (X(forge->EndLeft) + X(forge->badLeft)) / 2; }
};
