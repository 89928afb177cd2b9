// [SECTION] set-up       first frame, prompts in a random order
// [SECTION] play         timer, typed sequence, spin, the bar and its zone
// [SECTION] leaving, pictures, binding
#include "game/sharpening/SharpeningScript.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/ParticleSystem.h"
#include "engine/core/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextLabel.h"
#include "game/practice/PracticeRun.h"
#include "game/presentation/AudioManager.h"
#include "game/presentation/PlayerSettings.h"

// Static, so it outlives the component and its scene. OnFirstFrame shows it without resetting it.
float SharpeningScript::score = 0;

namespace {
// A missing object counts as height 0, so an unset bound or threshold still takes part in the
// comparisons of BarAndZone.
float Y(const Ref<SceneObject>& o) { return o ? o->transform().position().y : 0.0f; }

// The activeSelf test lets BarAndZone ask for the same state frame after frame without calling
// SetActive each time.
void Show(const Ref<SceneObject>& o, bool on) {
    if (o && o->activeSelf() != on) o->SetActive(on);
}

void Play(const Ref<SceneObject>& o, const char* state) {
    if (!o) return;
    if (Animator* a = o->GetComponent<Animator>()) a->Play(state);
}

// Cuts toward zero and does not round: 9.97 shows as 9 and -0.5 as 0.
void SetWhole(const Ref<TextLabel>& label, float value) {
    if (label) label->SetText(std::to_string(static_cast<long long>(std::trunc(value))));
}

// The two arrays run in parallel: the letter at an index names the key at the same index. A prompt
// object must be named with exactly one of these letters to be matched.
constexpr char kLetters[] = {'W', 'A', 'S', 'D'};
constexpr Key kKeys[] = {Key::W, Key::A, Key::S, Key::D};
}  // namespace

// [SECTION] set-up

void SharpeningScript::OnFirstFrame() {
    spinning = false;
    sharpening = false;
    spinTime = 0;
    currentKeyIndex = 0;
    ShowScore();
    // This only reports; play goes on. LayOutPrompts stops at the shorter list, a missing
    // multiplier earns nothing, and without prompts no spin can start.
    if (keyTransforms.empty() || randomTransforms.size() < keyTransforms.size() || zoneMultipliers.size() < 2)
        Log::Error("SharpeningScript: the scene needs key prompts, at least as many slots, and two zone multipliers");
    SetRandomKeys();
}

// Deals a new round by shuffling the prompts while the slots keep their order. If the shuffle
// gives S, A, D, W, then S lands in the first slot and is due first. currentKeyIndex must already
// be 0, because PlaceArrow reads it to find the prompt that is due.
void SharpeningScript::SetRandomKeys() {
    Shuffle(keyTransforms);
    std::string order;
    for (const Ref<SceneObject>& prompt : keyTransforms) order += prompt ? prompt->name : "?";
    Log::Info("prompts: " + order);
    LayOutPrompts();
    Show(arrowIndicatorTransform, true);
    PlaceArrow(1.2f);
}

void SharpeningScript::LayOutPrompts() {
    for (size_t i = 0; i < keyTransforms.size() && i < randomTransforms.size(); ++i) {
        const Ref<SceneObject>& prompt = keyTransforms[i];
        if (!prompt || !randomTransforms[i]) continue;
        prompt->transform().SetPosition(randomTransforms[i]->transform().position());
        Show(prompt, true);
        Play(prompt, "up");
    }
}

void SharpeningScript::PlaceArrow(float above) {
    if (!arrowIndicatorTransform || currentKeyIndex >= static_cast<int>(keyTransforms.size())) return;
    const Ref<SceneObject>& prompt = keyTransforms[static_cast<size_t>(currentKeyIndex)];
    if (!prompt) return;
    Vec3 p = prompt->transform().position();
    p.y += above;
    arrowIndicatorTransform->transform().SetPosition(p);
}

// [SECTION] play

void SharpeningScript::OnFrame() {
    // PadKey fills padKeys_ between frames. The swap gives this frame a fixed batch and the clear
    // empties the old one, so each pad tap is judged in one frame only, and taps made while paused
    // are dropped.
    padFrame_.swap(padKeys_);
    padKeys_.clear();

    sharpeningTimer -= Time::deltaTime();
    SetWhole(sharpeningTimerText, sharpeningTimer);
    // Uses the same truncation as the label, so the round ends when the label turns to 0, with
    // just under one second left. The rest of the frame still runs after the call.
    if (static_cast<long long>(std::trunc(sharpeningTimer)) <= 0) GoToShop();

    // Runs before BarAndZone, so a spin that ends here sends the cursor back to its start in the
    // same frame.
    KeysAndSpin();
    BarAndZone();
    DeveloperKeys();
}

