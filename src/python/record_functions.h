// The record library's spectra in quor._quor: reading an AT2 file, the
// elastic, RotD and constant-ductility spectra of accelerations given as
// numpy arrays. The Python package (python/quor/__init__.py) checks the
// arguments' types and shapes; these read the lists with the core's list
// readers and check the record with the library's own checks, so that bad
// input is refused in the programs' words.
#ifndef QUOR_PYTHON_RECORD_FUNCTIONS_H_
#define QUOR_PYTHON_RECORD_FUNCTIONS_H_

#include <pybind11/pybind11.h>

namespace quor {

void add_record_functions(pybind11::module_& module);

}  // namespace quor

#endif  // QUOR_PYTHON_RECORD_FUNCTIONS_H_
