#include "game/hints/FirstDayHints.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/services/Services.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/TextSize.h"
#include "game/HintProgress.h"
#include "game/inventory/InventorySystem.h"
#include "game/practice/PracticeRun.h"
#include "game/presentation/AudioManager.h"
#include "game/presentation/LocalText.h"
#include "game/shop/CounterItem.h"
#include "game/shop/Customer.h"
#include "game/shop/ShopManager.h"
#include "game/shop/ShopUI.h"

namespace {

constexpr float kArrowSize = 84, kGap = 6, kGlowMargin = 14, kNoteWidth = 760, kEdge = 8;
// The note grows by whole lines until its text fits (German, larger text); "Skip the hints" under it.
constexpr float kNoteHeights[] = {136, 180, 224, 268, 312};

// On screen as a player would say it: active, on a canvas that is shown, not destroyed.
bool Shown(const SceneObject* o) {
    if (!o || !o->activeInHierarchy() || o->destroyRequested()) return false;
    if (const RectTransform* rt = RectTransform::Of(*o)) {
        const Canvas* canvas = rt->canvas();
        return canvas && canvas->isActiveAndEnabled();
    }
    return true;
}

// The object's rectangle in the reference layout: a UI element's own, a world picture's through
// the systems that draw it.
std::optional<Rect> ReferenceRectOf(const SceneObject& o) {
    if (const RectTransform* rt = RectTransform::Of(o)) return rt->ReferenceRect();
    for (EngineSystem* s : Engine::Current().systems())
        if (auto r = s->ScreenRectOf(o)) {
            const Vec2 a = Screen::ScreenToReference({r->x, r->y});
            const Vec2 b = Screen::ScreenToReference({r->x + r->w, r->y + r->h});
            return Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
        }
    return std::nullopt;
}

bool CraftConfirmed() {
    const ShopUI* shop = Engine::Current().FindObjectOfType<ShopUI>();
    return shop && shop->craftConfirmed;
}

const CounterItem* Counter() {
    const SceneObject* o = Engine::Current().FindWithTag("item");
    return o ? o->GetComponent<CounterItem>() : nullptr;
}

bool CustomerHolds() {
    const SceneObject* o = Engine::Current().FindWithTag("customer");
    const Customer* c = o ? o->GetComponent<Customer>() : nullptr;
    return c && c->HoldsItem();
}

}  // namespace

FirstDayHints::FirstDayHints(const FirstDayHints& o)
    : Component(o),
      layer(o.layer),
      glow(o.glow),
      arrow(o.arrow),
      note(o.note),
      noteText(o.noteText),
      arrowDown(o.arrowDown),
      arrowUp(o.arrowUp),
      arrowLeft(o.arrowLeft),
      arrowRight(o.arrowRight) {}

void FirstDayHints::Bind(ClassBinder<FirstDayHints> b) {
    b.Field("layer", &FirstDayHints::layer);
    b.Field("glow", &FirstDayHints::glow);
    b.Field("arrow", &FirstDayHints::arrow);
    b.Field("note", &FirstDayHints::note);
    b.Field("noteText", &FirstDayHints::noteText);
    b.Field("arrowDown", &FirstDayHints::arrowDown);
    b.Field("arrowUp", &FirstDayHints::arrowUp);
    b.Field("arrowLeft", &FirstDayHints::arrowLeft);
    b.Field("arrowRight", &FirstDayHints::arrowRight);
    b.State("step", &FirstDayHints::step);
    b.State("shownKey", &FirstDayHints::shownKey);
    b.State("target", &FirstDayHints::target);
    b.Method("Skip", &FirstDayHints::Skip);
}

// [SECTION] progress

void FirstDayHints::OnFirstFrame() {
    Hide();
    const ShopManager* ledger = ShopManager::instance.get();
    // No day in progress (a scene started on its own), practice, or hints already over.
    if (!ledger || PracticeRun::Here() || HintProgress::Over()) {
        over_ = true;
        return;
    }
    if (ledger->day > 1) return Finish();  // the first day is over: for good
    Listen();
    Settle();
}

void FirstDayHints::OnDestroy() { StopListening(); }

