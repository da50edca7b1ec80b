/*
 * Turns one fixture's aim into limited, slewed angles and then into DMX values, working on plain
 * doubles. Callers run limit, then step_towards for each axis, then dmx_value, which matches the
 * order the header gives.
 */
#include "show_kernel/rig_stage.hpp"

#include <cmath>

namespace kinemorphs::show {

namespace {
constexpr double FULL_8_BIT = 255.0;
}

LimitedAngles limit(const FixtureLimits& fixture, double pan, double tilt) {
    double limited_pan = pan;
    double limited_tilt = tilt;
    if (fixture.cone) {
        const double d_pan = pan - fixture.home[0];
        const double d_tilt = tilt - fixture.home[1];
        const double distance = std::sqrt(d_pan * d_pan + d_tilt * d_tilt);
        // The cone pulls an aim onto its rim around home. For example, home (0,0), radius 10 and
        // aim (30,40) give distance 50, scale 0.2 and the result (6,8).
        if (distance > fixture.cone_radius) {
            const double scale = fixture.cone_radius / distance;
            limited_pan = fixture.home[0] + d_pan * scale;
            limited_tilt = fixture.home[1] + d_tilt * scale;
        }
    } else if (fixture.box) {
        limited_pan = clamp(limited_pan, fixture.box_low[0], fixture.box_high[0]);
        limited_tilt = clamp(limited_tilt, fixture.box_low[1], fixture.box_high[1]);
    }
    // The travel clamp runs after the cone or box limit, so it always wins.
    const double pan_half = fixture.travel[0] / 2;
    const double tilt_half = fixture.travel[1] / 2;
    limited_pan = clamp(limited_pan, -pan_half, pan_half);
    limited_tilt = clamp(limited_tilt, -tilt_half, tilt_half);
    // NaN compares unequal, so an aim that was NaN counts as changed.
    return {{limited_pan, limited_tilt}, limited_pan != pan || limited_tilt != tilt};
}

double step_towards(double previous, double target, double max_step) {
    const double way = target - previous;
    // For example, previous 0, target -5 and max_step 2 give -2.
    return std::fabs(way) <= max_step ? target : previous + std::copysign(max_step, way);
}

std::int64_t dmx_value(double angle, double travel, std::int64_t full_scale, bool invert) {
    // nearbyint rounds half to even, as Python's round does.
    const auto value = static_cast<std::int64_t>(
        std::nearbyint(clamp(angle / travel + 0.5, 0.0, 1.0) * static_cast<double>(full_scale)));
    return invert ? full_scale - value : value;
}

std::int64_t level_byte(double level) {
    return static_cast<std::int64_t>(std::nearbyint(clamp(level, 0.0, FULL_8_BIT)));
}

}  // namespace kinemorphs::show