void SharpeningScript::KeysAndSpin() {
    // Keys belong to the pause menu while time stands still.
    const bool running = Time::timeScale() > 0;
    const bool anyDown = running && (Input::anyKeyDown() || !padFrame_.empty());
    if (!spinning && anyDown && currentKeyIndex < static_cast<int>(keyTransforms.size())) {
        // Copied, not referenced, because SetRandomKeys reorders keyTransforms inside the loop.
        // Letters pressed in the same frame are all judged against this one prompt: with W due, W
        // and A together first advance and then fail. Keys other than the four letters are
        // ignored.
        const Ref<SceneObject> current = keyTransforms[static_cast<size_t>(currentKeyIndex)];
        for (size_t k = 0; k < 4; ++k) {
            const bool down = Input::GetKeyDown(kKeys[k]) ||
                              std::find(padFrame_.begin(), padFrame_.end(), kLetters[k]) != padFrame_.end();
            if (!down || !current) continue;
            if (current->name != std::string(1, kLetters[k])) {
                Log::Info("FAIL!!!");
                currentKeyIndex = 0;
                SetRandomKeys();
            } else {
                Play(current, "down");
                ++currentKeyIndex;
                if (currentKeyIndex < static_cast<int>(keyTransforms.size())) PlaceArrow(1.2f);
            }
        }
    }
    // The whole sequence is typed. The index goes back to 0 now and stays there, since no letters
    // are taken during a spin, so it is ready for the next SetRandomKeys.
    if (!keyTransforms.empty() && currentKeyIndex >= static_cast<int>(keyTransforms.size())) {
        currentKeyIndex = 0;
        spinning = true;
        spinTime = maxSharpeningTime;
        if (grindstoneAnimator) grindstoneAnimator->Play("spin");
        Show(spacebar, true);
        LayOutPrompts();
        // Has to follow LayOutPrompts, which switches every prompt it places back on.
        for (const Ref<SceneObject>& prompt : keyTransforms) Show(prompt, false);
        Show(arrowIndicatorTransform, false);
        PlaceArrow(0.5f);
    }
    if (spinning) {
        spinTime -= Time::deltaTime();
        SetWhole(spinTimeText, spinTime);
        // Starts the sound again whenever it has run out, which keeps it going for the whole spin.
        if (grindstoneSFX && !grindstoneSFX->isPlaying()) grindstoneSFX->Play();
        // Strictly below zero, so a spinTime that BarAndZone set to 0 ends the spin on the next
        // frame in which time moves.
        if (spinTime < 0) {
            spinning = false;
            if (grindstoneAnimator) grindstoneAnimator->Play("idle");
            if (grindstoneSFX) grindstoneSFX->Stop();
            Show(spacebar, false);
            SetRandomKeys();
        }
    }
}

bool SharpeningScript::SpaceHeld() const {
    if (Time::timeScale() <= 0) return false;
    return Input::GetKey(Key::Space) || (spacePad && spacePad->pressed());
}

// Moves the cursor during a spin, then scores its height and switches the effects. Without a
// cursor there is no score and no grinding effect.
void SharpeningScript::BarAndZone() {
    if (!cursorTransform) return;
    Transform& cursor = cursorTransform->transform();
    const float dt = Time::deltaTime();
    const float rest = Y(startTransform);
    if (spinning) {
        Vec3 p = cursor.position();
        if (SpaceHeld()) p.y += cursorSpeed * dt;
        else if (p.y > rest) p.y -= cursorSpeed * dt;
        cursor.SetPosition(p);
        if (spacebar && !spacebar->activeSelf() && p.y <= rest) Show(spacebar, true);
    }

    const float y = cursor.position().y;
    const bool inside = y < Y(zoneBoundTop) && y > Y(zoneBoundBottom);
    if (inside) {
        // Points grow with time, not with frames: with multipliers 1 and 3, half a second above
        // the green threshold adds 1.5, and the same time between yellow and green adds 0.5. Below
        // yellow the blade still grinds but earns nothing.
        if (y > Y(greenThreshold)) score += (zoneMultipliers.size() > 1 ? zoneMultipliers[1] : 0) * dt;
        else if (y > Y(yellowThreshold)) score += (zoneMultipliers.empty() ? 0 : zoneMultipliers[0]) * dt;
        ShowScore();
        Show(spacebar, false);
        // The flag makes the animation, sound and sparks start once on entering the zone and stop
        // once on leaving it.
        if (!sharpening) {
            sharpening = true;
            if (itemAnimator) itemAnimator->Play("move");
            if (sharpeningSFX) sharpeningSFX->Play();
            if (sparks) sparks->Play();
        }
    } else if (sharpening) {
        sharpening = false;
        if (itemAnimator) itemAnimator->Play("idle");
        if (sharpeningSFX) sharpeningSFX->Stop();
        if (sparks) sparks->Stop();
    }

    const bool over = y > Y(zoneBoundTop);
    if (over) {
        // Slipping past the top forfeits the rest of the spin. KeysAndSpin does the actual ending
        // on the next frame, when the cursor is still above the top; overTop_ keeps that second
        // frame from vibrating again.
        spinTime = 0;
        if (spinTimeText) spinTimeText->SetText("0");
        if (!overTop_) PlayerSettings::Vibrate(slipVibrationMs);  // once as the blade slips past
        if (Animator* own = gameObject().GetComponent<Animator>(); own && !PlayerSettings::reducedMotion())
            own->Play("Shake");
    }
    overTop_ = over;
    // Comes after the zone tests, so they still see the old height in the frame a spin ends.
    // Effects that were running stop one frame later, provided the start lies outside the zone.
    if (!spinning && startTransform) cursor.SetPosition(startTransform->transform().position());
}