void FirstDayHints::Listen() {
    Ref<FirstDayHints> self(this);
    stepListener_ = FirstDaySteps::done().Connect([self](FirstDayStep s) {
        if (self) self->Done(s);
    });
    if (ShopManager* ledger = ShopManager::instance.get())
        ledger_.Listen(*ledger, ledger->changed, [self](LedgerChange change) {
            if (self && change == LedgerChange::Stock) self->Settle();
        });
    if (InventorySystem* store = InventorySystem::instance.get())
        store_.Listen(*store, store->changed, [self](InventoryChange) {
            if (self) self->Settle();
        });
    LocalizationService& texts = Services::Localization();
    if (!texts.initialized()) texts.Initialize();
    localization_ = texts.AddChangeListener([self] {
        if (!self || !self->noteText || self->shownKey.empty()) return;
        self->noteText->SetText(LocalText(self->shownKey));
        self->FitNote();
    });
}

void FirstDayHints::StopListening() {
    if (stepListener_) FirstDaySteps::done().Disconnect(stepListener_);
    stepListener_ = 0;
    ledger_.Stop();
    store_.Stop();
    if (localization_) Services::Localization().RemoveChangeListener(localization_);
    localization_ = 0;
}

SceneObject* FirstDayHints::Named(const std::string& name) const {
    // The scene's objects stay for the scene's life: each name is looked up once.
    auto it = found_.find(name);
    if (it == found_.end()) it = found_.emplace(name, Ref<SceneObject>(Engine::Current().FindByName(name))).first;
    return it->second.get();
}

SceneObject* FirstDayHints::NamedAt(const std::string& lasting) const {
    for (const auto& [at, found] : foundAt_)
        if (at == &lasting) return found.get();
    SceneObject* o = Named(lasting);
    foundAt_.emplace_back(&lasting, Ref<SceneObject>(o));
    return o;
}

bool FirstDayHints::Belongs(FirstDayStep s) const {
    for (const HintTarget& t : HintTargets::Of(s))
        if (t.object.find("{missing}") == std::string::npos && Named(t.object)) return true;
    return false;
}

bool FirstDayHints::AlreadyDone(FirstDayStep s) const {
    const ShopManager* ledger = ShopManager::instance.get();
    switch (s) {
        case FirstDayStep::PickKind: return ledger && ledger->HoveredItem;
        case FirstDayStep::BuyMaterials: return ledger && ledger->HoveredItem && ledger->StockCovers(*ledger->HoveredItem);
        case FirstDayStep::ConfirmCraft: return CraftConfirmed();
        case FirstDayStep::PlaceOnCounter: {
            const CounterItem* counter = Counter();
            return (counter && counter->GetItem()) || CustomerHolds();
        }
        case FirstDayStep::HandOver: return CustomerHolds();
        default: return false;
    }
}

bool FirstDayHints::Ready(FirstDayStep s) const {
    switch (s) {
        case FirstDayStep::PlaceOnCounter: return InventorySystem::instance && InventorySystem::instance->GetItemCount() > 0;
        case FirstDayStep::HandOver: {
            const CounterItem* counter = Counter();
            return counter && counter->GetItem();
        }
        default: return true;
    }
}

void FirstDayHints::Done(FirstDayStep s) {
    if (over_) return;
    const int next = static_cast<int>(s) + 1;
    // A step done out of turn passes the ones before it; one done again changes nothing.
    HintProgress::Reach(next);  // only ever forward
    if (next >= kFirstDayStepCount) return Finish();
    step = -1;  // the next step is shown only if it is this scene's (see Settle)
    Settle();
}

void FirstDayHints::Settle() {
    if (over_) return;
    int at = HintProgress::Step();
    const bool entering = !settled_;
    settled_ = true;
    // Entering a scene, the steps of the scenes left behind are passed: a forge left without a
    // strike on green, a shield that skipped the grindstone.
    if (entering && at < kFirstDayStepCount && !Belongs(static_cast<FirstDayStep>(at))) {
        int later = at;
        while (later < kFirstDayStepCount && !Belongs(static_cast<FirstDayStep>(later))) ++later;
        // Only forward into this scene when this scene comes later in the day's order.
        if (later < kFirstDayStepCount && at >= static_cast<int>(FirstDayStep::StrikeOnGreen)) at = later;
    }
    while (at < kFirstDayStepCount && Belongs(static_cast<FirstDayStep>(at)) && AlreadyDone(static_cast<FirstDayStep>(at)))
        ++at;
    // Buying and "Yes" mean a picked kind and, for "Yes", its materials in stock: a fresh ledger
    // after a restart, or a stock sold back, sends the player a step back (the progress stays).
    if (const ShopManager* ledger = ShopManager::instance.get()) {
        const int buy = static_cast<int>(FirstDayStep::BuyMaterials), yes = static_cast<int>(FirstDayStep::ConfirmCraft);
        if ((at == buy || at == yes) && !ledger->HoveredItem) at = static_cast<int>(FirstDayStep::PickKind);
        else if (at == yes && !ledger->StockCovers(*ledger->HoveredItem)) at = buy;
    }
    HintProgress::Reach(at);  // only ever forward
    if (at >= kFirstDayStepCount) return Finish();
    step = Belongs(static_cast<FirstDayStep>(at)) ? at : -1;
    if (step < 0) Hide();
}

