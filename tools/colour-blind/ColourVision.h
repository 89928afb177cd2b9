#pragma once
// How a picture looks to a player who lacks one kind of cone, and whether the zones of a bar
// stay apart in lightness. The simulation is Machado, Oliveira and Fernandes (2009) at full
// severity, applied to linear RGB (sRGB decoded first, encoded again afterwards); lightness is
// CIE L* (D65) from the simulated colour's luminance.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

enum class Vision { Normal, Deuteranopia, Protanopia };

struct Rgb8 {
    uint8_t r = 0, g = 0, b = 0;
};

// One colour as the given vision sees it.
Rgb8 Simulate(Vision v, Rgb8 c);
// CIE L* (0 black to 100 white) of an sRGB colour.
double Lightness(Rgb8 c);
const char* VisionName(Vision v);

// A picture, rows top first, 4 bytes a pixel (RGBA).
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};
Picture Simulate(Vision v, const Picture& in);

// A named region in picture pixels (origin top left).
struct Region {
    std::string name;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 exclusive
};

// The lightness of each region under one vision: the mean L* of the pixels the region owns,
// leaving out the darkest and the lightest tenth (a cursor or a letter passing over it). A pixel
// belongs to the last region listed that covers it, so a zone nested in another is listed after
// it and takes its own pixels; `inset` pixels along each region's edge are left out (the edge's
// blend with its neighbour). A region that owns no pixel has lightness -1.
std::vector<double> RegionLightness(const Picture& p, const std::vector<Region>& regions, int inset = 2);
