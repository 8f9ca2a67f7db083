#include "quor/dialogue_stages.h"

#include <cstddef>
#include <cstdio>
#include <string>

#include "console/console.h"
#include "console/input_reader.h"
#include "core/spectrum_file.h"
#include "core/spectrum_model.h"
#include "core/system_error.h"

namespace quor {

namespace {

// The longest name a system's path can hold; a longer one is refused
// before the system sees it, and shown cut to its first kShownNameBytes.
constexpr std::size_t kLongestFileName = 4096;
constexpr std::size_t kShownNameBytes = 100;
constexpr const char* kCutNameMark = "...";
// Said alike on every system.
constexpr const char* kNameTooLong = "File name too long";

[[noreturn]] void fail_spectrum_file(const char* what, const std::string& name, const std::string& why) {
  write_text(std::string(what) + name + " (" + why + "). \n");
  exit_after_key(1);
}

// The first failure is the one reported; the close that follows it may
// fail again.
[[noreturn]] void fail_spectrum_write(SpectrumFile& file, int error_number) {
  (void)close_spectrum_file(file);
  fail_spectrum_file("\n Cannot write the output file ", file.name, error_reason(error_number));
}

}  // namespace

void check_period_bounds(DesignInput& input) {
  set_corner_periods(input.bounds);
  if (period_bounds_accepted(input.bounds)) return;
  write_text("\n Input error. \n");
  exit_after_key(1);
}

void open_spectrum_file(DesignInput& input) {
  write_text("\n\n Enter the output filename. \n");
  std::string name;
  if (!read_token(stdin, name, kLongestFileName)) {
    fail_spectrum_file("\n Cannot create the output file", "", "no file name was given");
  }
  if (name.size() > kLongestFileName) {
    fail_spectrum_file("\n Cannot create the output file ", name.substr(0, kShownNameBytes) + kCutNameMark,
                       kNameTooLong);
  }
  if (const int error = create_spectrum_file(input.output, name)) {
    fail_spectrum_file("\n Cannot create the output file ", name, error_reason(error));
  }
}

void sweep_spectrum(DesignInput& input) {
  for (const double period : spectrum_periods()) {
    if (const int error = write_spectrum_row(input.output, spectrum_row(input, period))) {
      fail_spectrum_write(input.output, error);
    }
  }
  if (const int error = close_spectrum_file(input.output)) {
    fail_spectrum_file("\n Cannot write the output file ", input.output.name, error_reason(error));
  }
}

}  // namespace quor
