#include "engine/ui/TextLabel.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextSize.h"

TextLabel::TextLabel() { raycastTarget = false; }

TextLabel::TextLabel(const TextLabel& other)
    : Graphic(other),
      text(other.text),
      fontSize(other.fontSize),
      alignment(other.alignment),
      wrap(other.wrap),
      autoSize(other.autoSize),
      fontSizeMin(other.fontSizeMin),
      fontSizeMax(other.fontSizeMax),
      maxVisibleCharacters(other.maxVisibleCharacters),
      bold(other.bold),
      decorative(other.decorative),
      seenText_(other.text) {}

namespace {
bool SameStyle(const TextStyle& a, const TextStyle& b) {
    return a.fontSize == b.fontSize && a.alignment == b.alignment && a.wrap == b.wrap && a.autoSize == b.autoSize &&
           a.fontSizeMin == b.fontSizeMin && a.fontSizeMax == b.fontSizeMax && a.bold == b.bold && a.color == b.color;
}
}  // namespace

Signal<TextLabel&>& TextLabel::textChanged() {
    static Signal<TextLabel&> s;
    return s;
}

void TextLabel::SetText(const std::string& t) {
    if (t == text && t == seenText_) return;
    text = t;
    NoticeChange();
}

void TextLabel::NoticeChange() {
    if (text == seenText_) return;
    seenText_ = text;
    textChanged().Emit(*this);
}

void TextLabel::OnCreate() {
    seenText_ = text;
    created_ = true;
}

void TextLabel::FieldsChanged() {
    if (created_) NoticeChange();
}

const TextLayout& TextLabel::layout() const {
    Vec2 box{1e6f, 1e6f};
    if (auto* rt = RectTransform::Of(gameObject())) box = rt->size();
    return LayoutIn(box);
}

const TextLayout& TextLabel::LayoutIn(Vec2 box) const {
    // Larger text changes the sizes, and so the key: the layout is made again when it is switched.
    // A label grows by its step where its box has room, and no further than its box allows, so a
    // layout that fits at the normal size fits with larger text too (never below the normal size).
    TextStyle style{fontSize, alignment, wrap, autoSize, fontSizeMin, fontSizeMax, bold, color};
    if (TextSize::larger()) {
        style.fontSizeMin = autoSize ? fontSizeMin : fontSize;
        style.fontSizeMax = TextSize::Shown(autoSize ? fontSizeMax : fontSize);
        style.fontSize = TextSize::Shown(fontSize);
        style.autoSize = true;
    }
    if (key_.valid && key_.text == text && key_.box == box && SameStyle(key_.style, style)) return layout_;
    layout_ = LayOutText(text, style, box);
    static unsigned long long serials = 0;
    layoutSerial_ = ++serials;
    key_.text = text;
    key_.style = style;
    key_.box = box;
    key_.valid = true;
    return layout_;
}

const TextCharacters& TextLabel::characters() const {
    // Headless runs draw nothing: a typewriter's count or a search for a text must not lay out
    // (and load the fonts for) every label it looks at.
    if (charactersValid_ && charactersText_ == text) return characters_;
    // The fonts are still read when a text is first looked at, as a layout reads them (a missing
    // font is reported at the same moment).
    Font::Get(false);
    Font::Get(true);
    characters_ = CharactersOf(text);
    charactersText_ = text;
    charactersValid_ = true;
    return characters_;
}

int TextLabel::characterCount() const { return characters().characterCount; }

std::string TextLabel::CharacterAt(int i) const {
    const auto& l = characters();
    if (i < 0 || i >= static_cast<int>(l.characters.size())) return {};
    return l.characters[static_cast<size_t>(i)];
}

std::string TextLabel::plainText() const { return characters().plain; }

void TextLabel::Bind(ClassBinder<TextLabel> b) {
    b.Inherit<Graphic>();
    b.Field("text", &TextLabel::text);
    b.Field("fontSize", &TextLabel::fontSize);
    b.Field("alignment", &TextLabel::alignment);
    b.Field("wrap", &TextLabel::wrap);
    b.Field("autoSize", &TextLabel::autoSize);
    b.Field("fontSizeMin", &TextLabel::fontSizeMin);
    b.Field("fontSizeMax", &TextLabel::fontSizeMax);
    b.Field("maxVisibleCharacters", &TextLabel::maxVisibleCharacters);
    b.Field("bold", &TextLabel::bold);
    b.Field("decorative", &TextLabel::decorative);
    b.Method("SetText", &TextLabel::SetText);
    b.OnChange(&TextLabel::FieldsChanged);
}
