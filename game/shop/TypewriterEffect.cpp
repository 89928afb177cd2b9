#include "game/shop/TypewriterEffect.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiSystem.h"
#include "game/shop/Customer.h"

Signal<>& TypewriterEffect::CompleteTextRevealed() {
    static Signal<> s;
    return s;
}

Signal<const std::string&>& TypewriterEffect::CharacterRevealed() {
    static Signal<const std::string&> s;
    return s;
}

void TypewriterEffect::OnCreate() {
    if (SceneObject* box = Engine::Current().FindWithTag("SpeechBox")) _textBox = box->GetComponent<TextLabel>();
    const float speed = std::max(charsPerSecond, 0.001f);
    skipSpeedup = std::max(skipSpeedup, 1);
    _simpleDelay = 1.0f / speed;
    _punctuationDelay = punctuationDelay;
    _skipDelay = 1.0f / (speed * static_cast<float>(skipSpeedup));
    _textboxFullEventDelay = std::clamp(sendDoneDelay, 0.1f, 0.5f);
    if (SceneObject* c = Engine::Current().FindWithTag("customer")) customer = c->GetComponent<Customer>();
}

void TypewriterEffect::OnEnable() {
    Ref<TypewriterEffect> self(this);
    textChangedListener_ = TextLabel::textChanged().Connect([self](TextLabel& label) {
        if (self) self->PrepareForNewText(label);
    });
}

void TypewriterEffect::OnDisable() {
    TextLabel::textChanged().Disconnect(textChangedListener_);
    textChangedListener_ = 0;
}

void TypewriterEffect::PrepareForNewText(TextLabel& obj) {
    if (!_textBox || &obj != _textBox.get()) return;
    // A new line set while a reveal (of "..." say) still runs starts over rather than being cut
    // off where the old reveal stood; so does one set while a quick-skipped line shows whole.
    StartReveal();
}

void TypewriterEffect::StartReveal() {
    CurrentlySkipping = false;
    _readyForNewText = false;
    if (_typewriterRoutine) StopRoutine(_typewriterRoutine);
    if (skipResetRoutine_) StopRoutine(skipResetRoutine_);
    skipResetRoutine_ = 0;
    ShowCharacters(0);
    _iCharVisible = 0;
    _typewriterRoutine = StartRoutine(Typewriter());
}

void TypewriterEffect::ShowCharacters(int32_t n) {
    if (_textBox) _textBox->maxVisibleCharacters = n;
}

int32_t TypewriterEffect::VisibleCharacters() const { return _textBox ? _textBox->maxVisibleCharacters : 0; }
int32_t TypewriterEffect::CharacterCount() const { return _textBox ? _textBox->characterCount() : 0; }

Routine TypewriterEffect::Typewriter() {
    // Each character is shown first and its pause follows; the last has only the end delay.
    while (_iCharVisible < CharacterCount() + 1) {
        const int32_t n = CharacterCount();
        if (_iCharVisible >= n - 1) {
            ShowCharacters(VisibleCharacters() + 1);
            co_await Seconds{_textboxFullEventDelay};
            _typewriterRoutine = 0;
            _readyForNewText = true;
            CompleteTextRevealed().Emit();
            co_return;
        }
        const std::string ch = _textBox ? _textBox->CharacterAt(_iCharVisible) : std::string();
        ShowCharacters(VisibleCharacters() + 1);
        const bool punctuation = std::find(punctuations.begin(), punctuations.end(), ch) != punctuations.end();
        co_await Seconds{CurrentlySkipping ? _skipDelay : (punctuation ? _punctuationDelay : _simpleDelay)};
        CharacterRevealed().Emit(ch);
        ++_iCharVisible;
    }
}

Routine TypewriterEffect::SkipSpeedupReset() {
    // The last character keeps its normal end delay.
    co_await Until{
        [this] { return !IsRoutineRunning(_typewriterRoutine) || VisibleCharacters() >= CharacterCount() - 1; }};
    CurrentlySkipping = false;
    skipResetRoutine_ = 0;
}

void TypewriterEffect::Skip() {
    if (CurrentlySkipping) return;
    CurrentlySkipping = true;
    if (!quickSkip) {
        skipResetRoutine_ = StartRoutine(SkipSpeedupReset());
        return;
    }
    if (_typewriterRoutine) StopRoutine(_typewriterRoutine);
    _typewriterRoutine = 0;
    ShowCharacters(CharacterCount());
    _readyForNewText = true;
    CompleteTextRevealed().Emit();
}

void TypewriterEffect::OnFrame() {
    if (!customer || !customer->isTalking()) return;
    // On a keyboard Space or Enter is the tap (a key the UI's focus used never reaches here).
    const bool key = Input::anyKeyDown() && (Input::GetKeyDown(Key::Space) || Input::GetKeyDown(Key::Return));
    if (!key) {
        if (Input::touchCount() < 1 || Input::GetTouch(0).phase != TouchPhase::Began) return;
        // A press on a control (a craft button, the inventory) belongs to the control, not to the talk.
        if (const auto* ui = Engine::Current().FindSystem<UiSystem>();
            ui && ui->PointerOverUi(Input::GetTouch(0).position))
            return;
    }
    if (_readyForNewText) {
        ShowCharacters(0);
        _iCharVisible = 0;
        CurrentlySkipping = false;
        const std::string before = _textBox ? _textBox->text : std::string();
        customer->ProgressText();
        // A line equal to the one before changes no text and raises no notification; reveal it
        // all the same rather than leaving the bubble blank.
        if (_readyForNewText && customer && customer->isTalking() && _textBox && _textBox->text == before)
            StartReveal();
        return;
    }
    if (VisibleCharacters() != CharacterCount() - 1) Skip();
}

void TypewriterEffect::Bind(ClassBinder<TypewriterEffect> b) {
    b.Field("charsPerSecond", &TypewriterEffect::charsPerSecond);
    b.Field("punctuationDelay", &TypewriterEffect::punctuationDelay);
    b.Field("punctuations", &TypewriterEffect::punctuations);
    b.Field("quickSkip", &TypewriterEffect::quickSkip);
    b.Field("skipSpeedup", &TypewriterEffect::skipSpeedup);
    b.Field("sendDoneDelay", &TypewriterEffect::sendDoneDelay);
    b.State("_iCharVisible", &TypewriterEffect::_iCharVisible);
    b.State("_readyForNewText", &TypewriterEffect::_readyForNewText);
    b.State("CurrentlySkipping", &TypewriterEffect::CurrentlySkipping);
}
