// quor-spectrum: the dialogue's spectrum without the dialogue, for one site
// or many, at several damping ratios, in several formats. All input is
// read and checked before anything is written; output is streamed, one
// spectrum at a time, through the safe writer, so that a failure leaves no
// partial file and an existing file as it was.
#include <cerrno>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <new>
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

// The spectra to compute: each site at each damping ratio, or each site at
// its own damping ratio from the sites file; each of these at each
// ductility, when there are any.
struct SpectrumPlan {
  UnitSystem units = UnitSystem::English;
  std::deque<SiteLine> sites;  // one site without a name when there is no sites file
  std::vector<double> dampings;
  bool site_dampings = false;
  std::vector<double> ductilities;  // none: elastic spectra
  std::string source;  // how messages name the sites file; empty for none
};

std::size_t dampings_per_site(const SpectrumPlan& plan) { return plan.site_dampings ? 1 : plan.dampings.size(); }

std::size_t ductilities_per_damping(const SpectrumPlan& plan) {
  return plan.ductilities.empty() ? 1 : plan.ductilities.size();
}

std::size_t spectra_per_site(const SpectrumPlan& plan) {
  return dampings_per_site(plan) * ductilities_per_damping(plan);
}

std::size_t spectrum_count(const SpectrumPlan& plan) { return plan.sites.size() * spectra_per_site(plan); }

SpectrumRequest planned_request(const SpectrumPlan& plan, std::size_t index) {
  const std::size_t per_site = spectra_per_site(plan);
  const std::size_t per_damping = ductilities_per_damping(plan);
  SpectrumRequest request = plan.sites[index / per_site].request;
  if (!plan.site_dampings) request.damping = plan.dampings[index % per_site / per_damping];
  if (!plan.ductilities.empty()) {
    request.inelastic = true;
    request.ductility = plan.ductilities[index % per_damping];
  }
  return request;
}

// "sites.csv line 3: site A: ", or nothing for a spectrum of no site.
std::string where(const SpectrumPlan& plan, const SiteLine& site) {
  if (plan.source.empty()) return "";
  return plan.source + " line " + std::to_string(site.line) + ": site " + site.request.site + ": ";
}

bool read_sites(const SpectrumCommandLine& command, SpectrumPlan& plan, InputErrors& errors) {
  const bool from_stdin = command.sites == kStandardInput;
  plan.source = from_stdin ? "standard input" : printable(command.sites);
  std::FILE* in = from_stdin ? stdin : std::fopen(command.sites.c_str(), "rb");
  if (in == nullptr) {
    complain("cannot open " + plan.source + ": " + error_reason(last_error()));
    return false;
  }
  SitesFile file;
  read_sites_file(in, plan.source, file, errors);
  if (!from_stdin) (void)std::fclose(in);
  if (file.has_damping && command.damping_given) {
    add_input_error(errors, plan.source + ": the file has a damping column: leave out --damping");
  }
  plan.sites = std::move(file.sites);
  plan.site_dampings = file.has_damping;
  return true;
}

// The inelastic construction covers every ductility asked for at this
// site's periods (they do not depend on the damping).
bool check_ductilities(const SpectrumPlan& plan, const SiteLine& site, const PeriodBounds& bounds,
                       InputErrors& errors) {
  bool applies = true;
  for (const double mu : plan.ductilities) {
    const DuctilityBounds ductility = ductility_bounds(bounds, mu);
    if (ductility_applies(ductility)) continue;
    add_input_error(errors, where(plan, site) + "ductility " + shortest(mu) + ": " + ductility_refusal(ductility));
    applies = false;
  }
  return applies;
}

