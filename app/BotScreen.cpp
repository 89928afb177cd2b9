/*
 * Turns the UI dump of a frame into a list of elements the bot can search by text or name. The
 * list keeps the dump's order, which the searches rely on to find the topmost match.
 */
#include "app/BotScreen.h"

#include "app/StateDump.h"
#include "engine/core/Input.h"

BotScreen BotScreen::Of(Engine& engine) {
    BotScreen s;
    const nlohmann::json dump = DumpUi(engine);
    s.elements_.reserve(dump.size());
    for (const auto& e : dump) {
        Element x;
        x.name = e.value("name", "");
        x.path = e.value("path", "");
        x.text = e.value("text", "");
        const auto& r = e["rect"];
        // A rect that is not an array of four leaves the default Rect, but the element stays
        // searchable.
        if (r.is_array() && r.size() == 4)
            x.rect = Rect{r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()};
        x.interactable = e.value("interactable", false);
        x.world = e.value("world", false);
        s.elements_.push_back(std::move(x));
    }
    return s;
}

// Searches from the back, since the topmost comes last. The pointer is into elements_, so it must
// not outlive this BotScreen.
const BotScreen::Element* BotScreen::Topmost(const std::function<bool(const Element&)>& wanted) const {
    for (auto it = elements_.rbegin(); it != elements_.rend(); ++it)
        if (wanted(*it)) return &*it;
    return nullptr;
}

const BotScreen::Element* BotScreen::Control(const std::string& text) const {
    return Topmost([&](const Element& e) { return e.interactable && e.text == text; });
}

const BotScreen::Element* BotScreen::Named(const std::string& name) const {
    return Topmost([&](const Element& e) { return e.name == name; });
}

const BotScreen::Element* BotScreen::ControlNamed(const std::string& name) const {
    return Topmost([&](const Element& e) { return e.interactable && e.name == name; });
}

Vec2 BotScreen::Aim(const Element& e) { return Aim(e.rect.Center()); }

Vec2 BotScreen::Aim(Vec2 reference) { return Screen::ReferenceToScreen(reference); }
