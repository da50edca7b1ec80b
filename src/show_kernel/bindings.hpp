// The frame kernel's parts, each registered on the module by its own function.
#pragma once

#include <pybind11/pybind11.h>

namespace kinemorphs::show::bindings {

void bind_rig_kernel(pybind11::module_& module);
void bind_cue_kernel(pybind11::module_& module);
void bind_light_kernel(pybind11::module_& module);
void bind_osc_values(pybind11::module_& module);

}  // namespace kinemorphs::show::bindings