void FirstDayHints::Skip() {
    AudioManager::Click();
    Finish();
}

void FirstDayHints::Finish() {
    HintProgress::End();
    over_ = true;
    step = -1;
    StopListening();
    Hide();
}

// [SECTION] showing

void FirstDayHints::Hide() {
    shownKey.clear();
    if (SceneObject* shown = layer.get(); shown && shown->activeSelf()) shown->SetActive(false);
}

std::string FirstDayHints::TargetName(const HintTarget& t) const {
    const std::string mark = "{missing}";
    const size_t at = t.object.find(mark);
    if (at == std::string::npos) return t.object;
    const ShopManager* ledger = ShopManager::instance.get();
    if (!ledger || !ledger->HoveredItem) return "";
    const ItemData& kind = *ledger->HoveredItem;
    for (size_t i = 0; i < kind.materials.size(); ++i) {
        const int32_t need = i < kind.materialAmount.size() ? kind.materialAmount[i] : 0;
        if (ledger->StockOf(kind.materials[i]) < need) {
            std::string name = t.object;
            return name.replace(at, mark.size(), kind.materials[i]);
        }
    }
    return "";
}

const HintTarget* FirstDayHints::Visible(std::string& built, const std::string*& name, const SceneObject*& object,
                                         Rect& around, Rect& screen) const {
    // The layer is measured only once a target shown on screen has a rectangle to hold against
    // it: a step whose targets are all hidden needs no measurement at all. Nothing in between
    // moves an element or changes the screen (the search only looks), so the layer measures the
    // same as it would have at the start.
    bool measured = false;
    const std::vector<HintTarget>& targets = HintTargets::Of(static_cast<FirstDayStep>(step));
    auto& slots = targets_[step];
    if (slots.size() != targets.size()) slots.assign(targets.size(), {false, Ref<SceneObject>()});
    for (size_t i = 0; i < targets.size(); ++i) {
        const HintTarget& t = targets[i];
        const bool plain = t.object.find("{missing}") == std::string::npos;
        const SceneObject* o = nullptr;
        if (plain) {
            // Each target's object is looked up the first time it is asked about (as NamedAt
            // would), then kept in the target's own slot.
            auto& [looked, found] = slots[i];
            if (!looked) {
                found = Ref<SceneObject>(NamedAt(t.object));
                looked = true;
            }
            o = found.get();
        } else {
            built = TargetName(t);
            if (built.empty()) continue;
            o = Named(built);
        }
        if (!Shown(o)) continue;
        const auto r = ReferenceRectOf(*o);
        if (r && !measured) {
            const SceneObject* over = layer.get();
            screen = over ? RectTransform::Of(*over)->ReferenceRect() : Rect{0, 0, 1920, 1080};
            measured = true;
        }
        // A panel slid off screen (the materials menu when closed) is not there for a player.
        if (r && screen.Contains(r->Center())) {
            name = plain ? &t.object : &built;
            object = o;
            around = *r;
            return &t;
        }
    }
    return nullptr;
}

void FirstDayHints::OnFrame() {
    // Each handle is asked once while nothing but looking runs (asked every frame).
    SceneObject* shown = layer.get();
    if (over_ || step < 0 || !shown || !RectTransform::Of(*shown)) return;
    const std::vector<std::string>& panels = HintTargets::CoveringPanels();
    if (panels_.size() != panels.size()) panels_.assign(panels.size(), {false, Ref<SceneObject>()});
    bool covered = false;
    for (size_t i = 0; i < panels.size() && !covered; ++i) {
        auto& [looked, found] = panels_[i];
        if (!looked) {
            found = Ref<SceneObject>(NamedAt(panels[i]));
            looked = true;
        }
        covered = Shown(found.get());
    }
    std::string built;
    const std::string* name = nullptr;
    const SceneObject* o = nullptr;
    Rect around, screen;
    const HintTarget* t =
        covered || !Ready(static_cast<FirstDayStep>(step)) ? nullptr : Visible(built, name, o, around, screen);
    if (!t) return Hide();
    // The search's rectangles hold while nothing has run since; showing the layer or a new text
    // runs the scene's own code, so the layer's is looked at again after either.
    bool sameScreen = true;
    if (!shown->activeSelf()) {
        shown->SetActive(true);
        sameScreen = false;
    }
    if (target != *name) target = *name;  // the same control frame after frame
    if (shownKey != t->key) {
        shownKey = t->key;
        if (noteText) noteText->SetText(LocalText(shownKey));
        FitNote();
        sameScreen = false;
    }
    Place(*t, around, sameScreen ? screen : RectTransform::Of(*layer)->ReferenceRect());
}

