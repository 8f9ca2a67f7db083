// quor-record: the response spectra of recorded ground motions, beside the
// design spectrum of their peaks. Every record is read, checked and
// computed before anything is written, spread over worker threads one
// record (or one pair of components) at a time, so that memory holds the
// records being worked on and the small results; the results are then
// written in the order the records were given, through the safe writer,
// so that a failure leaves no partial file and an existing file as it
// was. The output does not depend on the number of workers.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "command/command_answer.h"
#include "command/usable_cores.h"
#include "core/build_info.h"
#include "core/input_errors.h"
#include "core/output_target.h"
#include "core/printable.h"
#include "core/program_start.h"
#include "core/spectrum_values.h"
#include "core/system_error.h"
#include "plot/plot_arguments.h"
#include "plot/plot_labels.h"
#include "plot/spectrum_input.h"
#include "plot/spectrum_plot.h"
#include "quor-record/record_command.h"
#include "plot/record_tables.h"
#include "record/record_scaling.h"
#include "render/svg_render.h"

namespace quor {

namespace {

constexpr const char* kProgram = "quor-record";
constexpr const char* kStandardInputName = "standard input";
constexpr const char* kDesignTarget = "design";
// The first line is read this far to tell an AT2 header from values.
constexpr std::size_t kFirstLineRead = 4096;

void complain(const std::string& message) { (void)std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str()); }

// What ends a folder's name in a path.
#ifdef _WIN32
constexpr const char* kFolderSeparators = "/\\";
#else
constexpr const char* kFolderSeparators = "/";
#endif

// A record's name in the outputs: its file's name without the folder.
std::string base_name(const std::string& path) {
  if (path == kStandardStream) return kStandardInputName;
  const std::size_t slash = path.find_last_of(kFolderSeparators);
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The layout of a record from its first line: an AT2 header names
// itself; otherwise --dt says accelerations alone, and without it each
// line holds a time and an acceleration.
RecordLayout layout_of(const std::string& first_line, const RecordCommandLine& command) {
  if (is_at2_first_line(first_line)) return RecordLayout::At2;
  return command.step_given ? RecordLayout::Values : RecordLayout::TimeAcceleration;
}

std::string first_line_of(std::FILE* in) {
  std::string line;
  int c = 0;
  while (line.size() < kFirstLineRead && (c = std::fgetc(in)) != EOF && c != '\n') line += static_cast<char>(c);
  if (line.size() >= 3 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// Standard input cannot be read twice: it is copied to a temporary file
// first, which is read like any other.
std::FILE* open_record(const std::string& path, std::string& error) {
  if (path != kStandardStream) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr) error = "cannot open " + printable(path) + ": " + error_reason(errno);
    return in;
  }
  std::FILE* copy = std::tmpfile();
  if (copy == nullptr) {
    error = "cannot read standard input: " + error_reason(errno);
    return nullptr;
  }
  char buffer[1 << 16];
  std::size_t read = 0;
  while ((read = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) (void)std::fwrite(buffer, 1, read, copy);
  std::rewind(copy);
  return copy;
}

bool read_motion(const std::string& path, const RecordCommandLine& command, RecordedMotion& motion,
                 std::string& error) {
  std::FILE* in = open_record(path, error);
  if (in == nullptr) return false;
  const std::string first = first_line_of(in);
  std::rewind(in);
  RecordFormat format;
  format.layout = layout_of(first, command);
  format.step = command.step;
  format.unit = command.record_unit;
  const std::string source = path == kStandardStream ? std::string(kStandardInputName) : printable(path);
  const bool read = read_record(in, source, format, motion, error);
  (void)std::fclose(in);
  return read;
}

// What one worker gives for one record, or one pair: the refusals, or the
// reports (and histories) to be written.
struct WorkResult {
  std::vector<std::string> errors;
  std::vector<RecordReport> reports;
  std::vector<RecordHistories> histories;
};

void work_on(const RecordCommandLine& command, std::size_t first, std::size_t count, WorkResult& result) {
  std::vector<RecordedMotion> motions(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::string& path = command.records[first + i];
    std::string error;
    if (!read_motion(path, command, motions[i], error)) {
      result.errors.push_back(error);
      continue;
    }
    const std::string refusal = record_refusal(motions[i], command.settings);
    if (!refusal.empty()) result.errors.push_back(printable(path) + ": " + refusal);
  }
  if (!result.errors.empty()) return;
  if (count == 2) {
    const std::string refusal = pair_refusal(motions[0], printable(command.records[first]), motions[1],
                                             printable(command.records[first + 1]));
    if (!refusal.empty()) {
      result.errors.push_back(refusal);
      return;
    }
  }
  for (std::size_t i = 0; i < count; ++i) {
    const std::string name = base_name(command.records[first + i]);
    if (command.histories) {
      result.histories.push_back(record_histories(name, motions[i], command.settings));
    } else {
      result.reports.push_back(record_report(name, motions[i], command.settings));
    }
  }
  if (count == 2 && !command.histories) {
    result.reports.push_back(pair_report(base_name(command.records[first]), motions[0],
                                         base_name(command.records[first + 1]), motions[1], command.settings));
  }
}

// Every record, or every pair with --rotd, computed by `jobs` workers
// that each take the next one not yet taken; the results in the order
// given.
std::vector<WorkResult> compute_all(const RecordCommandLine& command) {
  const std::size_t per_unit = command.settings.percentiles.empty() ? 1 : 2;
  const std::size_t units = command.records.size() / per_unit;
  std::vector<WorkResult> results(units);
  std::atomic<std::size_t> next{0};
  const auto worker = [&]() {
    for (std::size_t unit = next++; unit < units; unit = next++) {
      try {
        work_on(command, unit * per_unit, per_unit, results[unit]);
      } catch (const std::bad_alloc&) {
        results[unit] = WorkResult{};
        results[unit].errors.push_back(printable(command.records[unit * per_unit]) + ": " + kOutOfMemory);
      }
    }
  };
  const std::size_t jobs = std::min(command.jobs > 0 ? command.jobs : usable_cores(), units);
  std::vector<std::thread> threads;
  for (std::size_t j = 1; j < jobs; ++j) threads.emplace_back(worker);
  worker();
  for (std::thread& thread : threads) thread.join();
  return results;
}

bool report_errors(const InputErrors& errors) {
  for (const std::string& line : input_error_lines(errors)) complain(line);
  return errors.count == 0;
}

void complain_output(const std::string& shown, const OutputStatus& status) {
  complain(output_failure(shown, status));
}

// The whole output, already made, written through the safe target.
bool write_whole(const std::string& path, const std::string& bytes) {
  OutputTarget out;
  const OutputStatus status = write_whole_output(out, path, bytes);
  if (status.error != 0) complain_output(out.shown, status);
  return status.error == 0;
}

// The output would replace an input: a record or the target.
bool overwrites_input(const RecordCommandLine& command) {
  std::vector<std::string> inputs = command.records;
  if (!command.target.empty()) inputs.push_back(command.target);
  const auto input = std::find_if(inputs.begin(), inputs.end(),
                                  [&](const std::string& name) { return output_is_input(command.output, name); });
  if (input == inputs.end()) return false;
  complain("the output " + (command.output.empty() ? std::string("standard output") : printable(command.output)) +
           " is the input " + printable(*input));
  return true;
}

// The target spectrum of --scale: the median curve of the one spectrum
// of a file quor-plot reads, as Sa at its positive periods.
struct TargetSpectrum {
  std::vector<double> periods, psa;
};

bool read_target(const RecordCommandLine& command, TargetSpectrum& target, InputErrors& errors) {
  const std::string shown = printable(command.target);
  std::FILE* in = std::fopen(command.target.c_str(), "rb");
  if (in == nullptr) {
    add_input_error(errors, "cannot open " + shown + ": " + error_reason(errno));
    return false;
  }
  std::vector<SpectrumTable> tables;
  std::string error;
  const bool read = read_spectrum_input(in, shown, command.settings.units, tables, error);
  (void)std::fclose(in);
  if (!read) {
    add_input_error(errors, "--target: " + error);
    return false;
  }
  const TableCurve* median = tables.size() == 1 ? find_table_curve(tables.front(), kMedianCurve) : nullptr;
  if (median == nullptr) {
    add_input_error(errors, "--target " + shown + " holds " + std::to_string(tables.size()) +
                                " spectra: give a file of one spectrum with a median curve");
    return false;
  }
  for (std::size_t i = 0; i < tables.front().periods.size(); ++i) {
    const double period = tables.front().periods[i];
    if (period <= 0) continue;
    target.periods.push_back(period);
    target.psa.push_back(pseudo_acceleration(command.settings.units, median->psv[i], period));
  }
  return true;
}

// The record's periods within the range, its Sa and the target's there.
struct ScalePoints {
  std::vector<double> periods, record, target;
};

// The report's curve of this measure at this damping ratio; every
// record's report has its component's, and with the design its median's.
const RecordCurve& curve_of(const RecordReport& report, const char* measure, double damping) {
  return *std::find_if(report.curves.begin(), report.curves.end(), [&](const RecordCurve& curve) {
    return curve.measure == measure && curve.damping == damping;
  });
}

// Without a target file, the target is the report's own design spectrum.
bool scale_points(const RecordCommandLine& command, const TargetSpectrum* target, const RecordReport& report,
                  double damping, ScalePoints& points, std::string& error) {
  const RecordCurve& component = curve_of(report, kComponentMeasure, damping);
  const RecordCurve* design = target == nullptr ? &curve_of(report, kDesignMedianMeasure, damping) : nullptr;
  for (std::size_t i = 0; i < report.periods.size(); ++i) {
    if (report.periods[i] < command.tmin || report.periods[i] > command.tmax) continue;
    points.periods.push_back(report.periods[i]);
    points.record.push_back(component.psa[i]);
    if (design != nullptr) points.target.push_back(design->psa[i]);
  }
  if (target == nullptr) return true;
  return target_at_periods(target->periods, target->psa, points.periods, points.target, error);
}

// Each record's factor at each damping ratio, then the factor of all
// records together: the least-squares fit of every record's ln Sa at
// once.
bool scale_rows(const RecordCommandLine& command, const std::vector<WorkResult>& results,
                std::vector<ScaleFactorRow>& rows, InputErrors& errors) {
  TargetSpectrum target;
  if (!command.target.empty() && !read_target(command, target, errors)) return false;
  const TargetSpectrum* given = command.target.empty() ? nullptr : &target;
  const std::string target_name = command.target.empty() ? kDesignTarget : base_name(command.target);
  for (const double damping : command.settings.dampings) {
    ScalePoints all;
    for (const WorkResult& result : results) {
      for (const RecordReport& report : result.reports) {
        if (report.pair) continue;
        ScalePoints points;
        std::string error;
        double factor = 0;
        if (!scale_points(command, given, report, damping, points, error) ||
            !scale_factor(points.periods, points.record, points.target, command.tmin, command.tmax, factor, error)) {
          add_input_error(errors, report.record + ": --scale: " + error);
          continue;
        }
        rows.push_back({report.record, kComponentMeasure, damping, command.tmin, command.tmax, target_name, factor});
        all.periods.insert(all.periods.end(), points.periods.begin(), points.periods.end());
        all.record.insert(all.record.end(), points.record.begin(), points.record.end());
        all.target.insert(all.target.end(), points.target.begin(), points.target.end());
      }
    }
    double factor = 0;
    std::string error;
    if (errors.count == 0 &&
        scale_factor(all.periods, all.record, all.target, command.tmin, command.tmax, factor, error)) {
      rows.push_back({"", kMeanMeasure, damping, command.tmin, command.tmax, target_name, factor});
    }
  }
  return errors.count == 0;
}

RecordOutputSettings output_settings(const RecordCommandLine& command) {
  RecordOutputSettings settings;
  settings.units = command.settings.units;
  settings.ductilities = command.settings.ductilities;
  return settings;
}

std::string spectra_text(const RecordCommandLine& command, const std::vector<WorkResult>& results) {
  const RecordOutputSettings settings = output_settings(command);
  std::string text;
  command.format->start(text, settings);
  bool first = true;
  for (const WorkResult& result : results) {
    for (const RecordReport& report : result.reports) {
      command.format->add(text, settings, report, first);
      first = false;
    }
  }
  command.format->finish(text);
  return text;
}

std::string histories_text(const RecordCommandLine& command, const std::vector<WorkResult>& results) {
  std::string text;
  append_histories_csv_header(text, output_settings(command));
  for (const WorkResult& result : results) {
    for (const RecordHistories& histories : result.histories) append_histories_csv(text, histories);
  }
  return text;
}

std::string scale_text(const RecordCommandLine& command, const std::vector<ScaleFactorRow>& rows) {
  std::string text;
  if (command.format->name == std::string("json")) {
    append_scale_json(text, rows);
    return text;
  }
  append_scale_csv_header(text);
  for (const ScaleFactorRow& row : rows) append_scale_csv(text, row);
  return text;
}

bool draw(const RecordCommandLine& command, const std::vector<WorkResult>& results) {
  std::vector<SpectrumTable> tables;
  for (const WorkResult& result : results) {
    for (const RecordReport& report : result.reports) add_record_tables(report, tables);
  }
  if (tables.size() > kMostSpectraPerPlot) {
    complain(too_many_spectra(std::to_string(tables.size())) + ": draw fewer records or damping ratios on each plot");
    return false;
  }
  for (const SpectrumTable& table : tables) {
    for (const std::string& warning : skipped_value_warnings(table, command.plot)) complain("warning: " + warning);
  }
  PlotOptions options = command.plot;
  if (options.title.empty()) options.title = record_plot_title(command.settings.design, command.settings.construction);
  std::string image, error;
  if (!render_svg(spectrum_svg(tables, options), command.image, command.size, image, error)) {
    complain("cannot draw the plot: " + error);
    return false;
  }
  return write_whole(command.output, image);
}

int run_command(RecordCommandLine& command) {
  if (command.draws && command.output.empty() && image_refused_on_terminal(command.image)) {
    complain(terminal_image_refusal(command.image, "-o"));
    return kUsageError;
  }
  if (overwrites_input(command)) return kBadInput;
  // The scale's default target is each record's design spectrum.
  if (command.scale && command.target.empty()) command.settings.design = true;
  const std::vector<WorkResult> results = compute_all(command);
  InputErrors errors;
  for (const WorkResult& result : results) {
    for (const std::string& error : result.errors) add_input_error(errors, error);
  }
  if (!report_errors(errors)) return kBadInput;
  if (command.draws) return draw(command, results) ? 0 : kBadInput;
  if (command.histories) return write_whole(command.output, histories_text(command, results)) ? 0 : kBadInput;
  if (command.scale) {
    std::vector<ScaleFactorRow> rows;
    if (!scale_rows(command, results, rows, errors)) {
      (void)report_errors(errors);
      return kBadInput;
    }
    return write_whole(command.output, scale_text(command, rows)) ? 0 : kBadInput;
  }
  return write_whole(command.output, spectra_text(command, results)) ? 0 : kBadInput;
}

}  // namespace

int run(int argc, char** argv) {
  ignore_write_signals();
  binary_standard_output();
  RecordCommandLine command;
  std::string error;
  const CommandStep step = parse_record_arguments(std::vector<std::string>(argv + 1, argv + argc), command, error);
  if (step != CommandStep::Run) return answer_command(step, kProgram, record_usage, error);
  return run_command(command);
}

}  // namespace quor

int main(int argc, char** argv) { return quor::run_program(quor::kProgram, quor::run, argc, argv); }
