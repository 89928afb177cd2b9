#include "engine/ui/Font.h"

#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/FilePath.h"
#include "engine/core/JsonFile.h"
#include "engine/core/JsonQuickRead.h"
#include "engine/core/Log.h"

namespace {
std::map<std::string, std::shared_ptr<Font>>& Cache() {
    static std::map<std::string, std::shared_ptr<Font>> c;
    return c;
}

bool Number(const nlohmann::json& j, float& out) {
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    if (!std::isfinite(d) || d < -1e6 || d > 1e6) return false;
    out = static_cast<float>(d);
    return true;
}
// A number as Number() takes one (finite, within a million either way).
bool Within(double d, float& out) {
    if (!std::isfinite(d) || d < -1e6 || d > 1e6) return false;
    out = static_cast<float>(d);
    return true;
}

// The metrics file's text, read as plain JSON of one shape: an object of numbers, a name and
// rows of numbers, with no escapes and nothing else.
class MetricsText {
public:
    explicit MetricsText(const std::string& text) : at_(text.data()), end_(text.data() + text.size()) {}
    bool Is(char c) {
        Space();
        if (at_ == end_ || *at_ != c) return false;
        ++at_;
        return true;
    }
    // A text of printable ASCII without escapes.
    bool Text(std::string_view& out) {
        if (!Is('"')) return false;
        const char* begin = at_;
        for (; at_ < end_ && *at_ != '"'; ++at_)
            if (*at_ < 0x20 || *at_ > 0x7E || *at_ == '\\') return false;
        if (at_ == end_) return false;
        out = std::string_view(begin, static_cast<size_t>(at_ - begin));
        ++at_;
        return true;
    }
    bool Number(double& v) {
        Space();
        return QuickJsonNumber(at_, end_, v);
    }
    bool AtEnd() {
        Space();
        return at_ == end_;
    }

private:
    void Space() {
        while (at_ < end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t')) ++at_;
    }
    const char* at_;
    const char* end_;
};
}  // namespace

std::shared_ptr<Font> Font::FromPlainText(const std::string& text, const std::string& file) {
    MetricsText in(text);
    std::optional<double> size, ascent, descent, lineGap, width, height;
    std::optional<std::string> atlas;
    bool haveGlyphs = false;
    std::vector<std::array<double, 10>> rows;
    if (!in.Is('{')) return nullptr;
    if (!in.Is('}')) {
        for (;;) {
            std::string_view key;
            if (!in.Text(key) || !in.Is(':')) return nullptr;
            std::optional<double>* number = key == "size"      ? &size
                                            : key == "ascent"  ? &ascent
                                            : key == "descent" ? &descent
                                            : key == "lineGap" ? &lineGap
                                            : key == "width"   ? &width
                                            : key == "height"  ? &height
                                                               : nullptr;
            if (number) {
                double v = 0;
                if (number->has_value() || !in.Number(v)) return nullptr;
                *number = v;
            } else if (key == "atlas") {
                std::string_view a;
                if (atlas || !in.Text(a)) return nullptr;
                atlas = std::string(a);
            } else if (key == "glyphs") {
                if (haveGlyphs || !in.Is('[')) return nullptr;
                haveGlyphs = true;
                if (!in.Is(']')) {
                    for (;;) {
                        std::array<double, 10> row{};
                        if (!in.Is('[')) return nullptr;
                        for (size_t k = 0; k < row.size(); ++k)
                            if ((k > 0 && !in.Is(',')) || !in.Number(row[k])) return nullptr;
                        if (!in.Is(']')) return nullptr;
                        rows.push_back(row);
                        if (in.Is(',')) continue;
                        if (in.Is(']')) break;
                        return nullptr;
                    }
                }
            } else {
                return nullptr;  // not a key the build writes: the general reader's
            }
            if (in.Is(',')) continue;
            if (in.Is('}')) break;
            return nullptr;
        }
    }
    if (!in.AtEnd()) return nullptr;
    // The general reader's checks, in its order; any that fails is its to report.
    auto f = std::make_shared<Font>();
    f->name = std::string(FileStem(file));
    if (!size || !Within(*size, f->bakedSize) || f->bakedSize <= 0) return nullptr;
    if (!ascent || !Within(*ascent, f->ascent)) return nullptr;
    if (!descent || !Within(*descent, f->descent)) return nullptr;
    if (lineGap && !Within(*lineGap, f->lineGap)) return nullptr;
    float w = 0, h = 0;
    if (!width || !Within(*width, w) || w < 1) return nullptr;
    if (!height || !Within(*height, h) || h < 1) return nullptr;
    f->atlasWidth = static_cast<int>(w);
    f->atlasHeight = static_cast<int>(h);
    if (!atlas) return nullptr;
    f->atlasFile = JoinPath(ParentPath(file), *atlas);
    if (!haveGlyphs) return nullptr;
    for (const auto& row : rows) {
        float v[10];
        for (size_t k = 0; k < 10; ++k)
            if (!Within(row[k], v[k])) return nullptr;
        if (v[0] < 0 || v[0] > 0x10FFFF) return nullptr;
        Glyph gl{static_cast<int>(v[1]), static_cast<int>(v[2]), static_cast<int>(v[3]), static_cast<int>(v[4]),
                 v[5], v[6], v[7], v[8], v[9]};
        if (gl.x0 < 0 || gl.y0 < 0 || gl.x1 > f->atlasWidth || gl.y1 > f->atlasHeight || gl.x1 < gl.x0 || gl.y1 < gl.y0)
            return nullptr;
        f->glyphs_[static_cast<char32_t>(v[0])] = gl;
    }
    if (auto it = f->glyphs_.find(U'?'); it != f->glyphs_.end()) f->missing_ = it->second;
    return f;
}

std::shared_ptr<Font> Font::StandIn() {
    auto f = std::make_shared<Font>();
    f->name = "stand-in";
    // A fixed-width face: every character a box 0.6 em wide, so layout still works.
    f->missing_ = Glyph{0, 0, 0, 0, 2, -34, 27, 0, 29};
    return f;
}

std::shared_ptr<Font> Font::Load(const std::string& file, std::string& error) {
    // The build's own files are read straight from their text; the rest as a document.
    if (std::string text; ReadTextFile(file, text).empty())
        if (auto f = FromPlainText(text, file)) {
            error.clear();
            return f;
        }
    nlohmann::json doc;
    error = ReadJsonFile(file, doc);
    if (!error.empty()) return nullptr;
    auto fail = [&](const std::string& field) {
        error = file + ": field '" + field + "' is missing or wrong";
        return nullptr;
    };
    if (!doc.is_object()) return fail("(top level object)");
    auto f = std::make_shared<Font>();
    f->name = std::string(FileStem(file));
    if (!doc.contains("size") || !Number(doc["size"], f->bakedSize) || f->bakedSize <= 0) return fail("size");
    if (!doc.contains("ascent") || !Number(doc["ascent"], f->ascent)) return fail("ascent");
    if (!doc.contains("descent") || !Number(doc["descent"], f->descent)) return fail("descent");
    if (doc.contains("lineGap") && !Number(doc["lineGap"], f->lineGap)) return fail("lineGap");
    float w = 0, h = 0;
    if (!doc.contains("width") || !Number(doc["width"], w) || w < 1) return fail("width");
    if (!doc.contains("height") || !Number(doc["height"], h) || h < 1) return fail("height");
    f->atlasWidth = static_cast<int>(w);
    f->atlasHeight = static_cast<int>(h);
    if (!doc.contains("atlas") || !doc["atlas"].is_string()) return fail("atlas");
    f->atlasFile = JoinPath(ParentPath(file), doc["atlas"].get<std::string>());
    if (!doc.contains("glyphs") || !doc["glyphs"].is_array()) return fail("glyphs");
    size_t i = 0;
    for (const auto& g : doc["glyphs"]) {
        float v[10];
        bool ok = g.is_array() && g.size() == 10;
        for (size_t k = 0; ok && k < 10; ++k) ok = Number(g[k], v[k]);
        if (!ok || v[0] < 0 || v[0] > 0x10FFFF) return fail("glyphs[" + std::to_string(i) + "]");
        Glyph gl{static_cast<int>(v[1]),
                 static_cast<int>(v[2]),
                 static_cast<int>(v[3]),
                 static_cast<int>(v[4]),
                 v[5],
                 v[6],
                 v[7],
                 v[8],
                 v[9]};
        if (gl.x0 < 0 || gl.y0 < 0 || gl.x1 > f->atlasWidth || gl.y1 > f->atlasHeight || gl.x1 < gl.x0 || gl.y1 < gl.y0)
            return fail("glyphs[" + std::to_string(i) + "]");
        f->glyphs_[static_cast<char32_t>(v[0])] = gl;
        ++i;
    }
    if (auto it = f->glyphs_.find(U'?'); it != f->glyphs_.end()) f->missing_ = it->second;
    return f;
}

namespace {
struct LastFonts {
    std::string root;
    const Font* faces[2] = {nullptr, nullptr};
};
LastFonts& Last() {
    static LastFonts l;
    return l;
}
}  // namespace

const Font& Font::Get(bool bold) {
    Engine* e = Engine::TryCurrent();
    static const std::string kNoEngine = "assets";
    const std::string& root = e ? e->assetRoot() : kNoEngine;
    // Asked for every glyph run of every label each frame: answer from the last one found.
    LastFonts& last = Last();
    if (last.root == root && last.faces[bold ? 1 : 0]) return *last.faces[bold ? 1 : 0];
    if (last.root != root) last = LastFonts{root, {nullptr, nullptr}};
    const std::string file =
        JoinPath(JoinPath(root, "fonts"), bold ? "DejaVuSans-Bold.json" : "DejaVuSans.json");
    auto& cache = Cache();
    auto it = cache.find(file);
    if (it == cache.end()) {
        std::string error;
        auto f = Load(file, error);
        if (!f) {
            Log::Error("font " + error + "; text uses a plain stand-in");
            f = StandIn();
        }
        it = cache.emplace(file, f).first;
    }
    last.faces[bold ? 1 : 0] = it->second.get();
    return *it->second;
}

const Glyph& Font::Find(char32_t cp) const {
    auto it = glyphs_.find(cp);
    return it == glyphs_.end() ? missing_ : it->second;
}
