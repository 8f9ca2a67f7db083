// The command line in quor-spectrum's style: "--name value",
// "--name=value", "-n value", "-nvalue", "-n=value"; every argument that
// is not an option names a record, and after "--" every argument does.
#include "quor-record/record_command.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>

#include "command/command_options.h"
#include "core/output_target.h"
#include "core/printable.h"
#include "core/read_double.h"
#include "core/shortest_number.h"
#include "core/spectrum_formats.h"
#include "core/spectrum_model.h"
#include "core/spectrum_plan.h"
#include "plot/plot_arguments.h"
#include "record/record_scaling.h"

namespace quor {

namespace {

constexpr const char* kProgram = "quor-record";

// One value per action, not per spelling: apply_option switches on it, and the rows of kOptions
// tie names to it. Nine rows share Plot, so for those the name given on the command line must
// travel on with the value. Log stands apart from Plot because it takes no value and is set
// directly.
enum class Option {
  Units, Damping, Ductility, Periods, MaxPeriod, Step, RecordUnits, Construction, Format, Output, Jobs, Rotd, Design,
  Baseline, Histories, Scale, Target, Log, Plot, Help, Version
};

using OptionName = OptionRow<Option>;

// The plot's options (Option::Plot) are read by the plot library, by
// their long name.
constexpr OptionName kOptions[] = {
    {"--units", 0, Option::Units, true},          {"--damping", 'z', Option::Damping, true},
    {"--ductility", 'm', Option::Ductility, true}, {"--periods", 0, Option::Periods, true},
    {"--max-period", 0, Option::MaxPeriod, true}, {"--dt", 0, Option::Step, true},
    {"--record-units", 0, Option::RecordUnits, true}, {"--construction", 0, Option::Construction, true},
    {"--format", 'f', Option::Format, true},      {"--output", 'o', Option::Output, true},
    {"--jobs", 'j', Option::Jobs, true},          {"--rotd", 0, Option::Rotd, true},
    {"--design", 0, Option::Design, false},       {"--baseline", 0, Option::Baseline, true},
    {"--histories", 0, Option::Histories, false}, {"--scale", 0, Option::Scale, true},
    {"--target", 0, Option::Target, true},        {"--log", 0, Option::Log, false},
    {"--form", 0, Option::Plot, true},            {"--curves", 0, Option::Plot, true},
    {"--title", 0, Option::Plot, true},           {"--subtitle", 0, Option::Plot, true},
    {"--width", 0, Option::Plot, true},           {"--height", 0, Option::Plot, true},
    {"--dpi", 0, Option::Plot, true},             {"--xlim", 0, Option::Plot, true},
    {"--ylim", 0, Option::Plot, true},            {"--help", 'h', Option::Help, false},
    {"--version", 0, Option::Version, false}};

// What was given on the command line, where the settings alone can't tell it. It lives for one
// parse: apply_option fills it, and output_format_agrees and check_combination read it after the
// last argument.
struct ParseState {
  // RecordCommandLine::format points at a default from the start, so only this flag tells a format
  // asked for with -f from the preset one.
  bool format = false;
  bool periods = false, max_period = false;
  std::string plot_option;  // the first option of the plot given, if any
};

// Reads the value of --max-period and --dt. Zero, negative numbers, infinities and NaN are refused
// as text that is no number is, with one message: "--dt 0" and "--dt x" differ only in the text
// quoted.
bool read_positive(std::string_view shown, std::string_view text, double& value, std::string& error) {
  if (read_signed_double(text, value) && std::isfinite(value) && value > 0) return true;
  error = std::string(shown) + ": " + quoted(text) + " is not a positive finite decimal number";
  return false;
}

// Reads --rotd's list and checks its range, both ends included: "0,50,100" passes, while
// "50,101,200" is refused naming 101, the first value outside.
bool read_percentiles(std::string_view shown, std::string_view text, std::vector<double>& percentiles,
                      std::string& error) {
  // A second --rotd starts again from an empty list, so its percentiles are not added to those of
  // the first.
  percentiles.clear();
  if (!read_list(shown, read_value_list(text, "percentile", percentiles, error), error)) return false;
  const auto outside = std::find_if(percentiles.begin(), percentiles.end(), [](double p) { return p < 0 || p > 100; });
  if (outside == percentiles.end()) return true;
  error = std::string(shown) + ": percentile " + shortest(*outside) + " is not from 0 to 100";
  return false;
}

// The names for read_format's message, gathered from the same sources that define the formats: the
// table formats first, then the image formats. A format added to either shows up in the message
// without a change here.
std::string every_format_name() {
  std::vector<std::string> names;
  const auto& formats = record_output_formats();
  std::transform(formats.begin(), formats.end(), std::back_inserter(names),
                 [](const RecordOutputFormat& format) { return std::string(format.name); });
  names.insert(names.end(), std::begin(kImageFormatNames), std::end(kImageFormatNames));
  return joined_names(names, ", ", " or ");
}

// Decides between the two kinds of output: draws with image for a plot, or format for a table.
// With several -f the last one counts, since draws is set anew each time: after "-f png -f json"
// it is false and format is json.
bool read_format(std::string_view shown, std::string_view value, RecordCommandLine& command, std::string& error) {
  command.draws = image_format_named(std::string(value), command.image);
  if (command.draws) return true;
  // An unknown name leaves this null. That holds only because the parse then ends with a usage
  // error, before output_format_agrees or check_combination reads command.format->name. An image
  // name returns above and leaves the earlier pointer in place.
  command.format = find_record_output_format(value);
  if (command.format != nullptr) return true;
  error = std::string(shown) + " must be " + every_format_name() + ", not " + quoted(value);
  return false;
}

// Stores one option's value, or returns false to end the parse with a usage error. It judges each
// option by itself; whether options fit together waits for check_combination, because their order
// on the command line is free.
bool apply_option(Option option, std::string_view shown, std::string_view value, RecordCommandLine& command,
                  ParseState& state, std::string& error) {
  RecordSettings& settings = command.settings;
  switch (option) {
    case Option::Units:
      return read_units(shown, value, settings.units, error);
    case Option::Damping:
      return read_list(shown, read_damping_list(value, settings.dampings, error), error);
    case Option::Ductility:
      return read_list(shown, read_ductility_list(value, settings.ductilities, error), error);
    case Option::Periods:
      // Noted apart from the list itself, so that check_combination can refuse --periods beside
      // --max-period whichever comes first.
      state.periods = true;
      return read_list(shown, read_period_list(value, settings.periods, error), error);
    case Option::MaxPeriod:
      state.max_period = true;
      return read_positive(shown, value, settings.max_period, error);
    case Option::Step:
      // Records that --dt was given, apart from its value, which is 0 without the option and
      // positive with it.
      command.step_given = true;
      return read_positive(shown, value, command.step, error);
    case Option::RecordUnits:
      if (acceleration_unit_named(value, command.record_unit)) return true;
      error = std::string(shown) + " must be g, m/s2, cm/s2 or in/s2, not " + quoted(value);
      return false;
    case Option::Construction:
      return read_construction(shown, value, settings.construction, error);
    case Option::Format:
      state.format = true;
      return read_format(shown, value, command, error);
    case Option::Output:
      return read_output(shown, value, command.output, error);
    case Option::Jobs:
      return read_jobs(shown, value, command.jobs, error);
    case Option::Rotd:
      return read_percentiles(shown, value, settings.percentiles, error);
    case Option::Design:
      settings.design = true;
      return true;
    case Option::Baseline:
      return read_list(shown, parse_baseline(value, settings.baseline, error), error);
    case Option::Histories:
      command.histories = true;
      return true;
    case Option::Scale:
      command.scale = true;
      return read_list(shown, parse_scale_range(value, command.tmin, command.tmax, error), error);
    case Option::Target:
      return read_path(shown, value, command.target, error);
    case Option::Log:
      // Only the first plot option is kept, for the message when the output is no plot: "--log
      // --title T" with csv output complains of --log.
      if (state.plot_option.empty()) state.plot_option = shown;
      command.plot.log_axes = true;
      return true;
    case Option::Plot:
      if (state.plot_option.empty()) state.plot_option = shown;
      // The rows of Option::Plot have no short letter, so shown is the long name by which the plot
      // library tells them apart.
      return apply_plot_option(std::string(shown), std::string(value), command.plot, command.size, error);
    // Help and Version are answered in parse_record_arguments and don't get here. An Option added
    // without a case of its own would land here and be accepted without effect.
    default:
      return true;
  }
}

// Without -f the output's extension names the format, and an extension of
// none is refused, as quor-spectrum refuses it; with -f only an extension
// of another format is refused.
bool output_format_agrees(RecordCommandLine& command, bool format_given, std::string& error) {
  // Empty means standard output, which has no extension to compare.
  if (command.output.empty()) return true;
  const std::string extension = file_extension(command.output);
  // A name without an extension settles nothing: the format stays the one of -f, or the default.
  if (extension.empty()) return true;
  ImageFormat image = ImageFormat::Svg;
  const bool is_image = image_format_named(extension, image);
  const RecordOutputFormat* format = find_record_output_format(extension);
  const std::string shown = "-o " + quoted(command.output);
  // The extension decides here: "-o a.json" selects that table format and clears draws, while "-o
  // a.png" sets draws and image. For an image the default format pointer stays, so it is not null
  // afterwards.
  if (!format_given) {
    if (is_image || format != nullptr) {
      command.draws = is_image;
      command.image = image;
      if (format != nullptr) command.format = format;
      return true;
    }
    error = shown + ": ." + printable(extension) + " is the extension of no format: name the file .csv, .json, " +
            ".svg, .png or .pdf, or give -f";
    return false;
  }
  // Images are compared by value, table formats by pointer, both pointers coming from
  // find_record_output_format. With -f png, "a.pdf" is an image but not the same one, so it is
  // refused.
  const bool same = command.draws ? is_image && image == command.image : format == command.format;
  // An extension that names no known format passes with -f: "-f csv -o a.dat" is accepted unless
  // other_image_extension knows it as an image's.
  const bool names_another = is_image || format != nullptr || other_image_extension(extension);
  if (same || !names_another) return true;
  error = shown + " names a ." + printable(extension) + " file, but -f asks for " +
          (command.draws ? image_format_name(command.image) : command.format->name);
  return false;
}

// The options that only make sense together, once all are read.
bool check_combination(const RecordCommandLine& command, const ParseState& state, std::string& error) {
  // The tests run in order and the first that fails gives the one message, so the most basic come
  // first. They read draws and format as output_format_agrees left them, which is why that runs
  // before: "-o a.svg" alone makes the run a plot here.
  const RecordSettings& settings = command.settings;
  if (command.records.empty()) {
    error = "no record given";
  } else if (std::count(command.records.begin(), command.records.end(), kStandardStream) > 1) {
    error = "standard input (\"-\") can be read once only";
  } else if (state.periods && state.max_period) {
    error = "--periods gives the periods: leave out --max-period";
  } else if (!settings.percentiles.empty() && command.records.size() % 2 != 0) {
    // Records pair up in the order given, so three would leave the last without a partner.
    const std::size_t given = command.records.size();
    error = "--rotd takes the records two at a time, but " + std::to_string(given) +
            (given == 1 ? " record is given" : " records are given");
  } else if (!command.target.empty() && !command.scale) {
    error = "--target is the spectrum --scale fits to: give --scale TMIN,TMAX";
  } else if (command.histories && (command.draws || command.format->name != std::string("csv"))) {
    // The comparison with a std::string compares the characters of the name, not the pointers.
    error = "--histories writes csv only";
  } else if (command.histories && command.scale) {
    error = "--histories and --scale write different tables: choose one";
  } else if (command.scale && command.draws) {
    error = "--scale writes its factors as csv or json, not a plot";
  } else if (command.draws && !settings.ductilities.empty()) {
    error = "--ductility applies to the csv and json formats only";
  } else if (!state.plot_option.empty() && !command.draws) {
    error = state.plot_option + " applies to the svg, png and pdf formats only";
  } else if (command.draws) {
    // Reached only by a plot that passed every test above; the plot library then checks its own
    // options against each other, the size and the image format, and its answer is the result.
    return plot_options_agree(command.plot, command.size, command.image, error);
  } else {
    return true;
  }
  // Every branch that set a message ends here.
  return false;
}

// A lone "-" is too short to be an option and so counts as a record, standard input. A file whose
// name begins with "-" has to follow "--" or be written with a path, as in "./-a".
bool is_option(const std::string& argument) { return argument.size() >= 2 && argument[0] == '-'; }

}  // namespace

// Reads the arguments from left to right, then checks them as a whole. Records are appended and
// unset options keep their defaults, so command should be newly made. The first error, --help or
// --version ends the reading: "--help --bogus" gives the help, "--bogus --help" a usage error.
// With help or version the final checks don't run, so a missing record is no error.
CommandStep parse_record_arguments(const std::vector<std::string>& args, RecordCommandLine& command,
                                     std::string& error) {
  // Set before anything is read, so that the later checks can use command.format without a test
  // for null.
  command.format = &record_output_formats().front();
  ParseState state;
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Only the first "--" ends the options; a second one is taken as a record's name.
    if (!options_ended && arg == "--") {
      options_ended = true;
      continue;
    }
    if (options_ended || !is_option(arg)) {
      command.records.push_back(arg);
      continue;
    }
    // The whole list and the position are passed, not the argument alone, because a value may
    // stand in the argument after its option.
    const OptionRead<OptionName> read = read_option(kOptions, args, i, error);
    if (read.row == nullptr) return CommandStep::UsageError;
    if (read.row->option == Option::Help) return CommandStep::Help;
    if (read.row->option == Option::Version) return CommandStep::Version;
    if (!apply_option(read.row->option, printable(read.name), read.value, command, state, error)) {
      return CommandStep::UsageError;
    }
  }
  // Copied once every option is read, since --units may follow the plot's options, and before
  // check_combination hands the plot's options to the plot library.
  command.plot.units = command.settings.units;
  if (!output_format_agrees(command, state.format, error)) return CommandStep::UsageError;
  return check_combination(command, state, error) ? CommandStep::Run : CommandStep::UsageError;
}

