/*
 * Gives each test its own headless engine, with an empty scene loaded from a file written on the
 * spot, and helpers that add UI objects to it. A test makes a canvas first, hangs elements under
 * it, and then runs frames through the harness. The screen size is static state outside the
 * harness, so it is set at the start and put back after each test.
 */
#pragma once
// A headless game with an empty scene and helpers that build UI in code.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/engine/harness/EngineHarness.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        game_ = std::make_unique<EngineHarness>(EngineHarness::Headless(Options()));
        const auto file = std::filesystem::path(game_->dataDir()) / "Empty.json";
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // when Load reads it.
        std::ofstream(file) << R"({"format": 1, "objects": []})";
        ASSERT_EQ(game_->Load(file.string()), "");
        Screen::SetSize(1920, 1080);
    }
    void TearDown() override { Screen::SetSize(1920, 1080); }

    static HarnessOptions Options() {
        HarnessOptions o;
        o.seed = 1;
        return o;
    }
    EngineHarness& game() { return *game_; }
    Engine& engine() { return game_->engine(); }

    SceneObject& MakeCanvas(int sortingOrder = 0) {
        SceneObject& o = engine().CreateObject("Canvas");
        o.AddComponent<RectTransform>();
        o.AddComponent<Canvas>().sortingOrder = sortingOrder;
        return o;
    }
    // An element with a fixed size at an anchor point.
    SceneObject& MakeElement(const std::string& name, SceneObject& parent, Vec2 pos, Vec2 size,
                             Vec2 anchor = {0.5f, 0.5f}, bool hits = true) {
        SceneObject& o = engine().CreateObject(name, &parent.transform());
        auto& rt = o.AddComponent<RectTransform>();
        rt.anchorMin = rt.anchorMax = anchor;
        rt.anchoredPosition = pos;
        rt.sizeDelta = size;
        o.AddComponent<Image>().raycastTarget = hits;
        return o;
    }
    std::string HitName(Vec2 reference);

    // Null until SetUp has run, so game() and engine() cannot be used before that.
    std::unique_ptr<EngineHarness> game_;
};
