// Reading the engine's numpy arrays: C-contiguous, of the element type asked for (converted when
// not), and of the size the caller expects, or a ValueError rather than a read past their end.
#pragma once

#include <pybind11/numpy.h>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace kinemorphs::show {

namespace py = pybind11;

template <typename T>
using Array = py::array_t<T, py::array::c_style | py::array::forcecast>;

constexpr std::size_t DMX_SLOTS = 512;

template <typename T>
inline const T* checked(const Array<T>& array, std::size_t size, const char* what) {
    if (static_cast<std::size_t>(array.size()) != size) {
        throw std::invalid_argument(std::string(what) + ": expected " + std::to_string(size) +
                                    " values, got " + std::to_string(array.size()));
    }
    return array.data();
}

template <typename T>
inline std::vector<T> copied(const Array<T>& array, std::size_t size, const char* what) {
    const T* values = checked(array, size, what);
    return std::vector<T>(values, values + size);
}

}  // namespace kinemorphs::show