// Every spectrum passes the dialogue's input check and the inelastic
// construction, and a format of one curve gets finite values only.
void check_plan(const SpectrumPlan& plan, const SpectrumCommandLine& command, InputErrors& errors) {
  const std::size_t per_site = spectra_per_site(plan);
  Spectrum spectrum;
  for (std::size_t s = 0; s < plan.sites.size(); ++s) {
    const SiteLine& site = plan.sites[s];
    const DesignInput design = design_input(plan.units, site.request);
    if (!period_bounds_accepted(design.bounds)) {
      add_input_error(errors, where(plan, site) + "input error: " + rejection_text(design.bounds));
      continue;
    }
    if (!check_ductilities(plan, site, design.bounds, errors)) continue;
    if (command.draws || !writes_one_curve(command.format)) continue;
    for (std::size_t d = 0; d < per_site; ++d) {
      const SpectrumRequest request = planned_request(plan, s * per_site + d);
      (void)compute_spectrum(plan.units, request, spectrum);
      if (curve_is_finite(spectrum, command.curve)) continue;
      add_input_error(errors, where(plan, site) + "damping " + shortest(request.damping) + ": the " +
                                  curve_name(command.curve) + " curve is not finite at every period, and " +
                                  spectrum_format_name(command.format) + " files hold finite numbers only");
    }
  }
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

// Spectra first to end - 1 of the plan, into one output.
bool write_spectra(const SpectrumPlan& plan, const SpectrumCommandLine& command, const std::string& path,
                   std::size_t first, std::size_t end) {
  Output out;
  if (!open_output(out, path)) return false;
  std::string text;
  append_format_start(text, command.format, plan.units, !plan.ductilities.empty());
  Spectrum spectrum;
  for (std::size_t i = first; i < end; ++i) {
    (void)compute_spectrum(plan.units, planned_request(plan, i), spectrum);
    append_format_spectrum(text, command.format, spectrum, command.curve, i - first);
    write_output(out, text);
  }
  append_format_end(text, command.format);
  write_output(out, text);
  return finish_output(out);
}

std::string path_in_folder(const SpectrumPlan& plan, const SpectrumCommandLine& command, std::size_t index) {
  const std::string name = spectrum_file_name(planned_request(plan, index), spectrum_file_extension(command.format));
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
    complain(printable(command.output) + " is not a folder: several spectra in " +
             spectrum_format_name(command.format) + " format go to a folder, one file each");
    return false;
  }
  if (!std::filesystem::create_directory(command.output, error)) {
    complain("cannot create the folder " + printable(command.output) + ": " + error.message());
    return false;
  }
  return true;
}

// One file of each spectrum in the folder that -o names.
bool write_folder(const SpectrumPlan& plan, const SpectrumCommandLine& command) {
  const std::size_t count = spectrum_count(plan);
  for (std::size_t i = 0; i < count; ++i) {
    if (overwrites_sites(command, path_in_folder(plan, command, i))) return false;
  }
  if (!prepare_folder(command)) return false;
  for (std::size_t i = 0; i < count; ++i) {
    if (!write_spectra(plan, command, path_in_folder(plan, command, i), i, i + 1)) return false;
  }
  return true;
}

// Every spectrum of the plan as a table of the plot.
std::vector<SpectrumTable> plot_tables(const SpectrumPlan& plan) {
  std::vector<SpectrumTable> tables;
  Spectrum spectrum;
  for (std::size_t i = 0; i < spectrum_count(plan); ++i) {
    (void)compute_spectrum(plan.units, planned_request(plan, i), spectrum);
    tables.push_back(computed_spectrum_table(spectrum));
  }
  return tables;
}

// All spectra on one plot, drawn whole before the output is opened, so that
// a failure of the renderer writes nothing.
bool draw_plan(const SpectrumPlan& plan, const SpectrumCommandLine& command) {
  if (!command.output.empty() && overwrites_sites(command, command.output)) return false;
  const std::vector<SpectrumTable> tables = plot_tables(plan);
  for (const SpectrumTable& table : tables) {
    for (const std::string& warning : skipped_value_warnings(table, command.plot)) complain("warning: " + warning);
  }
  std::string image, error;
  if (!render_svg(spectrum_svg(tables, command.plot), command.image, command.size, image, error)) {
    complain("cannot draw the plot: " + error);
    return false;
  }
  Output out;
  if (!open_output(out, command.output)) return false;
  write_output(out, image);
  return finish_output(out);
}

bool write_plan(const SpectrumPlan& plan, const SpectrumCommandLine& command) {
  if (command.draws) return draw_plan(plan, command);
  if (several_spectra(command) && !holds_many_spectra(command.format)) return write_folder(plan, command);
  if (!command.output.empty() && overwrites_sites(command, command.output)) return false;
  return write_spectra(plan, command, command.output, 0, spectrum_count(plan));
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
  SpectrumPlan plan;
  plan.units = command.units;
  plan.dampings = command.dampings;
  plan.ductilities = command.ductilities;
  InputErrors errors;
  if (!command.sites_given) {
    plan.sites.push_back(SiteLine{command.single, 0});
  } else if (!read_sites(command, plan, errors)) {
    return kBadInput;
  }
  if (command.draws && spectrum_count(plan) > kMostSpectraPerPlot) {
    add_input_error(errors, too_many_spectra(std::to_string(spectrum_count(plan))) +
                                ": draw fewer sites, damping ratios or ductilities on each plot");
  }
  check_plan(plan, command, errors);
  if (!report(errors)) return kBadInput;
  return write_plan(plan, command) ? 0 : kBadInput;
}

}  // namespace quor

// The message is written without allocating: memory may still be short.
int main(int argc, char** argv) {
  try {
    return quor::run(argc, argv);
  } catch (const std::bad_alloc&) {
    (void)std::fprintf(stderr, "%s: %s\n", quor::kProgram, quor::kOutOfMemory);
    return quor::kBadInput;
  }
}
