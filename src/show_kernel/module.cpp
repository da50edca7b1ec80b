// The show layer's frame kernel: the per-fixture arithmetic of every frame in
// one compiled call per step, on the engine's numpy arrays. A frame is a few
// thousand operations; done as dozens of numpy calls it costs far more in
// dispatch than in arithmetic, and after the frame thread's sleep each call's
// code has to be fetched again. A private module of kinemorphs_show, not part
// of kinemorphs.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "show_kernel/cue_look.hpp"
#include "show_kernel/light_channels.hpp"
#include "show_kernel/osc_words.hpp"
#include "show_kernel/rig_stage.hpp"

namespace py = pybind11;
using namespace kinemorphs::show;

namespace {

template <typename T>
using Array = py::array_t<T, py::array::c_style | py::array::forcecast>;

constexpr std::size_t DMX_SLOTS = 512;

template <typename T>
const T* checked(const Array<T>& array, std::size_t size, const char* what) {
    if (static_cast<std::size_t>(array.size()) != size) {
        throw std::invalid_argument(std::string(what) + ": expected " + std::to_string(size) + " values, got " +
                                    std::to_string(array.size()));
    }
    return array.data();
}

template <typename T>
std::vector<T> copied(const Array<T>& array, std::size_t size, const char* what) {
    const T* values = checked(array, size, what);
    return std::vector<T>(values, values + size);
}

// Every fixture's limits, travel and DMX scale, copied once per rig.
class RigKernel {
public:
    RigKernel(const Array<double>& home, const Array<double>& speed_limit, const Array<bool>& cone, const Array<double>& cone_radius,
              const Array<bool>& box, const Array<double>& box_pan, const Array<double>& box_tilt,
              const Array<double>& travel, const Array<std::int64_t>& full_scale, const Array<bool>& invert)
        : fixtures_(static_cast<std::size_t>(cone.size())),
          speed_limit_(copied(speed_limit, fixtures_, "speed_limit")) {
        const std::size_t n = fixtures_;
        const double* home_at = checked(home, AXES * n, "home");
        const bool* cone_at = checked(cone, n, "cone");
        const double* radius_at = checked(cone_radius, n, "cone_radius");
        const bool* box_at = checked(box, n, "box");
        const double* box_pan_at = checked(box_pan, AXES * n, "box_pan");
        const double* box_tilt_at = checked(box_tilt, AXES * n, "box_tilt");
        const double* travel_at = checked(travel, AXES * n, "travel");
        const std::int64_t* full_at = checked(full_scale, AXES * n, "full_scale");
        const bool* invert_at = checked(invert, AXES * n, "invert");
        limits_.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            FixtureLimits& fixture = limits_[i];
            fixture.cone = cone_at[i];
            fixture.cone_radius = radius_at[i];
            fixture.box = box_at[i];
            fixture.box_low[0] = box_pan_at[2 * i];
            fixture.box_high[0] = box_pan_at[2 * i + 1];
            fixture.box_low[1] = box_tilt_at[2 * i];
            fixture.box_high[1] = box_tilt_at[2 * i + 1];
            for (std::size_t axis = 0; axis < AXES; ++axis) {
                fixture.home[axis] = home_at[axis * n + i];
                fixture.travel[axis] = travel_at[axis * n + i];
                fixture.full_scale[axis] = full_at[axis * n + i];
                fixture.invert[axis] = invert_at[axis * n + i];
            }
        }
    }

    // Every aim (pan and tilt rows) inside its limits and travel, and where that changed it.
    std::tuple<py::array_t<double>, py::array_t<bool>> limit(const Array<double>& angles) const {
        const std::size_t n = fixtures_;
        const double* in = checked(angles, AXES * n, "angles");
        py::array_t<double> out({AXES, n});
        py::array_t<bool> changed(static_cast<py::ssize_t>(n));
        double* to = out.mutable_data();
        bool* flags = changed.mutable_data();
        for (std::size_t i = 0; i < n; ++i) {
            const LimitedAngles limited = limit_fixture(i, in[i], in[n + i]);
            to[i] = limited.angle[0];
            to[n + i] = limited.angle[1];
            flags[i] = limited.changed;
        }
        return {out, changed};
    }

    // Per fixture the most degrees it may move in seconds: its speed limit (degrees a second) times seconds.
    py::array_t<double> steps_in(double seconds) const {
        py::array_t<double> out(static_cast<py::ssize_t>(fixtures_));
        double* to = out.mutable_data();
        for (std::size_t i = 0; i < fixtures_; ++i) to[i] = speed_limit_[i] * seconds;
        return out;
    }

