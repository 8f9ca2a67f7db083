// quor-spectrum: the dialogue's spectrum without the dialogue, for one site
// or many, at several damping ratios, in several formats. All input is
// read and checked before anything is written; output is streamed, one
// spectrum at a time, through the safe writer, so that a failure leaves no
// partial file and an existing file as it was, and a folder of many files
// gets all of them or none (core/output_folder.h).
#include <algorithm>
#include <cstdio>
#include <deque>
#include <string>
#include <utility>
#include <vector>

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
constexpr const char* kStandardInput = kStandardStream;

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

// A failed step of an output, with the reason of that step's own call.
void complain_output(const std::string& shown, const OutputStatus& status) {
  const char* const verb = status.stage == OutputStage::Create    ? "cannot create "
                           : status.stage == OutputStage::Replace ? "cannot replace "
                                                                  : "cannot write ";
  complain(verb + shown + ": " + error_reason(status.error));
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

// Spectra first to end - 1 of the plan, into one output.
bool write_spectra(const SpectrumPlan& plan, const SpectrumCommandLine& command, OutputTarget& out,
                   std::size_t first, std::size_t end) {
  std::string text;
  append_format_start(text, command.format, plan.units, !plan.ductilities.empty());
  Spectrum spectrum;
  for (std::size_t i = first; i < end; ++i) {
    (void)compute_spectrum(plan.units, planned_request(plan, i), spectrum);
    append_format_spectrum(text, command.format, spectrum, command.curve, i - first);
    if (!write_output(out, text)) break;
  }
  append_format_end(text, command.format);
  write_output(out, text);
  return finish_output(out);
}

std::string name_in_folder(const SpectrumPlan& plan, const SpectrumCommandLine& command, std::size_t index) {
  return spectrum_file_name(planned_request(plan, index), spectrum_file_extension(command.format));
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
      complain(path + " is not a folder: several spectra in " + spectrum_format_name(command.format) +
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
bool write_folder(const SpectrumPlan& plan, const SpectrumCommandLine& command) {
  const std::size_t count = spectrum_count(plan);
  std::vector<std::string> names;
  for (std::size_t i = 0; i < count; ++i) names.push_back(name_in_folder(plan, command, i));
  OutputFolder folder;
  folder.path = command.output;
  const auto overwrites = [&](const std::string& name) {
    return overwrites_sites(command, folder_file_path(folder, name));
  };
  if (std::any_of(names.begin(), names.end(), overwrites) || overwrites(kManifestName)) return false;
  if (!prepare_folder(command, std::move(names), folder)) return false;
  for (std::size_t i = 0; i < count; ++i) {
    OutputTarget out;
    if (!open_output_in(folder, out) || !write_spectra(plan, command, out, i, i + 1)) {
      abandon_output_folder(folder);
      return false;
    }
  }
  return finish_folder(folder);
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
  if (overwrites_sites(command, command.output)) return false;
  const std::vector<SpectrumTable> tables = plot_tables(plan);
  for (const SpectrumTable& table : tables) {
    for (const std::string& warning : skipped_value_warnings(table, command.plot)) complain("warning: " + warning);
  }
  std::string image, error;
  if (!render_svg(spectrum_svg(tables, command.plot), command.image, command.size, image, error)) {
    complain("cannot draw the plot: " + error);
    return false;
  }
  OutputTarget out;
  if (!open_output(out, command.output)) return false;
  write_output(out, image);
  return finish_output(out);
}

bool write_plan(const SpectrumPlan& plan, const SpectrumCommandLine& command) {
  if (command.draws) return draw_plan(plan, command);
  if (several_spectra(command) && !holds_many_spectra(command.format)) return write_folder(plan, command);
  if (overwrites_sites(command, command.output)) return false;
  OutputTarget out;
  return open_output(out, command.output) && write_spectra(plan, command, out, 0, spectrum_count(plan));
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
  check_plan(plan, command, errors);
  if (!report(errors)) return kBadInput;
  return write_plan(plan, command) ? 0 : kBadInput;
}

}  // namespace quor

int main(int argc, char** argv) { return quor::run(argc, argv); }
