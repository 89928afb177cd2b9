// Text labels: rich-text tags, character counting, wrapping, auto-size, the change notification.
#include "UiFixture.h"

#include <set>

#include "engine/core/JsonFile.h"
#include "engine/ui/Font.h"
#include "tests/engine/harness/ScratchFolders.h"

namespace {
class TextLabelTest : public UiFixture {
protected:
    // Labels of one test share a canvas, made at the first call, and each is named "Label".
    TextLabel& MakeLabel(const std::string& text, Vec2 size = {600, 200}) {
        if (!canvas_) canvas_ = &MakeCanvas();
        SceneObject& o = engine().CreateObject("Label", &canvas_->transform());
        auto& rt = o.AddComponent<RectTransform>();
        rt.sizeDelta = size;
        auto& l = o.AddComponent<TextLabel>();
        l.SetText(text);
        return l;
    }
    SceneObject* canvas_ = nullptr;
};

TEST_F(TextLabelTest, TagsAreNotCharacters) {
    // probe is an index into the plain text and atProbe the character there. Tags that are
    // understood vanish, anything else stays as text: "<b>Bold</b> move" leaves 4 + 5 = 9
    // characters with the space at 4, while "<color=rouge>x" keeps the 13 characters of its tag
    // and has x at 13. "Größe" counts 5, although ö and ß take two bytes each in UTF-8.
    const struct {
        const char* text;
        int count;
        const char* plain;
        int probe;
        const char* atProbe;
    } cases[] = {
        {"Hello", 5, "Hello", 4, "o"},
        {"<b>Bold</b> move", 9, "Bold move", 4, " "},
        {"<color=#FF0000>red</color>\nline", 8, "red\nline", 3, "\n"},
        {"<size=20>a</size><i>b</i>", 2, "ab", 1, "b"},
        {"<color=#12345678>x</color>", 1, "x", 0, "x"},
        {"Größe", 5, "Größe", 2, "ö"},
        {"a < b", 5, "a < b", 2, "<"},
        {"<unknown>x", 10, "<unknown>x", 0, "<"},
        {"<color=red>x</color>", 1, "x", 0, "x"},
        {"<color=\"#00FF00\">x", 1, "x", 0, "x"},
        {"<color=rouge>x", 14, "<color=rouge>x", 13, "x"},  // not a colour we read: stays text
        {"<color=FF0000>x", 15, "<color=FF0000>x", 0, "<"},
        {"<b>unclosed", 8, "unclosed", 7, "d"},
        {"", 0, "", 0, ""},
    };
    for (const auto& c : cases) {
        TextLabel& l = MakeLabel(c.text);
        EXPECT_EQ(l.characterCount(), c.count) << c.text;
        EXPECT_EQ(l.plainText(), c.plain) << c.text;
        EXPECT_EQ(l.CharacterAt(c.probe), c.atProbe) << c.text;
        EXPECT_EQ(l.CharacterAt(c.count), "") << c.text;
        EXPECT_EQ(l.CharacterAt(-1), "") << c.text;
    }
}

// What is counted and searched without a layout is what the layout has, whatever the style.
TEST_F(TextLabelTest, CharactersWithoutALayoutAreTheLayoutsOwn) {
    // Good tags are mixed with values that do not parse, a tag left open, line endings, control
    // characters and the byte 0xFF, which never occurs in valid UTF-8. Both ways of reading must
    // agree even on these.
    const char* texts[] = {"Hello", "<b>Bold</b> move", "<color=#FF0000>red</color>\nline", "<size=20>a</size><i>b</i>",
                           "<size=0>x</size>", "<size=abc>x", "<color=nope>x</color>", "a\r\nb", "Größe \xFF end",
                           "<unknown>x", "<b><b>x</b>", "tab\there\nline \x7F~", "a long line of words that wraps inside a narrow box", ""};
    const struct {
        bool bold, autoSize, wrap;
        float size;
        Vec2 box;
    } styles[] = {{false, false, true, 36, {600, 200}}, {true, true, true, 72, {80, 40}}, {false, false, false, 12, {10, 10}}};
    for (const auto& st : styles)
        for (const char* t : texts) {
            TextLabel& l = MakeLabel(t, st.box);
            l.bold = st.bold;
            l.autoSize = st.autoSize;
            l.wrap = st.wrap;
            l.fontSize = st.size;
            // Kept by value, so the layout made next cannot alter what is compared. With these two
            // lines swapped, the path that has no layout to lean on would go untested.
            const TextCharacters quick = l.characters();  // asked first: nothing laid out yet
            const TextLayout& laid = l.layout();
            EXPECT_EQ(quick.characterCount, laid.characterCount) << t;
            EXPECT_EQ(quick.plain, laid.plain) << t;
            EXPECT_EQ(quick.characters, laid.characters) << t;
            EXPECT_EQ(l.characterCount(), laid.characterCount) << t;
            EXPECT_EQ(l.plainText(), laid.plain) << t;
        }
    // A new text is read again, by SetText or by a plain write.
    TextLabel& l = MakeLabel("<b>one</b>");
    // Reading plainText() before each change matters: a result kept from the old text would then
    // show up in the next check. The write to l.text does not go through SetText, so the label has
    // to notice it when it is next asked.
    EXPECT_EQ(l.plainText(), "one");
    l.SetText("two <i>2</i>");
    EXPECT_EQ(l.plainText(), "two 2");
    l.text = "3";
    EXPECT_EQ(l.characterCount(), 1);
    EXPECT_EQ(l.CharacterAt(0), "3");
}

TEST_F(TextLabelTest, RichTextStylesRuns) {
    TextLabel& l = MakeLabel("a<b>b</b><color=#FF0000>c</color><i>d</i>");
    const auto& g = l.layout().glyphs;
    ASSERT_EQ(g.size(), 4u);
    EXPECT_FALSE(g[0].bold);
    EXPECT_TRUE(g[1].bold);
    EXPECT_EQ(g[2].color, (Color{1, 0, 0, 1}));
    EXPECT_TRUE(g[3].italic);
    // The bigger run is bigger.
    TextLabel& sized = MakeLabel("a<size=72>a</size>");
    EXPECT_GT(sized.layout().glyphs[1].quad.h, sized.layout().glyphs[0].quad.h * 1.5f);
}

TEST_F(TextLabelTest, MaxVisibleCharactersShowsOnlyTheFirstOnes) {
    TextLabel& l = MakeLabel("<b>Hello</b> world");
    // The limit counts characters once the tags are taken out: 3 gives "Hel", not "<b>".
    l.maxVisibleCharacters = 3;
    game().Frame();
    bool found = false;
    for (const auto& e : game().Ui())
        if (e["name"] == "Label") {
            EXPECT_EQ(e["text"], "Hel");
            found = true;
        }
    // Without the flag the test would also pass if no label were listed at all.
    EXPECT_TRUE(found);
    EXPECT_EQ(l.characterCount(), 11);  // the count is of the whole text
}

TEST_F(TextLabelTest, WrapBreaksAtSpacesInsideTheBox) {
    TextLabel& l = MakeLabel("the quick brown fox jumps over the lazy dog again and again", {300, 600});
    l.fontSize = 36;
    const auto& lay = l.layout();
    EXPECT_LE(lay.extent.x, 300.5f);
    std::set<int> lines;
    for (const auto& g : lay.glyphs) lines.insert(static_cast<int>(std::lround(g.quad.y + g.quad.h)));
    EXPECT_GT(lay.glyphs.front().quad.y, lay.glyphs.back().quad.y);  // later lines are lower
    // A line never starts inside a word.
    for (size_t i = 1; i < lay.glyphs.size(); ++i)
        if (lay.glyphs[i].quad.x < lay.glyphs[i - 1].quad.x && lay.glyphs[i].codepoint != ' ') {
            // A glyph lying left of the one before it begins a new line. The one before must then
            // be a space, so the space at a break stays in the glyph list, at the end of the old
            // line.
            EXPECT_EQ(lay.glyphs[i - 1].codepoint, U' ');
        }
    l.wrap = false;
    EXPECT_GT(l.layout().extent.x, 300.0f);
}

TEST_F(TextLabelTest, AutoSizePicksTheLargestSizeThatFits) {
    TextLabel& l = MakeLabel("A fairly long sentence for a small box", {300, 80});
    l.autoSize = true;
    l.fontSizeMin = 10;
    l.fontSizeMax = 72;
    const auto& lay = l.layout();
    EXPECT_TRUE(lay.fits);
    EXPECT_LT(lay.fontSize, 72);
    EXPECT_GE(lay.fontSize, 10);
    EXPECT_LE(lay.extent.y, 80.5f);
    // A little larger no longer fits.
    TextStyle s{lay.fontSize + 1.5f, l.alignment, l.wrap, false, 10, 72, false, l.color};
    EXPECT_FALSE(LayOutText(l.text, s, {300, 80}).fits);
}

TEST_F(TextLabelTest, AlignmentPlacesTheBlock) {
    const struct {
        const char* name;
        TextAlignment a;
        // h counts from the left and v from the top. The middle of the text is expected near 300 *
        // h, that is at 0, 300 or 600 in a box 600 wide.
        int h, v;
    } cases[] = {{"UpperLeft", TextAlignment::UpperLeft, 0, 0},
                 {"MiddleCenter", TextAlignment::MiddleCenter, 1, 1},
                 {"LowerRight", TextAlignment::LowerRight, 2, 2}};
    for (const auto& c : cases) {
        TextLabel& l = MakeLabel("Hi", {600, 200});
        l.alignment = c.a;
        const auto& g = l.layout().glyphs;
        const float left = g.front().quad.x, right = g.back().quad.x + g.back().quad.w;
        const float mid = (left + right) / 2;
        // Text aligned to a side lies inside the box, so its middle misses 0 or 600 by half its
        // own width; the 40 leaves room for that.
        EXPECT_NEAR(mid, 300.0f * static_cast<float>(c.h), 40) << c.name;
        // y grows upwards from the bottom of the box, which is 200 high: upper text must have its
        // top above 160, lower text below 60.
        const float top = g.front().quad.y + g.front().quad.h;
        if (c.v == 0) {
            EXPECT_GT(top, 160) << c.name;
        }
        if (c.v == 2) {
            EXPECT_LT(top, 60) << c.name;
        }
        nlohmann::json j;
        FieldCodec<TextAlignment>::Read(c.name, l.alignment, FieldContext{});
        EXPECT_EQ(l.alignment, c.a);
    }
    TextAlignment a{};
    EXPECT_NE(FieldCodec<TextAlignment>::Read("Sideways", a, FieldContext{}), "");
}

TEST_F(TextLabelTest, TextChangedIsRaisedForEveryChangeWithTheLabel) {
    TextLabel& l = MakeLabel("start");
    std::vector<std::string> seen;
    // The signal is static and shared by all labels, hence the check of which one changed. It is
    // connected after MakeLabel, so "start" is not recorded.
    const int id = TextLabel::textChanged().Connect([&](TextLabel& changed) {
        EXPECT_EQ(&changed, &l);
        seen.push_back(changed.text);
    });
    l.SetText("one");
    l.SetText("one");  // no change, no notice
    // Set through the binding table, as a scene or an animation does: noticed at once.
    const FieldInfo* f = l.classInfo()->FindField("text");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->read(&l, "two", FieldContext{}), "");
    // Counted before the next frame, which shows that the field write gave notice by itself. The
    // final list holds "two" once, so the frame must not add a second notice.
    EXPECT_EQ(seen.size(), 2u);
    game().Frame();
    l.SetText("three");
    // The handler refers to locals of this test and the signal outlives them, so it must not stay
    // connected. The change to "four" then goes unrecorded.
    TextLabel::textChanged().Disconnect(id);
    l.SetText("four");
    EXPECT_EQ(seen, (std::vector<std::string>{"one", "two", "three"}));
}

