/*
 * Turns Python's requests about recorded accelerations into calls on the record library and hands
 * the results back as numpy arrays. Each computing function takes the same path: copy and check
 * the record, read the lists against it, compute with the GIL released, convert units, and move
 * the result vectors into arrays numpy owns. Failures come back from the library as a flag and a
 * message, and are raised as ValueError only once the GIL is held again. No state is kept between
 * calls.
 */
#include "python/record_functions.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/shortest_number.h"
#include "core/spectrum_plan.h"
#include "python/module_support.h"
#include "record/elastoplastic.h"
#include "record/record_periods.h"
#include "record/record_reader.h"
#include "record/response_spectrum.h"
#include "record/rotd.h"

namespace py = pybind11;

namespace quor {

namespace {

// Accelerations as numpy gives them: float64, C order. The package has
// converted anything else already, so forcecast copies nothing here.
using Accelerations = py::array_t<double, py::array::c_style | py::array::forcecast>;
using Values = std::optional<std::vector<double>>;

// The order here is the order in which a refusal lists the units; recognising a name is left to
// acceleration_unit_named.
constexpr AccelerationUnit kUnits[] = {AccelerationUnit::G, AccelerationUnit::MetresPerSecondSquared,
                                       AccelerationUnit::CentimetresPerSecondSquared,
                                       AccelerationUnit::InchesPerSecondSquared};

AccelerationUnit read_record_unit(const std::string& name) {
  AccelerationUnit unit = AccelerationUnit::G;
  if (acceleration_unit_named(name, unit)) return unit;
  std::string names;
  for (std::size_t i = 0; i < std::size(kUnits); ++i) {
    // Four units read as "A, B, C or D": nothing before index 0, a comma before 1 and 2, and " or
    // " before 3, the last.
    names += i == 0 ? "" : i + 1 == std::size(kUnits) ? " or " : ", ";
    names += acceleration_unit_name(kUnits[i]);
  }
  refuse("units must be " + names + ", not " + quoted(name));
}

// The record copied out of numpy's buffer, so that the computation runs
// without the GIL on values no other thread can change; every value
// finite and the step accepted, in the record library's words.
RecordedMotion record_of(const Accelerations& accels, const char* what, double step, AccelerationUnit unit) {
  // The dimension is checked first because shape(0) below is the length of the whole buffer only
  // for a 1-D array.
  if (accels.ndim() != 1) refuse(std::string(what) + " must be a 1-D array of accelerations");
  RecordedMotion motion;
  motion.step = step;
  motion.unit = unit;
  motion.acceleration.assign(accels.data(), accels.data() + accels.shape(0));
  // Stops at the first value that is NaN or infinite, and names its index in the caller's array.
  for (std::size_t i = 0; i < motion.acceleration.size(); ++i) {
    const double a = motion.acceleration[i];
    if (!std::isfinite(a)) refuse(std::string(what) + " at index " + std::to_string(i) + ": " + shortest(a) +
                                  " is not a finite number");
  }
  std::string error;
  // Empty lists limit this check to the record itself. It has to come before the periods are read,
  // since the default grid is derived from the record.
  if (!spectrum_request_accepted(motion, {}, {}, error)) refuse(error);
  return motion;
}

// A list of numbers read as the programs read the same option: each
// finite, none twice.
std::vector<double> read_list(const std::vector<double>& values, const char* what) {
  // An empty list is refused here by name, before it would become an empty text for the list
  // reader.
  if (values.empty()) refuse(std::string("no ") + what + " given");
  std::vector<double> read;
  std::string error;
  if (!read_value_list(list_text(values), what, read, error)) refuse(error);
  return read;
}

// The periods asked for, increasing from 0 as --periods reads them, or
// without them the record's default grid.
std::vector<double> read_periods(const RecordedMotion& motion, const Values& periods) {
  std::vector<double> read;
  std::string error;
  // None and an empty list differ: None takes the record's default grid, while an empty list is
  // refused below.
  if (!periods) {
    if (!default_record_periods(motion, read, error)) refuse(error);
    return read;
  }
  if (periods->empty()) refuse("no period given");
  if (!read_period_list(list_text(*periods), read, error)) refuse(error);
  return read;
}

// The periods and dampings of a request, every one checked against the
// record before anything is computed.
struct Request {
  std::vector<double> periods, dampings;
};

Request read_request(const RecordedMotion& motion, const Values& periods, const std::vector<double>& dampings) {
  // Braced initialisers run from left to right, so with both lists bad the periods' refusal is the
  // one raised. The order must match that of the members of Request.
  Request request{read_periods(motion, periods), read_list(dampings, "damping ratio")};
  std::string error;
  // Each list has been read on its own by now; this checks both together against the record.
  if (!spectrum_request_accepted(motion, request.periods, request.dampings, error)) refuse(error);
  return request;
}

// The record's unit in g, and in metres for a displacement of unit x s^2.
double g_per_unit(AccelerationUnit unit) {
  return metres_per_second_squared(unit) / metres_per_second_squared(AccelerationUnit::G);
}

// Values of the record's unit in g, in place; a record in g unchanged, so
// that its values are the library's own bits.
void in_g(std::vector<double>& values, AccelerationUnit unit) {
  if (unit == AccelerationUnit::G) return;
  const double factor = g_per_unit(unit);
  std::transform(values.begin(), values.end(), values.begin(), [factor](double value) { return value * factor; });
}

// Signed, as pybind11's shapes are; an unconverted size_t in a braced shape would be a narrowing
// error.
py::ssize_t size_of(const std::vector<double>& values) { return static_cast<py::ssize_t>(values.size()); }

py::tuple read_at2(const std::string& path) {
  RecordedMotion motion;
  std::string error;
  bool read = false;
  {
    // Only C++ values are touched in this block; making the array and the tuple needs the GIL, so
    // both wait until it ends.
    py::gil_scoped_release released;
    read = read_record_file(path, RecordFormat{}, motion, error);
  }
  if (!read) refuse(error);
  const double step = motion.step;
  return py::make_tuple(owned_vector(std::move(motion.acceleration)), step);
}

py::array_t<double> record_periods(const Accelerations& accels, double step) {
  // No unit is asked for, so the values are taken as g, and the empty optional selects the default
  // grid.
  return owned_vector(read_periods(record_of(accels, "accels", step, AccelerationUnit::G), std::nullopt));
}

py::array_t<double> record_spectra(const Accelerations& accels, double step, const Values& periods,
                                   const std::vector<double>& dampings, const std::string& units) {
  const RecordedMotion motion = record_of(accels, "accels", step, read_record_unit(units));
  const Request request = read_request(motion, periods, dampings);
  ResponseSpectrum spectrum;
  std::string error;
  bool computed = false;
  {
    py::gil_scoped_release released;
    computed = response_spectrum(motion, request.periods, request.dampings, spectrum, error);
    // Runs before the result is checked, which does no harm: after a failure the values are
    // dropped by the refusal below.
    in_g(spectrum.pseudo_acceleration, motion.unit);
  }
  if (!computed) refuse(error);
  // Periods vary fastest. With 2 dampings and 3 periods the strides are 24 and 8 bytes, so element
  // [1][2] is value 5 of the vector.
  return owned_array(std::move(spectrum.pseudo_acceleration), {size_of(request.dampings), size_of(request.periods)});
}

py::array_t<double> rotd_spectra(const Accelerations& first, const Accelerations& second, double step,
                                 const Values& periods, const std::vector<double>& dampings,
                                 const std::vector<double>& percentiles, const std::string& units) {
  const AccelerationUnit unit = read_record_unit(units);
  const RecordedMotion one = record_of(first, "a1", step, unit);
  const RecordedMotion two = record_of(second, "a2", step, unit);
  // Default periods come from the first record alone; the second has passed only its own checks in
  // record_of, and the two meet in rotd_spectrum.
  const Request request = read_request(one, periods, dampings);
  const std::vector<double> read_percentiles = read_list(percentiles, "percentile");
  RotDSpectrum spectrum;
  std::string error;
  bool computed = false;
  {
    py::gil_scoped_release released;
    computed = rotd_spectrum(one, two, request.periods, request.dampings, read_percentiles, spectrum, error);
    in_g(spectrum.pseudo_acceleration, unit);
  }
  if (!computed) refuse(error);
  return owned_array(std::move(spectrum.pseudo_acceleration),
                     {size_of(request.dampings), size_of(request.periods), size_of(read_percentiles)});
}

// The constant-ductility points as arrays of dampings x periods x
// ductilities: the reduction factor Ry, the yield strength as a
// pseudo-acceleration in g, the yield and peak displacements in metres,
// the ductility reached and whether it was.
py::dict ductility_arrays(const ConstantDuctilitySpectrum& spectrum, AccelerationUnit unit) {
  // Points are laid out with ductility fastest, then period, then damping. For 2 dampings, 3
  // periods and 4 ductilities there are 24, and [1][2][3] is point (1 x 3 + 2) x 4 + 3 = 23.
  const std::size_t count = spectrum.points.size();
  const std::vector<py::ssize_t> shape{size_of(spectrum.dampings), size_of(spectrum.periods),
                                       size_of(spectrum.ductilities)};
  std::vector<double> reduction(count), yield_psa(count), yield_displacement(count), peak(count), ductility(count);
  // Allocated by numpy rather than moved from a vector, because std::vector<bool> packs its bits
  // and has no array of bool to hand over.
  py::array_t<bool> reached_array(shape);
  bool* const reached = reached_array.mutable_data();
  // Displacements are in the record's unit times s², so this factor alone gives metres: 12 from a
  // record in cm/s² becomes 12 x 0.01 = 0.12 m.
  const double metres = metres_per_second_squared(unit);
  for (std::size_t i = 0; i < count; ++i) {
    const DuctilityPoint& p = spectrum.points[i];
    reduction[i] = p.reduction;
    yield_psa[i] = p.yield_acceleration;
    yield_displacement[i] = p.yield_displacement * metres;
    peak[i] = p.peak_displacement * metres;
    ductility[i] = p.ductility;
    reached[i] = p.reached;
  }
  // Strengths were copied in the record's unit and are converted together here, before the vector
  // is moved away.
  in_g(yield_psa, unit);
  py::dict result;
  result["reduction"] = owned_array(std::move(reduction), shape);
  result["yield_psa_g"] = owned_array(std::move(yield_psa), shape);
  result["yield_displacement_m"] = owned_array(std::move(yield_displacement), shape);
  result["peak_deformation_m"] = owned_array(std::move(peak), shape);
  result["ductility_reached"] = owned_array(std::move(ductility), shape);
  result["reached"] = reached_array;
  return result;
}

py::dict ductility_spectra(const Accelerations& accels, double step, const std::vector<double>& ductilities,
                           const Values& periods, const std::vector<double>& dampings, const std::string& units) {
  const RecordedMotion motion = record_of(accels, "accels", step, read_record_unit(units));
  const Request request = read_request(motion, periods, dampings);
  const std::vector<double> read_ductilities = read_list(ductilities, "ductility");
  ConstantDuctilitySpectrum spectrum;
  std::string error;
  bool computed = false;
  {
    py::gil_scoped_release released;
    computed = constant_ductility_spectrum(motion, request.periods, request.dampings, read_ductilities, spectrum,
                                           error);
  }
  if (!computed) refuse(error);
  // Called with the GIL held, unlike the unit conversions of the other spectra, because it creates
  // Python objects as it converts.
  py::dict result = ductility_arrays(spectrum, motion.unit);
  // Copied because request is const and owned_vector takes over its argument. It tells the caller
  // which grid was used when no periods were given.
  result["periods"] = owned_vector(std::vector<double>(request.periods));
  return result;
}

}  // namespace

// The argument names are what Python callers may pass by keyword, and none has a default, so
// periods must be given even when it is None.
void add_record_functions(py::module_& module) {
  module.def("read_at2", &read_at2, py::arg("path"),
             "The accelerations in g and the time step of a PEER NGA .AT2 file; ValueError naming the file and line.");
  module.def("record_periods", &record_periods, py::arg("accels"), py::arg("time_step"),
             "The periods record_spectra takes when none are given: quor's grid up to the record's duration.");
  module.def("record_spectra", &record_spectra, py::arg("accels"), py::arg("time_step"), py::arg("periods"),
             py::arg("dampings"), py::arg("units"),
             "Pseudo-accelerations in g, dampings x periods, exact for the record linear between samples.");
  module.def("rotd_spectra", &rotd_spectra, py::arg("a1"), py::arg("a2"), py::arg("time_step"), py::arg("periods"),
             py::arg("dampings"), py::arg("percentiles"), py::arg("units"),
             "RotD pseudo-accelerations in g, dampings x periods x percentiles.");
  module.def("ductility_spectra", &ductility_spectra, py::arg("accels"), py::arg("time_step"),
             py::arg("ductilities"), py::arg("periods"), py::arg("dampings"), py::arg("units"),
             "Constant-ductility spectra as arrays of dampings x periods x ductilities.");
}

}  // namespace quor
