/*
 * Keeps per-fixture motion limits and DMX scaling for a rig and runs each frame's pan and tilt
 * stage. The constructor regroups the numpy columns into one FixtureLimits record per fixture.
 * limit and settle pass aims through limit_fixture, and settle also steps each axis from the
 * previously sent angle by a cap from Caps. universes lays the settled angles, cue levels and
 * light bytes out as one flat list and copies the chosen entries into DMX slots over a base frame.
 * Angles travel as AXES rows of fixture-count values, with the pan row first.
 */
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "show_kernel/arrays.hpp"
#include "show_kernel/bindings.hpp"
#include "show_kernel/rig_stage.hpp"

namespace kinemorphs::show {

namespace {

// Slots in one DMX universe; universes returns one row of this many per universe.
constexpr std::size_t DMX_SLOTS = 512;

// Every fixture's limits, travel and DMX scale, copied once per rig.
class RigKernel {
public:
    RigKernel(const Array<double>& home, const Array<double>& speed_limit, const Array<bool>& cone,
              const Array<double>& cone_radius, const Array<bool>& box,
              const Array<double>& box_pan, const Array<double>& box_tilt,
              const Array<double>& travel, const Array<std::int64_t>& full_scale,
              const Array<bool>& invert)
        : fixtures_(static_cast<std::size_t>(cone.size())),
          speed_limit_(copied(speed_limit, fixtures_, "speed_limit")) {
        // The fixture count comes from cone, and every other column is checked against it.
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
            // box_pan and box_tilt hold a low, high pair per fixture at indices 2i and 2i+1, while
            // home, travel, full_scale and invert hold one row per axis, read at axis × n + i.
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
        // angles holds AXES rows of fixture-count values, so tilt starts fixtures_ values after
        // pan.
        const double* in = checked(angles, AXES * fixtures_, "angles");
        return limited(in, in + fixtures_);
    }