TEST_F(TextLabelTest, FontMetricsMeetDamagedFiles) {
    // Every JSON suite case gives a font or an error naming the file, never a crash.
    const std::filesystem::path suite = std::filesystem::path(SMITHY_SOURCE_DIR) / "tests" / "fixtures" / "json-suite";
    ASSERT_TRUE(std::filesystem::exists(suite));
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(suite)) {
        if (entry.path().extension() != ".json") continue;
        ++files;
        std::string error;
        auto f = Font::Load(entry.path().string(), error);
        if (!f) {
            EXPECT_NE(error.find(entry.path().filename().string()), std::string::npos) << error;
        }
    }
    // Guards against an empty or half-filled folder, where the loop would check little or nothing.
    EXPECT_GT(files, 300);
    // The baked metrics load and hold Latin-1.
    std::string error;
    auto f = Font::Load(std::string(SMITHY_ASSET_DIR) + "/fonts/DejaVuSans.json", error);
    ASSERT_TRUE(f) << error;
    for (char32_t cp : {U'A', U'ä', U'ö', U'ü', U'ß', U'Ä', U'é', U'€'})
        EXPECT_TRUE(f->Has(cp)) << static_cast<int>(cp);
}

// The build's metrics files go through the quick JSON reader; the same metrics written in a
// shape only the full reader takes (escapes, a byte-order mark) or in other plain shapes (other
// keys, repeated keys, other spacing) give the same font, and a damaged copy the same message.
TEST_F(TextLabelTest, MetricsReadStraightEqualTheDocumentReadersFont) {
    ScratchFolders scratch("font-metrics");
    const std::string dir = scratch.Fresh("copies").string();
    for (const char* face : {"DejaVuSans", "DejaVuSans-Bold"}) {
        const std::string file = std::string(SMITHY_ASSET_DIR) + "/fonts/" + face + ".json";
        std::string text;
        ASSERT_EQ(ReadTextFile(file, text), "");
        std::string error;
        const auto straight = Font::Load(file, error);
        ASSERT_TRUE(straight) << error;
        // Changes only the first match, in a copy of the text. A pattern that is not found fails
        // the test, since the unchanged text would load and prove nothing. The check is EXPECT_NE
        // because the ASSERT forms need a function returning void.
        auto replace = [&](const std::string& from, const std::string& to) {
            std::string t = text;
            const size_t at = t.find(from);
            EXPECT_NE(at, std::string::npos) << from;
            return at == std::string::npos ? t : t.replace(at, from.size(), to);
        };
        const std::string atlasName = std::string(face) + ".png";
        const std::vector<std::pair<const char*, std::string>> shapes = {
            {"an escaped atlas name", replace("\"" + atlasName + "\"", "\"\\u0044" + atlasName.substr(1) + "\"")},
            {"a key of its own", replace("{", "{\"comment\": \"baked\", ")},
            {"a repeated key", replace("{", "{\"size\": 1, ")},
            {"a byte-order mark", "\xEF\xBB\xBF" + text},
            {"everything on one line", [&] {
                 std::string t = text;
                 std::erase(t, '\n');
                 return t;
             }()}};
        for (const auto& [what, shape] : shapes) {
            const std::string copy = dir + "/" + face + ".json";
            ASSERT_EQ(WriteFileAtomically(copy, shape), "");
            std::string e;
            const auto other = Font::Load(copy, e);
            ASSERT_TRUE(other) << what << ": " << e;
            EXPECT_EQ(other->bakedSize, straight->bakedSize) << what;
            EXPECT_EQ(other->ascent, straight->ascent) << what;
            EXPECT_EQ(other->descent, straight->descent) << what;
            EXPECT_EQ(other->lineGap, straight->lineGap) << what;
            EXPECT_EQ(other->atlasWidth, straight->atlasWidth) << what;
            EXPECT_EQ(other->atlasHeight, straight->atlasHeight) << what;
            // The copy lies in another folder, so only the part from the last slash on can match.
            EXPECT_EQ(other->atlasFile.substr(other->atlasFile.rfind('/')), straight->atlasFile.substr(straight->atlasFile.rfind('/'))) << what;
            // Runs up to 0x21FF, which takes in the euro sign at 0x20AC. Find is asked even where
            // Has says no, so the answer for a missing character is compared too.
            for (char32_t cp = 0; cp < 0x2200; ++cp) {
                ASSERT_EQ(other->Has(cp), straight->Has(cp)) << what << " " << static_cast<int>(cp);
                const Glyph& a = other->Find(cp);
                const Glyph& b = straight->Find(cp);
                ASSERT_TRUE(a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1 && a.xoff == b.xoff &&
                            a.yoff == b.yoff && a.xoff2 == b.xoff2 && a.yoff2 == b.yoff2 && a.advance == b.advance)
                    << what << " " << static_cast<int>(cp);
            }
        }
        // Damaged: a glyph outside the atlas, a missing size. Same message as ever.
        const struct {
            // Putting 9999 in front of the digits that follow code 65 turns, say, 12 into 999912,
            // far outside the atlas. Renaming the key leaves the size missing.
            std::string text;
            const char* field;
        } damaged[] = {{replace("[65, ", "[65, 9999"), "glyphs["},
                       {replace("\"size\"", "\"sighs\""), "'size'"}};
        for (const auto& d : damaged) {
            const std::string copy = dir + "/damaged.json";
            ASSERT_EQ(WriteFileAtomically(copy, d.text), "");
            std::string e;
            EXPECT_FALSE(Font::Load(copy, e));
            // The message must hold the path, then the field in quotes. "glyphs[" gets only an
            // opening quote, so any index after it matches; "'size'" already brings both of its
            // own.
            EXPECT_NE(e.find(copy + ": field " + (d.field[0] == '\'' ? std::string(d.field) : "'" + std::string(d.field))),
                      std::string::npos)
                << e;
        }
    }
}
}  // namespace
