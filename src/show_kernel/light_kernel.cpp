/*
 * Holds a rig's light channels, checked and converted once from parallel numpy columns, and
 * evaluates them each frame. values maps every channel, in stored order, to its byte through
 * light_byte, reading its fixture's entries of the per-fixture intensity, rgb and wheel arrays.
 * shown gives the 0..1 intensity and colour a viewer draws. Every per-fixture array must match the
 * fixture count, which is taken from dims at construction.
 */
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "show_kernel/arrays.hpp"
#include "show_kernel/bindings.hpp"
#include "show_kernel/light_channels.hpp"

namespace kinemorphs::show {

namespace {

// Every light channel of a rig (dimmers, shutters, colour), in the order they are written.
class LightKernel {
public:
    LightKernel(const Array<std::intptr_t>& fixture, const Array<std::intptr_t>& kind,
                const Array<std::intptr_t>& part, const Array<double>& low,
                const Array<double>& high, const Array<std::int64_t>& full_scale,
                const Array<std::intptr_t>& component, const Array<bool>& white,
                const Array<bool>& dims, const Array<bool>& colours)
        : fixtures_(static_cast<std::size_t>(dims.size())),
          dims_(copied(dims, fixtures_, "dims")),
          colours_(copied(colours, fixtures_, "colours")) {
        // The channel count comes from fixture, and every other channel column must have that many
        // values; dims and colours fix the fixture count instead.
        const std::size_t count = static_cast<std::size_t>(fixture.size());
        const std::intptr_t* fixture_at = fixture.data();
        const std::intptr_t* kind_at = checked(kind, count, "kind");
        const std::intptr_t* part_at = checked(part, count, "part");
        const double* low_at = checked(low, count, "low");
        const double* high_at = checked(high, count, "high");
        const std::int64_t* full_at = checked(full_scale, count, "full_scale");
        const std::intptr_t* component_at = checked(component, count, "component");
        const bool* white_at = checked(white, count, "white");
        for (std::size_t k = 0; k < count; ++k) {
            // The fixture index is checked against the fixture count so values can index the
            // per-fixture arrays, and kind, part and component are checked against their ranges so
            // the casts below produce only named enumerators. The first bad channel stops
            // construction and reports its index.
            if (fixture_at[k] < 0 || static_cast<std::size_t>(fixture_at[k]) >= fixtures_ ||
                kind_at[k] < 0 || kind_at[k] > 3 || part_at[k] < 0 || part_at[k] > 2 ||
                component_at[k] < 0 || component_at[k] > 3) {
                throw std::invalid_argument("light channel " + std::to_string(k) + " out of range");
            }
            channels_.push_back({fixture_at[k], static_cast<LightKind>(kind_at[k]),
                                 static_cast<ChannelPart>(part_at[k]), low_at[k], high_at[k],
                                 full_at[k], component_at[k], white_at[k]});
        }
    }

    // The byte of every light channel for every fixture's intensity (percent), rgb (fixtures × 3)
    // and wheel slot value.
    py::array_t<std::int64_t> values(const Array<double>& intensity, const Array<double>& rgb,
                                     const Array<std::int64_t>& wheel) const {
        const double* intensity_at = checked(intensity, fixtures_, "intensity");
        // rgb is read flat as one row of r, g, b per fixture, so fixture i's colour starts at 3i.
        const double* rgb_at = checked(rgb, 3 * fixtures_, "rgb");
        const std::int64_t* wheel_at = checked(wheel, fixtures_, "wheel");
        // One byte per channel, in the order the channels were given; several channels may read
        // the same fixture.
        py::array_t<std::int64_t> out(static_cast<py::ssize_t>(channels_.size()));
        std::int64_t* to = out.mutable_data();
        for (std::size_t k = 0; k < channels_.size(); ++k) {
            const auto i = static_cast<std::size_t>(channels_[k].fixture);
            to[k] = light_byte(channels_[k], intensity_at[i], rgb_at + 3 * i, wheel_at[i]);
        }
        return out;
    }

    // What every fixture shows, for viewers: intensity 0..1 and colour rows of r, g, b in 0..1
    // (full and white for fixtures that cannot dim or colour).
    std::tuple<py::array_t<double>, py::array_t<double>> shown(const Array<double>& intensity,
                                                               const Array<double>& rgb) const {
        const double* intensity_at = checked(intensity, fixtures_, "intensity");
        const double* rgb_at = checked(rgb, 3 * fixtures_, "rgb");
        py::array_t<double> level(static_cast<py::ssize_t>(fixtures_));
        py::array_t<double> colour({fixtures_, std::size_t{3}});
        double* level_at = level.mutable_data();
        double* colour_at = colour.mutable_data();
        for (std::size_t i = 0; i < fixtures_; ++i) {
            // NaN intensity shows 0, and intensities above 100 show 1, because shown_intensity
            // makes the value finite and bounds it before dividing.
            level_at[i] = dims_[i] ? shown_intensity(intensity_at[i]) : 1.0;
            for (std::size_t c = 0; c < 3; ++c) {
                colour_at[3 * i + c] = colours_[i] ? shown_component(rgb_at[3 * i + c]) : 1.0;
            }
        }
        return {level, colour};
    }

private:
    // Declared before dims_ and colours_, whose initializers read it.
    std::size_t fixtures_;
    std::vector<bool> dims_, colours_;
    // Built once by the constructor; values visits them in this order.
    std::vector<LightChannel> channels_;
};

}  // namespace

void bindings::bind_light_kernel(py::module_& module) {
    // module_local keeps this type's registration to this extension module.
    py::class_<LightKernel>(module, "LightKernel", py::module_local())
        .def(py::init<const Array<std::intptr_t>&, const Array<std::intptr_t>&,
                      const Array<std::intptr_t>&, const Array<double>&, const Array<double>&,
                      const Array<std::int64_t>&, const Array<std::intptr_t>&, const Array<bool>&,
                      const Array<bool>&, const Array<bool>&>(),
             py::arg("fixture"), py::arg("kind"), py::arg("part"), py::arg("low"), py::arg("high"),
             py::arg("full_scale"), py::arg("component"), py::arg("white"), py::arg("dims"),
             py::arg("colours"))
        .def("values", &LightKernel::values)
        .def("shown", &LightKernel::shown);
}

}  // namespace kinemorphs::show
