/*
 * Turns the engine's scene into one draw list, back to front: world sprites, particles, canvases,
 * then the keyboard focus ring. Build drives it, and PackSceneOnce runs first so that a new
 * scene's pictures enter the atlas together, in an order that packs well. Each drawing step asks
 * RegionOf or the white region for a place in the atlas and adds quads in screen pixels. Work is
 * kept between builds where it can be: sprite regions, the kind of each component class, the list
 * of particle systems, and label quads, which ForgetUnusedLabels trims at the end.
 */
#include "engine/render/SceneDrawer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/PointerSort.h"
#include "engine/core/Sprite.h"
#include "engine/core/ImageSize.h"
#include "engine/core/SpriteRenderer.h"
#include "engine/core/SpriteSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ElementWalk.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiSystem.h"
#include "engine/physics/ParticleSystem.h"

// The reference area in screen pixels, from where reference point (0, 0) lands. The renderer clips
// the frame to it.
Rect SceneDrawer::Viewport() {
    const float s = Screen::ReferenceScale();
    const Vec2 o = Screen::ReferenceToScreen({0, 0});
    return {o.x, o.y, Screen::ReferenceWidth() * s, Screen::kReferenceHeight * s};
}

// Both address and name are compared, because a new scene can be allocated where the old one was.
// Pictures that first appear later are still packed when RegionOf asks for them.
void SceneDrawer::PackSceneOnce(Engine& engine) {
    const Scene& scene = engine.scene();
    if (packedScene_ == &scene && packedSceneName_ == scene.name) return;
    packedScene_ = &scene;
    packedSceneName_ = scene.name;
    std::vector<std::string> files;
    for (bool bold : {false, true})
        if (const Font& f = Font::Get(bold); !f.atlasFile.empty()) files.push_back(f.atlasFile);
    engine.ForEachObject([&](SceneObject& o) {
        for (const auto& c : o.components()) {
            if (auto* r = dynamic_cast<const SpriteRenderer*>(c.get()); r && r->sprite)
                files.push_back(r->sprite->file);
            else if (auto* img = dynamic_cast<const Image*>(c.get()); img && img->sprite)
                files.push_back(img->sprite->file);
        }
    });
    // Sorting by name first lets unique drop repeated files. The stable sort by height below then
    // keeps files of equal height in name order, so the same set of files is asked for in the same
    // order whatever the hierarchy's order was.
    SortValues(files);
    files.erase(std::unique(files.begin(), files.end()), files.end());
    // Tallest first: the atlas packs shelves, and sorted heights waste the least of a page.
    auto height = [](const std::string& f) {
        // A file whose size can't be read counts as height 0 and goes last.
        const auto size = PngSize(f);
        return size ? size->height : 0;
    };
    StableSortValues(files, [&](const std::string& a, const std::string& b) { return height(a) > height(b); });
    // Only the packing matters here, so the returned region is dropped.
    for (const std::string& f : files) atlas_.Picture(f);
}

void SceneDrawer::Build(Engine& engine, DrawList& out) {
    // Drawing only looks: every element's place is worked out once for the whole frame.
    const RectTransform::Hold hold;
    // The renderer builds twice in a frame that seals a page, so the list has to start empty.
    // frame_ therefore counts builds, not shown frames, and each build marks its labels with its
    // own number.
    out.Clear();
    ++frame_;
    labelsDrawn_ = 0;
    PackSceneOnce(engine);
    const LabelQuads::Face faces[2] = {{&FontRegion(false), !Font::Get(false).atlasFile.empty()},
                                       {&FontRegion(true), !Font::Get(true).atlasFile.empty()}};
    // Must come before the canvases: DrawLabel passes faces_ on, and its version tells each label
    // whether the font regions moved.
    faces_.Set(faces);
    Camera* cam = Camera::main();
    // Without a main camera the world and the particles are skipped, but the canvases still draw
    // over this default colour.
    clearColor_ = cam ? cam->backgroundColor : Color{0.12f, 0.10f, 0.09f, 1};
    DrawWorld(engine, cam, out);
    DrawParticles(engine, cam, out);
    if (auto* ui = engine.FindSystem<UiSystem>()) {
        for (Canvas* c : ui->CanvasesInDrawOrder()) DrawCanvas(*c, out);
        if (const std::optional<Rect> ring = ui->keyboardFocus().Ring()) DrawFocusRing(*ring, out);
    }
    // Last, when the labels drawn in this build carry the current frame_.
    ForgetUnusedLabels();
}

