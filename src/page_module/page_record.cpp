// The file is read from memory by the same reader quor-record uses on a
// file, through a stream over the bytes, so that its messages name the
// same lines.
#include "page_module/page_record.h"

#include <cstdio>
#include <vector>

#include "core/printable.h"
#include "core/read_double.h"
#include "plot/plot_options.h"
#include "plot/record_tables.h"
#include "plot/spectrum_plot.h"
#include "record/record_formats.h"
#include "record/record_reader.h"
#include "record/record_report.h"
#include "core/spectrum_plan.h"

namespace quor {

namespace {

constexpr const char* kRecordField = "record";
constexpr const char* kRecordUnitField = "record-unit";
constexpr const char* kStepField = "record-step";

// The first line, as quor-record reads it to tell an AT2 header apart: a
// byte order mark and a carriage return left out.
std::string first_line(const std::string& bytes) {
  std::string line = bytes.substr(0, bytes.find('\n'));
  if (line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

PageResult refused(const std::string& field, const std::string& reason) {
  PageResult result;
  result.status = PageStatus::Unreadable;
  result.field = field;
  result.reason = reason;
  return result;
}

// The reader's layout and unit for the file, as quor-record's options
// give them; false with the result to show when they cannot be read.
bool record_format(const PageRecordInput& input, RecordFormat& format, PageResult& refusal) {
  if (!acceleration_unit_named(input.record_unit, format.unit)) {
    refusal = refused(kRecordUnitField, "The record's unit \u201c" + printable(input.record_unit) + "\u201d is not g, m/s2, cm/s2 or in/s2.");
    return false;
  }
  if (is_at2_first_line(first_line(input.bytes))) {
    format.layout = RecordLayout::At2;
    return true;
  }
  if (input.step.empty()) {
    format.layout = RecordLayout::TimeAcceleration;
    return true;
  }
  format.layout = RecordLayout::Values;
  if (!read_signed_double(input.step, format.step) || !(format.step > 0)) {
    refusal = refused(kStepField, "The time step \u201c" + printable(input.step) + "\u201d is not a positive number of seconds.");
    return false;
  }
  return true;
}

// A stream over the bytes: in memory where the C library can (POSIX and
// WASI, which has no files to spare), else a temporary file (Windows,
// whose C library has no fmemopen), for the native tests there.
std::FILE* stream_over(const std::string& bytes) {
#ifdef _WIN32
  std::FILE* in = std::tmpfile();
  if (in == nullptr) return nullptr;
  if (std::fwrite(bytes.data(), 1, bytes.size(), in) != bytes.size()) {
    (void)std::fclose(in);
    return nullptr;
  }
  std::rewind(in);
  return in;
#else
  return fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
#endif
}

bool read_motion(const PageRecordInput& input, const RecordFormat& format, RecordedMotion& motion,
                 std::string& error) {
  std::FILE* in = stream_over(input.bytes);
  if (in == nullptr) {
    error = "the file cannot be read in memory";
    return false;
  }
  const bool read = read_record(in, printable(input.name), format, motion, error);
  (void)std::fclose(in);
  return read;
}

}  // namespace

PageResult compute_page_record(const PageRecordInput& input) {
  RecordFormat format;
  PageResult result;
  if (input.bytes.empty()) return refused(kRecordField, "The record file " + printable(input.name) + " is empty.");
  if (!record_format(input, format, result)) return result;
  RecordSettings settings;
  settings.units = input.units == 1 ? UnitSystem::English : UnitSystem::Metric;
  settings.design = true;
  if (!construction_named(input.construction, settings.construction)) {
    return refused("construction", "The construction \u201c" + printable(input.construction) + "\u201d is not known.");
  }
  std::string why;
  settings.dampings.clear();
  if (!read_damping_list(input.damping, settings.dampings, why)) return refused("damping", why);
  RecordedMotion motion;
  std::string error;
  if (!read_motion(input, format, motion, error)) return refused(kRecordField, error);
  const std::string refusal = record_refusal(motion, settings);
  if (!refusal.empty()) return refused(kRecordField, refusal);
  const RecordReport report = record_report(input.name, motion, settings);
  RecordOutputSettings output;
  output.units = settings.units;
  for (const RecordOutputFormat& each : record_output_formats()) {
    std::string text;
    each.start(text, output);
    each.add(text, output, report, true);
    each.finish(text);
    result.formatted.emplace_back(each.name, text);
  }
  std::vector<SpectrumTable> tables;
  add_record_tables(report, tables);
  PlotOptions options;
  options.units = settings.units;
  if (!plot_form_named(input.form, options.form)) options.form = PlotForm::Tripartite;
  options.title = record_plot_title(true, settings.construction);
  options.narrow_width = input.narrow_width;
  result.svg = spectrum_svg(tables, options);
  result.status = PageStatus::Accepted;
  return result;
}

}  // namespace quor
