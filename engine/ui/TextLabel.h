#pragma once
// A text on a canvas. Rich-text tags <b>, <i>, <color=#RRGGBB[AA]>, <size=N> (and their closing
// forms) style runs; "\n" breaks lines; wrap breaks at spaces to fit the width; autoSize picks
// the largest size from fontSizeMax down to fontSizeMin that fits. Tags are not characters:
// characterCount() counts the laid-out characters (line breaks included), and
// maxVisibleCharacters (-1: all) shows only the first ones, as a typewriter effect does.
// Labels take no pointer hits unless raycastTarget is set, so a button's caption never hides
// the button.
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/core/Signal.h"
#include "engine/ui/TextAlignment.h"
#include "engine/ui/TextLayout.h"

class TextLabel : public Graphic {
public:
    // Page templates (the language buttons, the newspaper's sections) are copied whole.
    static constexpr bool kCopiedByTemplates = true;
    TextLabel();
    TextLabel(const TextLabel& other);

    std::string text;
    float fontSize = 36;
    TextAlignment alignment = TextAlignment::MiddleCenter;
    bool wrap = true;
    bool autoSize = false;
    float fontSizeMin = 18;
    float fontSizeMax = 72;
    int maxVisibleCharacters = -1;
    bool bold = false;
    // Ornament, not something a player must read (a watermark, a flourish): exempt from the
    // smallest readable size that every other label keeps.
    bool decorative = false;

    // Raised whenever any label's text changes: SetText, or a scene, an animation or code setting
    // "text" through the binding table. (A plain write to `text` is drawn but raises nothing.)
    static Signal<TextLabel&>& textChanged();

    void SetText(const std::string& t);
    const std::string& GetText() const { return text; }
    // Laid-out characters, tags excluded.
    int characterCount() const;
    // The i-th laid-out character (UTF-8), "" outside the text.
    std::string CharacterAt(int i) const;
    // The text without tags, as a player reads it.
    std::string plainText() const;
    // The characters of the current text (made again only when the text changed; no layout).
    const TextCharacters& characters() const;
    // The layout for the current rectangle (made again only when something changed).
    const TextLayout& layout() const;
    // The same for a box already known to be its RectTransform's size() (a drawer has it at hand).
    const TextLayout& LayoutIn(Vec2 box) const;
    // A number given to each layout when it is made (never the same twice, across labels), so
    // what is made from a layout can be kept until it changes.
    unsigned long long layoutSerial() const { return layoutSerial_; }
    // The font size used after auto-size.
    float shownFontSize() const { return layout().fontSize; }

    Kind kind() const override { return Kind::Text; }
    void OnCreate() override;

    static void Bind(ClassBinder<TextLabel> b);

private:
    struct LayoutKey {
        std::string text;
        TextStyle style;
        Vec2 box;
        bool valid = false;
    };
    void NoticeChange();
    void FieldsChanged();
    std::string seenText_;
    bool created_ = false;  // changes while the scene loads are no news
    mutable TextLayout layout_;
    mutable LayoutKey key_;
    mutable unsigned long long layoutSerial_ = 0;
    mutable TextCharacters characters_;
    mutable std::string charactersText_;
    mutable bool charactersValid_ = false;
};
