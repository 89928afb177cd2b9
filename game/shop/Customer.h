#pragma once
// The customer at the counter. This holds its character: who stands there, the name box, the
// picture and the lines of each dialogue state. The conversation (item, thresholds, offers)
// builds on these and steps through the same table.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"
#include "game/content/CharacterData.h"

class TextLabel;

class Customer : public Component {
public:
    enum class SpeechState : int32_t {
        Intro = 0,
        Happy = 1,
        Accept = 2,
        Disappoint = 3,
        Reject = 4,
        TooExpensive = 5,
        HighPrice = 6,
        MidPrice = 7,
        LowPrice = 8,
    };

    // --- Character ----------------------------------------------------------------------------
    std::shared_ptr<const CharacterData> NPC;  // the character now at the counter
    Ref<TextLabel> nameBox;                    // found by the tag "NameBox"
    Ref<TextLabel> speechBox;                  // found by the tag "SpeechBox"
    std::map<SpeechState, std::vector<std::string>> responseDict;

    // --- Conversation -------------------------------------------------------------------------
    SpeechState state = SpeechState::Intro;
    int32_t speechIndex = 0;  // the next line of the current state
    bool talking = false;

    void OnCreate() override;
    void OnFirstFrame() override;

    void SetCharacter(std::shared_ptr<const CharacterData> data);
    // The lines of a state for the current character; none when it has no such lines.
    const std::vector<std::string>& LinesOf(SpeechState s) const;
    // Shows the next line of the current state in the speech box; false once they are used up.
    bool ShowNextLine();
    // Taps on the speech bubble step through the introduction.
    void ProgressText();
    bool isTalking() const { return talking; }
    void SetTalking(bool on) { talking = on; }

    static void Bind(ClassBinder<Customer>& b);

private:
    void SetupResponses();
};
