// The show layer's frame kernel: the per-fixture arithmetic of every frame in
// one compiled call per step, on the engine's numpy arrays. A frame is a few
// thousand operations; done as dozens of numpy calls it costs far more in
// dispatch than in arithmetic, and after the frame thread's sleep each call's
// code has to be fetched again. A private module of kinemorphs_show, not part
// of kinemorphs.
#include <pybind11/pybind11.h>

#include "show_kernel/bindings.hpp"

PYBIND11_MODULE(_kinemorphs_show_kernel, module) {
    using namespace kinemorphs::show::bindings;
    module.doc() = "The frame kernel of kinemorphs_show (private)";
    bind_rig_kernel(module);
    bind_cue_kernel(module);
    bind_light_kernel(module);
    bind_osc_values(module);
}
