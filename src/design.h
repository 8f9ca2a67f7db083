// The one record of a run and the stages that work on it.
#ifndef QUOR_DESIGN_H_
#define QUOR_DESIGN_H_

#include <cstdio>
#include <string>

// The unit choice is kept as the integer typed: only exactly 1 is English.
enum class UnitSystem { English, Metric };

// Periods in seconds. T1 and T2 come from the ground motion; the four
// corners split the axis into the seven bands of the sweep.
struct PeriodBounds {
  double t1 = 0, t2 = 0;
  double ta = 0, tb = 0, te = 0, tf = 0;
};

struct AmplificationFactors {
  double velocity_median = 0;
  double velocity_sigma = 0;
};

struct SpectrumRow {
  double period = 0;
  double ground = 0;
  double median = 0;
  double sigma = 0;
};

// English runs compute in inches and seconds, metric runs in metres and
// seconds; the conversions happen as the values are read.
struct DesignInput {
  int units = 0;
  double peak_accel = 0;
  double peak_velocity = 0;
  double peak_displacement = 0;
  double damping_ratio = 0;
  PeriodBounds bounds;
  AmplificationFactors factors;
  std::string output_name;
  std::FILE* output = nullptr;
};

// The unit conversions: an English acceleration is typed in g, a metric
// displacement in mm.
constexpr double kInchesPerSecondSquaredPerG = 386;
constexpr double kMillimetresPerMetre = 1000;

// 2π as 2·atan2(0, −1), the one value of it every formula uses.
extern const double kTwoPi;

UnitSystem unit_system(const DesignInput& input);

// Period bounds and the input check.
void compute_crossover_periods(DesignInput& input);
void set_corner_periods(PeriodBounds& bounds);
bool period_bounds_accepted(const PeriodBounds& bounds);
// Returns only when the input is accepted; otherwise reports it, waits for
// a key and ends the process with status 1.
void check_period_bounds(DesignInput& input);

// Amplification and the sweep.
void compute_amplification(DesignInput& input);
// Band 1 to 7; a period on a bound belongs to the band below it.
int spectrum_band(const PeriodBounds& bounds, double period);
SpectrumRow spectrum_row(const DesignInput& input, double period);
// Writes every row and closes the file; a failed write or close is reported
// and ends the process with status 1.
void sweep_spectrum(DesignInput& input);

// The spectrum file.
// Asks for the name and creates the file; when it cannot be created the
// failure is reported and the process ends with status 1.
void open_spectrum_file(DesignInput& input);
// False when the row could not be written; errno tells why.
bool write_spectrum_row(std::FILE* stream, const SpectrumRow& row);
// Reports that the file could not be written (error_number as errno gives
// it), waits for a key and ends the process with status 1.
[[noreturn]] void fail_spectrum_write(DesignInput& input, int error_number);

#endif  // QUOR_DESIGN_H_
