#pragma once
// Where a UI element sits: a rectangle relative to its parent's rectangle (or the canvas, which
// is the reference layout: 1080 tall, as wide as the screen's shape, see Screen). Anchors are
// fractions of the parent; with both anchors equal the element has a fixed size (sizeDelta) at
// that point, with them apart it stretches. An edge of the parent that lies on the screen's edge
// is measured from inside the screen's safe area, except by a backdrop stretched across it.
// Positions are in reference units, origin bottom left; the object's local scale scales the
// rectangle about its pivot, children included. The object's local position (x, y) adds to
// anchoredPosition, in the same units; its rotation is not used for UI.
#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"
#include "engine/core/Input.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"

class Canvas;

class RectTransform final : public Component {
public:
    // Page templates (the language buttons, the newspaper's sections) are copied whole.
    static constexpr bool kCopiedByTemplates = true;
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition;     // pivot's offset from the anchor point (reference units)
    Vec2 sizeDelta{100, 100};  // size beyond the anchors' span
    // Scaled down evenly, children included, as far as needed to fit the parent's width: a row of
    // cards made for 16:9 still fits a 4:3 tablet, and keeps its full size on wider screens.
    bool shrinkToFit = false;

    // The rectangle in the reference layout, scale included.
    Rect ReferenceRect() const;
    // The same in screen pixels (letterboxed), as input reports positions.
    Rect ScreenRect() const;
    bool ContainsScreenPoint(Vec2 screenPixels) const;
    // The pivot's place in the reference layout; setting it moves anchoredPosition.
    Vec2 ReferencePosition() const;
    void SetReferencePosition(Vec2 reference);
    // Size of the rectangle before scale.
    Vec2 size() const;
    // The rectangle of the parent (the canvas's full layout at the top).
    Rect ParentReferenceRect() const;
    // Product of local scales from the canvas down to here.
    Vec2 cumulativeScale() const;
    // The canvas this element draws on, or null when it is not under one.
    Canvas* canvas() const;
    // The nearest element above this one, up to its canvas (null at the top).
    const RectTransform* parentElement() const { return shape().parent; }

    // The rectangle given the parent's (reference rectangle and cumulative scale), for walks
    // that go down the tree once instead of up it for every element. `scale` gets this
    // element's cumulative scale.
    Rect RectWithin(Rect parent, Vec2 parentScale, Vec2& scale) const;
    // The object's RectTransform, found faster than GetComponent (asked many times a frame).
    static RectTransform* Of(const SceneObject& o);

    static void Bind(ClassBinder<RectTransform> b);

    // While one lives nothing may move, resize, re-parent or change the screen (a drawer
    // building a frame only looks): each element's ReferenceRect and cumulativeScale are then
    // worked out once for its life instead of again up the tree for every element below.
    class Hold {
    public:
        Hold();
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        unsigned long long outer_;
    };

private:
    struct Held {
        unsigned long long hold = 0;  // the Hold the answers belong to
        bool rectKept = false, scaleKept = false;
        Rect rect;
        Vec2 scale;
    };
    // A kept answer a copy (an instantiated prefab) does not share: it starts empty and finds its own.
    template <class T>
    struct NotCopied : T {
        NotCopied() = default;
        NotCopied(const NotCopied&) : T() {}
        NotCopied& operator=(const NotCopied&) {
            static_cast<T&>(*this) = T();
            return *this;
        }
    };
    Held& HeldNow() const;
    mutable NotCopied<Held> held_;

    // What the element's place in the trees decides, worked out again only when an object moves
    // or a component comes or goes anywhere (SceneObject::shapeVersion).
    struct Shape {
        unsigned long long version = 0;
        const RectTransform* parent = nullptr;
        Canvas* canvas = nullptr;  // its own or its nearest ancestor's
        bool canvasRoot = false;   // the object has a canvas itself
        bool showsText = false;    // a label is drawn on the object
    };
    const Shape& shape() const {
        if (shape_.version != SceneObject::shapeVersion()) FindShape();
        return shape_;
    }
    void FindShape() const;
    Rect UnscaledRect(Rect parent) const;
    // `size` gets the rectangle's size before scale (what size() answers for the same parent).
    Rect WorkOutWithin(Rect parent, Vec2 parentScale, Vec2& scale, Vec2& size) const;
    // What RectWithin's last answer was worked out from: the hit tests, the hints and the
    // drawer ask for the same rectangles frame after frame, and most elements stay put.
    struct Within {
        Rect parent;
        Vec2 parentScale, anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta, position, localScale;
        Screen::Shape screen;
        int flags;  // shrinkToFit, showsText
    };
    static_assert(sizeof(Within) == 27 * 4, "compared bit for bit: no padding");
    struct KeptWithin {
        bool kept = false;
        Within in{};
        Rect out;
        Vec2 scale;
        Vec2 size;  // before scale: size() asks for it with the parent's answers every frame
    };
    mutable NotCopied<KeptWithin> within_;
    // The shrink that fits the parent (1 when it fits, or when not asked for).
    float FitFactor(Rect parent, Vec2 parentScale) const;
    // The local scale with that shrink, found from the tree.
    Vec2 ScaleInTree() const;
    mutable NotCopied<Shape> shape_;
};
