// One cue's pattern read at a fixture's exact pattern position, and the aim it
// gives: the pattern position is taken apart in integer arithmetic into a row of
// the cue's table and a remainder over one shared denominator, so at a whole
// pip the value is the table's (the module's sample) bit for bit and between
// pips the blend weight is the correctly rounded fraction.
#pragma once

#include <cstdint>

namespace kinemorphs::show {

inline constexpr int DIMENSIONS = 3;

// Where the frame's show position falls for every fixture of a cue, as integers
// that fit int64: the position times the cue's speed is whole_pips (taken modulo
// the period) plus remainder / denominator; a fixture offset by o (in units of
// 1 / offset denominator) is per_offset × o of those units further back.
struct PatternClock {
    std::int64_t whole_pips_in_period;
    std::int64_t remainder;
    std::int64_t per_offset;
    std::int64_t denominator;
};

struct PatternRow {
    std::int64_t row;
    std::int64_t remainder;  // over the clock's denominator; 0 at a whole pip
};

PatternRow pattern_row(const PatternClock& clock, std::int64_t offset, std::int64_t period);

// The displacement at a row and remainder: the row's values, or blended towards the next row
// by steps (next row minus this one) times the remainder's share.
void displacement_at(const double* row_values, const double* row_steps, std::int64_t remainder,
                     std::int64_t denominator, double* out);

}  // namespace kinemorphs::show
