// quor._quor: the core's design spectra for Python. The Python package
// (python/quor/__init__.py) checks the types and shapes of the arguments;
// this module reads the lists and the units as quor-spectrum reads its
// options, checks the sites and the whole plan with the core, and computes
// every spectrum into arrays that numpy takes over without a copy. The
// computation runs with the GIL released, on inputs copied out of Python
// objects first.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/csv_fields.h"
#include "core/csv_format.h"
#include "core/input_errors.h"
#include "core/printable.h"
#include "core/shortest_number.h"
#include "core/sites_file.h"
#include "core/spectrum.h"
#include "core/spectrum_formats.h"
#include "core/spectrum_plan.h"
#include "core/spectrum_values.h"
#include "python/module_support.h"
#include "python/record_functions.h"

namespace py = pybind11;

namespace quor {

namespace {

constexpr const char* kEnglish = "english";
constexpr const char* kMetric = "metric";
constexpr const char* kCsv = "csv";

// The sites as the caller gave them, copied out of the Python objects.
struct SitesInput {
  std::vector<double> acceleration, velocity, displacement;
  std::vector<std::string> names;  // empty: the sites have no names
  bool one_site = false;           // scalars: one site of no place, as -a, -v and -d give
};

// Storage of an array that numpy takes over and frees with free():
// uninitialised, since every element is written before numpy sees it, and
// a large one in huge pages where the system has them, as numpy does for
// its own large arrays, since touching fresh pages is much of the time.
constexpr std::size_t kHugePage = std::size_t{2} << 20;

struct FreeStorage {
  void operator()(double* p) const { std::free(p); }
};
using Storage = std::unique_ptr<double, FreeStorage>;

Storage new_storage(std::size_t count) {
  const std::size_t bytes = std::max<std::size_t>(count, 1) * sizeof(double);
  if (bytes < 2 * kHugePage) return Storage(static_cast<double*>(std::malloc(bytes)));
  const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  void* const p = std::aligned_alloc(kHugePage, rounded);
#ifdef MADV_HUGEPAGE
  if (p != nullptr) (void)madvise(p, rounded, MADV_HUGEPAGE);
#endif
  return Storage(static_cast<double*>(p));
}

// The quantities of the csv's columns of one curve, each with the
// expression the csv writer uses (core/csv_format.cpp), so that the values
// are its own to the bit. The keys follow the curve's name: "median_psv".
// The pseudo-velocities and reduction factors are computed with the
// spectra; the others are derived from the pseudo-velocities when Python
// first asks for them (derive_quantity), since most callers read a few and
// each costs as much as computing the curve did.
enum class Quantity { PseudoVelocity, PseudoAcceleration, PseudoAccelerationInG, Deformation, Reduction, PeakDeformation };

bool computed_with_spectra(Quantity quantity) {
  return quantity == Quantity::PseudoVelocity || quantity == Quantity::Reduction;
}

// The arrays of one run, each spectra × periods, owned until numpy takes
// them; a derived quantity's has no values yet, only the key of the
// pseudo-velocities it comes from.
struct Block {
  std::string key;  // the column's curve and quantity: "median_psv", "sigma_um"
  Storage values;
  Quantity quantity = Quantity::PseudoVelocity;
  std::string source;  // a derived quantity's pseudo-velocity key: "median_psv_y"
};

struct Computed {
  std::size_t spectra = 0;
  std::vector<double> periods;
  std::vector<std::size_t> site_of;  // each spectrum's site, by index
  std::vector<double> damping, ductility;
  // Each spectrum's ground acceleration in the run's length per sec², its
  // pseudo-acceleration at period 0.
  std::vector<double> ground_acceleration;
  std::vector<Block> blocks;  // in the order of the csv's columns
};

// One site at a time for the plan's check, so that each message is given
// the place of its site in the caller's arrays.
class OneSite : public SiteSource {
 public:
  explicit OneSite(const SiteLine& site) : site_(site) {}
  bool next(SiteLine& site) override {
    if (given_) return false;
    site = site_;
    given_ = true;
    return true;
  }
  void rewind() override { given_ = false; }

