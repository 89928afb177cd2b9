#include "game/shop/Customer.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "game/shop/ShopManager.h"

void Customer::Bind(ClassBinder<Customer>& b) {
    b.State("NPC", &Customer::NPC);
    b.State("state", &Customer::state);
    b.State("speechIndex", &Customer::speechIndex);
    b.State("talking", &Customer::talking);
    b.Method("ProgressText", &Customer::ProgressText);
    b.Method("SetTalking", &Customer::SetTalking);
    b.Method("SetCharacter", &Customer::SetCharacter);
}

namespace {
Ref<TextLabel> LabelTagged(const char* tag) {
    SceneObject* o = Engine::Current().FindWithTag(tag);
    TextLabel* label = o ? o->GetComponent<TextLabel>() : nullptr;
    if (!label) Log::Error(std::string("Customer: the shop scene needs a text label tagged \"") + tag + "\"");
    return label;
}
}  // namespace

void Customer::OnCreate() {
    speechBox = LabelTagged("SpeechBox");
    nameBox = LabelTagged("NameBox");
}

void Customer::OnFirstFrame() {
    state = SpeechState::Intro;
    speechIndex = 0;
    talking = false;
    if (ShopManager::instance) SetCharacter(ShopManager::instance->GetCurrentCharacter());
    else Log::Error("Customer: no shop ledger to take the day's customer from");
    // The newcomer greets the shop; taps on the bubble bring the rest of the introduction.
    ProgressText();
}

void Customer::SetCharacter(std::shared_ptr<const CharacterData> data) {
    NPC = std::move(data);
    if (!NPC) {
        Log::Warning("Customer: no character to show at the counter");
        responseDict.clear();
        return;
    }
    if (nameBox) nameBox->SetText(NPC->name);
    if (Image* picture = gameObject().GetComponent<Image>()) picture->sprite = NPC->characterSprite;
    SetupResponses();
}

void Customer::SetupResponses() {
    std::map<SpeechState, std::vector<std::string>> table;
    table[SpeechState::Intro] = NPC->introText;
    if (const auto& c = NPC->customerData) {
        table[SpeechState::Happy] = c->happyText;
        table[SpeechState::Accept] = c->acceptText;
        table[SpeechState::Disappoint] = c->disappointText;
        table[SpeechState::Reject] = c->rejectText;
        table[SpeechState::TooExpensive] = c->tooExpensive;
        table[SpeechState::HighPrice] = c->highPrice;
        table[SpeechState::MidPrice] = c->midPrice;
        table[SpeechState::LowPrice] = c->lowPrice;
    }
    responseDict = std::move(table);
}

const std::vector<std::string>& Customer::LinesOf(SpeechState s) const {
    static const std::vector<std::string> none;
    auto it = responseDict.find(s);
    return it == responseDict.end() ? none : it->second;
}

bool Customer::ShowNextLine() {
    const auto& lines = LinesOf(state);
    if (speechIndex < 0 || static_cast<size_t>(speechIndex) >= lines.size()) return false;
    if (speechBox) speechBox->SetText(lines[static_cast<size_t>(speechIndex)]);
    ++speechIndex;
    return true;
}

void Customer::ProgressText() {
    if (ShowNextLine()) {
        talking = true;
        return;
    }
    // The lines are used up: the bubble waits with "..." until the next state speaks.
    if (speechBox) speechBox->SetText("...");
    speechIndex = 0;
    talking = false;
}
