// OSC arguments are big-endian 32-bit words; these put a value's word in place.
#pragma once

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>

namespace kinemorphs::show {

inline void put_big_endian(std::uint8_t* word, std::uint32_t bits) {
    for (int byte = 0; byte < 4; ++byte)
        word[byte] = static_cast<std::uint8_t>(bits >> (24 - 8 * byte));
}

// Finite values from here on round to infinity as floats (half an ulp above the largest float;
// its last bit is odd, so the tie rounds up too).
inline constexpr double FLOAT_OVERFLOW = static_cast<double>(FLT_MAX) + 0x1p103;

// The value as an OSC float, rounded to nearest; false (nothing written) for a finite value too
// large for one.
inline bool put_osc_float(std::uint8_t* word, double value) {
    const double size = std::fabs(value);
    if (std::isfinite(value) && size >= FLOAT_OVERFLOW) return false;
    // Converting a finite double beyond the float range is undefined; those left round to FLT_MAX.
    const float single = std::isfinite(value) && size > FLT_MAX ? (value > 0 ? FLT_MAX : -FLT_MAX)
                                                                : static_cast<float>(value);
    put_big_endian(word, std::bit_cast<std::uint32_t>(single));
    return true;
}

inline void put_osc_int(std::uint8_t* word, std::int32_t value) {
    put_big_endian(word, static_cast<std::uint32_t>(value));
}

}  // namespace kinemorphs::show