void SceneDrawer::DrawFocusRing(const Rect& reference, DrawList& out) {
    // Gold on a dark edge, a little outside the control, so it reads on light and dark alike.
    const float s = Screen::ReferenceScale();
    const Vec2 a = Screen::ReferenceToScreen({reference.x, reference.y});
    const AtlasRegion& w = atlas_.white();
    // Draws a hollow frame as four bars whose outer edge lies gap units outside the control. The
    // side bars are shortened by the thickness at both ends, so the corners are not covered twice.
    auto frame = [&](float gap, float width, Color c) {
        const float g = gap * s, t = width * s;
        const Rect r{a.x - g, a.y - g, reference.w * s + 2 * g, reference.h * s + 2 * g};
        out.AddRect(w.page, {r.x, r.y, r.w, t}, w.u0, w.v0, w.u1, w.v1, c);
        out.AddRect(w.page, {r.x, r.y + r.h - t, r.w, t}, w.u0, w.v0, w.u1, w.v1, c);
        out.AddRect(w.page, {r.x, r.y + t, t, r.h - 2 * t}, w.u0, w.v0, w.u1, w.v1, c);
        out.AddRect(w.page, {r.x + r.w - t, r.y + t, t, r.h - 2 * t}, w.u0, w.v0, w.u1, w.v1, c);
    };
    // The dark band reaches from 14 to 2 units outside the control and the gold one from 11 to 5,
    // which leaves 3 units of dark on either side. The gold has to come second to lie on top.
    frame(14, 12, Color{0x3A / 255.0f, 0x24 / 255.0f, 0x18 / 255.0f, 1});
    frame(11, 6, Color{0xF2 / 255.0f, 0xC1 / 255.0f, 0x4E / 255.0f, 1});
}

// A Graphic that is not a Picture counts as Text, and DrawElement casts on the strength of this
// answer without checking. A new kind of Graphic needs its own Part here first.
SceneDrawer::Part SceneDrawer::Classify(const Component& c) {
    if (auto* g = ComponentCast::As<const Graphic>(&c))
        return g->kind() == Graphic::Kind::Picture ? Part::Picture : Part::Text;
    if (ComponentCast::As<const InputField>(&c)) return Part::Caret;
    return Part::Other;
}

// Remembers Classify's answer per class in a small table. Two classes can share a slot; the stored
// info is compared, so a clash only costs a new Classify and never gives the wrong part. The shift
// drops low address bits, which alignment tends to make equal. A component without a class record
// is classified on each call.
SceneDrawer::Part SceneDrawer::PartOf(const Component& c) {
    const ClassInfo* info = c.exactClassInfo();
    if (!info) return Classify(c);
    // A few classes make up every canvas: one slot each, by the record's address.
    KnownPart& known = parts_[(reinterpret_cast<uintptr_t>(info) >> 4) % kPartSlots];
    if (known.info != info) known = {info, Classify(c)};
    return known.part;
}

