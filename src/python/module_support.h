// What every function of quor._quor shares: refusals as ValueError, the
// text of a list for the core's list readers, and results handed to numpy
// without a copy.
#ifndef QUOR_PYTHON_MODULE_SUPPORT_H_
#define QUOR_PYTHON_MODULE_SUPPORT_H_

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/printable.h"
#include "core/shortest_number.h"

namespace quor {

// Bad input: a ValueError with the core's message.
[[noreturn]] inline void refuse(const std::string& message) { throw pybind11::value_error(message); }

inline std::string quoted(const std::string& text) { return "\"" + printable(text) + "\""; }

// The numbers as the text of a list option, each in its shortest form
// (which reads back as the same double), so that the core's list readers
// refuse them with the programs' words.
inline std::string list_text(const std::vector<double>& values) {
  std::string text;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) text += ',';
    append_shortest(text, values[i]);
  }
  return text;
}

// A vector handed to numpy as a C-ordered array of `shape` (whose product
// is its size), freed with the array.
template <typename T>
pybind11::array_t<T> owned_array(std::vector<T>&& values, const std::vector<pybind11::ssize_t>& shape) {
  auto held = std::make_unique<std::vector<T>>(std::move(values));
  T* const data = held->data();
  pybind11::capsule owner(held.get(), [](void* p) { delete static_cast<std::vector<T>*>(p); });
  (void)held.release();  // the capsule owns it now
  std::vector<pybind11::ssize_t> strides(shape.size(), static_cast<pybind11::ssize_t>(sizeof(T)));
  for (std::size_t i = shape.size(); i-- > 1;) strides[i - 1] = strides[i] * shape[i];
  return pybind11::array_t<T>(shape, strides, data, owner);
}

// A vector as a 1-D array.
template <typename T>
pybind11::array_t<T> owned_vector(std::vector<T>&& values) {
  const auto size = static_cast<pybind11::ssize_t>(values.size());
  return owned_array(std::move(values), {size});
}

}  // namespace quor

#endif  // QUOR_PYTHON_MODULE_SUPPORT_H_
