// quor-plot's command line, in the ordinary style: long options with their
// value after a blank or "=", the files after them, "--" to end options.
#include "quor-plot/plot_command.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "command/command_options.h"
#include "core/output_target.h"
#include "core/printable.h"
#include "core/spectrum_formats.h"
#include "plot/plot_arguments.h"

namespace quor {

namespace {

// The options with a value that apply_option handles itself; is_plot_value_option knows the rest.
// A name added here needs its own branch there too, or it falls through to apply_plot_option.
const char* const kValueOptions[] = {"--units", "--output", "--format", "--label"};

bool takes_value(const std::string& name) {
  // The name is a std::string, so == compares the characters with each table entry, not two
  // pointers.
  return is_plot_value_option(name) || std::any_of(std::begin(kValueOptions), std::end(kValueOptions),
                                                   [&](const char* option) { return name == option; });
}

// One option's value; false with the message.
bool apply_option(const std::string& name, const std::string& value, PlotCommandLine& options, bool& format_given,
                  std::string& error) {
  if (name == "--units") return read_units(name, value, options.plot.units, error);
  if (name == "--output") {
    // "-" is stored as the empty string, which stands for standard output from here on, so later
    // code has only one spelling to test. A repeated --output replaces the one before.
    options.output = value == kStandardStream ? "" : value;
    return true;
  }
  if (name == "--label") {
    // Labels pair with files by index, so only their order among themselves counts, not where they
    // stand between the files.
    options.labels.push_back(value);
    return true;
  }
  if (name != "--format") return apply_plot_option(name, value, options.plot, options.size, error);
  // options.format starts as Svg and cannot tell a default from a choice, so this flag carries the
  // difference to output_format_agrees.
  format_given = true;
  if (image_format_named(value, options.format)) return true;
  error = "--format must be svg, png or pdf, not " + quoted(value);
  return false;
}

// The output's format from its file's extension when --format is not
// given, an extension of no image format refused; with --format only a
// known extension of another format (an image's, or a table's: .csv,
// .txt) is refused, so that a plot is never written under a name that says
// it is something else.
bool output_format_agrees(PlotCommandLine& options, bool format_given, std::string& error) {
  const std::string extension = file_extension(options.output);
  // Without an extension there is nothing to compare: the format stays what --format set, or Svg.
  if (extension.empty()) return true;
  // Svg is only a starting value here; named is read only where image is true.
  ImageFormat named = ImageFormat::Svg;
  const std::string shown = "--output " + printable(options.output);
  const bool image = image_format_named(extension, named);
  // For example, plot.pdf alone selects PDF, plot.pdf with --format png is refused, and an
  // extension that none of the lookups knows is refused alone but accepted with --format.
  if (!image && !format_given) {
    error = shown + ": quor-plot writes svg, png or pdf files, not ." + printable(extension) +
            " (--format names the format of a file named otherwise)";
  } else if (format_given && (image ? named != options.format
                                    : !formats_of_extension(extension).empty() || other_image_extension(extension))) {
    error = shown + " names a ." + printable(extension) + " file, but --format asks for " +
            image_format_name(options.format);
  } else {
    // This changes the format only when --format is absent; with it, named already equals
    // options.format at this point.
    if (image) options.format = named;
    return true;
  }
  return false;
}

// The checks between options, once all are read.
bool options_agree(const PlotCommandLine& options, std::string& error) {
  // The first check that fails gives the only message, so a conflict among the plot's options is
  // reported before a missing file.
  if (!plot_options_agree(options.plot, options.size, options.format, error)) return false;
  if (options.files.empty()) {
    error = "no spectrum file given";
  } else if (options.labels.size() > options.files.size()) {
    // Three labels for two files give "3 --label options for 2 files: ...". Fewer labels than
    // files pass, and the files left over keep their own names.
    error = std::to_string(options.labels.size()) + " --label options for " + std::to_string(options.files.size()) +
            (options.files.size() == 1 ? " file" : " files") + ": one label for each file, in the files' order";
  } else {
    return true;
  }
  return false;
}

}  // namespace

std::string plot_usage() {
  // Defaults and accepted values are repeated here as plain text, so a change to an option's
  // parsing must be made here as well.
  return "Usage: quor-plot [OPTION]... FILE...\n"
         "Draw spectrum files written by quor, or the csv of quor-spectrum or quor-record, as a plot\n"
         "in SVG, PNG or PDF.\n"
         "Several files are drawn over each other, for example one for each damping ratio;\n"
         "every spectrum of a csv file is drawn. FILE \"-\" is standard input.\n"
         "\n"
         "  --units english|metric  the units the files were computed in: in/sec or m/sec\n"
         "                          (default english)\n"
         "  --form F                tripartite (pseudo-velocity against period, the default),\n"
         "                          acceleration (Sa against T), displacement (Sd against T),\n"
         "                          or adrs (Sa against Sd, with lines of constant period)\n"
         "  --log                   logarithmic axes for the acceleration and displacement forms\n"
         "  --curves LIST           the curves to draw, of ground,elastic,median,sigma (default\n"
         "                          all; elastic: an inelastic spectrum's elastic median)\n"
         "  --xlim MIN,MAX          the horizontal axis's limits (default: on linear period\n"
         "                          axes to a round number past 1.25 x Td, at least 2 s;\n"
         "                          adrs draws periods up to 4 s)\n"
         "  --ylim MIN,MAX          the vertical axis's limits (default: around the curves)\n"
         "  --output FILE           write the plot to FILE instead of standard output (\"-\")\n"
         "  --format svg|png|pdf    the output's format (default: from FILE's extension, else svg;\n"
         "                          an extension of another format is refused)\n"
         "  --width N, --height N   a PNG's size in pixels (one of them keeps the proportions)\n"
         "  --dpi N                 a PNG's resolution instead (default 96: the SVG's own size)\n"
         "  --title TEXT            the plot's title (default \"Elastic design spectrum\", or\n"
         "                          \"Inelastic design spectrum\" for quor-spectrum's --ductility)\n"
         "  --subtitle TEXT         a line under the title (default none)\n"
         "  --label TEXT            the legend's name for the next FILE's spectrum, given once\n"
         "                          for each file in order (default: the file's name, or for a\n"
         "                          csv each spectrum's \"SITE, \u03b6 = Z %\"; a csv's spectra\n"
         "                          are named \"TEXT, SITE, \u03b6 = Z %\")\n"
         "  --help                  show this help and exit\n"
         "  --version               show the version and exit\n";
}

// Reads the arguments once from left to right and stops at the first error, --help or --version,
// so whichever comes first decides the answer. The checks between options run only after the whole
// list is read. On any result but Run, options may be partly filled.
CommandStep parse_plot_arguments(const std::vector<std::string>& args, PlotCommandLine& options, std::string& error) {
  bool options_ended = false, format_given = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" counts as a file, meaning standard input. The empty test comes before arg[0] is
    // looked at, and an empty argument is kept as a file name.
    if (options_ended || arg.empty() || arg[0] != '-' || arg == "-") {
      options.files.push_back(arg);
      continue;
    }
    if (arg == "--") {
      // Only the first "--" is dropped; a later one is taken as a file name by the test above.
      options_ended = true;
      continue;
    }
    // An option's value is consumed along with it, so "--label --help" makes "--help" the label
    // and never arrives here.
    if (arg == "--help" || arg == "-h") return CommandStep::Help;
    if (arg == "--version") return CommandStep::Version;
    if (arg == "--log") {
      options.plot.log_axes = true;
      continue;
    }
    // "--name=value" or "--name value".
    const std::size_t equals = arg.find('=');
    // Only the first "=" splits: "--label=a=b" gives the value "a=b". Without one, equals is npos
    // and substr returns the whole argument.
    const std::string name = arg.substr(0, equals);
    if (!takes_value(name)) {
      error = "unknown option " + quoted(arg);
      return CommandStep::UsageError;
    }
    // "--label=" passes with an empty value; "--label" as the last argument does not.
    if (equals == std::string::npos && i + 1 >= args.size()) {
      error = "option " + printable(name) + " needs a value";
      return CommandStep::UsageError;
    }
    // Advancing i keeps the loop from reading the value again as a file or option; the check above
    // guarantees that the next element exists.
    const std::string value = equals == std::string::npos ? args[++i] : arg.substr(equals + 1);
    if (!apply_option(name, value, options, format_given, error)) return CommandStep::UsageError;
  }
  // This waits for the end of the loop because --output and --format may come in either order, and
  // precedes options_agree because that check needs the final format.
  if (!output_format_agrees(options, format_given, error)) return CommandStep::UsageError;
  return options_agree(options, error) ? CommandStep::Run : CommandStep::UsageError;
}

}  // namespace quor
