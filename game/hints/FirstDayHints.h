#pragma once
// The first day's hints: one short note at a time, with an arrow and a glow on the control it
// means, from picking a kind to naming a price. Each scene of the day's trade holds one (the
// shop, both forges, the grindstone); they share their progress through the preferences, so the
// hints follow the player from scene to scene. A hint goes when the player has done its step (the
// scenes and the stores say so; nothing is polled), "Skip the hints" ends them all, and once the
// first day is over they never come back. Nothing of it takes a touch but the skip control: the
// hints point, they never stand in the way.
#include <map>
#include <utility>
#include <vector>
#include <memory>
#include <string>

#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Subscription.h"
#include "game/FirstDaySteps.h"
#include "game/hints/HintTargets.h"

class Image;
class SceneObject;
class TextLabel;
struct Sprite;

class FirstDayHints : public Component {
public:
    // --- Set by the prefab ------------------------------------------------------------------
    Ref<SceneObject> layer;  // stretched over the canvas: the pieces are placed inside it
    Ref<Image> glow;         // around the control
    Ref<Image> arrow;        // beside it, pointing at it
    Ref<Image> note;         // the note with the text
    Ref<TextLabel> noteText;
    std::shared_ptr<const Sprite> arrowDown, arrowUp, arrowLeft, arrowRight;

    // --- Play state -------------------------------------------------------------------------
    int step = -1;        // the step this scene shows, -1: none
    std::string shownKey; // the text shown, "" while the hint waits or is hidden
    std::string target;   // the control pointed at

    FirstDayHints() = default;
    FirstDayHints(const FirstDayHints& o);  // a copy listens on its own

    void OnFirstFrame() override;
    void OnFrame() override;
    void OnDestroy() override;

    // "Skip the hints": none again, in this run or the next.
    void Skip();
    // Grows the note by whole lines until its text fits (German, larger text).
    void FitNote();

    static void Bind(ClassBinder<FirstDayHints> b);

private:
    bool Belongs(FirstDayStep s) const;     // a control of the step is in this scene
    bool AlreadyDone(FirstDayStep s) const; // the stores show it done (after a restart, or done out of turn)
    bool Ready(FirstDayStep s) const;       // what the step needs is there (an item to place...)
    void Done(FirstDayStep s);
    void Settle();                          // passes the steps that are done and picks what to show
    void Finish();
    void Hide();
    void Listen();
    void StopListening();
    std::string TargetName(const HintTarget& t) const;
    SceneObject* Named(const std::string& name) const;
    // The same for a name that stays where it is (a target's, a covering panel's): after the
    // first look, found by the name's address instead of by comparing names, every frame.
    SceneObject* NamedAt(const std::string& lasting) const;
    // The first target of the step a player can see, its object's name and the object.
    // `around` is the object's rectangle and `screen` the layer's, as the search found them.
    // `name` points at the target's own name, or at `built` for a name made from the stock.
    const HintTarget* Visible(std::string& built, const std::string*& name, const SceneObject*& object, Rect& around,
                              Rect& screen) const;
    void Place(const HintTarget& t, Rect around, Rect screen);
    void SetPiece(Image* piece, Rect r, Rect layerRect) const;
    float noteHeight_ = 180;

    Subscription ledger_, store_;
    int stepListener_ = 0;  // on the class-wide step signal
    int localization_ = 0;
    bool over_ = false;
    bool settled_ = false;
    mutable std::map<std::string, Ref<SceneObject>> found_;  // objects by name, looked up once  // the scene's first look at the progress has been taken
    mutable std::vector<std::pair<const std::string*, Ref<SceneObject>>> foundAt_;  // NamedAt's
    // The covering panels, each looked up the first time it is asked about (as NamedAt would).
    std::vector<std::pair<bool, Ref<SceneObject>>> panels_;
    // Each step's plain targets, the same way, by their place in the step's list.
    mutable std::vector<std::pair<bool, Ref<SceneObject>>> targets_[kFirstDayStepCount];
};