void SharpeningScript::DeveloperKeys() {
    if (!Application::developerMode()) return;
    if (Input::GetKeyDown(Key::T)) sharpeningTimer += 10;
    if (Input::GetKeyDown(Key::P)) {
        score = 300;
        ShowScore();
        // The timer check has already run this frame, so the scene is left on the next one.
        // ShowScore is called here because the label otherwise refreshes only inside the zone.
        sharpeningTimer = 0;
    }
}

void SharpeningScript::ShowScore() { SetWhole(wordCorrectText, score); }

// Takes a letter in either case and queues it for the next OnFrame; text of any other length is
// ignored. The unsigned char cast keeps toupper defined for negative char values.
void SharpeningScript::PadKey(std::string letter) {
    if (letter.size() == 1) padKeys_.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(letter[0]))));
}

// [SECTION] leaving, pictures, binding

void SharpeningScript::GoToShop() {
    if (AudioManager* audio = AudioManager::instance.get()) audio->ChangeMusic("menu", false);
    Log::Info("loading forging scene");
    // The scene loaded is the one ExitTo returns for shopScene, which need not be shopScene
    // itself.
    SceneManager::LoadScene(PracticeRun::ExitTo(shopScene));
}

// Any name other than Dagger or Axe gets the first picture. If the array is too short the current
// picture stays: Axe with only two sprites changes nothing.
void SharpeningScript::SetSprite(std::string blade) {
    if (!itemSprite || spriteArray.empty()) return;
    size_t index = 0;
    if (blade == "Dagger") index = 1;
    else if (blade == "Axe") index = 2;
    if (index < spriteArray.size()) itemSprite->sprite = spriteArray[index];
}

void SharpeningScript::Bind(ClassBinder<SharpeningScript> b) {
    b.Field("spacebar", &SharpeningScript::spacebar);
    b.Field("cursorTransform", &SharpeningScript::cursorTransform);
    b.Field("slipVibrationMs", &SharpeningScript::slipVibrationMs);
    b.Field("startTransform", &SharpeningScript::startTransform);
    b.Field("zoneBoundTop", &SharpeningScript::zoneBoundTop);
    b.Field("zoneBoundBottom", &SharpeningScript::zoneBoundBottom);
    b.Field("greenThreshold", &SharpeningScript::greenThreshold);
    b.Field("yellowThreshold", &SharpeningScript::yellowThreshold);
    b.Field("grindstoneAnimator", &SharpeningScript::grindstoneAnimator);
    b.Field("itemAnimator", &SharpeningScript::itemAnimator);
    b.Field("grindstoneSFX", &SharpeningScript::grindstoneSFX);
    b.Field("sharpeningSFX", &SharpeningScript::sharpeningSFX);
    b.Field("itemSprite", &SharpeningScript::itemSprite);
    b.Field("sparks", &SharpeningScript::sparks);
    b.Field("keyTransforms", &SharpeningScript::keyTransforms);
    b.Field("randomTransforms", &SharpeningScript::randomTransforms);
    b.Field("arrowIndicatorTransform", &SharpeningScript::arrowIndicatorTransform);
    b.Field("cursorSpeed", &SharpeningScript::cursorSpeed);
    b.Field("maxSharpeningTime", &SharpeningScript::maxSharpeningTime);
    b.Field("zoneMultipliers", &SharpeningScript::zoneMultipliers);
    b.Field("spriteArray", &SharpeningScript::spriteArray);
    b.Field("wordCorrectText", &SharpeningScript::wordCorrectText);
    b.Field("sharpeningTimerText", &SharpeningScript::sharpeningTimerText);
    b.Field("spinTimeText", &SharpeningScript::spinTimeText);
    // Play counts this value down directly and OnFirstFrame does not set it, so what is bound here
    // is the length of the round: 30 gives a little over 29 seconds.
    b.Field("sharpeningTimer", &SharpeningScript::sharpeningTimer);
    b.Field("spacePad", &SharpeningScript::spacePad);
    b.Field("shopScene", &SharpeningScript::shopScene);
    b.State("spinning", &SharpeningScript::spinning);
    b.State("sharpening", &SharpeningScript::sharpening);
    b.State("spinTime", &SharpeningScript::spinTime);
    b.State("currentKeyIndex", &SharpeningScript::currentKeyIndex);
    b.ClassWide("score", &SharpeningScript::score);
    b.Method("GoToShop", &SharpeningScript::GoToShop);
    b.Method("SetSprite", &SharpeningScript::SetSprite);
    b.Method("PadKey", &SharpeningScript::PadKey);
}
