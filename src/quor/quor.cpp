// The dialogue: banner, questions, cross-over periods, the stages of the
// spectrum in their fixed order, the closing text and the final key.
#include <string>

#include "console/console.h"
#include "console/input_reader.h"
#include "core/number_format.h"
#include "core/program_start.h"
#include "core/spectrum_model.h"
#include "quor/dialogue_stages.h"

namespace quor {

namespace {

constexpr const char* kAuthorName = "the quor developers";
constexpr const char* kAuthorEmail = "quor@example.org";

// The banner ends with the units question, so the next thing read from standard input has to be
// its answer, which run_dialogue takes into input.units.
void print_banner() {
  write_text("\n\n quor, ver 1.0,  Aug 3, 2002 \n");
  write_text(std::string("\n by ") + kAuthorName + ", " + kAuthorEmail + " ");
  write_text("\n\n This program calculates an elastic design spectrum. ");
  write_text("\n Reference: Varnik, Dynamics of Structures \n");
  write_text("\n Select units ");
  write_text("\n 1= English  2= metric \n");
}

void ask_number(const char* question, double& value) {
  write_text(question);
  read_number(stdin, value);
}

// Needs input.units to be set already, since it picks both the wording of the questions and the
// conversions. Only the values typed in another unit than the calculation's are converted, in
// place: the acceleration in G for English units, the displacement in mm for metric ones.
void read_peak_values(DesignInput& in) {
  if (unit_system(in) == UnitSystem::English) {
    ask_number("\n\n Enter the peak ground acceleration (G) \n", in.peak_accel);
    in.peak_accel = computing_acceleration(UnitSystem::English, in.peak_accel);
    ask_number("\n\n Enter the peak ground velocity (in/sec) \n", in.peak_velocity);
    ask_number("\n\n Enter the peak ground displacement (in) \n", in.peak_displacement);
  } else {
    ask_number("\n\n Enter the peak ground acceleration (m/sec^2) \n", in.peak_accel);
    ask_number("\n\n Enter the peak ground velocity (m/sec) \n", in.peak_velocity);
    ask_number("\n\n Enter the peak ground displacement (mm) \n", in.peak_displacement);
    in.peak_displacement = computing_displacement(UnitSystem::Metric, in.peak_displacement);
  }
}

// Shows t1 and t2 as compute_crossover_periods left them, before check_period_bounds runs, so the
// user sees them even when the input is then refused.
void print_crossover_periods(const PeriodBounds& b) {
  write_text("\n\n Cross-over period 1 = " + format_fixed(b.t1, 8, 3) + " sec  ");
  write_text("\n Cross-over period 2 = " + format_fixed(b.t2, 8, 3) + " sec\n");
}

// Ends with the key prompt, so the wait for a key has to follow directly.
void print_closing_text(const DesignInput& in) {
  write_text("\n Please call the output file into your own graphics program. \n");
  write_text("\n The output file has four columns. \n");
  write_text("\n period   ground     median    1 sigma ");
  write_text("\n          velocity   velocity  velocity ");
  if (unit_system(in) == UnitSystem::English) {
    write_text("\n  (sec)   (in/sec)   (in/sec)   (in/sec) \n");
  } else {
    write_text("\n  (sec)   (m/sec)   (m/sec)   (m/sec) \n");
  }
  write_text(kPressAnyKey);
}

int run_dialogue() {
  DesignInput input;
  prepare_console_output();
  ignore_write_signals();
  print_banner();
  read_number(stdin, input.units);
  read_peak_values(input);
  ask_number("\n\n Enter the damping ratio \n", input.damping_ratio);
  compute_crossover_periods(input);
  print_crossover_periods(input.bounds);
  // On refused bounds this exits with status 1 instead of returning, so no output file is created
  // for such input.
  check_period_bounds(input);
  open_spectrum_file(input);
  compute_amplification(input);
  // Returns only once every row is written and the file closed, so the closing text never follows
  // a failed write.
  sweep_spectrum(input);
  print_closing_text(input);
  // The result becomes the exit status of the process through main.
  return wait_for_key();
}

}  // namespace

}  // namespace quor

// Command-line arguments are ignored.
int main() { return quor::run_dialogue(); }
