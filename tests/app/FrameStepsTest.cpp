// The steps of a frame run in one fixed order, whatever order a scene first used its systems in.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/Game.h"
#include "engine/services/Services.h"

namespace {
// One object per system, in the order given: each component makes its system when enabled.
std::string SceneUsing(const std::vector<std::string>& order) {
    std::string objects;
    int id = 0;
    for (const std::string& what : order) {
        std::string components;
        if (what == "ui") components = R"([{"type": "RectTransform"}, {"type": "Canvas"}])";
        if (what == "animation") components = R"([{"type": "Animator"}])";
        if (what == "physics") components = R"([{"type": "BoxCollider2D"}])";
        if (what == "pictures") components = R"([{"type": "SpriteRenderer"}])";
        if (what == "audio") components = R"([{"type": "AudioMixer"}])";
        if (!objects.empty()) objects += ",\n";
        objects +=
            R"({"id": )" + std::to_string(++id) + R"(, "name": ")" + what + R"(", "components": )" + components + "}";
    }
    return R"({"format": 1, "objects": [)" + objects + "]}";
}

struct Reached {
    FrameStep step;
    std::string system;  // "" for the engine's own steps
    bool operator==(const Reached&) const = default;
};

// Loads a scene made from `order`, touches the services before or after it, and records the
// steps of one frame with the system each ran.
std::vector<Reached> StepsOfAFrame(const std::vector<std::string>& order, bool servicesFirst) {
    Game game = Game::Headless({.seed = 1});
    const auto file = std::filesystem::path(game.dataDir()) / "Systems.json";
    std::ofstream(file) << SceneUsing(order);
    if (servicesFirst) Services::Localization();
    EXPECT_EQ(game.Load(file.string()), "");
    if (!servicesFirst) Services::Localization();
    game.Frame();
    std::vector<Reached> seen;
    game.engine().ObserveSteps([&](FrameStep step, EngineSystem* s) {
        seen.push_back({step, s ? typeid(*s).name() : ""});
    });
    game.Frame();
    game.engine().ObserveSteps(nullptr);
    return seen;
}

TEST(FrameSteps, TwoScenesUsingTheSystemsInDifferentOrdersRunThemInOneOrder) {
    const auto forwards = StepsOfAFrame({"ui", "animation", "physics", "pictures", "audio"}, true);
    const auto backwards = StepsOfAFrame({"audio", "pictures", "physics", "animation", "ui"}, false);
    EXPECT_EQ(forwards, backwards);
    // Every step, once each, in the order they are named; every system at its own step.
    ASSERT_EQ(forwards.size(), static_cast<size_t>(kFrameStepCount));
    for (int i = 0; i < kFrameStepCount; ++i)
        EXPECT_EQ(forwards[static_cast<size_t>(i)].step, static_cast<FrameStep>(i)) << i;
    const std::vector<FrameStep> withSystem = {FrameStep::Services,  FrameStep::PointerEvents,
                                               FrameStep::Animators, FrameStep::TriggerContacts,
                                               FrameStep::Draw,      FrameStep::Audio};
    for (const Reached& r : forwards) {
        const bool expected = std::find(withSystem.begin(), withSystem.end(), r.step) != withSystem.end();
        EXPECT_EQ(!r.system.empty(), expected) << FrameStepName(r.step);
    }
}

TEST(FrameSteps, TheSystemListFollowsTheSteps) {
    for (const bool servicesFirst : {true, false}) {
        Game game = Game::Headless({.seed = 1});
        const auto file = std::filesystem::path(game.dataDir()) / "Systems.json";
        std::ofstream(file) << SceneUsing({"audio", "physics", "ui", "pictures", "animation"});
        if (servicesFirst) Services::Localization();
        ASSERT_EQ(game.Load(file.string()), "");
        if (!servicesFirst) Services::Localization();
        std::vector<EngineSystem*> byStep;
        for (int i = 0; i < kFrameStepCount; ++i)
            if (EngineSystem* s = game.engine().SystemAt(static_cast<FrameStep>(i))) byStep.push_back(s);
        EXPECT_EQ(game.engine().systems(), byStep) << (servicesFirst ? "services first" : "services last");
    }
}
}  // namespace