    // The angles sent for a target: limited, then (with previous angles) moved at most caps from
    // them and limited again. caps: one number, one per fixture, or rows for pan and tilt.
    // Returns the angles and, per fixture, whether limits or slew held it back.
    std::tuple<py::array_t<double>, py::array_t<bool>> settle(const Array<double>& target_pan,
                                                              const Array<double>& target_tilt,
                                                              const py::object& previous, const py::object& caps) const {
        const std::size_t n = fixtures_;
        const double* pan = checked(target_pan, n, "target_pan");
        const double* tilt = checked(target_tilt, n, "target_tilt");
        py::array_t<double> out({AXES, n});
        py::array_t<bool> held(static_cast<py::ssize_t>(n));
        double* to = out.mutable_data();
        bool* flags = held.mutable_data();
        if (previous.is_none()) {
            for (std::size_t i = 0; i < n; ++i) {
                const LimitedAngles limited = limit_fixture(i, pan[i], tilt[i]);
                to[i] = limited.angle[0];
                to[n + i] = limited.angle[1];
                flags[i] = limited.changed;
            }
            return {out, held};
        }
        const auto sent_array = previous.cast<Array<double>>();
        const double* sent = checked(sent_array, AXES * n, "previous");
        const Caps step_caps(caps, n);
        for (std::size_t i = 0; i < n; ++i) {
            const LimitedAngles limited = limit_fixture(i, pan[i], tilt[i]);
            double slewed[AXES];
            bool held_back = false;
            for (std::size_t axis = 0; axis < AXES; ++axis) {
                slewed[axis] = step_towards(sent[axis * n + i], limited.angle[axis], step_caps.at(axis, i));
                held_back = held_back || slewed[axis] != limited.angle[axis];
            }
            const LimitedAngles clipped = limit_fixture(i, slewed[0], slewed[1]);
            to[i] = clipped.angle[0];
            to[n + i] = clipped.angle[1];
            flags[i] = limited.changed || held_back || clipped.changed;
        }
        return {out, held};
    }

    // The universes × 512 DMX bytes: base (the fixed levels) with each destination slot set from
    // the frame's values laid end to end: pan and tilt coarse bytes, their fine bytes, the cue
    // levels, the light channels' bytes.
    py::array_t<std::uint8_t> universes(const Array<std::uint8_t>& base, const Array<std::intptr_t>& destinations,
                                        const Array<std::intptr_t>& sources, const Array<double>& angles,
                                        const Array<double>& levels, const Array<std::int64_t>& light) const {
        const std::size_t n = fixtures_;
        const std::size_t slots = static_cast<std::size_t>(base.size());
        const double* angle = checked(angles, AXES * n, "angles");
        const std::size_t level_count = static_cast<std::size_t>(levels.size());
        const std::size_t light_count = static_cast<std::size_t>(light.size());
        std::vector<std::int64_t> laid_out(4 * n + level_count + light_count);
        for (std::size_t axis = 0; axis < AXES; ++axis) {
            for (std::size_t i = 0; i < n; ++i) {
                const FixtureLimits& fixture = limits_[i];
                const std::int64_t value = dmx_value(angle[axis * n + i], fixture.travel[axis],
                                                     fixture.full_scale[axis], fixture.invert[axis]);
                const bool fine = fixture.full_scale[axis] > 0xFF;
                laid_out[axis * n + i] = fine ? value >> 8 : value;
                laid_out[(AXES + axis) * n + i] = value & 0xFF;
            }
        }
        const double* level = levels.data();
        for (std::size_t k = 0; k < level_count; ++k) laid_out[4 * n + k] = level_byte(level[k]);
        const std::int64_t* light_byte = light.data();
        for (std::size_t k = 0; k < light_count; ++k) laid_out[4 * n + level_count + k] = light_byte[k];

        const std::size_t count = static_cast<std::size_t>(destinations.size());
        const std::intptr_t* to = destinations.data();
        const std::intptr_t* from = checked(sources, count, "sources");
        py::array_t<std::uint8_t> out({slots / DMX_SLOTS, DMX_SLOTS});
        std::uint8_t* flat = out.mutable_data();
        std::copy_n(base.data(), slots, flat);
        for (std::size_t k = 0; k < count; ++k) {
            const auto slot = static_cast<std::size_t>(to[k]);
            const auto source = static_cast<std::size_t>(from[k]);
            if (slot >= slots || source >= laid_out.size()) throw std::out_of_range("DMX plan out of range");
            flat[slot] = static_cast<std::uint8_t>(laid_out[source]);
        }
        return out;
    }

