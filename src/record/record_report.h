// What quor-record computes of one record, or of one pair of horizontal
// components, as the plain report that record/record_formats.h writes:
// the spectra of record/response_spectrum.h and its neighbours, in the
// run's units, beside the design spectrum built from the record's own
// peaks. A program and the page both go through this, so that they give
// the same numbers for the same file.
#ifndef QUOR_RECORD_RECORD_REPORT_H_
#define QUOR_RECORD_RECORD_REPORT_H_

#include <string>
#include <vector>

#include "core/design.h"
#include "core/newmark_hall.h"
#include "record/ground_peaks.h"
#include "record/record_formats.h"
#include "record/record_reader.h"

namespace quor {

struct RecordSettings {
  UnitSystem units = UnitSystem::English;
  // Given periods, increasing from 0; empty: the 149-period grid up to
  // the longest period (below).
  std::vector<double> periods;
  // The longest period of the grid; 0: the record's duration, beyond
  // which an oscillator has not completed one cycle of response to the
  // record and its peak says more about the record's end than its motion.
  double max_period = 0;
  std::vector<double> dampings = {0.05};
  std::vector<double> ductilities;  // none: the elastic spectra only
  bool design = false;
  Construction construction = Construction::NewmarkHall;
  BaselineChoice baseline;
  std::vector<double> percentiles;  // RotD of pairs; none: no pairs
};

// The periods a record's spectra are computed at.
std::vector<double> record_periods(const RecordSettings& settings, const RecordedMotion& motion);

// The peaks of the motion after the baseline correction, in the run's
// units.
RecordPeaks record_peaks(const MotionHistories& histories, AccelerationUnit unit, UnitSystem units);

// Why the settings cannot be computed for this record, in words (a
// period below a hundredth of its step, a baseline it has too few samples
// for, with design peaks that fail the design spectrum's input check,
// with its T1 and T2); empty when they can. Without design, a design
// spectrum the peaks do not give leaves the design Ry of ductilities
// empty.
std::string record_refusal(const RecordedMotion& motion, const RecordSettings& settings);

// Why a pair cannot be taken together (a different step, length or
// unit); empty when it can. `first` and `second` name the files.
std::string pair_refusal(const RecordedMotion& a, const std::string& first, const RecordedMotion& b,
                         const std::string& second);

// One record's report: its component spectra at each damping ratio, with
// ductilities their constant-ductility results, and with design the
// design spectrum's median and sigma. For a record record_refusal
// accepts.
RecordReport record_report(const std::string& name, const RecordedMotion& motion, const RecordSettings& settings);

// A pair's report: the RotD curves of each percentile at each damping
// ratio, named "FIRST+SECOND". For a pair pair_refusal accepts.
RecordReport pair_report(const std::string& first_name, const RecordedMotion& first, const std::string& second_name,
                         const RecordedMotion& second, const RecordSettings& settings);

// The corrected motion at every sample, in the run's units.
RecordHistories record_histories(const std::string& name, const RecordedMotion& motion,
                                 const RecordSettings& settings);

}  // namespace quor

#endif  // QUOR_RECORD_RECORD_REPORT_H_
