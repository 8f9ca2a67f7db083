// quor-spectrum: the dialogue's spectrum without the dialogue, for one site
// or many, at several damping ratios, in several formats. All input is
// read and checked before anything is written; output is streamed, one
// spectrum at a time, through the safe writer, so that a failure leaves no
// partial file and an existing file as it was.
#include <cerrno>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "core/build_info.h"
#include "core/curve_file.h"
#include "core/inelastic_spectrum.h"
#include "core/input_errors.h"
#include "core/printable.h"
#include "core/program_start.h"
#include "core/safe_output.h"
#include "core/shortest_number.h"
#include "core/sites_file.h"
#include "core/spectrum_formats.h"
#include "core/spectrum_plan.h"
#include "core/system_error.h"
#include "plot/quor_file_reader.h"
#include "plot/spectrum_plot.h"
#include "quor-spectrum/spectrum_command.h"
#include "render/svg_render.h"

namespace quor {

namespace {

constexpr const char* kProgram = "quor-spectrum";
constexpr int kBadInput = 1;
constexpr int kUsageError = 2;
constexpr const char* kStandardInput = "-";

void complain(const std::string& message) { (void)std::fprintf(stderr, "quor-spectrum: %s\n", message.c_str()); }

// The run's spectra: the plan's settings and its sites.
struct RunPlan {
  PlanSettings settings;
  std::unique_ptr<SiteSource> sites;
};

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

bool read_sites(const SpectrumCommandLine& command, RunPlan& plan, InputErrors& errors) {
  const bool from_stdin = command.sites == kStandardInput;
  plan.settings.source = from_stdin ? "standard input" : printable(command.sites);
  std::FILE* in = from_stdin ? stdin : std::fopen(command.sites.c_str(), "rb");
  if (in == nullptr) {
    complain("cannot open " + plan.settings.source + ": " + error_reason(last_error()));
    return false;
  }
  SitesFile file;
  read_sites_file(in, plan.settings.source, file, errors);
  if (!from_stdin) (void)std::fclose(in);
  if (file.has_damping && command.damping_given) {
    add_input_error(errors, plan.settings.source + ": the file has a damping column: leave out --damping");
  }
  plan.sites = std::make_unique<SitesInMemory>(std::move(file.sites));
  plan.settings.site_dampings = file.has_damping;
  return true;
}

bool report(const InputErrors& errors) {
  for (const std::string& message : errors.shown) complain(message);
  if (errors.count > errors.shown.size()) {
    complain("... and " + std::to_string(errors.count - errors.shown.size()) + " more errors");
  }
  return errors.count == 0;
}

// Where one output goes: a file through the safe writer, or standard output.
struct Output {
  SafeOutput file;
  bool standard_output = false;
  int stdout_error = 0;  // the first failure writing standard output
  std::string shown;     // its name in messages
};

bool open_output(Output& out, const std::string& path) {
  out.standard_output = path.empty();
  out.shown = out.standard_output ? "standard output" : printable(path);
  if (out.standard_output) return true;
  if (const int error = open_safe_output(out.file, path)) {
    complain("cannot create " + out.shown + ": " + error_reason(error));
    return false;
  }
  return true;
}

void write_output(Output& out, std::string& text) {
  if (out.standard_output) {
    errno = 0;
    if (out.stdout_error == 0 && std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) {
      out.stdout_error = last_error();
    }
  } else {
    write_safe_output(out.file, text);
  }
  text.clear();
}

bool finish_output(Output& out) {
  int error = out.stdout_error;
  if (out.standard_output) {
    errno = 0;
    if (error == 0 && std::fflush(stdout) != 0) error = last_error();
  } else {
    error = commit_safe_output(out.file);
  }
  if (error != 0) complain("cannot write " + out.shown + ": " + error_reason(error));
  return error == 0;
}

FormatSettings format_settings(const RunPlan& plan, const SpectrumCommandLine& command) {
  FormatSettings settings;
  settings.units = plan.settings.units;
  settings.inelastic = !plan.settings.ductilities.empty();
  settings.curve = command.curve;
  return settings;
}

// Every spectrum of the plan into one output.
bool write_spectra(RunPlan& plan, const SpectrumCommandLine& command) {
  Output out;
  if (!open_output(out, command.output)) return false;
  std::string text;
  const std::unique_ptr<SpectrumWriter> writer = command.format->writer(format_settings(plan, command));
  writer->start(text);
  Spectrum spectrum;
  for_each_spectrum(plan, [&](const SpectrumRequest& request, std::size_t) {
    (void)compute_spectrum(plan.settings.units, request, spectrum);
    writer->add(text, spectrum);
    write_output(out, text);
  });
  writer->finish(text);
  write_output(out, text);
  return finish_output(out);
}

// One spectrum into the file at `path`.
bool write_spectrum_file(const RunPlan& plan, const SpectrumCommandLine& command, const Spectrum& spectrum,
                         const std::string& path) {
  Output out;
  if (!open_output(out, path)) return false;
  std::string text;
  const std::unique_ptr<SpectrumWriter> writer = command.format->writer(format_settings(plan, command));
  writer->start(text);
  writer->add(text, spectrum);
  writer->finish(text);
  write_output(out, text);
  return finish_output(out);
}

std::string path_in_folder(const SpectrumCommandLine& command, const SpectrumRequest& request) {
  const std::string name = spectrum_file_name(request, command.format->extension);
  return (std::filesystem::path(command.output) / name).string();
}

// Writing over the sites file would lose the input.
bool overwrites_sites(const SpectrumCommandLine& command, const std::string& path) {
  if (!command.sites_given || command.sites == kStandardInput || !same_file(path, command.sites)) return false;
  complain("the output " + printable(path) + " is the sites file " + printable(command.sites));
  return true;
}

bool prepare_folder(const SpectrumCommandLine& command) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(command.output, error);
  if (std::filesystem::is_directory(status)) return true;
  if (std::filesystem::exists(status)) {
    complain(printable(command.output) + " is not a folder: several spectra in " + command.format->name +
             " format go to a folder, one file each");
    return false;
  }
  if (!std::filesystem::create_directory(command.output, error)) {
    complain("cannot create the folder " + printable(command.output) + ": " + error.message());
    return false;
  }
  return true;
}

// One file of each spectrum in the folder that -o names.
bool write_folder(RunPlan& plan, const SpectrumCommandLine& command) {
  bool overwrites = false;
  for_each_spectrum(plan, [&](const SpectrumRequest& request, std::size_t) {
    overwrites = overwrites || overwrites_sites(command, path_in_folder(command, request));
  });
  if (overwrites || !prepare_folder(command)) return false;
  bool written = true;
  Spectrum spectrum;
  for_each_spectrum(plan, [&](const SpectrumRequest& request, std::size_t) {
    if (!written) return;
    (void)compute_spectrum(plan.settings.units, request, spectrum);
    written = write_spectrum_file(plan, command, spectrum, path_in_folder(command, request));
  });
  return written;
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
  if (!command.output.empty() && overwrites_sites(command, command.output)) return false;
  const std::vector<SpectrumTable> tables = plot_tables(plan);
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
  Output out;
  if (!open_output(out, command.output)) return false;
  write_output(out, image);
  return finish_output(out);
}

bool write_plan(RunPlan& plan, const SpectrumCommandLine& command) {
  if (command.draws) return draw_plan(plan, command);
  if (several_spectra(command) && !command.format->many_spectra) return write_folder(plan, command);
  if (!command.output.empty() && overwrites_sites(command, command.output)) return false;
  return write_spectra(plan, command);
}

}  // namespace

int run(int argc, char** argv) {
  ignore_write_signals();
  SpectrumCommandLine command;
  std::string error;
  switch (parse_spectrum_arguments(std::vector<std::string>(argv + 1, argv + argc), command, error)) {
    case SpectrumCommand::Help:
      (void)std::fputs(spectrum_usage().c_str(), stdout);
      return 0;
    case SpectrumCommand::Version:
      (void)std::printf("%s\n", version_line(kProgram).c_str());
      return 0;
    case SpectrumCommand::UsageError:
      complain(error);
      (void)std::fputs("Try 'quor-spectrum --help' for more information.\n", stderr);
      return kUsageError;
    case SpectrumCommand::Run:
      break;
  }
  RunPlan plan;
  plan.settings.units = command.units;
  plan.settings.dampings = command.dampings;
  plan.settings.ductilities = command.ductilities;
  plan.settings.construction = command.construction;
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
  check_plan(*plan.sites, plan.settings, errors);
  if (!report(errors)) return kBadInput;
  return write_plan(plan, command) ? 0 : kBadInput;
}

}  // namespace quor

int main(int argc, char** argv) { return quor::run(argc, argv); }