    std::size_t fixtures() const { return fixtures_; }

private:
    // A step cap per axis and fixture from one number, one per fixture, or one per axis and fixture.
    class Caps {
    public:
        Caps(const py::object& caps, std::size_t n) : fixtures_(n) {
            if (py::isinstance<py::float_>(caps) || py::isinstance<py::int_>(caps)) {
                single_ = caps.cast<double>();
                return;
            }
            array_ = caps.cast<Array<double>>();
            const auto size = static_cast<std::size_t>(array_.size());
            if (size != n && size != AXES * n) {
                throw std::invalid_argument("caps: expected one number, " + std::to_string(n) + " or " +
                                            std::to_string(AXES * n) + " values");
            }
            per_axis_ = size == AXES * n;
            values_ = array_.data();
        }
        double at(std::size_t axis, std::size_t fixture) const {
            if (values_ == nullptr) return single_;
            return values_[per_axis_ ? axis * fixtures_ + fixture : fixture];
        }

    private:
        std::size_t fixtures_;
        double single_ = 0.0;
        Array<double> array_;
        const double* values_ = nullptr;
        bool per_axis_ = false;
    };

    LimitedAngles limit_fixture(std::size_t i, double pan, double tilt) const {
        return kinemorphs::show::limit(limits_[i], pan, tilt);
    }

    std::size_t fixtures_;
    std::vector<double> speed_limit_;
    std::vector<FixtureLimits> limits_;
};

// One cue over the rig: one period of its pattern (rows of x, y, z), each row's step to the next,
// and per fixture the layout offset, mirroring and placement; and how x, y and z drive pan and tilt.
class CueKernel {
public:
    CueKernel(const Array<double>& table, const Array<double>& steps, const Array<std::int64_t>& offsets,
              const Array<bool>& mirrored, const Array<bool>& placed, std::vector<int> pan_axes,
              std::vector<int> tilt_axes, std::pair<double, double> size_deg, const Array<bool>& swap)
        : period_(static_cast<std::size_t>(table.size()) / DIMENSIONS),
          fixtures_(static_cast<std::size_t>(offsets.size())),
          table_(copied(table, period_ * DIMENSIONS, "table")),
          steps_(copied(steps, period_ * DIMENSIONS, "steps")),
          offsets_(copied(offsets, fixtures_, "offsets")),
          mirrored_(copied(mirrored, fixtures_, "mirrored")),
          placed_(copied(placed, fixtures_, "placed")),
          swap_(copied(swap, fixtures_, "swap")),
          pan_axes_(checked_axes(pan_axes)),
          tilt_axes_(checked_axes(tilt_axes)),
          size_deg_{size_deg.first, size_deg.second} {
        if (period_ == 0) throw std::invalid_argument("table: at least one row of three values");
    }

    // Every fixture's displacement (fixtures × 3) at the pattern clock: 0 for fixtures the cue
    // leaves out, x negated for mirrored ones.
    py::array_t<double> displacement(std::int64_t whole_pips_in_period, std::int64_t remainder,
                                     std::int64_t per_offset, std::int64_t denominator) const {
        py::array_t<double> out({fixtures_, static_cast<std::size_t>(DIMENSIONS)});
        fill_displacement({whole_pips_in_period, remainder, per_offset, denominator}, out.mutable_data());
        return out;
    }

    // The displacement and the pan and tilt it asks for (see angles).
    std::tuple<py::array_t<double>, py::array_t<double>, py::array_t<double>> look(
        std::int64_t whole_pips_in_period, std::int64_t remainder, std::int64_t per_offset, std::int64_t denominator,
        const Array<double>& size_scale, const Array<double>& base_pan, const Array<double>& base_tilt) const {
        py::array_t<double> displacement({fixtures_, static_cast<std::size_t>(DIMENSIONS)});
        fill_displacement({whole_pips_in_period, remainder, per_offset, denominator}, displacement.mutable_data());
        auto [pan, tilt] = angles_of(displacement.data(), size_scale, base_pan, base_tilt);
        return {displacement, pan, tilt};
    }

    // The pan and tilt a displacement (fixtures × 3) asks for: each fixture in the cue its base plus
    // the displacement on the axes that drive pan (tilt) times size_deg × its size scale, pan and
    // tilt exchanged for swapped fixtures; the base for those the cue leaves out.
    std::tuple<py::array_t<double>, py::array_t<double>> angles(const Array<double>& displacement,
                                                                const Array<double>& size_scale,
                                                                const Array<double>& base_pan,
                                                                const Array<double>& base_tilt) const {
        return angles_of(checked(displacement, fixtures_ * DIMENSIONS, "displacement"), size_scale, base_pan,
                         base_tilt);
    }

private:
    static std::vector<std::size_t> checked_axes(const std::vector<int>& axes) {
        std::vector<std::size_t> checked_axes;
        for (const int axis : axes) {
            if (axis < 0 || axis >= DIMENSIONS) throw std::invalid_argument("axes: 0, 1 or 2");
            checked_axes.push_back(static_cast<std::size_t>(axis));
        }
        return checked_axes;
    }