// The text is written by hand, not built from kOptions: a new option needs a row there, a case in
// apply_option and its lines here, and a changed default has to be changed here too.
std::string record_usage() {
  return std::string("Usage: ") + kProgram +
         " [OPTION]... RECORD...\n"
         "Compute the response spectra of recorded ground motions, beside the design\n"
         "spectrum built from each record's peaks, as csv, json or a plot.\n"
         "\n"
         "A RECORD is a PEER .AT2 file (recognised by its header), a file of\n"
         "accelerations alone with --dt, or a file of time and acceleration, two to a\n"
         "line, at a uniform step; \"-\" reads standard input.\n"
         "\n"
         "      --units english|metric  units of every output (default english)\n"
         "  -z, --damping Z[,Z...]      damping ratios, fractions of critical (default 0.05)\n"
         "  -m, --ductility MU[,MU...]  constant-ductility spectra for these ductilities,\n"
         "                              beside the design Ry (csv and json)\n"
         "      --periods T[,T...]      the spectra at these periods in seconds, increasing,\n"
         "                              from 0 (the peak ground acceleration)\n"
         "      --max-period T          the longest period of the 149-period grid (default:\n"
         "                              the record's duration)\n"
         "      --dt SEC                the time step of a file of accelerations alone\n"
         "      --record-units U        g | m/s2 | cm/s2 | in/s2: the unit of a file's\n"
         "                              accelerations (default g; an AT2 file is in g)\n"
         "      --construction C        newmark-hall | velocity-factor: the design\n"
         "                              spectrum's construction (default newmark-hall)\n"
         "      --design                add the design spectrum of each record's PGA, PGV\n"
         "                              and PGD at the same damping ratios\n"
         "      --baseline B            none | poly:N (N from 2 to 10): remove a polynomial\n"
         "                              fitted to the displacement (default none)\n"
         "      --rotd P[,P...]         take the records two at a time as horizontal\n"
         "                              components and add these percentiles (0 to 100) over\n"
         "                              rotation angles, as measure rotdP\n"
         "      --histories             write each record's acceleration, velocity and\n"
         "                              displacement at every sample as csv instead\n"
         "      --scale TMIN,TMAX       write the factor fitting each record's Sa to the\n"
         "                              design spectrum (or --target) over these periods, by\n"
         "                              least squares on ln Sa, and the one of all records\n"
         "      --target FILE           the spectrum --scale fits to: a file quor-plot reads\n"
         "                              (its median curve)\n"
         "  -f, --format F              csv | json (default csv), or svg | png | pdf: every\n"
         "                              spectrum drawn on one plot\n"
         "  -o, --output FILE           the output file (default, or \"-\": standard output),\n"
         "                              its format from its extension without -f\n"
         "  -j, --jobs N                records computed at once (default: one per core)\n"
         "      --form F                the plot's form: tripartite (the default),\n"
         "                              acceleration, displacement or adrs\n"
         "      --log                   logarithmic axes for the acceleration and\n"
         "                              displacement forms\n"
         "      --curves LIST           the curves to draw, of median,sigma (default all)\n"
         "      --xlim MIN,MAX          the horizontal axis's limits\n"
         "      --ylim MIN,MAX          the vertical axis's limits\n"
         "      --title TEXT            the plot's title\n"
         "      --subtitle TEXT         a line under the title (default none)\n"
         "      --width N, --height N   a PNG's size in pixels\n"
         "      --dpi N                 a PNG's resolution instead (default 96)\n"
         "  -h, --help                  show this help and exit\n"
         "      --version               show the version and exit\n"
         "\n"
         "Exit status: 0 on success, 1 when input is rejected or output cannot be written,\n"
         "2 for a command-line error.\n";
}

}  // namespace quor
