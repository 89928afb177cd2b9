#include "engine/ui/Font.h"

#include <cmath>
#include <map>

#include "engine/core/Engine.h"
#include "engine/core/FilePath.h"
#include "engine/core/JsonFile.h"
#include "engine/core/Log.h"
#include "engine/ui/FontMetricsText.h"

namespace {
std::map<std::string, std::shared_ptr<Font>>& Cache() {
    static std::map<std::string, std::shared_ptr<Font>> c;
    return c;
}

// A metric as a float, when it is one a font can have.
bool Metric(double d, float& out) {
    if (!std::isfinite(d) || d < -1e6 || d > 1e6) return false;
    out = static_cast<float>(d);
    return true;
}

bool Number(const nlohmann::json& j, float& out) { return j.is_number() && Metric(j.get<double>(), out); }
}  // namespace

bool Font::AddGlyph(const float (&v)[10]) {
    if (v[0] < 0 || v[0] > 0x10FFFF) return false;
    Glyph gl{static_cast<int>(v[1]),
             static_cast<int>(v[2]),
             static_cast<int>(v[3]),
             static_cast<int>(v[4]),
             v[5],
             v[6],
             v[7],
             v[8],
             v[9]};
    if (gl.x0 < 0 || gl.y0 < 0 || gl.x1 > atlasWidth || gl.y1 > atlasHeight || gl.x1 < gl.x0 || gl.y1 < gl.y0)
        return false;
    glyphs_[static_cast<char32_t>(v[0])] = gl;
    return true;
}

// The same checks as Load's, on numbers read straight from the text; null at the first that
// fails, so that Load reads the file the general way and words the fault.
std::shared_ptr<Font> Font::FromMetrics(const FontMetricsText& m, const std::string& file) {
    auto f = std::make_shared<Font>();
    f->name = std::string(FileStem(file));
    float w = 0, h = 0;
    if (!Metric(m.size, f->bakedSize) || f->bakedSize <= 0 || !Metric(m.ascent, f->ascent) ||
        !Metric(m.descent, f->descent) || (m.hasLineGap && !Metric(m.lineGap, f->lineGap)) || !Metric(m.width, w) ||
        w < 1 || !Metric(m.height, h) || h < 1)
        return nullptr;
    f->atlasWidth = static_cast<int>(w);
    f->atlasHeight = static_cast<int>(h);
    f->atlasFile = JoinPath(ParentPath(file), m.atlas);
    for (const auto& g : m.glyphs) {
        float v[10];
        for (size_t k = 0; k < 10; ++k)
            if (!Metric(g[k], v[k])) return nullptr;
        if (!f->AddGlyph(v)) return nullptr;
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
    std::string text;
    error = ReadTextFile(file, text);
    if (!error.empty()) return nullptr;
#ifndef __EMSCRIPTEN__
    // The build's own files are read straight from their text (a document of thousands of
    // numbers made and thrown away was most of the first text's look-up); anything else, and any
    // fault, the general way below. The browser reads them the general way only: the same font,
    // and the page's code stays smaller.
    FontMetricsText metrics;
    if (FontMetricsText::Read(text, metrics))
        if (auto f = FromMetrics(metrics, file)) return f;
#endif
    nlohmann::json doc;
    error = ParseJson(text, file, doc);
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
        if (!ok || !f->AddGlyph(v)) return fail("glyphs[" + std::to_string(i) + "]");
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
        JoinPath(root, "fonts", bold ? "DejaVuSans-Bold.json" : "DejaVuSans.json");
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
