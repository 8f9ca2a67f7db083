// quor-spectrum: the dialogue's spectrum without the dialogue, for one site
// or many, at several damping ratios, in several formats. All input is
// read and checked before anything is written; output is streamed, one
// spectrum at a time, through the safe writer, so that a failure leaves no
// partial file and an existing file as it was, and a folder of many files
// gets all of them or none (core/output_folder.h).
#include <algorithm>
#include <array>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "command/command_answer.h"
#include "core/build_info.h"
#include "core/curve_file.h"
#include "core/inelastic_spectrum.h"
#include "core/input_errors.h"
#include "core/printable.h"
#include "core/program_start.h"
#include "core/output_folder.h"
#include "core/output_target.h"
#include "core/shortest_number.h"
#include "core/sites_file.h"
#include "core/spectrum_formats.h"
#include "core/spectrum_plan.h"
#include "core/system_error.h"
#include "plot/plot_arguments.h"
#include "plot/quor_file_reader.h"
#include "plot/spectrum_plot.h"
#include "quor-spectrum/in_order.h"
#include "quor-spectrum/spectrum_command.h"
#include "command/usable_cores.h"
#include "render/svg_render.h"

namespace quor {

namespace {

constexpr const char* kProgram = "quor-spectrum";
constexpr const char* kStandardInput = kStandardStream;

void complain(const std::string& message) { (void)std::fprintf(stderr, "quor-spectrum: %s\n", message.c_str()); }

// The run's spectra: the plan's settings and its sites.
struct RunPlan {
  PlanSettings settings;
  std::unique_ptr<SiteSource> sites;
  const SitesOnDisk* on_disk = nullptr;  // `sites`, when they are read from a file each time
};

// A sites file read again for each use must still be the file checked.
bool sites_unchanged(const RunPlan& plan) {
  if (plan.on_disk == nullptr || !plan.on_disk->changed()) return true;
  complain(plan.settings.source + " changed while it was read: nothing written from it");
  return false;
}

// Each spectrum of the plan in order, with its index, to `use`.
template <typename Use>
void for_each_spectrum(RunPlan& plan, Use use) {
  plan.sites->rewind();
  SiteLine site;
  std::size_t index = 0;
  const std::size_t per_site = spectra_per_site(plan.settings);
  while (plan.sites->next(site)) {
    for (std::size_t d = 0; d < per_site; ++d) use(planned_request(plan.settings, site, d), index++);
  }
}

std::size_t spectrum_count(RunPlan& plan) {
  std::size_t count = 0;
  for_each_spectrum(plan, [&](const SpectrumRequest&, std::size_t) { ++count; });
  return count;
}

bool read_sites(const SpectrumCommandLine& command, RunPlan& plan, InputErrors& errors) {
  const bool from_stdin = command.sites == kStandardInput;
  plan.settings.source = from_stdin ? "standard input" : printable(command.sites);
  bool has_damping = false;
  SitesHeader header;
  if (from_stdin) {
    // Standard input can be read only once: its sites are kept.
    SitesFile file;
    read_sites_file(stdin, plan.settings.source, file, errors);
    has_damping = file.has_damping;
    header = file.header;
    plan.sites = std::make_unique<SitesInMemory>(std::move(file.sites));
  } else {
    auto on_disk = std::make_unique<SitesOnDisk>();
    if (const int error = on_disk->open(command.sites, plan.settings.source, errors)) {
      complain("cannot open " + plan.settings.source + ": " + error_reason(error));
      return false;
    }
    has_damping = on_disk->has_damping();
    header = on_disk->header();
    plan.on_disk = on_disk.get();
    plan.sites = std::move(on_disk);
  }
  if (const std::string refusal = sites_units_refusal(header, command.units); !refusal.empty()) {
    add_input_error(errors, plan.settings.source + ": " + refusal);
  }
  if (has_damping && command.damping_given) {
    add_input_error(errors, plan.settings.source + ": the file has a damping column: leave out --damping");
  }
  plan.settings.site_dampings = has_damping;
  return true;
}

bool report(const InputErrors& errors) {
  for (const std::string& line : input_error_lines(errors)) complain(line);
  return errors.count == 0;
}

// A failed step of an output, with the reason of that step's own call.
void complain_output(const std::string& shown, const OutputStatus& status) {
  complain(output_failure(shown, status));
}

// One output: a file through the safe writer, or standard output (`path`
// empty).
bool open_output(OutputTarget& out, const std::string& path) {
  const OutputStatus status = open_output_target(out, path);
  if (status.error != 0) complain_output(out.shown, status);
  return status.error == 0;
}

// False once a write has failed, so that the run stops there; the failure
// is reported once, by finish_output.
bool write_output(OutputTarget& out, std::string& text) {
  const OutputStatus status = write_output_target(out, text);
  text.clear();
  return status.error == 0;
}

bool finish_output(OutputTarget& out) {
  const OutputStatus status = finish_output_target(out);
  if (status.error != 0) complain_output(out.shown, status);
  return status.error == 0;
}

FormatSettings format_settings(const RunPlan& plan, const SpectrumCommandLine& command) {
  FormatSettings settings;
  settings.units = plan.settings.units;
  settings.inelastic = !plan.settings.ductilities.empty();
  settings.curve = command.curve;
  return settings;
}

// The plan's requests one at a time, in the plan's order, for a run that
// pulls them (run_in_order).
class PlanCursor {
 public:
  explicit PlanCursor(RunPlan& plan) : plan_(plan), per_site_(spectra_per_site(plan.settings)), at_(per_site_) {
    plan.sites->rewind();
  }
  bool next(SpectrumRequest& request) {
    if (at_ == per_site_) {
      if (!plan_.sites->next(site_)) return false;
      at_ = 0;
    }
    request = planned_request(plan_.settings, site_, at_++);
    return true;
  }

