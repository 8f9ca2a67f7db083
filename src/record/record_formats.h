// What quor-record writes of a record, as plain records, and the formats
// it is written in, as one table: each row names a format and its
// writer. The values are already in the run's units, so that a writer
// only lays them out; the page's record upload writes its csv through the
// same functions, so that its download and the program's file agree byte
// for byte.
//
// The csv is long: one line per record, measure, damping ratio and
// period,
//   record,measure,construction,damping,period_sec,psv_in_sec,psa_g,sd_in
// (metric: psv_m_sec,psa_m_sec2,psa_g,sd_mm, the order of quor-spectrum's
// columns), where measure is "component" (a record's own spectrum),
// "rotdNN" (a pair's percentile over rotation angles), "design-median" or
// "design-sigma" (the design spectrum of the record's peaks, the only
// rows that name a construction). With ductilities the lines of each
// component are repeated for each ductility, with its columns
//   ductility,ry,psa_y_g,um_in,design_ry
// (metric ductility,ry,psa_y_m_sec2,psa_y_g,um_mm,design_ry); these are
// empty on other lines, on a ductility the search did not reach, and
// design_ry where the design construction gives no inelastic spectrum.
#ifndef QUOR_RECORD_RECORD_FORMATS_H_
#define QUOR_RECORD_RECORD_FORMATS_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/design.h"
#include "record/record_reader.h"

namespace quor {

// The measures of a curve, as the csv names them.
inline constexpr const char* kComponentMeasure = "component";
inline constexpr const char* kDesignMedianMeasure = "design-median";
inline constexpr const char* kDesignSigmaMeasure = "design-sigma";
// "rotd50" for the 50th percentile; "rotd12.5" for one that is not whole.
std::string rotd_measure(double percentile);

// The constant-ductility result at one period, in the run's units.
struct RecordDuctilityValue {
  bool reached = false;   // false: no strength gives the ductility (its fields are empty)
  double reduction = 0;   // Ry, the elastic strength over the yield strength
  double yield_psa = 0;   // g (English) or m/sec^2 (metric)
  double yield_psa_g = 0;
  double peak_deformation = 0;  // in or mm
  bool design_given = false;    // the design construction gives an inelastic spectrum
  double design_reduction = 0;  // its Ry at this period
};

// One curve of a record at one damping ratio, at the periods of its
// report.
struct RecordCurve {
  std::string measure;
  std::string construction;  // design curves only
  double damping = 0;
  std::vector<double> psv;    // in/sec or m/sec
  std::vector<double> psa;    // g or m/sec^2
  std::vector<double> psa_g;  // g in either system
  std::vector<double> sd;     // in or mm
  // For a component's curve with ductilities: [ductility index *
  // periods + period index]; empty otherwise.
  std::vector<RecordDuctilityValue> inelastic;
};

// The peak ground motion, in the run's units: g or m/sec^2, in/sec or
// m/sec, in or mm.
struct RecordPeaks {
  double acceleration = 0, velocity = 0, displacement = 0;
};

// Everything written of one record, or of one pair of components (its
// RotD curves, `pair` true, named "FIRST+SECOND", with no peaks of its
// own).
struct RecordReport {
  std::string record;  // the file's name without its folder
  bool pair = false;
  double step = 0;              // seconds
  std::size_t points = 0;       // samples
  AccelerationUnit record_unit = AccelerationUnit::G;
  std::string baseline;         // "none" or "poly:N"
  RecordPeaks peaks;
  std::vector<double> periods;  // seconds
  std::vector<RecordCurve> curves;
};

// What every writer of one output is told.
struct RecordOutputSettings {
  UnitSystem units = UnitSystem::English;
  std::vector<double> ductilities;  // none: elastic columns only
};

// The csv's header line, and the lines of one report: a whole file is
// the header then each report's lines in turn.
void append_record_csv_header(std::string& out, const RecordOutputSettings& settings);
void append_record_csv(std::string& out, const RecordOutputSettings& settings, const RecordReport& report);

// One JSON document, {"units": ..., "records": [...]}, written a report
// at a time: each report as an object with its record, step, point
// count, record unit, baseline, peaks (null for a pair), periods and
// curves, numbers in their shortest exact form.
void append_record_json_start(std::string& out, const RecordOutputSettings& settings);
void append_record_json(std::string& out, const RecordOutputSettings& settings, const RecordReport& report,
                        bool first);
void append_record_json_finish(std::string& out);

// A record format as a row of the table: name as typed, files'
// extension, and its three parts.
struct RecordOutputFormat {
  const char* name;
  const char* extension;
  void (*start)(std::string& out, const RecordOutputSettings& settings);
  void (*add)(std::string& out, const RecordOutputSettings& settings, const RecordReport& report, bool first);
  void (*finish)(std::string& out);
};
const std::vector<RecordOutputFormat>& record_output_formats();
// Null for a name that is no format's.
const RecordOutputFormat* find_record_output_format(std::string_view name);

// A record's corrected motion (--histories), in the run's units: g or
// m/sec^2, in/sec or m/sec, in or mm, at every sample. As csv,
//   record,time_sec,acceleration_g,velocity_in_sec,displacement_in
// (metric acceleration_m_sec2,velocity_m_sec,displacement_mm), the time
// the sample's index times the step.
struct RecordHistories {
  std::string record;
  double step = 0;
  std::vector<double> acceleration, velocity, displacement;
};
void append_histories_csv_header(std::string& out, const RecordOutputSettings& settings);
void append_histories_csv(std::string& out, const RecordHistories& histories);

// A scale factor (--scale): a record's (measure "component") or the one
// of all records taken together (measure "mean", record empty), at one
// damping ratio, over the periods from tmin to tmax, against a target
// named by `target` ("design" or the target file's name). As csv,
//   record,measure,damping,tmin_sec,tmax_sec,target,scale_factor
struct ScaleFactorRow {
  std::string record;
  std::string measure;
  double damping = 0;
  double tmin = 0, tmax = 0;
  std::string target;
  double factor = 0;
};
inline constexpr const char* kMeanMeasure = "mean";
void append_scale_csv_header(std::string& out);
void append_scale_csv(std::string& out, const ScaleFactorRow& row);
// The same rows as one JSON document, {"scale_factors": [{...}, ...]},
// each object's members named as the csv's columns.
void append_scale_json(std::string& out, const std::vector<ScaleFactorRow>& rows);

}  // namespace quor

#endif  // QUOR_RECORD_RECORD_FORMATS_H_
