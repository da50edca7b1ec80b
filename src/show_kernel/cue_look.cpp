/*
 * Splits a fixture's pattern position into a table row and a remainder using int64 arithmetic
 * only, then copies or blends that row's displacement.
 */
#include "show_kernel/cue_look.hpp"

namespace kinemorphs::show {

namespace {
// Python's floor division and modulo (the remainder takes the divisor's sign).
std::int64_t floor_mod(std::int64_t value, std::int64_t divisor) {
    const std::int64_t rest = value % divisor;
    // C++ % truncates towards zero, so a remainder whose sign differs from the divisor's is
    // shifted by one divisor: floor_mod(-7, 3) gives -1 + 3 = 2.
    return rest != 0 && ((rest < 0) != (divisor < 0)) ? rest + divisor : rest;
}
}  // namespace

PatternRow pattern_row(const PatternClock& clock, std::int64_t offset, std::int64_t period) {
    const std::int64_t numerator = clock.remainder - offset * clock.per_offset;
    const std::int64_t remainder = floor_mod(numerator, clock.denominator);
    // The numerator minus its floor remainder is an exact multiple, so this division is exact:
    // numerator -2 over denominator 4 gives remainder 2 and pips -1.
    const std::int64_t pips = (numerator - remainder) / clock.denominator;
    return {floor_mod(pips + clock.whole_pips_in_period, period), remainder};
}

void displacement_at(const double* row_values, const double* row_steps, std::int64_t remainder,
                     std::int64_t denominator, double* out) {
    // Copied rather than blended, since adding steps × 0 can still change the value: -0.0 becomes
    // +0.0, and an infinite step gives NaN.
    if (remainder == 0) {
        for (int axis = 0; axis < DIMENSIONS; ++axis) out[axis] = row_values[axis];
        return;
    }
    const double weight = static_cast<double>(remainder) / static_cast<double>(denominator);
    for (int axis = 0; axis < DIMENSIONS; ++axis)
        out[axis] = row_values[axis] + row_steps[axis] * weight;
}

}  // namespace kinemorphs::show