void SceneDrawer::DrawWorld(Engine& engine, Camera* cam, DrawList& out) {
    auto* sprites = engine.FindSystem<SpriteSystem>();
    if (!sprites || !cam) return;
    const Camera::Projection toScreen = cam->projection();
    for (SpriteRenderer* r : sprites->InDrawOrder()) {
        if (r->color.a <= 0) continue;  // invisible: not worth the fill
        const AtlasRegion& reg = RegionOf(r->sprite);
        const Vec2 size = r->worldSize();
        const Vec3 p = r->transform().position();
        const float rad = r->transform().rotation() * 3.14159265f / 180.0f;
        // Most pictures stand upright: cos and sin of a zero angle are exactly 1 and that zero.
        float cs = 1, sn = rad;
        if (rad != 0) {
            cs = std::cos(rad);
            sn = std::sin(rad);
        }
        // Corners relative to the pivot, from the lower left round to the upper left. A 2 x 1
        // sprite with pivot (0.5, 0) spans x from -1 to 1 and y from 0 to 1, so it turns about the
        // middle of its lower edge.
        const Vec2 local[4] = {{-size.x * r->pivot.x, -size.y * r->pivot.y},
                               {size.x * (1 - r->pivot.x), -size.y * r->pivot.y},
                               {size.x * (1 - r->pivot.x), size.y * (1 - r->pivot.y)},
                               {-size.x * r->pivot.x, size.y * (1 - r->pivot.y)}};
        Vec2 corners[4];
        for (int i = 0; i < 4; ++i) {
            // Turns the corner about the pivot, then moves it to the object: at 90 degrees, local
            // (1, 0) ends up one unit above the position.
            const Vec2 w{p.x + local[i].x * cs - local[i].y * sn, p.y + local[i].x * sn + local[i].y * cs};
            corners[i] = toScreen({w.x, w.y, 0});
        }
        float u0 = reg.u0, u1 = reg.u1, v0 = reg.v0, v1 = reg.v1;
        // Flipping swaps texture coordinates, not corners, so the sprite keeps its place and its
        // pivot.
        if (r->flipX) std::swap(u0, u1);
        if (r->flipY) std::swap(v0, v1);
        // Lower corners take v1 because v runs downwards in the picture while screen y runs
        // upwards.
        const Vec2 uv[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
        out.AddQuad(reg.page, corners, uv, r->color);
    }
}

void SceneDrawer::DrawParticles(Engine& engine, Camera* cam, DrawList& out) {
    const ClassInfo* particleClass = ClassRegistry::Instance().FindByType<ParticleSystem>();
    if (!cam || !particleClass) return;
    // Which particle systems there are, in hierarchy order, changes only with the trees: walking
    // every object each frame to find them would cost more than the drawing.
    if (particles_.version != SceneObject::shapeVersion() || particles_.engine != &engine) {
        // The list holds plain pointers, so it is good only while the shape version and the engine
        // stay the same.
        particles_.version = SceneObject::shapeVersion();
        particles_.engine = &engine;
        particles_.systems.clear();
        engine.ForEachObjectLooking([&](SceneObject& o) {
            for (const auto& comp : o.components())
                if (comp->classInfo() == particleClass)  // matched by class record, not a cast
                    particles_.systems.push_back(static_cast<const ParticleSystem*>(comp.get()));
        });
    }
    const Camera::Projection toScreen = cam->projection();
    for (const ParticleSystem* ps : particles_.systems) {
        const SceneObject& o = ps->gameObject();
        // The list takes in hidden and disabled systems too, so these states are tested at each
        // draw.
        if (!o.activeInHierarchy() || o.destroyRequested()) continue;
        if (!ps->isActiveAndEnabled() || ps->particles().empty()) continue;
        const AtlasRegion& reg = RegionOf(ps->sprite);
        for (const Particle& p : ps->particles()) {
            const float h = p.size / 2;
            if (h <= 0) continue;
            // Particles are upright squares, so two opposite corners are enough to place them.
            const Vec2 a = toScreen({p.position.x - h, p.position.y - h, 0});
            const Vec2 b = toScreen({p.position.x + h, p.position.y + h, 0});
            out.AddRect(reg.page, {a.x, a.y, b.x - a.x, b.y - a.y}, reg.u0, reg.v0, reg.u1, reg.v1, p.color);
        }
    }
}

void SceneDrawer::DrawCanvas(Canvas& canvas, DrawList& out) {
    ElementWalk::OfCanvas(canvas, [&](SceneObject& o, RectTransform* rt, const Rect& r) {
        // Objects without a RectTransform have no box of their own to draw in.
        if (rt) DrawElement(o, r, out);
    });
}

namespace {
Rect ToScreen(const Rect& ref) {
    const float s = Screen::ReferenceScale();
    const Vec2 a = Screen::ReferenceToScreen({ref.x, ref.y});
    return {a.x, a.y, ref.w * s, ref.h * s};
}
}  // namespace

void SceneDrawer::DrawElement(SceneObject& o, const Rect& reference, DrawList& out) {
    // The canvas walk visits only objects shown in the hierarchy, so a component there draws
    // when it is enabled itself (and not being destroyed).
    for (const auto& c : o.components()) {
        if (!c->enabled() || c->destroyRequestedOrGone()) continue;
        // The part decides which unchecked cast below is valid, so it has to be settled before the
        // component is used as anything else.
        const Part part = PartOf(*c);
        if (part == Part::Other) continue;
        if (part == Part::Picture) {
            auto* img = static_cast<const Image*>(static_cast<const Graphic*>(c.get()));
            if (img->drawColor().a <= 0) continue;  // a faded-out overlay costs a screen of fill
            const AtlasRegion& reg = RegionOf(img->sprite);
            DrawPicture(*img, reg, ToScreen(reference), out);
        } else if (part == Part::Text) {
            DrawLabel(*static_cast<const TextLabel*>(static_cast<const Graphic*>(c.get())), reference, out);
        } else if (auto* field = static_cast<const InputField*>(c.get()); field->caretVisible()) {
            // The caret: a bar after the last character of the field's label (or at its start).
            const TextLabel* l = field->textComponent.get();
            // A field with no label set uses the first one found in its children; with none at all
            // it shows no caret.
            if (!l) l = o.GetComponentInChildren<TextLabel>();
            if (!l || !l->gameObject().GetComponent<RectTransform>()) continue;
            auto* lrt = l->gameObject().GetComponent<RectTransform>();
            // The label's own rectangle is used, not the field's, because the glyph positions are
            // relative to the label.
            const Rect lr = lrt->ScreenRect();
            const Vec2 sz = lrt->size();
            // Pixels per layout unit, with the screen's scale standing in for a label of no width.
            const float k = sz.x > 0 ? lr.w / sz.x : Screen::ReferenceScale();
            const auto& lay = l->layout();
            // Centres the bar in the label: font size 20 gives a height of 22, and in a box 30
            // high y is 4.
            const float h = l->shownFontSize() * 1.1f;
            float x = 0, y = (sz.y - h) / 2;
            // With no glyphs the caret stands where the alignment would start the text: the left
            // edge, the middle or the right edge.
            if (HorizontalOf(l->alignment) == 1) x = sz.x / 2;
            else if (HorizontalOf(l->alignment) == 2) x = sz.x;
            if (!lay.glyphs.empty()) {
                const auto& g = lay.glyphs.back();
                x = g.quad.x + g.quad.w + 2;
            }
            const AtlasRegion& w = atlas_.white();
            // The width never drops below 2 pixels: at k = 0.5, three units would be only 1.5.
            out.AddRect(w.page, {lr.x + x * k, lr.y + y * k, std::max(2.0f, 3 * k), h * k}, w.u0, w.v0, w.u1, w.v1,
                        l->color);
        }
    }
}

void SceneDrawer::DrawPicture(const Image& img, const AtlasRegion& reg, const Rect& box, DrawList& out) {
    Rect r = box;
    // Fits the picture inside the box and centres it. A square picture in a 200 x 100 box becomes
    // 100 x 100, moved 50 to the right.
    if (img.preserveAspect && img.sprite && reg.width > 0 && reg.height > 0 && r.w > 0 && r.h > 0) {
        const float aspect = static_cast<float>(reg.width) / static_cast<float>(reg.height);
        if (r.w / r.h > aspect) {
            const float w = r.h * aspect;
            r = {r.x + (r.w - w) / 2, r.y, w, r.h};
        } else {
            const float h = r.w / aspect;
            r = {r.x, r.y + (r.h - h) / 2, r.w, h};
        }
    }
    const float fill = Clamp01(img.fillAmount);
    if (fill <= 0 || r.w <= 0 || r.h <= 0) return;
    const Color color = img.drawColor();
    const bool sliced = img.slice > 0 && img.sprite && reg.width > 0 && reg.height > 0;
    if (!sliced) {
        // Width and u are cut by the same share, so a partial fill uncovers the picture instead of
        // squeezing it: at 0.25 a box 200 wide draws 50 pixels and the first quarter of the
        // picture.
        out.AddRect(reg.page, {r.x, r.y, r.w * fill, r.h}, reg.u0, reg.v0, Lerp(reg.u0, reg.u1, fill), reg.v1, color);
        return;
    }
    // Column and row edges on screen and in the picture; borders shrink when the box is smaller.
    const float px = std::min(img.slice, std::min(static_cast<float>(reg.width), static_cast<float>(reg.height)) / 2);
    const float scale = std::max(0.0f, img.sliceScale) * Screen::ReferenceScale();
    // Opposite borders may meet but not cross. A border of 60 in a box 80 wide becomes 40, and the
    // middle column, now without width, is skipped below.
    const float bw = std::min(px * scale, r.w / 2), bh = std::min(px * scale, r.h / 2);
    // Measured from px, not from the shrunken bw, so a narrowed corner still shows its whole piece
    // of the picture.
    const float du = (reg.u1 - reg.u0) * px / static_cast<float>(reg.width);
    const float dv = (reg.v1 - reg.v0) * px / static_cast<float>(reg.height);
    const float xs[4] = {r.x, r.x + bw, r.x + r.w - bw, r.x + r.w};
    const float us[4] = {reg.u0, reg.u0 + du, reg.u1 - du, reg.u1};
    const float ys[4] = {r.y, r.y + bh, r.y + r.h - bh, r.y + r.h};
    const float vs[4] = {reg.v1, reg.v1 - dv, reg.v0 + dv, reg.v0};  // v runs top down
    // The fill is measured over the whole box, not per column. For a box from 0 to 100 with
    // borders of 20 and a fill of 0.5, cut is 50: the left column is whole, the middle one ends
    // halfway through its u range, and the right one is left out.
    const float cut = r.x + r.w * fill;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            float x0 = xs[col], x1 = xs[col + 1], u0 = us[col], u1 = us[col + 1];
            if (x0 >= cut || x1 <= x0) continue;
            if (x1 > cut) {  // the fill ends inside this column
                u1 = Lerp(u0, u1, (cut - x0) / (x1 - x0));
                x1 = cut;
            }
            const float y0 = ys[row], y1 = ys[row + 1];
            if (y1 <= y0) continue;
            // Row 0 is the lowest on screen, so its upper edge has the smaller v, vs[row + 1],
            // which AddRect takes first as in the plain case above.
            out.AddRect(reg.page, {x0, y0, x1 - x0, y1 - y0}, u0, vs[row + 1], u1, vs[row], color);
        }
    }
}

