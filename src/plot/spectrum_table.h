// A spectrum as the plot draws it: its periods and its curves, each found
// by name, so that drawing a curve of a new name asks for nothing more than
// its style.
#ifndef QUOR_PLOT_SPECTRUM_TABLE_H_
#define QUOR_PLOT_SPECTRUM_TABLE_H_

#include <string>
#include <string_view>
#include <vector>

#include "core/design.h"

namespace quor {

// An inelastic spectrum's elastic median, kept beside its yield curves as
// the reference they reduce.
inline constexpr const char* kElasticCurve = "elastic";

// One curve of a table: a pseudo-velocity at each of the table's periods.
// The plot keeps only what it draws, and a table names each curve once, as
// the files do: an inelastic spectrum's "median" is its yield curve.
struct TableCurve {
  std::string name;
  std::vector<double> psv;
};

// One spectrum as read, labelled by its name. Values that cannot be drawn
// are kept as they are; the plot skips them.
struct SpectrumTable {
  std::string name;
  std::vector<double> periods;
  std::vector<TableCurve> curves;  // each as long as periods
  // For a spectrum among others in one file: the file, and each row's
  // line in it. Empty for a file of one spectrum, whose name is the file.
  std::string source;
  std::vector<int> lines;
  // An inelastic spectrum's median and sigma are its yield pseudo-velocities,
  // reached at the yield deformation; the peak deformation is `ductility`
  // times that.
  bool inelastic = false;
  double ductility = 1;
  // What the spectrum is of, when its file says: its site and damping
  // ratio (and ductility, above), so that the plot can style spectra by
  // what varies among them. A quor file says nothing of them.
  bool described = false;
  std::string site;
  double damping = 0;
};

// The curve of this name; null when the table has none.
const TableCurve* find_table_curve(const SpectrumTable& table, std::string_view name);

// A row of the files, which hold the three design curves: its period and
// its ground, median and sigma values added to the table, the curves made
// on the first row.
void add_design_row(SpectrumTable& table, const SpectrumRow& row);
// The elastic median's value of the row added last.
void add_elastic_value(SpectrumTable& table, double psv);

}  // namespace quor

#endif  // QUOR_PLOT_SPECTRUM_TABLE_H_