void FirstDayHints::FitNote() {
    RectTransform* rt = note ? RectTransform::Of(note->gameObject()) : nullptr;
    if (!rt || !noteText) return;
    // Fitting is not enough: with larger text the note grows until the text keeps its larger size.
    const float least = TextSize::Shown(noteText->fontSizeMin) - 0.01f;
    for (const float h : kNoteHeights) {
        noteHeight_ = h;
        rt->sizeDelta = Vec2{kNoteWidth, h};
        const TextLayout& laidOut = noteText->layout();
        if (laidOut.fits && noteText->shownFontSize() >= least) return;
    }
}

void FirstDayHints::SetPiece(Image* piece, Rect r, Rect layerRect) const {
    if (!piece) return;
    RectTransform* rt = RectTransform::Of(piece->gameObject());
    if (!rt) return;
    rt->anchorMin = rt->anchorMax = rt->pivot = Vec2{0, 0};
    rt->anchoredPosition = Vec2{r.x - layerRect.x, r.y - layerRect.y};
    rt->sizeDelta = Vec2{r.w, r.h};
}

void FirstDayHints::Place(const HintTarget& t, Rect around, Rect screen) {
    // The arrow nods toward the control and the glow breathes, in real time: the forge's slow
    // motion and the pause leave them be.
    const float now = static_cast<float>(Time::unscaledTime());
    const float nod = 10 * (0.5f + 0.5f * std::sin(now * 6.0f));
    const Vec2 c = around.Center();

    Rect a{0, 0, kArrowSize, kArrowSize}, n{0, 0, kNoteWidth, noteHeight_};
    const std::shared_ptr<const Sprite>* pointing = nullptr;
    switch (t.side) {
        case HintSide::Above:
            a.x = c.x - kArrowSize / 2, a.y = around.y + around.h + kGap + nod;
            n.x = c.x - kNoteWidth / 2, n.y = a.y + kArrowSize;
            pointing = &arrowDown;
            break;
        case HintSide::Below:
            a.x = c.x - kArrowSize / 2, a.y = around.y - kGap - kArrowSize - nod;
            n.x = c.x - kNoteWidth / 2, n.y = a.y - noteHeight_;
            pointing = &arrowUp;
            break;
        case HintSide::Left:
            a.x = around.x - kGap - kArrowSize - nod, a.y = c.y - kArrowSize / 2;
            n.x = a.x - kNoteWidth, n.y = c.y - noteHeight_ / 2;
            pointing = &arrowRight;
            break;
        case HintSide::Right:
            a.x = around.x + around.w + kGap + nod, a.y = c.y - kArrowSize / 2;
            n.x = a.x + kArrowSize, n.y = c.y - noteHeight_ / 2;
            pointing = &arrowLeft;
            break;
    }
    if (t.noteAtHome) n.x = screen.x + screen.w / 2 - 110 - kNoteWidth / 2, n.y = screen.y + 60;
    // The note stays whole on screen, whatever the screen's width.
    n.x = std::clamp(n.x, screen.x + kEdge, screen.x + screen.w - kEdge - n.w);
    n.y = std::clamp(n.y, screen.y + kEdge, screen.y + screen.h - kEdge - n.h);

    // Nothing below runs the scene's code: each piece's handle is asked once.
    Image* glowing = glow.get();
    Image* pointer = arrow.get();
    SetPiece(glowing, Rect{around.x - kGlowMargin, around.y - kGlowMargin, around.w + 2 * kGlowMargin,
                              around.h + 2 * kGlowMargin},
             screen);
    if (glowing) glowing->color.a = 0.55f + 0.45f * std::sin(now * 4.0f);
    SetPiece(pointer, a, screen);
    // The same picture frame after frame: set only when it changes.
    if (pointer && pointing && *pointing && pointer->sprite != *pointing) pointer->sprite = *pointing;
    SetPiece(note.get(), n, screen);
}
