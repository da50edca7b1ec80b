// A rig's last steps of every frame, one fixture after the other in compiled
// code: limits (cone, box, travel), the slew towards the target, and the DMX
// bytes of pan, tilt, cue levels and light channels. Each operation is the
// one the one-fixture reference code (kinemorphs_show/mapping.py) takes, in
// the same order, so both reach the same bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kinemorphs::show {

// Pan and tilt: the two rows of every angles array (2 × fixtures).
inline constexpr std::size_t AXES = 2;

struct FixtureLimits {
    double home[AXES];
    bool cone;
    double cone_radius;
    bool box;
    double box_low[AXES], box_high[AXES];
    double travel[AXES];
    std::int64_t full_scale[AXES];  // 255 for an 8-bit channel, 65535 for a 16-bit pair
    bool invert[AXES];
};

struct LimitedAngles {
    double angle[AXES];
    bool changed;
};

// min(high, max(low, value)) as Python takes it: NaN becomes low.
inline double clamp(double value, double low, double high) {
    value = value > low ? value : low;
    return value < high ? value : high;
}

LimitedAngles limit(const FixtureLimits& fixture, double pan, double tilt);

// The target itself where within max_step (bit for bit), else previous moved max_step towards it.
double step_towards(double previous, double target, double max_step);

// An angle from the centre of travel as a DMX value over the whole travel.
std::int64_t dmx_value(double angle, double travel, std::int64_t full_scale, bool invert);

// A cue level (0..255 nominal) as a DMX byte.
std::int64_t level_byte(double level);

}  // namespace kinemorphs::show
