// quor-plot's command line, in the ordinary style: long options with their
// value after a blank or "=", the files after them, "--" to end options.
#include "quor-plot/plot_command.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "core/printable.h"
#include "core/read_double.h"

namespace {

const char* const kValueOptions[] = {"--units", "--output", "--title", "--form", "--curves",
                                     "--format", "--width", "--height", "--dpi"};
// Cairo's largest image side.
constexpr int kLargestSide = 32767;

bool takes_value(const std::string& name) {
  return std::any_of(std::begin(kValueOptions), std::end(kValueOptions),
                     [&](const char* option) { return name == option; });
}

bool format_named(const std::string& name, ImageFormat& format) {
  if (name == "svg") format = ImageFormat::Svg;
  else if (name == "png") format = ImageFormat::Png;
  else if (name == "pdf") format = ImageFormat::Pdf;
  else return false;
  return true;
}

// The format an output file's extension names, if any (any case).
bool format_of_extension(const std::string& path, ImageFormat& format) {
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return false;
  std::string extension = path.substr(dot + 1);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return format_named(extension, format);
}

bool parse_curves(const std::string& list, CurveChoice& curves) {
  curves = {false, false, false};
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = list.find(',', start);
    const std::string name = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (name == "ground") curves.ground = true;
    else if (name == "median") curves.median = true;
    else if (name == "sigma") curves.sigma = true;
    else return false;
    if (comma == std::string::npos) return true;
    start = comma + 1;
  }
}

bool parse_side(const std::string& text, int& side) {
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, side);
  return result.ec == std::errc() && result.ptr == end && side >= 1 && side <= kLargestSide;
}

// One option's value; false with the message.
bool apply_option(const std::string& name, const std::string& value, PlotCommandLine& options, bool& format_given,
                  std::string& error) {
  if (name == "--units") {
    if (value == "english" || value == "metric") {
      options.plot.units = value == "english" ? UnitSystem::English : UnitSystem::Metric;
      return true;
    }
    error = "--units must be english or metric, not \"" + printable(value) + "\"";
  } else if (name == "--output") {
    options.output = value;
    return true;
  } else if (name == "--title") {
    options.plot.title = value;
    options.title_given = true;
    return true;
  } else if (name == "--form") {
    if (plot_form_named(value, options.plot.form)) return true;
    error = "--form must be tripartite, acceleration, displacement or adrs, not \"" + printable(value) + "\"";
  } else if (name == "--curves") {
    if (parse_curves(value, options.plot.curves)) return true;
    error = "--curves takes a comma-separated list of ground, median and sigma, not \"" + printable(value) + "\"";
  } else if (name == "--format") {
    format_given = true;
    if (format_named(value, options.format)) return true;
    error = "--format must be svg, png or pdf, not \"" + printable(value) + "\"";
  } else if (name == "--width" || name == "--height") {
    if (parse_side(value, name == "--width" ? options.size.width : options.size.height)) return true;
    error = name + " must be a whole number of pixels from 1 to " + std::to_string(kLargestSide) + ", not \"" +
            printable(value) + "\"";
  } else {
    if (read_double(value, options.size.dpi) && std::isfinite(options.size.dpi) && options.size.dpi > 0) return true;
    error = "--dpi must be a positive number, not \"" + printable(value) + "\"";
  }
  return false;
}

// The checks between options, once all are read.
bool options_agree(const PlotCommandLine& options, std::string& error) {
  const bool sized = options.size.width > 0 || options.size.height > 0;
  if (sized && options.size.dpi > 0) {
    error = "--dpi cannot be given with --width or --height";
  } else if ((sized || options.size.dpi > 0) && options.format != ImageFormat::Png) {
    error = "--width, --height and --dpi apply to PNG output only";
  } else if (options.plot.log_axes && options.plot.form == PlotForm::Adrs) {
    error = "--log does not apply to the adrs form, whose axes are linear";
  } else if (options.files.empty()) {
    error = "no spectrum file given";
  } else {
    return true;
  }
  return false;
}

}  // namespace

std::string plot_usage() {
  return "Usage: quor-plot [OPTION]... FILE...\n"
         "Draw spectrum files written by quor, or the csv of quor-spectrum, as a plot in SVG, PNG or PDF.\n"
         "Several files are drawn over each other, for example one for each damping ratio;\n"
         "every spectrum of a csv file is drawn. FILE \"-\" is standard input.\n"
         "\n"
         "  --units english|metric  the units the files were computed in: in/sec or m/sec\n"
         "                          (default english)\n"
         "  --form F                tripartite (pseudo-velocity against period, the default),\n"
         "                          acceleration (Sa against T), displacement (Sd against T),\n"
         "                          or adrs (Sa against Sd, with lines of constant period)\n"
         "  --log                   logarithmic axes for the acceleration and displacement forms\n"
         "  --curves LIST           the curves to draw, of ground,median,sigma (default all three)\n"
         "  --output FILE           write the plot to FILE instead of standard output\n"
         "  --format svg|png|pdf    the output's format (default: from FILE's extension, else svg)\n"
         "  --width N, --height N   a PNG's size in pixels (one of them keeps the proportions)\n"
         "  --dpi N                 a PNG's resolution instead (default 96: the SVG's own size)\n"
         "  --title TEXT            the plot's title (default \"Elastic design spectrum\", or\n"
         "                          \"Inelastic design spectrum\" for quor-spectrum's --ductility)\n"
         "  --help                  show this help and exit\n"
         "  --version               show the version and exit\n";
}

PlotCommand parse_plot_arguments(const std::vector<std::string>& args, PlotCommandLine& options, std::string& error) {
  bool options_ended = false, format_given = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (options_ended || arg.empty() || arg[0] != '-' || arg == "-") {
      options.files.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") return PlotCommand::Help;
    if (arg == "--version") return PlotCommand::Version;
    if (arg == "--log") {
      options.plot.log_axes = true;
      continue;
    }
    // "--name=value" or "--name value".
    const std::size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    if (!takes_value(name)) {
      error = "unknown option " + printable(arg);
      return PlotCommand::UsageError;
    }
    if (equals == std::string::npos && i + 1 >= args.size()) {
      error = "option " + printable(name) + " needs a value";
      return PlotCommand::UsageError;
    }
    const std::string value = equals == std::string::npos ? args[++i] : arg.substr(equals + 1);
    if (!apply_option(name, value, options, format_given, error)) return PlotCommand::UsageError;
  }
  if (!format_given && !format_of_extension(options.output, options.format)) options.format = ImageFormat::Svg;
  return options_agree(options, error) ? PlotCommand::Draw : PlotCommand::UsageError;
}
