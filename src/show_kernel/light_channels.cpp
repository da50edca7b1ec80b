/*
 * Computes one light channel's DMX value from a fixture's intensity, colour and wheel value.
 * channel_value picks the raw level by the channel's kind, and light_byte makes that level finite,
 * bounds it to the channel's full scale and returns the byte its part asks for. shown_intensity
 * and shown_component map a fixture's values to 0..1 in the same finite-then-bounded way.
 */
#include "show_kernel/light_channels.hpp"

#include <cfloat>
#include <cmath>

#include "show_kernel/rig_stage.hpp"

namespace kinemorphs::show {

namespace {

// numpy's minimum: NaN wins.
double nan_minimum(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return NAN;
    return b < a ? b : a;
}

// numpy's nan_to_num: NaN as 0, infinities as the largest finite values.
double finite(double value) {
    if (std::isnan(value)) return 0.0;
    if (std::isinf(value)) return value > 0 ? DBL_MAX : -DBL_MAX;
    return value;
}

double channel_value(const LightChannel& channel, double intensity, const double* rgb,
                     std::int64_t wheel) {
    // NaN fails this test, so a NaN intensity counts as off.
    const bool on = intensity > 0.0;
    switch (channel.kind) {
        case LightKind::shutter:
            return on ? channel.low : channel.high;
        case LightKind::dimmer: {
            if (!on) return channel.low;
            const double fraction =
                (intensity < FULL_INTENSITY ? intensity : FULL_INTENSITY) / FULL_INTENSITY;
            // Rounded to nearest, ties to even in the default rounding mode: off 0 and full 255 at
            // 50 percent give 127.5, which is sent as 128.
            return std::nearbyint(channel.low + (channel.high - channel.low) * fraction);
        }
        case LightKind::mixing: {
            const double shared =
                channel.white ? nan_minimum(nan_minimum(rgb[0], rgb[1]), rgb[2]) : 0.0;
            // With white, rgb (200, 200, 100) shares 100, so red and green send 100, blue sends 0
            // and white sends 100; a NaN component makes the level NaN, which light_byte turns
            // into 0.
            const double level = channel.component == WHITE_COMPONENT
                                     ? shared
                                     : rgb[channel.component < 2 ? channel.component : 2] - shared;
            return std::nearbyint(level * static_cast<double>(channel.full_scale) / CHANNEL_MAX);
        }
        case LightKind::wheel:
            return static_cast<double>(wheel);
    }
    return 0.0;
}

}  // namespace

std::int64_t light_byte(const LightChannel& channel, double intensity, const double* rgb,
                        std::int64_t wheel) {
    // Made finite first because converting NaN or infinity to int64 below would be undefined.
    const double value = clamp(finite(channel_value(channel, intensity, rgb, wheel)), 0.0,
                               static_cast<double>(channel.full_scale));
    const auto whole = static_cast<std::int64_t>(value);
    switch (channel.part) {
        case ChannelPart::fine:
            return whole & 0xFF;
        case ChannelPart::coarse:
            // A 16-bit value of 1000 splits into coarse 3 and fine 232.
            return whole >> 8;
        case ChannelPart::eight_bit:
            break;
    }
    return whole;
}

double shown_intensity(double intensity) {
    return clamp(finite(intensity), 0.0, FULL_INTENSITY) / FULL_INTENSITY;
}

double shown_component(double component) {
    return clamp(finite(component), 0.0, CHANNEL_MAX) / CHANNEL_MAX;
}

}  // namespace kinemorphs::show
