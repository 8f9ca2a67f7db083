// The spectrum file: a headerless table, one row per period, each number
// written by the same rules as on the console. It is opened in text mode,
// so rows end in the host's line ending.
#include <cerrno>
#include <cstring>
#include <string>

#include "console.h"
#include "design.h"

namespace {

constexpr int kFieldWidth = 10;
constexpr int kSignificantDigits = 4;

// The reason the system gives for an errno; never "Success".
std::string reason(int error_number) { return std::strerror(error_number != 0 ? error_number : EIO); }

[[noreturn]] void fail_spectrum_file(const char* what, const std::string& name, const std::string& why) {
  write_text(std::string(what) + name + " (" + why + "). \n");
  exit_after_key(1);
}

}  // namespace

void open_spectrum_file(DesignInput& input) {
  write_text("\n\n Enter the output filename. \n");
  if (!read_token(stdin, input.output_name)) {
    fail_spectrum_file("\n Cannot create the output file", "", "no file name was given");
  }
  errno = 0;
  input.output = std::fopen(input.output_name.c_str(), "w");
  if (input.output == nullptr) {
    fail_spectrum_file("\n Cannot create the output file ", input.output_name, reason(errno));
  }
}

bool write_spectrum_row(std::FILE* stream, const SpectrumRow& row) {
  const std::string line = ' ' + format_general(row.period, kFieldWidth, kSignificantDigits) +
                           "  " + format_general(row.ground, kFieldWidth, kSignificantDigits) +
                           "  " + format_general(row.median, kFieldWidth, kSignificantDigits) +
                           "  " + format_general(row.sigma, kFieldWidth, kSignificantDigits) + '\n';
  return std::fputs(line.c_str(), stream) >= 0;
}

void fail_spectrum_write(DesignInput& input, int error_number) {
  // The first failure is the one reported; closing may fail again.
  const std::string why = reason(error_number);
  if (input.output != nullptr) (void)std::fclose(input.output);
  input.output = nullptr;
  fail_spectrum_file("\n Cannot write the output file ", input.output_name, why);
}
