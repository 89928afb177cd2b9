// colour-blind: how a screenshot looks to a deuteranope and a protanope, and whether the zones a
// player must tell apart stay apart in lightness for them.
//
//   colour-blind --image SHOT.png [--ui UI.json] (--zone NAME | --rect NAME=X,Y,W,H)...
//                [--pair A,B]... [--min-difference L] [--out PREFIX [--crop X,Y,W,H]] [--reference-width W]
//
// Zones come from a --dump-ui file (by name or path; world pictures included) or as rectangles of
// the reference layout (1080 high, origin bottom left), listed from the bottom up: a zone nested
// in another comes after it. Every pair of zones is checked unless --pair names the pairs. The
// measure is each zone's mean CIE L* under each vision (see ColourVision.h); a pair passes when
// its smallest difference over the three visions is at least --min-difference (default 12).
// Writes PREFIX-normal.png, PREFIX-deuteranopia.png and PREFIX-protanopia.png with --out, cut
// to the --crop rectangle of the reference layout when one is given. Exit status: 0 every pair
// apart, 1 a pair too close, 2 a file that cannot be read or written, 64 a bad command line.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "ColourVision.h"

namespace {
struct ZoneSpec {
    std::string name;
    std::optional<std::array<double, 4>> rect;  // given; otherwise looked up in the dump
};

int Usage(const std::string& why) {
    std::cerr << "colour-blind: " << why << "\n"
              << "usage: colour-blind --image SHOT.png [--ui UI.json] (--zone NAME | --rect NAME=X,Y,W,H)...\n"
              << "                    [--pair A,B]... [--min-difference L] [--out PREFIX [--crop X,Y,W,H]]\n"
              << "                    [--reference-width W]\n";
    return 64;
}

bool ParseRect(const std::string& text, std::array<double, 4>& out) {
    size_t at = 0;
    for (int i = 0; i < 4; ++i) {
        const size_t comma = text.find(',', at);
        const std::string part = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        char* end = nullptr;
        out[static_cast<size_t>(i)] = std::strtod(part.c_str(), &end);
        if (part.empty() || *end != '\0' || !std::isfinite(out[static_cast<size_t>(i)])) return false;
        if ((comma == std::string::npos) != (i == 3)) return false;
        at = comma + 1;
    }
    return out[2] > 0 && out[3] > 0;
}

std::optional<std::array<double, 4>> FindInDump(const nlohmann::json& dump, const std::string& name) {
    if (!dump.is_array()) return std::nullopt;
    for (const auto& e : dump) {
        if (!e.is_object() || !e.contains("rect") || !e["rect"].is_array() || e["rect"].size() != 4) continue;
        const bool named = (e.value("name", "") == name) || (e.value("path", "") == name);
        if (!named) continue;
        std::array<double, 4> r{};
        for (size_t i = 0; i < 4; ++i) {
            if (!e["rect"][i].is_number()) return std::nullopt;
            r[i] = e["rect"][i].get<double>();
        }
        return r;
    }
    return std::nullopt;
}
}  // namespace