    // Per fixture the most degrees it may move in seconds: its speed limit (degrees a second) times
    // seconds.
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
                                                              const py::object& previous,
                                                              const py::object& caps) const {
        const std::size_t n = fixtures_;
        const double* pan = checked(target_pan, n, "target_pan");
        const double* tilt = checked(target_tilt, n, "target_tilt");
        // Without previous angles nothing is slewed, and the target is only limited.
        if (previous.is_none()) return limited(pan, tilt);
        py::array_t<double> out({AXES, n});
        py::array_t<bool> held(static_cast<py::ssize_t>(n));
        double* to = out.mutable_data();
        bool* flags = held.mutable_data();
        // previous is converted here to a C-contiguous double array (copied if needed) and must
        // hold AXES × fixtures values in the axis-row layout.
        const auto sent_array = previous.cast<Array<double>>();
        const double* sent = checked(sent_array, AXES * n, "previous");
        // Caps keeps its own array reference, so the pointer it reads stays valid through the
        // loop.
        const Caps step_caps(caps, n);
        for (std::size_t i = 0; i < n; ++i) {
            const LimitedAngles limited = limit_fixture(i, pan[i], tilt[i]);
            double slewed[AXES];
            bool held_back = false;
            for (std::size_t axis = 0; axis < AXES; ++axis) {
                slewed[axis] =
                    step_towards(sent[axis * n + i], limited.angle[axis], step_caps.at(axis, i));
                // An axis counts as held back when slewing left it anywhere but the limited
                // target.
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
    py::array_t<std::uint8_t> universes(const Array<std::uint8_t>& base,
                                        const Array<std::intptr_t>& destinations,
                                        const Array<std::intptr_t>& sources,
                                        const Array<double>& angles, const Array<double>& levels,
                                        const Array<std::int64_t>& light) const {
        const std::size_t n = fixtures_;
        const std::size_t slots = static_cast<std::size_t>(base.size());
        const double* angle = checked(angles, AXES * n, "angles");
        // The sizes of levels and light are taken as given, and they fix where their blocks sit in
        // laid_out.
        const std::size_t level_count = static_cast<std::size_t>(levels.size());
        const std::size_t light_count = static_cast<std::size_t>(light.size());
        // Layout of laid_out: coarse bytes at axis × n + i, fine bytes at (AXES + axis) × n + i,
        // then the cue levels from 4n, then the light bytes. sources index into this list.
        std::vector<std::int64_t> laid_out(4 * n + level_count + light_count);
        for (std::size_t axis = 0; axis < AXES; ++axis) {
            for (std::size_t i = 0; i < n; ++i) {
                const FixtureLimits& fixture = limits_[i];
                const std::int64_t value =
                    dmx_value(angle[axis * n + i], fixture.travel[axis], fixture.full_scale[axis],
                              fixture.invert[axis]);
                // An axis with more than 8 bits sends its high byte as coarse, while one with 8
                // bits or fewer puts its whole value in the coarse slot. Either way the fine slot
                // gets the low byte: 0x1234 gives coarse 0x12 and fine 0x34, and 200 on an 8-bit
                // axis gives 200 in both.
                const bool fine = fixture.full_scale[axis] > 0xFF;
                laid_out[axis * n + i] = fine ? value >> 8 : value;
                laid_out[(AXES + axis) * n + i] = value & 0xFF;
            }
        }
        const double* level = levels.data();
        for (std::size_t k = 0; k < level_count; ++k) laid_out[4 * n + k] = level_byte(level[k]);
        const std::int64_t* light_byte = light.data();
        for (std::size_t k = 0; k < light_count; ++k)
            laid_out[4 * n + level_count + k] = light_byte[k];

        const std::size_t count = static_cast<std::size_t>(destinations.size());
        const std::intptr_t* to = destinations.data();
        const std::intptr_t* from = checked(sources, count, "sources");
        // base is read as universes laid end to end, and the result has one row of DMX_SLOTS per
        // universe.
        py::array_t<std::uint8_t> out({slots / DMX_SLOTS, DMX_SLOTS});
        std::uint8_t* flat = out.mutable_data();
        // Slots that no destination names keep their base value.
        std::copy_n(base.data(), slots, flat);
        for (std::size_t k = 0; k < count; ++k) {
            // A negative destination or source converts to a huge size_t, so it fails the range
            // check below like any index past the end.
            const auto slot = static_cast<std::size_t>(to[k]);
            const auto source = static_cast<std::size_t>(from[k]);
            if (slot >= slots || source >= laid_out.size())
                throw std::out_of_range("DMX plan out of range");
            // A later entry for the same slot overwrites an earlier one, and the cast keeps only
            // the value's low eight bits.
            flat[slot] = static_cast<std::uint8_t>(laid_out[source]);
        }
        return out;
    }

    std::size_t fixtures() const { return fixtures_; }

private:
    // A step cap per axis and fixture from one number, one per fixture, or one per axis and
    // fixture.
    class Caps {
    public:
        // A Python float or int is one cap for every axis and fixture; a Python bool passes the
        // int check too. Anything else is cast to a double array holding either fixtures values
        // (one per fixture, shared by both axes) or AXES × fixtures values (axis rows).
        Caps(const py::object& caps, std::size_t n) : fixtures_(n) {
            if (py::isinstance<py::float_>(caps) || py::isinstance<py::int_>(caps)) {
                single_ = caps.cast<double>();
                return;
            }
            array_ = caps.cast<Array<double>>();
            const auto size = static_cast<std::size_t>(array_.size());
            if (size != n && size != AXES * n) {
                throw std::invalid_argument("caps: expected one number, " + std::to_string(n) +
                                            " or " + std::to_string(AXES * n) + " values");
            }
            per_axis_ = size == AXES * n;
            // array_ is kept as a member so that values_ points into an array this object still
            // holds.
            values_ = array_.data();
        }
        double at(std::size_t axis, std::size_t fixture) const {
            // values_ stays null only for a single number, and that null marks the single-number
            // mode.
            if (values_ == nullptr) return single_;
            // Per-axis caps use the angles' axis-row layout: the tilt cap of fixture 3 in a rig of
            // 10 is values_[13].
            return values_[per_axis_ ? axis * fixtures_ + fixture : fixture];
        }

    private:
        std::size_t fixtures_;
        double single_ = 0.0;
        Array<double> array_;
        const double* values_ = nullptr;
        bool per_axis_ = false;
    };

    // Every fixture's pan and tilt limited (2 × fixtures), and whether that changed each.
    std::tuple<py::array_t<double>, py::array_t<bool>> limited(const double* pan,
                                                               const double* tilt) const {
        const std::size_t n = fixtures_;
        py::array_t<double> out({AXES, n});
        py::array_t<bool> changed(static_cast<py::ssize_t>(n));
        double* to = out.mutable_data();
        bool* flags = changed.mutable_data();
        for (std::size_t i = 0; i < n; ++i) {
            const LimitedAngles fixture = limit_fixture(i, pan[i], tilt[i]);
            to[i] = fixture.angle[0];
            to[n + i] = fixture.angle[1];
            flags[i] = fixture.changed;
        }
        return {out, changed};
    }

    LimitedAngles limit_fixture(std::size_t i, double pan, double tilt) const {
        // Qualified to reach the free function limit, which the member named limit would otherwise
        // hide.
        return kinemorphs::show::limit(limits_[i], pan, tilt);
    }

    // Declared before speed_limit_, whose initializer reads it.
    std::size_t fixtures_;
    std::vector<double> speed_limit_;
    std::vector<FixtureLimits> limits_;
};

}  // namespace

void bindings::bind_rig_kernel(py::module_& module) {
    py::class_<RigKernel>(module, "RigKernel", py::module_local())
        .def(py::init<const Array<double>&, const Array<double>&, const Array<bool>&,
                      const Array<double>&, const Array<bool>&, const Array<double>&,
                      const Array<double>&, const Array<double>&, const Array<std::int64_t>&,
                      const Array<bool>&>(),
             py::arg("home"), py::arg("speed_limit"), py::arg("cone"), py::arg("cone_radius"),
             py::arg("box"), py::arg("box_pan"), py::arg("box_tilt"), py::arg("travel"),
             py::arg("full_scale"), py::arg("invert"))
        .def("limit", &RigKernel::limit, py::arg("angles"))
        .def("steps_in", &RigKernel::steps_in, py::arg("seconds"))
        .def("settle", &RigKernel::settle, py::arg("target_pan"), py::arg("target_tilt"),
             py::arg("previous"), py::arg("caps"))
        .def("universes", &RigKernel::universes, py::arg("base"), py::arg("destinations"),
             py::arg("sources"), py::arg("angles"), py::arg("levels"), py::arg("light"));
}

}  // namespace kinemorphs::show
