#pragma once
// What the bot sees: one frame's screen as the screen dump lists it (world pictures, then the UI
// elements of every canvas, topmost last), with the questions a player's eyes answer: is there a
// control showing this text, where is the picture of that name.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

class Engine;

class BotScreen {
public:
    struct Element {
        std::string name, path, text;
        Rect rect;  // reference layout, origin at the bottom left
        bool interactable = false;
        bool world = false;
    };

    static BotScreen Of(Engine& engine);

    // The topmost control showing `text` that takes presses now.
    const Element* Control(const std::string& text) const;
    // The topmost element named `name`.
    const Element* Named(const std::string& name) const;
    // The topmost control named `name` that takes presses now.
    const Element* ControlNamed(const std::string& name) const;
    bool Shows(const std::string& name) const { return Named(name) != nullptr; }

    const std::vector<Element>& elements() const { return elements_; }
    // The screen pixel a finger aims at for an element (its centre).
    static Vec2 Aim(const Element& e);
    static Vec2 Aim(Vec2 reference);

private:
    const Element* Topmost(const std::function<bool(const Element&)>& wanted) const;
    std::vector<Element> elements_;
};