 private:
  RunPlan& plan_;
  std::size_t per_site_;
  std::size_t at_;
  SiteLine site_;
};

// The threads of a run: one for a single spectrum, which gains nothing
// from more.
std::size_t run_threads(const SpectrumCommandLine& command) {
  if (!several_spectra(command)) return 1;
  return command.jobs != 0 ? command.jobs : usable_cores();
}

// What each thread computes and formats with: its own spectrum's storage
// and, for one output of many spectra, its own writer, which has been
// given the run's first spectrum already, so that it appends what the
// run's writer would append for every later one. A run on one thread
// goes on with the run's writer itself (no writer here), so that a run of
// one spectrum formats it once.
struct SpectrumWorker {
  Spectrum spectrum;
  std::unique_ptr<SpectrumWriter> writer;
};

std::vector<SpectrumWorker> primed_workers(std::size_t threads, const SpectrumCommandLine& command,
                                           const FormatSettings& settings, const Spectrum& first) {
  std::vector<SpectrumWorker> workers(threads);
  if (threads == 1) return workers;
  std::string scratch;
  for (SpectrumWorker& worker : workers) {
    worker.writer = command.format->writer(settings);
    worker.writer->start(scratch);
    worker.writer->add(scratch, first);
    scratch.clear();
  }
  return workers;
}

// Spectra go to the threads a few at a time: fewer hand-overs between
// threads, and each batch's text (over 100 KB of csv) is written at once,
// not gathered first. A batch holds about kRowsPerBatch rows, four spectra
// of the 149-period grid and one of a long period list, so that the text
// in flight stays what it is with one spectrum at a time.
constexpr std::size_t kMostSpectraPerBatch = 4;
constexpr std::size_t kRowsPerBatch = kMostSpectraPerBatch * kSpectrumRows;
struct RequestBatch {
  std::array<SpectrumRequest, kMostSpectraPerBatch> requests;
  std::size_t count = 0;
};

std::size_t spectra_per_batch(const PlanSettings& settings) {
  const std::size_t rows = settings.periods.empty() ? kSpectrumRows : settings.periods.size();
  return std::clamp<std::size_t>(kRowsPerBatch / rows, 1, kMostSpectraPerBatch);
}

bool next_batch(PlanCursor& cursor, std::size_t size, RequestBatch& batch) {
  batch.count = 0;
  while (batch.count < size && cursor.next(batch.requests[batch.count])) ++batch.count;
  return batch.count != 0;
}

// Every spectrum of the plan into one output, on the run's threads, in the
// plan's order; the first failed write ends the run.
bool write_spectra(RunPlan& plan, const SpectrumCommandLine& command, OutputTarget& out) {
  std::string text;
  const FormatSettings settings = format_settings(plan, command);
  const std::unique_ptr<SpectrumWriter> writer = command.format->writer(settings);
  writer->start(text);
  PlanCursor cursor(plan);
  SpectrumRequest request;
  Spectrum first;
  // A failed write is kept in `out` and reported by finish_output; it
  // only stops the spectra after it from being computed.
  if (cursor.next(request)) {
    (void)compute_spectrum(plan.settings.units, request, first);
    writer->add(text, first);
    const bool writing = write_output(out, text);
    std::vector<SpectrumWorker> workers = primed_workers(run_threads(command), command, settings, first);
    const std::size_t batch_size = spectra_per_batch(plan.settings);
    (void)(writing && run_in_order<RequestBatch, std::string>(
                             workers.size(), [&](RequestBatch& next) { return next_batch(cursor, batch_size, next); },
                             [&](std::size_t w, const RequestBatch& batch, std::string& part) {
                               part.clear();
                               SpectrumWorker& worker = workers[w];
                               for (std::size_t i = 0; i < batch.count; ++i) {
                                 (void)compute_spectrum(plan.settings.units, batch.requests[i], worker.spectrum);
                                 (worker.writer ? *worker.writer : *writer).add(part, worker.spectrum);
                               }
                             },
                             [&](const RequestBatch&, std::string& part) { return write_output(out, part); }));
  }
  writer->finish(text);
  write_output(out, text);
  if (!sites_unchanged(plan)) {
    abandon_output_target(out);
    return false;
  }
  return finish_output(out);
}

// One spectrum as the whole text of its own output.
void format_spectrum(const RunPlan& plan, const SpectrumCommandLine& command, const Spectrum& spectrum,
                     std::string& text) {
  const std::unique_ptr<SpectrumWriter> writer = command.format->writer(format_settings(plan, command));
  writer->start(text);
  writer->add(text, spectrum);
  writer->finish(text);
}

// Writing over the sites file, or standard input that it was read from,
// would lose the input.
bool overwrites_sites(const SpectrumCommandLine& command, const std::string& path) {
  if (!command.sites_given || !output_is_input(path, command.sites)) return false;
  const bool from_stdin = command.sites == kStandardInput;
  complain("the output " + printable(path) + " is the sites file " +
           (from_stdin ? "read from standard input" : printable(command.sites)));
  return true;
}

bool prepare_folder(const SpectrumCommandLine& command, std::vector<std::string> names, OutputFolder& folder) {
  const FolderStatus status = open_output_folder(folder, command.output, std::move(names), command.replace);
  const std::string path = printable(status.path);
  switch (status.check) {
    case FolderCheck::Ready:
      return true;
    case FolderCheck::NotAFolder:
      complain(path + " is not a folder: several spectra in " + command.format->name +
               " format go to a folder, one file each");
      break;
    case FolderCheck::OtherFiles:
      complain("the folder " + path + " holds files of no earlier run (it has no " + kManifestName +
               "): choose a new or empty folder");
      break;
    case FolderCheck::EarlierRun:
      complain(path + ": the folder holds an earlier run; --replace replaces the files it lists");
      break;
    case FolderCheck::NotListed:
      complain(path + " is not a file of the earlier run that " + kManifestName + " lists: nothing replaced");
      break;
    case FolderCheck::BadManifest:
      complain(path + (status.line == 0 ? std::string(" is not a regular file")
                                        : " line " + std::to_string(status.line) +
                                              ": not the name of a file in the folder") +
               ": nothing replaced");
      break;
    case FolderCheck::Unreadable:
      complain("cannot read " + path + ": " + error_reason(status.error));
      break;
    case FolderCheck::Uncreatable:
      complain("cannot create the folder " + path + ": " + error_reason(status.error));
      break;
  }
  return false;
}

bool open_output_in(OutputFolder& folder, OutputTarget& out) {
  const OutputStatus status = open_folder_file(folder, out);
  if (status.error != 0) complain_output(out.shown, status);
  return status.error == 0;
}

bool finish_folder(OutputFolder& folder) {
  const FolderFailure failure = commit_output_folder(folder);
  if (failure.error == 0) return true;
  complain_output(printable(failure.path), OutputStatus{failure.stage, failure.error});
  return false;
}

// One file of each spectrum in the folder that -o names, all of them or
// none (core/output_folder.h).
bool write_folder(RunPlan& plan, const SpectrumCommandLine& command) {
  std::vector<std::string> names;
  for_each_spectrum(plan, [&](const SpectrumRequest& request, std::size_t) {
    names.push_back(spectrum_file_name(request, command.format->extension));
  });
  OutputFolder folder;
  folder.path = command.output;
  const auto overwrites = [&](const std::string& name) {
    return overwrites_sites(command, folder_file_path(folder, name));
  };
  if (std::any_of(names.begin(), names.end(), overwrites) || overwrites(kManifestName)) return false;
  if (!prepare_folder(command, std::move(names), folder)) return false;
  // Each file is formatted on the run's threads and opened, written and
  // finished here, in the plan's order, as the folder's staging needs.
  std::vector<Spectrum> spectra(run_threads(command));
  PlanCursor cursor(plan);
  const bool written = run_in_order<SpectrumRequest, std::string>(
      spectra.size(), [&](SpectrumRequest& next) { return cursor.next(next); },
      [&](std::size_t w, const SpectrumRequest& request, std::string& text) {
        text.clear();
        (void)compute_spectrum(plan.settings.units, request, spectra[w]);
        format_spectrum(plan, command, spectra[w], text);
      },
      [&](const SpectrumRequest&, std::string& text) {
        OutputTarget out;
        if (!open_output_in(folder, out)) return false;
        write_output(out, text);
        return finish_output(out);
      });
  if (!written || !sites_unchanged(plan)) {
    abandon_output_folder(folder);
    return false;
  }
  return finish_folder(folder);
}

// Every spectrum of the plan as a table of the plot.
std::vector<SpectrumTable> plot_tables(RunPlan& plan) {
  std::vector<SpectrumTable> tables;
  Spectrum spectrum;
  for_each_spectrum(plan, [&](const SpectrumRequest& request, std::size_t) {
    (void)compute_spectrum(plan.settings.units, request, spectrum);
    tables.push_back(computed_spectrum_table(spectrum));
  });
  return tables;
}

// All spectra on one plot, drawn whole before the output is opened, so that
// a failure of the renderer writes nothing.
bool draw_plan(RunPlan& plan, const SpectrumCommandLine& command) {
  if (overwrites_sites(command, command.output)) return false;
  const std::vector<SpectrumTable> tables = plot_tables(plan);
  if (!sites_unchanged(plan)) return false;
  for (const SpectrumTable& table : tables) {
    for (const std::string& warning : skipped_value_warnings(table, command.plot)) complain("warning: " + warning);
  }
  // The default title names the construction drawn.
  PlotOptions options = command.plot;
  if (options.title.empty()) {
    options.title = plot_title(tables, options) + ", " + construction_caption(command.construction);
  }
  std::string image, error;
  if (!render_svg(spectrum_svg(tables, options), command.image, command.size, image, error)) {
    complain("cannot draw the plot: " + error);
    return false;
  }
  OutputTarget out;
  if (!open_output(out, command.output)) return false;
  write_output(out, image);
  return finish_output(out);
}

bool write_plan(RunPlan& plan, const SpectrumCommandLine& command) {
  if (command.draws) return draw_plan(plan, command);
  if (several_spectra(command) && !command.format->many_spectra) return write_folder(plan, command);
  if (overwrites_sites(command, command.output)) return false;
  OutputTarget out;
  return open_output(out, command.output) && write_spectra(plan, command, out);
}

}  // namespace

int run(int argc, char** argv) {
  ignore_write_signals();
  binary_standard_output();
  SpectrumCommandLine command;
  std::string error;
  const CommandStep step = parse_spectrum_arguments(std::vector<std::string>(argv + 1, argv + argc), command, error);
  if (step != CommandStep::Run) return answer_command(step, kProgram, spectrum_usage, error);
  if (command.draws && command.output.empty() && image_refused_on_terminal(command.image)) {
    complain(terminal_image_refusal(command.image, "-o"));
    return kUsageError;
  }
  RunPlan plan;
  plan.settings.units = command.units;
  plan.settings.dampings = command.dampings;
  plan.settings.ductilities = command.ductilities;
  plan.settings.construction = command.construction;
  plan.settings.periods = command.periods;
  if (!command.draws && command.format->one_curve) {
    plan.settings.finite_curve = command.curve;
    plan.settings.finite_format = command.format->name;
  }
  InputErrors errors;
  if (!command.sites_given) {
    plan.sites = std::make_unique<SitesInMemory>(std::deque<SiteLine>{SiteLine{command.single, 0}});
  } else if (!read_sites(command, plan, errors)) {
    return kBadInput;
  }
  if (command.draws && spectrum_count(plan) > kMostSpectraPerPlot) {
    add_input_error(errors, too_many_spectra(std::to_string(spectrum_count(plan))) +
                                ": draw fewer sites, damping ratios or ductilities on each plot");
  }
  check_plan(*plan.sites, plan.settings, errors);
  if (!report(errors)) return kBadInput;
  return write_plan(plan, command) ? 0 : kBadInput;
}

}  // namespace quor

int main(int argc, char** argv) { return quor::run_program(quor::kProgram, quor::run, argc, argv); }
