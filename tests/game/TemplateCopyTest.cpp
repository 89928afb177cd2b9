// The game's templates (the language buttons, the newspaper's two section layouts) are copied
// at run time by the class of each component, and only classes that say so can be copied: every
// shipped template must come out of a copy whole, with each object's components in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Game.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "game/newspaper/NewspaperManager.h"
#include "game/presentation/LocaleSelector.h"

namespace {

// Each object of the subtree as its name and its components' classes, in walking order.
std::vector<std::string> Shape(const SceneObject& o) {
    std::string line = o.name + ":";
    for (const auto& c : o.components()) line += " " + c->className();
    std::vector<std::string> out{line};
    for (const Transform* child : o.transform().children()) {
        auto below = Shape(child->gameObject());
        out.insert(out.end(), below.begin(), below.end());
    }
    return out;
}

// Every template the scene's copiers hold.
std::vector<SceneObject*> Templates(Engine& engine) {
    std::vector<SceneObject*> out;
    engine.ForEachObject([&](SceneObject& o) {
        if (auto* selector = o.GetComponent<LocaleSelector>(); selector && selector->buttonTemplate)
            out.push_back(selector->buttonTemplate.get());
        if (auto* paper = o.GetComponent<NewspaperManager>())
            for (const auto& t : paper->sectionTemplates)
                if (t) out.push_back(t.get());
    });
    return out;
}

void ExpectWholeCopies(Game& game, size_t expected) {
    const auto templates = Templates(game.engine());
    ASSERT_EQ(templates.size(), expected);
    for (SceneObject* t : templates) {
        const auto before = Shape(*t);
        Log::Clear();
        SceneObject* copy = game.engine().Instantiate(*t, t->transform().parent());
        ASSERT_NE(copy, nullptr) << t->name;
        EXPECT_FALSE(Log::Contains("cannot copy component")) << t->name;
        EXPECT_EQ(Shape(*copy), before) << t->name;
    }
}

TEST(TemplateCopy, TheLanguageButtonComesOutWhole) {
    Game game = Game::Headless({.seed = 1});
    ASSERT_EQ(game.Load("PracticeRoom"), "");
    SceneObject* canvas = game.Find("Room Canvas");
    ASSERT_NE(canvas, nullptr);
    std::string why;
    ASSERT_NE(game.engine().InstantiatePrefab("prefabs/LanguageButtons", &canvas->transform(), &why), nullptr) << why;
    ExpectWholeCopies(game, 1);
}

TEST(TemplateCopy, TheNewspapersSectionsComeOutWhole) {
    Game game = Game::Headless({.seed = 1});
    ASSERT_EQ(game.Load("NewspaperScene"), "");
    ExpectWholeCopies(game, 2);
}

}  // namespace