    std::tuple<py::array_t<double>, py::array_t<double>> angles_of(const double* values, const Array<double>& size_scale,
                                                                   const Array<double>& base_pan,
                                                                   const Array<double>& base_tilt) const {
        const std::size_t n = fixtures_;
        const double* scale = checked(size_scale, n, "size_scale");
        const double* home_pan = checked(base_pan, n, "base_pan");
        const double* home_tilt = checked(base_tilt, n, "base_tilt");
        py::array_t<double> pan(static_cast<py::ssize_t>(n));
        py::array_t<double> tilt(static_cast<py::ssize_t>(n));
        double* pan_at = pan.mutable_data();
        double* tilt_at = tilt.mutable_data();
        for (std::size_t i = 0; i < n; ++i) {
            if (!placed_[i]) {
                pan_at[i] = home_pan[i];
                tilt_at[i] = home_tilt[i];
                continue;
            }
            // Offsets start from +0.0 and add, as a sum of the axes does (-0.0 becomes +0.0).
            double pan_offset = 0.0;
            double tilt_offset = 0.0;
            for (const std::size_t axis : pan_axes_) pan_offset = pan_offset + values[i * DIMENSIONS + axis];
            for (const std::size_t axis : tilt_axes_) tilt_offset = tilt_offset + values[i * DIMENSIONS + axis];
            double pan_move = pan_offset * (size_deg_[0] * scale[i]);
            double tilt_move = tilt_offset * (size_deg_[1] * scale[i]);
            if (swap_[i]) std::swap(pan_move, tilt_move);
            pan_at[i] = home_pan[i] + pan_move;
            tilt_at[i] = home_tilt[i] + tilt_move;
        }
        return {pan, tilt};
    }

    void fill_displacement(const PatternClock& clock, double* out) const {
        if (clock.denominator <= 0) throw std::invalid_argument("denominator: above 0");
        const auto period = static_cast<std::int64_t>(period_);
        for (std::size_t i = 0; i < fixtures_; ++i) {
            double* value = out + i * DIMENSIONS;
            if (!placed_[i]) {
                value[0] = value[1] = value[2] = 0.0;
                continue;
            }
            const PatternRow row = pattern_row(clock, offsets_[i], period);
            const auto at = static_cast<std::size_t>(row.row) * DIMENSIONS;
            displacement_at(&table_[at], &steps_[at], row.remainder, clock.denominator, value);
            if (mirrored_[i]) value[0] = value[0] * -1.0;
        }
    }

    std::size_t period_;
    std::size_t fixtures_;
    std::vector<double> table_, steps_;
    std::vector<std::int64_t> offsets_;
    std::vector<bool> mirrored_, placed_, swap_;
    std::vector<std::size_t> pan_axes_, tilt_axes_;
    double size_deg_[AXES];
};

// Every light channel of a rig (dimmers, shutters, colour), in the order they are written.
class LightKernel {
public:
    LightKernel(const Array<std::intptr_t>& fixture, const Array<std::intptr_t>& kind, const Array<std::intptr_t>& part,
                const Array<double>& low, const Array<double>& high, const Array<std::int64_t>& full_scale,
                const Array<std::intptr_t>& component, const Array<bool>& white, const Array<bool>& dims,
                const Array<bool>& colours)
        : fixtures_(static_cast<std::size_t>(dims.size())),
          dims_(copied(dims, fixtures_, "dims")),
          colours_(copied(colours, fixtures_, "colours")) {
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
            if (fixture_at[k] < 0 || static_cast<std::size_t>(fixture_at[k]) >= fixtures_ || kind_at[k] < 0 ||
                kind_at[k] > 3 || part_at[k] < 0 || part_at[k] > 2 || component_at[k] < 0 || component_at[k] > 3) {
                throw std::invalid_argument("light channel " + std::to_string(k) + " out of range");
            }
            channels_.push_back({fixture_at[k], static_cast<LightKind>(kind_at[k]), static_cast<ChannelPart>(part_at[k]),
                                 low_at[k], high_at[k], full_at[k], component_at[k], white_at[k]});
        }
    }

    // The byte of every light channel for every fixture's intensity (percent), rgb (fixtures × 3)
    // and wheel slot value.
    py::array_t<std::int64_t> values(const Array<double>& intensity, const Array<double>& rgb,
                                     const Array<std::int64_t>& wheel) const {
        const double* intensity_at = checked(intensity, fixtures_, "intensity");
        const double* rgb_at = checked(rgb, 3 * fixtures_, "rgb");
        const std::int64_t* wheel_at = checked(wheel, fixtures_, "wheel");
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
            level_at[i] = dims_[i] ? shown_intensity(intensity_at[i]) : 1.0;
            for (std::size_t c = 0; c < 3; ++c) {
                colour_at[3 * i + c] = colours_[i] ? shown_component(rgb_at[3 * i + c]) : 1.0;
            }
        }
        return {level, colour};
    }

