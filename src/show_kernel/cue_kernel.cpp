#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <vector>

#include "show_kernel/arrays.hpp"
#include "show_kernel/bindings.hpp"
#include "show_kernel/cue_look.hpp"
#include "show_kernel/rig_stage.hpp"

namespace kinemorphs::show {

namespace {

// One cue over the rig: one period of its pattern (rows of x, y, z), each row's step to the next,
// and per fixture the layout offset, mirroring and placement; and how x, y and z drive pan and
// tilt.
class CueKernel {
public:
    CueKernel(const Array<double>& table, const Array<double>& steps,
              const Array<std::int64_t>& offsets, const Array<bool>& mirrored,
              const Array<bool>& placed, std::vector<int> pan_axes, std::vector<int> tilt_axes,
              std::pair<double, double> size_deg, const Array<bool>& swap)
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
        fill_displacement({whole_pips_in_period, remainder, per_offset, denominator},
                          out.mutable_data());
        return out;
    }

    // The displacement and the pan and tilt it asks for (see angles).
    std::tuple<py::array_t<double>, py::array_t<double>, py::array_t<double>> look(
        std::int64_t whole_pips_in_period, std::int64_t remainder, std::int64_t per_offset,
        std::int64_t denominator, const Array<double>& size_scale, const Array<double>& base_pan,
        const Array<double>& base_tilt) const {
        py::array_t<double> displacement({fixtures_, static_cast<std::size_t>(DIMENSIONS)});
        fill_displacement({whole_pips_in_period, remainder, per_offset, denominator},
                          displacement.mutable_data());
        auto [pan, tilt] = angles_of(displacement.data(), size_scale, base_pan, base_tilt);
        return {displacement, pan, tilt};
    }

    // The pan and tilt a displacement (fixtures × 3) asks for: each fixture in the cue its base
    // plus the displacement on the axes that drive pan (tilt) times size_deg × its size scale, pan
    // and tilt exchanged for swapped fixtures; the base for those the cue leaves out.
    std::tuple<py::array_t<double>, py::array_t<double>> angles(
        const Array<double>& displacement, const Array<double>& size_scale,
        const Array<double>& base_pan, const Array<double>& base_tilt) const {
        return angles_of(checked(displacement, fixtures_ * DIMENSIONS, "displacement"), size_scale,
                         base_pan, base_tilt);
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

    std::tuple<py::array_t<double>, py::array_t<double>> angles_of(
        const double* values, const Array<double>& size_scale, const Array<double>& base_pan,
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
            for (const std::size_t axis : pan_axes_)
                pan_offset = pan_offset + values[i * DIMENSIONS + axis];
            for (const std::size_t axis : tilt_axes_)
                tilt_offset = tilt_offset + values[i * DIMENSIONS + axis];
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

}  // namespace

void bindings::bind_cue_kernel(py::module_& module) {
    py::class_<CueKernel>(module, "CueKernel", py::module_local())
        .def(py::init<const Array<double>&, const Array<double>&, const Array<std::int64_t>&,
                      const Array<bool>&, const Array<bool>&, std::vector<int>, std::vector<int>,
                      std::pair<double, double>, const Array<bool>&>(),
             py::arg("table"), py::arg("steps"), py::arg("offsets"), py::arg("mirrored"),
             py::arg("placed"), py::arg("pan_axes"), py::arg("tilt_axes"), py::arg("size_deg"),
             py::arg("swap"))
        .def("displacement", &CueKernel::displacement)
        .def("look", &CueKernel::look)
        .def("angles", &CueKernel::angles);
}

}  // namespace kinemorphs::show
