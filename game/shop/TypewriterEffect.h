#pragma once
// Reveals the customer's speech one character at a time, pausing longer after punctuation, and
// turns taps into dialogue control: a tap during a reveal speeds it up (or, with quickSkip,
// shows the line whole), a tap once the line is complete asks the customer for the next line.
// A reveal starts by itself whenever the speech box's text changes.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Signal.h"

class TextLabel;
class Customer;

class TypewriterEffect : public Component {
public:
    Ref<TextLabel> _textBox;    // found at creation by the tag "SpeechBox"
    int32_t _iCharVisible = 0;  // the next character the reveal handles
    RoutineHandle _typewriterRoutine = 0;
    bool _readyForNewText = true;  // no reveal runs: the last one finished or was shown whole
    float _simpleDelay = 0.05f;    // the four waits, made from the settings at creation (seconds)
    float _punctuationDelay = 0.5f;
    float _skipDelay = 0.01f;
    float _textboxFullEventDelay = 0.25f;

    float charsPerSecond = 20;
    float punctuationDelay = 0.5f;          // seconds after a punctuation character
    std::vector<std::string> punctuations;  // one character each
    bool CurrentlySkipping = false;         // only this component sets it
    bool quickSkip = false;                 // a tap shows the rest of the line at once
    int32_t skipSpeedup = 5;                // at least 1
    float sendDoneDelay = 0.25f;            // seconds from the last character to "complete", 0.1..0.5

    Ref<Customer> customer;  // found at creation by the tag "customer"

    // Raised when a line is complete, and after each character's pause with that character.
    // Connect to subscribe, Disconnect with the id to unsubscribe.
    static Signal<>& CompleteTextRevealed();
    static Signal<const std::string&>& CharacterRevealed();

    // Listener for the labels' text-changed notification.
    void PrepareForNewText(TextLabel& obj);
    bool IsReadyToChange() const { return _readyForNewText; }

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;

    static void Bind(ClassBinder<TypewriterEffect> b);

private:
    void StartReveal();
    void Skip();
    void ShowCharacters(int32_t n);
    int32_t VisibleCharacters() const;
    int32_t CharacterCount() const;
    Routine Typewriter();
    Routine SkipSpeedupReset();

    int textChangedListener_ = 0;
    RoutineHandle skipResetRoutine_ = 0;
};
