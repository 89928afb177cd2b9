#pragma once
// The UI's part of the frame: the pointer event system (press, click, drag, drop for the mouse
// and every finger), the canvases in draw order, and the answers scripts and dumps need (where
// an element is, which one shows a text, what is on screen). Made when the first canvas enables;
// everything here is layout arithmetic, so it works headless.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/ui/KeyboardFocus.h"

class Canvas;
class RectTransform;
class Graphic;

class UiSystem : public EngineSystem {
public:
    static constexpr FrameStep kStep = FrameStep::PointerEvents;
    void RunStep() override;
    void OnSceneUnloaded() override;
    std::optional<Rect> ScreenRectOf(const SceneObject& o) override;
    SceneObject* FindShowingText(const std::string& text) override;
#ifndef __EMSCRIPTEN__  // the browser build has no dumps
    void DumpUi(nlohmann::json& out) override;
#endif

    void AddCanvas(Canvas& c);
    void RemoveCanvas(Canvas& c);
    // Enabled canvases, back to front.
    std::vector<Canvas*> CanvasesInDrawOrder() const;
    // The same without canvases still waiting for their first frame, for the screen dump: a
    // scene hides what it does not show at start in its first-frame hooks, and a run that
    // stops before them has drawn none of it.
    std::vector<Canvas*> CanvasesShown() const;
    // Visits every active element of a canvas in draw order (back to front).
    static void ForEachElement(Canvas& canvas, const std::function<void(SceneObject&)>& fn);
    // The same with each element's RectTransform (null for plain grouping objects) and its
    // reference rectangle, worked out once on the way down. The visitor only looks: it must not
    // add, remove or reorder objects.
    using ElementVisitor = std::function<void(SceneObject&, RectTransform*, const Rect& reference)>;
    static void ForEachElementWithRect(Canvas& canvas, const ElementVisitor& fn);
    // The topmost active element under a screen point that takes hits, or null.
    SceneObject* HitTest(Vec2 screen) const;
    // The same, looking through `excluded` and its children (what is being dragged).
    SceneObject* HitTestExcluding(Vec2 screen, const SceneObject* excluded) const;
    // Whether a finger (or the mouse, 0) is held on an element that takes hits; game input that
    // belongs to the world ignores such presses.
    bool IsPointerOverUi(int pointerId) const;
    bool PointerOverUi(Vec2 screen) const { return HitTest(screen) != nullptr; }
    // For game input that belongs to the world: whether a screen point is on an element that
    // takes hits, in the current engine (false when there is no UI at all).
    static bool IsScreenPointOverUi(Vec2 screen);
    long long NextEnableOrder() { return ++enableCounter_; }
    // Tab, the arrows and Enter through the controls, and the ring that shows where they are.
    const KeyboardFocus& keyboardFocus() const { return focus_; }

private:
    struct PointerState {
        Ref<SceneObject> pressed;   // element the press began on (receives click / drag)
        Ref<SceneObject> dragging;  // element that got the drag begin
        Vec2 pressPosition;
        Vec2 last;
        bool dragStarted = false;
    };
    void RunPointers();
    void PointerDown(int id, Vec2 p);
    void PointerMove(int id, Vec2 p);
    void PointerUp(int id, Vec2 p, bool cancel);
    std::vector<Ref<Canvas>> canvases_;
    // The last draw order with what it was worked out from: the shown canvases in list order
    // with their sort keys, whether each sits inside another (which only the trees' shape
    // changes) and that shape's version. The same inputs give the same order.
    struct ShownCanvas {
        Canvas* canvas;
        int sortingOrder;
        long long enableOrder;
        bool nested;
    };
    mutable std::vector<ShownCanvas> shown_;
    mutable std::vector<Canvas*> drawOrder_;
    mutable unsigned long long drawOrderShape_ = 0;
    mutable bool drawOrderKept_ = false;
    std::map<int, PointerState> pointers_;
    long long enableCounter_ = 0;
    unsigned long long canvasesSwept_ = 0;  // the shape version the list was last swept at
    KeyboardFocus focus_;
};
