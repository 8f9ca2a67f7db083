// The command line in the ordinary style: "--name value", "--name=value",
// "-n value", "-nvalue", "-n=value", and "--" to end the options (after
// which nothing may follow, since the program takes no operands). Numbers
// are strict: the whole argument must be one finite decimal number, a
// leading '+' allowed.
#include "quor-spectrum/spectrum_command.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <string_view>

#include "core/inelastic_spectrum.h"
#include "command/command_options.h"
#include "core/output_target.h"
#include "core/printable.h"
#include "core/read_double.h"
#include "plot/plot_arguments.h"
#include "core/shortest_number.h"
#include "core/spectrum_plan.h"

namespace quor {

namespace {

// Each value ties a row of kOptions to its case in apply_option. Nine long names share Plot, since
// the plot library tells them apart by name, while Log has its own value because it takes no
// argument. A new value without a case in apply_option falls to the default there and is accepted
// with no effect.
enum class Option {
  Units, Acceleration, Velocity, Displacement, Damping, Ductility, Sites, Format, Construction, Periods, Curve, Output,
  Replace, Jobs, Log, Plot, Help, Version
};

using OptionName = OptionRow<Option>;

// The plot's options (Option::Plot) are read by the plot library, by their
// long name.
constexpr OptionName kOptions[] = {
    {"--units", 0, Option::Units, true},           {"--acceleration", 'a', Option::Acceleration, true},
    {"--velocity", 'v', Option::Velocity, true},   {"--displacement", 'd', Option::Displacement, true},
    {"--damping", 'z', Option::Damping, true},     {"--ductility", 'm', Option::Ductility, true},
    {"--sites", 0, Option::Sites, true},           {"--format", 'f', Option::Format, true},
    {"--construction", 0, Option::Construction, true},
    {"--periods", 0, Option::Periods, true},
    {"--curve", 0, Option::Curve, true},           {"--output", 'o', Option::Output, true},
    {"--replace", 0, Option::Replace, false},      {"--jobs", 'j', Option::Jobs, true},
    {"--form", 0, Option::Plot, true},             {"--log", 0, Option::Log, false},
    {"--curves", 0, Option::Plot, true},           {"--title", 0, Option::Plot, true},
    {"--width", 0, Option::Plot, true},            {"--height", 0, Option::Plot, true},
    {"--dpi", 0, Option::Plot, true},
    {"--xlim", 0, Option::Plot, true},             {"--ylim", 0, Option::Plot, true},
    {"--subtitle", 0, Option::Plot, true},
    {"--help", 'h', Option::Help, false},          {"--version", 0, Option::Version, false}};

// What the parse has seen beyond the command line's own record.
struct ParseState {
  // Flags rather than a look at the numbers, because 0 is a peak a user can type: "-d 0" counts as
  // given, a left-out -d does not.
  bool acceleration = false, velocity = false, displacement = false;
  // These four tell an option typed by the user from a default already in the command line, so
  // that output_format_agrees, check_combination and the construction default act on explicit
  // choices only.
  bool format = false;
  bool curve = false;
  bool construction = false;
  bool periods = false;
  std::string plot_option;  // the first option of the plot given, if any
};

// Fails both on text that is no number and on a number that is not finite. No range is checked
// here, and value is not to be used after a false return, which ends the whole parse.
bool read_option_number(std::string_view shown, std::string_view text, double& value, std::string& error) {
  if (read_signed_double(text, value) && std::isfinite(value)) return true;
  error = std::string(shown) + ": " + quoted(text) + " is not a finite decimal number";
  return false;
}

// "quor, csv, json, opensees, csi, svg, png or pdf"
std::string every_format_name() {
  // The image names go in first, then as many empty strings as there are text formats are inserted
  // before them, and the transform overwrites exactly those slots. With five text formats and
  // three images the list has eight names, text formats first.
  std::vector<std::string> names(std::begin(kImageFormatNames), std::end(kImageFormatNames));
  names.insert(names.begin(), spectrum_formats().size(), "");
  std::transform(spectrum_formats().begin(), spectrum_formats().end(), names.begin(),
                 [](const SpectrumFormat& format) { return std::string(format.name); });
  return joined_names(names, ", ", " or ");
}

// --curve ground|median|sigma, as the curve's own name.
bool read_curve(std::string_view shown, std::string_view text, std::string& curve, std::string& error) {
  const char* const names[] = {kGroundCurve, kMedianCurve, kSigmaCurve};
  // The match is exact and case-sensitive, so "median" is found but "Median" is refused. Comparing
  // through string_view compares characters, not the addresses of the constants.
  const auto found = std::find_if(std::begin(names), std::end(names), [&](const char* name) { return text == name; });
  if (found != std::end(names)) {
    // Stores the constant's own spelling, which check_combination later compares with
    // kGroundCurve. On a refusal curve keeps its earlier value.
    curve = *found;
    return true;
  }
  error = std::string(shown) + " must be " + kGroundCurve + ", " + kMedianCurve + " or " + kSigmaCurve + ", not " +
          quoted(text);
  return false;
}

// Stores one option's value in command and notes in state that it was given. It judges each option
// alone: conflicts wait for check_combination, because options may come in any order. False means
// error is set and the parse must stop. A repeated peak option overwrites the earlier one, so "-a
// 0.3 -a 0.5" leaves 0.5.
bool apply_option(Option option, std::string_view shown, std::string_view value, SpectrumCommandLine& command,
                  ParseState& state, std::string& error) {
  switch (option) {
    case Option::Units:
      return read_units(shown, value, command.units, error);
    case Option::Acceleration:
      state.acceleration = true;
      return read_option_number(shown, value, command.single.acceleration, error);
    case Option::Velocity:
      state.velocity = true;
      return read_option_number(shown, value, command.single.velocity, error);
    case Option::Displacement:
      state.displacement = true;
      return read_option_number(shown, value, command.single.displacement, error);
    case Option::Damping:
      command.damping_given = true;
      // The inner call reads the list into command.dampings first; read_list then gets its result
      // together with the option's name and the same error string. Ductilities and periods go the
      // same way.
      return read_list(shown, read_damping_list(value, command.dampings, error), error);
    case Option::Ductility:
      return read_list(shown, read_ductility_list(value, command.ductilities, error), error);
    case Option::Sites:
      command.sites_given = true;
      return read_path(shown, value, command.sites, error);
    case Option::Format:
      state.format = true;
      // Image names are tried first, and draws is set either way, so a later -f replaces an
      // earlier one fully: "-f svg -f csv" ends with draws false and the csv format. When draws is
      // true, command.format keeps its old value and is not consulted for the output.
      command.draws = image_format_named(std::string(value), command.image);
      if (command.draws) return true;
      command.format = find_spectrum_format(value);
      if (command.format != nullptr) return true;
      // A failed lookup has just put null in command.format. Restoring the default keeps the
      // pointer usable, as the later checks dereference it without a test.
      command.format = &quor_format();
      error = std::string(shown) + " must be " + every_format_name() + ", not " + quoted(value);
      return false;
    case Option::Construction:
      state.construction = true;
      return read_construction(shown, value, command.construction, error);
    case Option::Periods:
      state.periods = true;
      return read_list(shown, read_period_list(value, command.periods, error), error);
    case Option::Curve:
      state.curve = true;
      return read_curve(shown, value, command.curve, error);
    case Option::Output:
      return read_output(shown, value, command.output, error);
    case Option::Replace:
      command.replace = true;
      return true;
    case Option::Jobs:
      return read_jobs(shown, value, command.jobs, error);
    case Option::Log:
      // Only the first plot option is kept, under the name the user gave, so that
      // check_combination can name it if the output turns out not to be a plot. --log is noted
      // here too, though it is not passed to the plot library's reader.
      if (state.plot_option.empty()) state.plot_option = shown;
      command.plot.log_axes = true;
      return true;
    case Option::Plot:
      if (state.plot_option.empty()) state.plot_option = shown;
      return apply_plot_option(std::string(shown), std::string(value), command.plot, command.size, error);
    // Help and Version do not come this far: parse_spectrum_arguments returns on them before
    // calling this.
    default:
      return true;
  }
}

// ".txt, .csv, .json, .tcl, .svg, .png or .pdf": each extension once.
std::string every_extension() {
  std::vector<std::string> extensions;
  const auto add = [&](const std::string& extension) {
    // The dot is added before the comparison because the list holds dotted names. Formats that
    // share an extension, as two do with .txt, thus yield one entry, at the place of the first.
    if (std::find(extensions.begin(), extensions.end(), "." + extension) == extensions.end()) {
      extensions.push_back("." + extension);
    }
  };
  for (const SpectrumFormat& format : spectrum_formats()) add(format.extension);
  for (const char* image : kImageFormatNames) add(image);
  return joined_names(extensions, ", ", " or ");
}

// Without -f the output's extension names its format: .txt the dialogue's
// file, each other the format or image whose files have it; an extension
// of none is refused. With -f only an extension of another format is
// refused, so that -f csv -o out.txt still writes a csv; .txt, which the
// dialogue's file and csi's share, names no one text format.
bool output_format_agrees(SpectrumCommandLine& command, bool format_given, std::string& error) {
  if (command.output.empty()) return true;
  const std::string extension = file_extension(command.output);
  // A name without an extension says nothing about the format, so the default or the one from -f
  // stands. A plain folder name for several spectra passes here.
  if (extension.empty()) return true;
  // The starting value only matters when the extension is no image's; is_image guards the places
  // where image decides something.
  ImageFormat image = ImageFormat::Svg;
  const bool is_image = image_format_named(extension, image);
  const std::vector<const SpectrumFormat*> formats = formats_of_extension(extension);
  const std::string shown = "-o " + quoted(command.output);
  if (!format_given) {
    if (is_image || !formats.empty()) {
      command.draws = is_image;
      command.image = image;
      // Where several formats share the extension, the first in the list wins; for .txt that has
      // to be the dialogue's file, so the order of the formats matters.
      if (!is_image) command.format = formats.front();
      return true;
    }
    error = shown + ": ." + printable(extension) + " is the extension of no format: name the file " + every_extension() +
            ", or give -f";
    return false;
  }
  // Agreement means the same image format for a plot, or the chosen format being among those that
  // use this extension. The is_image test comes first, since image holds a mere placeholder
  // otherwise.
  const bool same = command.draws ? is_image && image == command.image
                                  : std::find(formats.begin(), formats.end(), command.format) != formats.end();
  // An extension counts as another format's when it is an image's, belongs to exactly one text
  // format, or belongs to any text format while a plot is asked for. So "-f csv -o out.json" is
  // refused, "-f csv -o out.txt" passes because two formats share .txt, and "-f svg -o out.txt" is
  // refused.
  const bool names_another = is_image || formats.size() == 1 || (command.draws && !formats.empty()) ||
                             other_image_extension(extension);
  if (same || !names_another) return true;
  error = shown + " names a ." + printable(extension) + " file, but -f asks for " +
          (command.draws ? image_format_name(command.image) : command.format->name);
  return false;
}

// These predicates are handed to format_names to pick the formats that an error message or the
// help lists. They read the same fields that check_combination tests, so a format whose field
// changes moves in the check and in the message together.
bool one_curve(const SpectrumFormat& format) { return format.one_curve; }
bool names_construction(const SpectrumFormat& format) { return format.construction; }
bool holds_ductility(const SpectrumFormat& format) { return format.ductility; }
bool one_per_file(const SpectrumFormat& format) { return !format.many_spectra; }
bool every_format(const SpectrumFormat&) { return true; }
bool takes_periods(const SpectrumFormat& format) { return format.any_periods; }

// Why --periods does not suit this output.
std::string periods_refusal(const SpectrumCommandLine& command) {
  const std::string why =
      command.draws ? "the plot draws the 149-period grid and derives the pseudo-acceleration from the pseudo-velocity, "
                      "which gives none at period 0"
                    : std::string("the ") + command.format->name + " format is the dialogue's file and holds its 149-period grid only";
  return "--periods applies to the " + format_names(takes_periods, ", ", " and ") + " formats only: " + why;
}

// True for an empty list as well, so leaving out --ductility passes. The exact comparison is sound
// because "1" and "1.0" both read as exactly 1; a list such as 1,2 gives false.
bool elastic_only(const std::vector<double>& ductilities) {
  return std::all_of(ductilities.begin(), ductilities.end(), [](double mu) { return mu == 1; });
}

// The options that only make sense together, once all are read.
bool check_combination(const SpectrumCommandLine& command, const ParseState& state, std::string& error) {
  const bool any_peak = state.acceleration || state.velocity || state.displacement;
  if (command.sites_given && any_peak) {
    error = "--sites gives every site's peak values: leave out -a, -v and -d";
  } else if (!command.sites_given && !(state.acceleration && state.velocity && state.displacement)) {
    error = std::string("missing") + (state.acceleration ? "" : " --acceleration") +
            (state.velocity ? "" : " --velocity") + (state.displacement ? "" : " --displacement") +
            " (or --sites FILE)";
  } else if (state.curve && (command.draws || !command.format->one_curve)) {
    error = "--curve applies to the " + format_names(one_curve, ", ", " and ") + " formats only";
  } else if (!command.ductilities.empty() && command.curve == kGroundCurve) {
    error = "--ductility reduces the median and sigma curves, not the ground motion: choose --curve median or sigma";
  } else if (!command.draws && !command.format->ductility && !elastic_only(command.ductilities)) {
    error = std::string("the ") + command.format->name + " format has no place for a ductility other than 1: choose " +
            format_names(holds_ductility, ", ", " or ");
  } else if (!command.draws && !command.format->construction && command.construction != Construction::VelocityFactor) {
    error = std::string("the ") + command.format->name + " format is the dialogue's file and holds its " +
            construction_name(Construction::VelocityFactor) + " construction only: for " +
            construction_name(command.construction) + " choose " + format_names(names_construction, ", ", " or ");
  } else if (state.periods && (command.draws || !command.format->any_periods)) {
    error = periods_refusal(command);
  } else if (!state.plot_option.empty() && !command.draws) {
    error = state.plot_option + " applies to the svg, png and pdf formats only";
  } else if (command.replace && (command.draws || !several_spectra(command) || command.format->many_spectra)) {
    error = "--replace applies to a folder of several spectra in " + format_names(one_per_file, ", ", " or ") +
            " format only";
  } else if (command.draws) {
    return plot_options_agree(command.plot, command.size, command.image, error);
  } else if (several_spectra(command) && !command.format->many_spectra && command.output.empty()) {
    error = std::string("several spectra in ") + command.format->name +
            " format need -o FOLDER, for one file each";
  } else {
    return true;
  }
  return false;
}

}  // namespace

// Works in three stages: read every option, settle the output format, then check the combination.
// On UsageError error holds the message, and command may be partly filled and is not to be run.
CommandStep parse_spectrum_arguments(const std::vector<std::string>& args, SpectrumCommandLine& command,
                                         std::string& error) {
  ParseState state;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") {
      // A trailing "--" ends the loop but not the parse: the checks after the loop still run.
      // Anything following it is refused, even what looks like an option.
      if (i + 1 == args.size()) break;
      error = "unexpected argument " + quoted(args[i + 1]) + " (quor-spectrum takes options only)";
      return CommandStep::UsageError;
    }
    // Refuses plain words, the empty argument and a lone "-". A "-" meant as an option's value, as
    // in "-o -", does not get here, since read_option takes the value along with its option and
    // moves i past it.
    if (arg.size() < 2 || arg[0] != '-') {
      error = "unexpected argument " + quoted(arg) + " (quor-spectrum takes options only)";
      return CommandStep::UsageError;
    }
    const OptionRead<OptionName> read = read_option(kOptions, args, i, error);
    if (read.row == nullptr) return CommandStep::UsageError;
    // Help and version win at once over whatever follows them, and no combination is checked:
    // "--help --bogus" shows the help, while "--bogus --help" is an error because the unknown name
    // is read first.
    if (read.row->option == Option::Help) return CommandStep::Help;
    if (read.row->option == Option::Version) return CommandStep::Version;
    if (!apply_option(read.row->option, printable(read.name), read.value, command, state, error)) {
      return CommandStep::UsageError;
    }
  }
  // Copied only after the loop, so --units holds for the plot wherever it stands among the
  // options.
  command.plot.units = command.units;
  // Has to come before the construction default below, because "-o out.txt" without -f may change
  // the format that the default depends on.
  if (!output_format_agrees(command, state.format, error)) return CommandStep::UsageError;
  // The dialogue's file holds its own construction; asked for by name, any
  // other is refused below.
  if (!command.draws && !command.format->construction && !state.construction) {
    command.construction = Construction::VelocityFactor;
  }
  return check_combination(command, state, error) ? CommandStep::Run : CommandStep::UsageError;
}