// Finds a sprite's region by its address. The entry also holds the shared pointer, so the sprite
// stays alive and its address can't pass to another one. A region on an awaited page is not
// remembered, so the atlas is asked again next time.
const AtlasRegion& SceneDrawer::RegionOf(const std::shared_ptr<const Sprite>& sprite) {
    if (!sprite) return atlas_.white();
    if (auto it = sprites_.find(sprite.get()); it != sprites_.end()) return *it->second.region;
    const AtlasRegion& region = atlas_.Picture(sprite->file);
    if (!atlas_.awaited(region.page)) sprites_.emplace(sprite.get(), KnownSprite{sprite, &region});
    return region;
}

const AtlasRegion& SceneDrawer::FontRegion(bool bold) {
    const Font& f = Font::Get(bold);
    if (f.atlasFile.empty()) return atlas_.white();  // the stand-in font draws boxes
    return atlas_.Picture(f.atlasFile);
}

void SceneDrawer::DrawLabel(const TextLabel& label, const Rect& reference, DrawList& out) {
    auto* rt = RectTransform::Of(label.gameObject());
    if (!rt) return;
    const Vec2 sz = rt->size();
    const TextLayout& lay = label.LayoutIn(sz);
    // Leaves before labels_ is touched, so a label that has become empty lets its old entry age
    // and be dropped.
    if (lay.glyphs.empty()) return;
    // The first lookup makes an empty entry, which Update then fills.
    LabelQuads& quads = labels_[&label];
    quads.lastUsed = frame_;
    ++labelsDrawn_;
    quads.Update(label, lay, ToScreen(reference), sz, Screen::ReferenceScale(), faces_);
    quads.AppendTo(out);
}

// Sweeps only once the entries clearly outnumber the labels in use. With 10 labels drawn, up to 52
// entries stay; the 53rd sets off a sweep that leaves just those drawn in this build.
void SceneDrawer::ForgetUnusedLabels() {
    // A label gone (or hidden) for a frame keeps nothing: entries are few, made again cheaply.
    if (labels_.size() <= 2 * labelsDrawn_ + 32) return;
    std::erase_if(labels_, [&](const auto& entry) { return entry.second.lastUsed != frame_; });
}