int main(int argc, char** argv) {
    std::string image, ui, out;
    std::vector<ZoneSpec> zones;
    std::vector<std::pair<std::string, std::string>> pairs;
    double minDifference = 12;
    double referenceWidth = 0;
    std::optional<std::array<double, 4>> crop;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string(argv[++i]);
        };
        std::optional<std::string> v = value();
        if (!v) return Usage(a + " needs a value");
        if (a == "--image") {
            image = *v;
        } else if (a == "--ui") {
            ui = *v;
        } else if (a == "--out") {
            out = *v;
        } else if (a == "--zone") {
            zones.push_back({*v, std::nullopt});
        } else if (a == "--rect") {
            const size_t eq = v->rfind('=');
            std::array<double, 4> r{};
            if (eq == std::string::npos || eq == 0 || !ParseRect(v->substr(eq + 1), r))
                return Usage("--rect wants NAME=X,Y,W,H with a positive width and height, not '" + *v + "'");
            zones.push_back({v->substr(0, eq), r});
        } else if (a == "--crop") {
            std::array<double, 4> r{};
            if (!ParseRect(*v, r)) return Usage("--crop wants X,Y,W,H with a positive width and height");
            crop = r;
        } else if (a == "--pair") {
            const size_t comma = v->find(',');
            if (comma == std::string::npos) return Usage("--pair wants A,B, not '" + *v + "'");
            pairs.emplace_back(v->substr(0, comma), v->substr(comma + 1));
        } else if (a == "--min-difference" || a == "--reference-width") {
            char* end = nullptr;
            const double d = std::strtod(v->c_str(), &end);
            if (v->empty() || *end != '\0' || !std::isfinite(d) || d < 0) return Usage(a + " wants a number");
            (a == "--min-difference" ? minDifference : referenceWidth) = d;
        } else {
            return Usage("unknown option " + a);
        }
    }
    if (image.empty()) return Usage("--image is needed");
    if (zones.size() < 2) return Usage("at least two zones are needed");
    for (const auto& [a, b] : pairs) {
        auto known = [&](const std::string& n) {
            return std::any_of(zones.begin(), zones.end(), [&](const ZoneSpec& z) { return z.name == n; });
        };
        if (!known(a) || !known(b)) return Usage("--pair " + a + "," + b + " names a zone not listed");
    }
    if (pairs.empty())
        for (size_t i = 0; i < zones.size(); ++i)
            for (size_t j = i + 1; j < zones.size(); ++j) pairs.emplace_back(zones[i].name, zones[j].name);

    nlohmann::json dump;
    if (!ui.empty()) {
        std::ifstream f(ui);
        dump = nlohmann::json::parse(f, nullptr, false);
        if (!f || dump.is_discarded()) {
            std::cerr << "colour-blind: " << ui << ": not a readable screen dump\n";
            return 2;
        }
    }

    Picture shot;
    int channels = 0;
    unsigned char* data = stbi_load(image.c_str(), &shot.width, &shot.height, &channels, 4);
    if (!data) {
        std::cerr << "colour-blind: " << image << ": " << stbi_failure_reason() << "\n";
        return 2;
    }
    shot.rgba.assign(data, data + static_cast<size_t>(shot.width) * static_cast<size_t>(shot.height) * 4);
    stbi_image_free(data);

    // The reference layout is 1080 high; its width follows the picture unless told.
    const double scale = shot.height / 1080.0;
    const double offsetX = referenceWidth > 0 ? (shot.width - referenceWidth * scale) / 2 : 0;
    auto toPixels = [&](const std::string& name, const std::array<double, 4>& r) {
        const auto [x, y, w, h] = r;
        Region g{name, static_cast<int>(std::lround(offsetX + x * scale)),
                 static_cast<int>(std::lround(shot.height - (y + h) * scale)),
                 static_cast<int>(std::lround(offsetX + (x + w) * scale)),
                 static_cast<int>(std::lround(shot.height - y * scale))};
        g.x0 = std::clamp(g.x0, 0, shot.width), g.x1 = std::clamp(g.x1, 0, shot.width);
        g.y0 = std::clamp(g.y0, 0, shot.height), g.y1 = std::clamp(g.y1, 0, shot.height);
        return g;
    };
    std::vector<Region> regions;
    for (const ZoneSpec& z : zones) {
        std::optional<std::array<double, 4>> r = z.rect;
        if (!r) r = FindInDump(dump, z.name);
        if (!r) {
            std::cerr << "colour-blind: zone '" << z.name << "' is not in " << (ui.empty() ? "(no --ui)" : ui) << "\n";
            return 2;
        }
        regions.push_back(toPixels(z.name, *r));
    }

    const Vision visions[] = {Vision::Normal, Vision::Deuteranopia, Vision::Protanopia};
    std::vector<std::vector<double>> lightness;  // [vision][zone]
    for (Vision v : visions) {
        const Picture seen = Simulate(v, shot);
        lightness.push_back(RegionLightness(seen, regions));
        if (!out.empty()) {
            const std::string file = out + "-" + VisionName(v) + ".png";
            const Region c = crop ? toPixels("crop", *crop) : Region{"all", 0, 0, seen.width, seen.height};
            const int cw = c.x1 - c.x0, ch = c.y1 - c.y0;
            const unsigned char* first = seen.rgba.data() + (static_cast<size_t>(c.y0) * seen.width + c.x0) * 4;
            if (cw <= 0 || ch <= 0 || !stbi_write_png(file.c_str(), cw, ch, 4, first, seen.width * 4)) {
                std::cerr << "colour-blind: cannot write " << file << "\n";
                return 2;
            }
        }
    }

    std::printf("%-24s %8s %13s %11s   (mean CIE L*)\n", "zone", "normal", "deuteranopia", "protanopia");
    for (size_t z = 0; z < zones.size(); ++z) {
        std::printf("%-24s %8.1f %13.1f %11.1f\n", zones[z].name.c_str(), lightness[0][z], lightness[1][z],
                    lightness[2][z]);
        if (lightness[0][z] < 0) {
            std::cerr << "colour-blind: zone '" << zones[z].name << "' covers no pixel of its own\n";
            return 2;
        }
    }
    auto indexOf = [&](const std::string& n) {
        return static_cast<size_t>(
            std::find_if(zones.begin(), zones.end(), [&](const ZoneSpec& z) { return z.name == n; }) - zones.begin());
    };
    bool allApart = true;
    for (const auto& [a, b] : pairs) {
        const size_t i = indexOf(a), j = indexOf(b);
        double least = 1e9;
        Vision where = Vision::Normal;
        for (size_t v = 0; v < 3; ++v) {
            const double d = std::fabs(lightness[v][i] - lightness[v][j]);
            if (d < least) least = d, where = visions[v];
        }
        const bool apart = least >= minDifference;
        allApart = allApart && apart;
        std::printf("%s / %s: least difference %.1f L* (%s), %s %.1f\n", a.c_str(), b.c_str(), least,
                    VisionName(where), apart ? "at least" : "TOO CLOSE, under", minDifference);
    }
    return allApart ? 0 : 1;
}