// Answers before any file is read, so --sites counts as several even if its file turns out to hold
// one site. An empty ductility list adds nothing, and "-z 0.02,0.05" alone is enough for true.
bool several_spectra(const SpectrumCommandLine& command) {
  return command.sites_given || command.dampings.size() > 1 || command.ductilities.size() > 1;
}

// Format names, extensions and the limit on periods are built from the same tables and constants
// the parser uses, so they follow a change there. The other defaults, such as the damping ratio
// and the construction, are plain text and must be edited here when they change, as must the list
// of options.
std::string spectrum_usage() {
  return "Usage: quor-spectrum [OPTION]...\n"
         "Compute elastic design spectra from peak ground acceleration, velocity and\n"
         "displacement, for one site (-a, -v, -d) or many (--sites), at one or more\n"
         "damping ratios, in the dialogue's file format, for other programs, or as a plot.\n"
         "\n"
         "      --units english|metric  units of every input and output (default english)\n"
         "  -a, --acceleration A        peak ground acceleration: g (english) or m/sec^2 (metric)\n"
         "  -v, --velocity V            peak ground velocity: in/sec or m/sec\n"
         "  -d, --displacement D        peak ground displacement: in or mm\n"
         "  -z, --damping Z[,Z...]      damping ratios, fractions of critical (default 0.05)\n"
         "  -m, --ductility MU[,MU...]  inelastic spectra for these ductility factors (each at\n"
         "                              least 1), beside the elastic one in csv and json; the\n"
         "                              yield pseudo-acceleration in opensees and csi; quor\n"
         "                              format only for 1 (default: the elastic spectrum)\n"
         "      --sites FILE            many sites from a CSV file (\"-\" for standard input)\n"
         "                              instead of -a, -v and -d; its header names the columns\n"
         "                              site, acceleration, velocity, displacement and\n"
         "                              optionally damping (in place of --damping)\n"
         "  -f, --format F              " + format_names(every_format, " | ", " | ") + " (default " +
         quor_format().name + "), or\n"
         "                              svg | png | pdf: every spectrum drawn on one plot\n"
         "      --construction C        newmark-hall | velocity-factor: the published\n"
         "                              Newmark-Hall spectrum, each region amplified by its\n"
         "                              own factor, or the dialogue's, the velocity factor in\n"
         "                              all three (default newmark-hall; the quor format holds\n"
         "                              velocity-factor only)\n"
         "      --periods T[,T...]      the spectrum at these periods in seconds, increasing,\n"
         "                              from 0 (the peak ground values), at most " + std::to_string(kMostPeriods) + "\n"
         "                              (default: the 149-period grid; not in the quor format\n"
         "                              or a plot)\n"
         "      --curve C               ground | median | sigma: the curve that opensees and\n"
         "                              csi write (default median)\n"
         "  -o, --output PATH           the output file (default, or \"-\": standard output), its\n"
         "                              format from its extension without -f (" + every_extension() + "); a\n"
         "                              folder, new or empty, for several spectra in quor,\n"
         "                              opensees or csi format, one file SITE_zeta-Z.EXT each\n"
         "                              (SITE_zeta-Z_mu-M.EXT with --ductility), all or none\n"
         "      --replace               replace the earlier run in that folder: the files its\n"
         "                              .quor-manifest lists\n"
         "  -j, --jobs N                compute and format the spectra on N threads, written\n"
         "                              in the same order and bytes as on one (default: every\n"
         "                              processor the run may use; 1 for one)\n"
         "      --form F                the plot's form: tripartite (the default), acceleration\n"
         "                              (Sa against T), displacement (Sd against T) or adrs\n"
         "                              (Sa against Sd, with lines of constant period)\n"
         "      --log                   logarithmic axes for the acceleration and displacement forms\n"
         "      --curves LIST           the curves to draw, of ground,elastic,median,sigma (default\n"
         "                              all; elastic: an inelastic spectrum's elastic median)\n"
         "      --xlim MIN,MAX          the horizontal axis's limits (default: on linear period\n"
         "                              axes to a round number past 1.25 x Td, at least 2 s;\n"
         "                              adrs draws periods up to 4 s)\n"
         "      --ylim MIN,MAX          the vertical axis's limits (default: around the curves)\n"
         "      --title TEXT            the plot's title (default \"Elastic design spectrum\", or\n"
         "                              \"Inelastic design spectrum\" with --ductility)\n"
         "      --subtitle TEXT         a line under the title (default none)\n"
         "      --width N, --height N   a PNG's size in pixels (one of them keeps the proportions)\n"
         "      --dpi N                 a PNG's resolution instead (default 96: the SVG's own size)\n"
         "  -h, --help                  show this help and exit\n"
         "      --version               show the version and exit\n"
         "\n"
         "Exit status: 0 on success, 1 when input is rejected or output cannot be written,\n"
         "2 for a command-line error.\n";
}

}  // namespace quor