 private:
  const SiteLine& site_;
  bool given_ = false;
};

UnitSystem read_units(const std::string& units) {
  if (units == kEnglish) return UnitSystem::English;
  if (units == kMetric) return UnitSystem::Metric;
  refuse(std::string("units must be ") + kEnglish + " or " + kMetric + ", not " + quoted(units));
}

Construction read_construction(const std::string& name) {
  Construction construction = Construction::NewmarkHall;
  if (construction_named(name, construction)) return construction;
  refuse(std::string("construction must be ") + construction_name(Construction::NewmarkHall) + " or " +
         construction_name(Construction::VelocityFactor) + ", not " + quoted(name));
}

// "site A: ", "site at index 3: ", or nothing for one site of no place.
std::string site_place(const SitesInput& in, std::size_t index) {
  if (in.one_site && in.names.empty()) return "";
  if (!in.names.empty()) return "site " + in.names[index] + ": ";
  return "site at index " + std::to_string(index) + ": ";
}

// Names fit to be file names and unique ignoring letter case, as in a
// sites file.
void check_names(const SitesInput& in, InputErrors& errors) {
  std::unordered_map<std::string, std::size_t> first;
  for (std::size_t i = 0; i < in.names.size(); ++i) {
    const std::string& name = in.names[i];
    const std::string refusal = site_name_refusal(name);
    if (!refusal.empty()) {
      add_input_error(errors, "site at index " + std::to_string(i) + ": " + refusal);
      continue;
    }
    std::string lower = site_file_name(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    const auto found = first.emplace(std::move(lower), i);
    if (found.second) continue;
    add_input_error(errors, "site at index " + std::to_string(i) + ": " +
                                repeated_site_refusal(name, in.names[found.first->second],
                                                      "at index " + std::to_string(found.first->second)));
  }
}

// A site whose peak values are all finite, or false with each one that is
// not named in `errors`, in the words of a sites file.
bool read_site(const SitesInput& in, std::size_t index, SiteLine& site, InputErrors& errors) {
  site.request = SpectrumRequest{};
  site.line = index;
  if (!in.names.empty()) site.request.site = in.names[index];
  const std::pair<const char*, double> values[] = {{"acceleration", in.acceleration[index]},
                                                   {"velocity", in.velocity[index]},
                                                   {"displacement", in.displacement[index]}};
  bool good = true;
  for (const auto& value : values) {
    if (std::isfinite(value.second)) continue;
    std::vector<double> unused;
    std::string error;
    (void)read_list_item(shortest(value.second), value.first, unused, error);
    add_input_error(errors, site_place(in, index) + error);
    good = false;
  }
  site.request.acceleration = in.acceleration[index];
  site.request.velocity = in.velocity[index];
  site.request.displacement = in.displacement[index];
  return good;
}

// The plan of every site, checked as quor-spectrum checks it, in its
// order: the sites' names and values, then the damping ratios once for
// the whole input, then, when the ratios suit the construction, each
// site's spectra. The sites whose values are finite are kept for the
// computation.
void check_sites(const SitesInput& in, const PlanSettings& settings, std::vector<SiteLine>& sites,
                 InputErrors& errors) {
  check_names(in, errors);
  sites.reserve(in.acceleration.size());
  SiteLine site;
  for (std::size_t i = 0; i < in.acceleration.size(); ++i) {
    if (read_site(in, i, site, errors)) sites.push_back(site);
  }
  SitesInMemory no_site({});
  const std::size_t before = errors.count;
  check_plan(no_site, settings, errors);
  if (errors.count != before) return;
  for (const SiteLine& each : sites) {
    OneSite source(each);
    InputErrors own;
    check_plan(source, settings, own);
    for (const std::string& message : own.shown) add_input_error(errors, site_place(in, each.line) + message);
    errors.count += own.count - own.shown.size();
  }
}

std::string error_text(const InputErrors& errors) {
  std::string text;
  for (const std::string& line : input_error_lines(errors)) text += (text.empty() ? "" : "\n") + line;
  return text;
}

// The csv's column names, from the core's writer: the header it writes
// for a table of no spectrum.
std::vector<std::string> csv_columns(UnitSystem units, bool inelastic) {
  FormatSettings settings;
  settings.units = units;
  settings.inelastic = inelastic;
  const std::string header = formatted_spectra(*find_spectrum_format(kCsv), settings, {});
  std::vector<std::string> columns;
  std::string error;
  (void)split_csv_fields(header.substr(0, header.find('\n')), CsvBlanks::Kept, columns, error);
  return columns;
}

Storage checked_storage(std::size_t size) {
  Storage values = new_storage(size);
  if (!values) throw std::bad_alloc();
  return values;
}

struct QuantityKey {
  const char* suffix;
  Quantity quantity;
};
// Metric runs give the pseudo-acceleration in m/sec² and in g, as the csv does.
constexpr QuantityKey kEnglishElastic[] = {
    {"_psv", Quantity::PseudoVelocity}, {"_psa", Quantity::PseudoAcceleration}, {"_sd", Quantity::Deformation}};
constexpr QuantityKey kMetricElastic[] = {{"_psv", Quantity::PseudoVelocity},
                                          {"_psa", Quantity::PseudoAcceleration},
                                          {"_psa_g", Quantity::PseudoAccelerationInG},
                                          {"_sd", Quantity::Deformation}};
constexpr QuantityKey kEnglishYield[] = {{"_ry", Quantity::Reduction},
                                         {"_psv_y", Quantity::PseudoVelocity},
                                         {"_psa_y", Quantity::PseudoAcceleration},
                                         {"_sd_y", Quantity::Deformation},
                                         {"_um", Quantity::PeakDeformation}};
constexpr QuantityKey kMetricYield[] = {{"_ry", Quantity::Reduction},
                                        {"_psv_y", Quantity::PseudoVelocity},
                                        {"_psa_y", Quantity::PseudoAcceleration},
                                        {"_psa_y_g", Quantity::PseudoAccelerationInG},
                                        {"_sd_y", Quantity::Deformation},
                                        {"_um", Quantity::PeakDeformation}};

template <std::size_t N>
std::vector<QuantityKey> key_list(const QuantityKey (&keys)[N]) {
  return std::vector<QuantityKey>(std::begin(keys), std::end(keys));
}

std::vector<QuantityKey> elastic_keys(UnitSystem units) {
  return units == UnitSystem::English ? key_list(kEnglishElastic) : key_list(kMetricElastic);
}

std::vector<QuantityKey> yield_keys(UnitSystem units) {
  return units == UnitSystem::English ? key_list(kEnglishYield) : key_list(kMetricYield);
}

// Every period's value of one quantity, a loop of its own for each, so
// that the compiler sees one expression to a loop.
template <typename Value>
void fill(double* out, std::size_t n, const Value& value) {
  for (std::size_t i = 0; i < n; ++i) out[i] = value(i);
}

// What a derived quantity needs besides the pseudo-velocities: the
// spectra's ground accelerations and, for the peak deformation, their
// ductilities.
struct DerivedInputs {
  UnitSystem units = UnitSystem::English;
  const double* periods = nullptr;
  std::size_t period_count = 0;
  const double* ground_acceleration = nullptr;
  const double* ductility = nullptr;
};

// One spectrum's row of a derived quantity from its pseudo-velocities, with
// the expressions of core/spectrum.h.
void derive_row(const DerivedInputs& in, Quantity quantity, std::size_t row, const double* psv, double* out) {
  const std::size_t n = in.period_count;
  const double* t = in.periods;
  const double pga = in.ground_acceleration[row];
  switch (quantity) {
    case Quantity::PseudoAcceleration:
      return fill(out, n, [&](std::size_t i) { return psa_at(in.units, pga, psv[i], t[i]); });
    case Quantity::PseudoAccelerationInG: {
      const double g = per_sec2_per_g(in.units);
      return fill(out, n, [&](std::size_t i) { return psa_per_sec2_at(pga, psv[i], t[i]) / g; });
    }
    case Quantity::Deformation: return fill(out, n, [&](std::size_t i) { return deformation(in.units, psv[i], t[i]); });
    default: {
      const double ductility = in.ductility[row];
      return fill(out, n, [&](std::size_t i) { return ductility * deformation(in.units, psv[i], t[i]); });
    }
  }
}

void store_quantity(const Curve& curve, Quantity quantity, std::size_t n, double* out) {
  if (quantity == Quantity::Reduction) return fill(out, n, [&](std::size_t i) { return curve.reduction[i]; });
  fill(out, n, [&](std::size_t i) { return curve.psv[i]; });
}

// One array to fill: a quantity of the curve at `curve` in a spectrum's
// list of curves.
struct Target {
  std::size_t curve;
  Quantity quantity;
  double* values;
};

// The pseudo-velocities a quantity of a curve is derived from.
std::string source_key(const Curve& curve, UnitSystem units) {
  const std::vector<QuantityKey> keys = curve.kind == CurveKind::Yield ? yield_keys(units) : elastic_keys(units);
  const auto psv = std::find_if(keys.begin(), keys.end(),
                                [](const QuantityKey& key) { return key.quantity == Quantity::PseudoVelocity; });
  return psv == keys.end() ? std::string() : curve.name + psv->suffix;
}

// The arrays of every curve a spectrum of this plan has, in the csv's
// order: each quantity of the elastic curves, then the yield values of
// each yield curve. Their order of curves is the core's. Only the
// quantities computed with the spectra are given storage and a target.
std::vector<Target> make_blocks(Computed& out, UnitSystem units, const std::vector<Curve>& curves, std::size_t size) {
  std::vector<Target> targets;
  const auto add = [&](std::size_t c, const QuantityKey& key) {
    Block block{curves[c].name + key.suffix, nullptr, key.quantity, source_key(curves[c], units)};
    if (computed_with_spectra(key.quantity)) {
      block.values = checked_storage(size);
      targets.push_back(Target{c, key.quantity, block.values.get()});
    }
    out.blocks.push_back(std::move(block));
  };
  for (const QuantityKey& key : elastic_keys(units)) {
    for (std::size_t c = 0; c < curves.size(); ++c) {
      if (curves[c].kind != CurveKind::Yield) add(c, key);
    }
  }
  for (std::size_t c = 0; c < curves.size(); ++c) {
    if (curves[c].kind != CurveKind::Yield) continue;
    for (const QuantityKey& key : yield_keys(units)) add(c, key);
  }
  return targets;
}

// One computed spectrum's values at row `row` of every array.
void store(const Spectrum& s, const std::vector<Target>& targets, std::size_t row) {
  const std::size_t n = s.periods.size();
  for (const Target& target : targets) {
    store_quantity(s.curves[target.curve], target.quantity, n, target.values + row * n);
  }
}

// Every spectrum of the plan, in quor-spectrum's order: each site at each
// damping ratio at each ductility.
void compute_plan(const PlanSettings& settings, const std::vector<SiteLine>& sites, Computed& out) {
  const std::size_t per_site = spectra_per_site(settings);
  out.spectra = sites.size() * per_site;
  // The grid and the curves of this plan, which depend on no site: from a
  // spectrum of English peak values the check accepts and a ductility of 1,
  // which the construction always covers, so that the arrays exist even
  // when there is no site.
  Spectrum spectrum;
  SpectrumRequest probe;
  probe.acceleration = 1;
  probe.velocity = 48;
  probe.displacement = 36;
  probe.damping = settings.dampings.front();
  probe.construction = settings.construction;
  probe.inelastic = !settings.ductilities.empty();
  if (compute_spectrum(UnitSystem::English, probe, spectrum) != SpectrumStatus::Computed) {
    throw std::logic_error("the grid's spectrum was not computed");
  }
  out.periods = spectrum.periods;
  const std::size_t n = out.periods.size();
  if (out.spectra > std::numeric_limits<std::size_t>::max() / sizeof(double) / (n + 1)) throw std::bad_alloc();
  const std::vector<Target> targets = make_blocks(out, settings.units, spectrum.curves, out.spectra * n);
  out.site_of.reserve(out.spectra);
  out.damping.reserve(out.spectra);
  out.ground_acceleration.reserve(out.spectra);
  out.ductility.reserve(settings.ductilities.empty() ? 0 : out.spectra);
  std::size_t row = 0;
  for (const SiteLine& site : sites) {
    for (std::size_t d = 0; d < per_site; ++d) {
      const SpectrumRequest request = planned_request(settings, site, d);
      (void)compute_spectrum(settings.units, request, spectrum);
      store(spectrum, targets, row++);
      out.site_of.push_back(site.line);
      out.damping.push_back(request.damping);
      out.ground_acceleration.push_back(spectrum.motion.acceleration);
      if (request.inelastic) out.ductility.push_back(request.ductility);
    }
  }
}

py::array_t<double> owned_block(Block& block, std::size_t spectra, std::size_t periods) {
  double* data = block.values.release();
  py::capsule owner(data, [](void* p) { std::free(p); });
  const auto stride = static_cast<py::ssize_t>(sizeof(double));
  return py::array_t<double>({static_cast<py::ssize_t>(spectra), static_cast<py::ssize_t>(periods)},
                             {stride * static_cast<py::ssize_t>(periods), stride}, data, owner);
}

std::vector<double> copied(const py::array_t<double, py::array::c_style>& values) {
  if (values.ndim() != 1) throw py::value_error("expected a 1-D array");
  return std::vector<double>(values.data(), values.data() + values.shape(0));
}

py::dict design_spectra(const py::array_t<double, py::array::c_style>& acceleration,
                        const py::array_t<double, py::array::c_style>& velocity,
                        const py::array_t<double, py::array::c_style>& displacement,
                        const std::vector<std::string>& names, bool named, bool one_site,
                        const std::vector<double>& dampings, const std::vector<double>& ductilities,
                        bool inelastic, const std::string& units, const std::string& construction) {
  PlanSettings settings;
  settings.units = read_units(units);
  settings.construction = read_construction(construction);
  std::string error;
  if (!read_damping_list(list_text(dampings), settings.dampings, error)) refuse(error);
  if (inelastic && !read_ductility_list(list_text(ductilities), settings.ductilities, error)) refuse(error);
  SitesInput in;
  in.acceleration = copied(acceleration);
  in.velocity = copied(velocity);
  in.displacement = copied(displacement);
  if (in.velocity.size() != in.acceleration.size() || in.displacement.size() != in.acceleration.size()) {
    throw py::value_error("acceleration, velocity and displacement differ in length");
  }
  // As quor-spectrum refuses a sites file of no site.
  if (in.acceleration.empty()) refuse("no sites: the peak values are empty arrays");
  if (named) in.names = names;
  if (named && in.names.size() != in.acceleration.size()) {
    throw py::value_error("site gives " + std::to_string(in.names.size()) + " names for " +
                          std::to_string(in.acceleration.size()) + " sites");
  }
  in.one_site = one_site;
  Computed out;
  InputErrors errors;
  {
    py::gil_scoped_release released;
    std::vector<SiteLine> sites;
    check_sites(in, settings, sites, errors);
    if (errors.count == 0) compute_plan(settings, sites, out);
  }
  if (errors.count > 0) refuse(error_text(errors));

  const std::size_t n = out.periods.size();
  py::list blocks;
  py::dict derived;
  for (Block& block : out.blocks) {
    if (!block.values) {
      blocks.append(py::make_tuple(block.key, py::none()));
      derived[py::str(block.key)] = py::make_tuple(block.source, static_cast<int>(block.quantity));
      continue;
    }
    blocks.append(py::make_tuple(block.key, owned_block(block, out.spectra, n)));
  }
  py::dict result;
  result["periods"] = owned_vector(std::move(out.periods));
  result["site_index"] = owned_vector(std::move(out.site_of));
  result["damping"] = owned_vector(std::move(out.damping));
  result["ductility"] = inelastic ? py::object(owned_vector(std::move(out.ductility))) : py::object(py::none());
  result["construction"] = construction_name(settings.construction);
  result["columns"] = csv_columns(settings.units, inelastic);
  result["blocks"] = blocks;
  result["derived"] = derived;
  result["ground_acceleration"] = owned_vector(std::move(out.ground_acceleration));
  result["units"] = units;
  return result;
}

using Rows = py::array_t<double, py::array::c_style>;

// A derived quantity (the code design_spectra gave) of every spectrum from
// their pseudo-velocities, into a new array numpy owns.
py::array_t<double> derive_quantity(const Rows& psv, const Rows& periods, const Rows& ground_acceleration,
                                    const Rows& ductility, int quantity, const std::string& units) {
  const Quantity q = static_cast<Quantity>(quantity);
  if (psv.ndim() != 2 || periods.ndim() != 1 || psv.shape(1) != periods.shape(0) ||
      ground_acceleration.ndim() != 1 || ground_acceleration.shape(0) != psv.shape(0) || computed_with_spectra(q) ||
      quantity > static_cast<int>(Quantity::PeakDeformation) || quantity < 0 ||
      (q == Quantity::PeakDeformation && (ductility.ndim() != 1 || ductility.shape(0) != psv.shape(0)))) {
    throw py::value_error("the arrays and quantity are not those of one run of design_spectra");
  }
  DerivedInputs in;
  in.units = read_units(units);
  in.periods = periods.data();
  in.period_count = static_cast<std::size_t>(periods.shape(0));
  in.ground_acceleration = ground_acceleration.data();
  in.ductility = q == Quantity::PeakDeformation ? ductility.data() : nullptr;
  const std::size_t spectra = static_cast<std::size_t>(psv.shape(0));
  Block block{"", checked_storage(spectra * in.period_count), q, ""};
  {
    py::gil_scoped_release released;
    for (std::size_t row = 0; row < spectra; ++row) {
      const std::size_t at = row * in.period_count;
      derive_row(in, q, row, psv.data() + at, block.values.get() + at);
    }
  }
  return owned_block(block, spectra, in.period_count);
}

}  // namespace

}  // namespace quor

PYBIND11_MODULE(_quor, module) {
  module.doc() = "The exact core of quor; use the quor package, which checks the arguments' types.";
  module.def("design_spectra", &quor::design_spectra, py::arg("acceleration"), py::arg("velocity"),
             py::arg("displacement"), py::arg("names"), py::arg("named"), py::arg("one_site"), py::arg("dampings"),
             py::arg("ductilities"), py::arg("inelastic"), py::arg("units"), py::arg("construction"),
             "Every spectrum of the plan as numpy arrays; ValueError with quor-spectrum's words for bad input.");
  module.def("derive", &quor::derive_quantity, py::arg("psv"), py::arg("periods"), py::arg("ground_acceleration"),
             py::arg("ductility"), py::arg("quantity"), py::arg("units"),
             "A quantity design_spectra left to derive, from its pseudo-velocities.");
  quor::add_record_functions(module);
}
