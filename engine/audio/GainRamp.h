#pragma once
// A voice's gain as a device back end keeps it: where it stands now, and the straight line it
// moves along to `to` over `seconds` from `start` (AudioBackend::Ramp). The back ends give the
// same line to their device; this copy answers for a voice still waiting for its samples and
// for a device that cannot ramp by itself.
#include <algorithm>
#include <chrono>

struct GainRamp {
    using Clock = std::chrono::steady_clock;
    float gain = 0, from = 0, to = 0;
    Clock::time_point start;
    double seconds = 0;

    GainRamp() = default;
    explicit GainRamp(float g) : gain(g), from(g), to(g) {}
    // Sets off from the gain it stands at; a ramp of no time is there at once.
    void Toward(float target, double over) {
        from = gain;
        to = target;
        start = Clock::now();
        seconds = over;
        if (over <= 0) gain = target;
    }
    bool Moving() const { return gain != to; }
    // The seconds the ramp has still to go (0 once it is over).
    double Left() const { return std::max(0.0, seconds - std::chrono::duration<double>(Clock::now() - start).count()); }
    // Moves `gain` along the line to `now`; true when it moved.
    bool Step(Clock::time_point now) {
        if (!(seconds > 0 && gain != to)) return false;
        const double f = std::chrono::duration<double>(now - start).count() / seconds;
        gain = f >= 1 ? to : static_cast<float>(from + (to - from) * f);
        return true;
    }
};
