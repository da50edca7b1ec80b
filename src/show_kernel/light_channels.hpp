// The byte of a dimmer, shutter or colour channel for a fixture's intensity
// and colour, as the one-channel-at-a-time code computes it
// (kinemorphs_show/intensity.py, colour.py): a dimmer's off..full value by the
// percentage, the shutter open while the intensity is above 0 (NaN is dark),
// RGB(W) mixing from the colour's RGB with white taking the part all three
// share, a wheel's slot value; every value clipped to the channel's range.
#pragma once

#include <cstdint>

namespace kinemorphs::show {

enum class LightKind : std::int64_t { shutter = 0, dimmer = 1, mixing = 2, wheel = 3 };
enum class ChannelPart : std::int64_t { eight_bit = 0, coarse = 1, fine = 2 };

inline constexpr std::int64_t WHITE_COMPONENT = 3;
inline constexpr double CHANNEL_MAX = 255.0;
inline constexpr double FULL_INTENSITY = 100.0;

struct LightChannel {
    std::int64_t fixture;
    LightKind kind;
    ChannelPart part;
    double low, high;  // shutter open and closed values; dimmer off and full values
    std::int64_t full_scale;
    std::int64_t component;  // mixing: 0 red, 1 green, 2 blue, 3 white
    bool white;              // mixing on a fixture with a white emitter
};

// The channel's byte for a fixture at intensity (percent), rgb (0..255 each) and wheel (a slot's
// value).
std::int64_t light_byte(const LightChannel& channel, double intensity, const double* rgb,
                        std::int64_t wheel);

// What a viewer shows: the intensity as 0..1 and a colour component as 0..1 (NaN as 0).
double shown_intensity(double intensity);
double shown_component(double component);

}  // namespace kinemorphs::show