private:
    std::size_t fixtures_;
    std::vector<bool> dims_, colours_;
    std::vector<LightChannel> channels_;
};

// A frame's OSC values written into the rig's message buffer in place: per fixture the floats
// x, y, z, pan, tilt, size_scale at six word offsets and limited (0 or 1) at one. False, with
// nothing more written, when a finite value is too large for an OSC float.
bool write_osc_values(py::buffer buffer, const Array<std::intptr_t>& float_words, const Array<std::intptr_t>& int_words,
                      const Array<double>& displacement, const Array<double>& pan, const Array<double>& tilt,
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
        if (index < 0 || static_cast<std::size_t>(index) >= words) throw std::out_of_range("OSC word out of range");
        return bytes + 4 * index;
    };
    for (std::size_t i = 0; i < n; ++i) {
        const double values[6] = {xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2], pan_at[i], tilt_at[i], scale_at[i]};
        for (std::size_t k = 0; k < 6; ++k) {
            if (!put_osc_float(word(float_at[6 * i + k]), values[k])) return false;
        }
        put_osc_int(word(int_at[i]), limited_at[i] ? 1 : 0);
    }
    return true;
}

}  // namespace

PYBIND11_MODULE(_kinemorphs_show_kernel, module) {
    module.doc() = "The frame kernel of kinemorphs_show (private)";
    py::class_<RigKernel>(module, "RigKernel", py::module_local())
        .def(py::init<const Array<double>&, const Array<double>&, const Array<bool>&, const Array<double>&,
                      const Array<bool>&, const Array<double>&, const Array<double>&, const Array<double>&,
                      const Array<std::int64_t>&, const Array<bool>&>(),
             py::arg("home"), py::arg("speed_limit"), py::arg("cone"), py::arg("cone_radius"), py::arg("box"), py::arg("box_pan"),
             py::arg("box_tilt"), py::arg("travel"), py::arg("full_scale"), py::arg("invert"))
        .def("limit", &RigKernel::limit, py::arg("angles"))
        .def("steps_in", &RigKernel::steps_in, py::arg("seconds"))
        .def("settle", &RigKernel::settle, py::arg("target_pan"), py::arg("target_tilt"), py::arg("previous"),
             py::arg("caps"))
        .def("universes", &RigKernel::universes, py::arg("base"), py::arg("destinations"), py::arg("sources"),
             py::arg("angles"), py::arg("levels"), py::arg("light"));
    py::class_<CueKernel>(module, "CueKernel", py::module_local())
        .def(py::init<const Array<double>&, const Array<double>&, const Array<std::int64_t>&, const Array<bool>&,
                      const Array<bool>&, std::vector<int>, std::vector<int>, std::pair<double, double>,
                      const Array<bool>&>(),
             py::arg("table"), py::arg("steps"), py::arg("offsets"), py::arg("mirrored"), py::arg("placed"),
             py::arg("pan_axes"), py::arg("tilt_axes"), py::arg("size_deg"), py::arg("swap"))
        .def("displacement", &CueKernel::displacement)
        .def("look", &CueKernel::look)
        .def("angles", &CueKernel::angles);
    py::class_<LightKernel>(module, "LightKernel", py::module_local())
        .def(py::init<const Array<std::intptr_t>&, const Array<std::intptr_t>&, const Array<std::intptr_t>&,
                      const Array<double>&, const Array<double>&, const Array<std::int64_t>&,
                      const Array<std::intptr_t>&, const Array<bool>&, const Array<bool>&, const Array<bool>&>(),
             py::arg("fixture"), py::arg("kind"), py::arg("part"), py::arg("low"), py::arg("high"),
             py::arg("full_scale"), py::arg("component"), py::arg("white"), py::arg("dims"), py::arg("colours"))
        .def("values", &LightKernel::values)
        .def("shown", &LightKernel::shown);
    module.def("write_osc_values", &write_osc_values);
}
