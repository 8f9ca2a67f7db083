// Each number is written by the same rules as on the console.
#include "core/spectrum_file.h"

#include <cerrno>
#include <cstdio>

#include "core/number_format.h"
#include "core/system_error.h"

namespace quor {

namespace {

constexpr int kFieldWidth = 10;
constexpr int kSignificantDigits = 4;

std::string field(double value) { return format_general(value, kFieldWidth, kSignificantDigits); }

}  // namespace

std::string spectrum_row_text(const SpectrumRow& row) {
  return ' ' + field(row.period) + "  " + field(row.ground) + "  " + field(row.median) + "  " + field(row.sigma) +
         '\n';
}

int create_spectrum_file(SpectrumFile& file, const std::string& name) {
  file.name = name;
  // Cleared first so that last_error cannot pick up a code left behind by an earlier call.
  errno = 0;
  file.stream = std::fopen(name.c_str(), "w");
  return file.stream == nullptr ? last_error() : 0;
}

// Needs the stream that create_spectrum_file opened. The text may still sit in the stream's buffer
// when this returns 0, so a full disk may show only in the result of close_spectrum_file.
int write_spectrum_row(SpectrumFile& file, const SpectrumRow& row) {
  errno = 0;
  return std::fputs(spectrum_row_text(row).c_str(), file.stream) >= 0 ? 0 : last_error();
}

int close_spectrum_file(SpectrumFile& file) {
  if (file.stream == nullptr) return 0;
  std::FILE* stream = file.stream;
  // Forgotten before fclose, which ends the stream even when it fails; a second close then stops
  // at the null test.
  file.stream = nullptr;
  errno = 0;
  return std::fclose(stream) == 0 ? 0 : last_error();
}

}  // namespace quor
