#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "show_kernel/arrays.hpp"
#include "show_kernel/bindings.hpp"
#include "show_kernel/osc_words.hpp"

namespace kinemorphs::show {

namespace {

// A frame's OSC values written into the rig's message buffer in place: per fixture the floats
// x, y, z, pan, tilt, size_scale at six word offsets and limited (0 or 1) at one. False, with
// nothing more written, when a finite value is too large for an OSC float.
bool write_osc_values(py::buffer buffer, const Array<std::intptr_t>& float_words,
                      const Array<std::intptr_t>& int_words, const Array<double>& displacement,
                      const Array<double>& pan, const Array<double>& tilt,
                      const Array<double>& size_scale, const Array<bool>& limited) {
    const py::buffer_info target = buffer.request(true);
    const auto words = static_cast<std::size_t>(target.size * target.itemsize) / 4;
    auto* bytes = static_cast<std::uint8_t*>(target.ptr);
    const std::size_t n = static_cast<std::size_t>(limited.size());
    const std::intptr_t* float_at = checked(float_words, 6 * n, "float_words");
    const std::intptr_t* int_at = checked(int_words, n, "int_words");
    const double* xyz = checked(displacement, 3 * n, "displacement");
    const double* pan_at = checked(pan, n, "pan");
    const double* tilt_at = checked(tilt, n, "tilt");
    const double* scale_at = checked(size_scale, n, "size_scale");
    const bool* limited_at = limited.data();
    auto word = [&](std::intptr_t index) {
        if (index < 0 || static_cast<std::size_t>(index) >= words)
            throw std::out_of_range("OSC word out of range");
        return bytes + 4 * index;
    };
    for (std::size_t i = 0; i < n; ++i) {
        const double values[6] = {xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2],
                                  pan_at[i],  tilt_at[i],     scale_at[i]};
        for (std::size_t k = 0; k < 6; ++k) {
            if (!put_osc_float(word(float_at[6 * i + k]), values[k])) return false;
        }
        put_osc_int(word(int_at[i]), limited_at[i] ? 1 : 0);
    }
    return true;
}

}  // namespace

void bindings::bind_osc_values(py::module_& module) {
    module.def("write_osc_values", &write_osc_values);
}

}  // namespace kinemorphs::show
