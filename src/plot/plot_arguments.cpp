/*
 * Turns the text of plot options into PlotOptions and ImageSize values in two stages. A caller can
 * ask is_plot_value_option whether a name takes a value, then hand name and value to
 * apply_plot_option, which judges that value on its own. Once the options are all in,
 * plot_options_agree judges them together, since whether limits or sizes fit depends on the form,
 * the log axes and the image format, which may be given later. Refusals come back as false with a
 * message that echoes user text through printable. The image format helpers rest on one table of
 * names, indexed by the enum.
 */
#include "plot/plot_arguments.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <iterator>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "core/printable.h"
#include "core/read_double.h"
#include "core/shortest_number.h"
#include "core/spectrum_formats.h"
#include "plot/plot_frame.h"

namespace quor {

namespace {

// Has to stay in step with the branches of apply_plot_option: a name listed here without a branch
// there ends in "is not an option of the plot".
const char* const kValueOptions[] = {"--form", "--curves", "--title", "--width", "--height", "--dpi", "--xlim", "--ylim",
                                     "--subtitle"};

std::string quoted(const std::string& text) { return "\"" + printable(text) + "\""; }

// The list replaces the curves held before rather than adding to them. For "ground,median" the
// first comma is at 6, so the second name starts at 7. Repeated names are kept, and on false the
// names ahead of the unknown one stay in `curves`.
bool parse_curves(const std::string& list, CurveChoice& curves) {
  curves.names.clear();
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = list.find(',', start);
    const std::string name = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (!plot_curve_named(name)) return false;
    curves.names.push_back(name);
    if (comma == std::string::npos) return true;
    start = comma + 1;
  }
}

// A whole number, read as every number of the command line is.
bool parse_side(const std::string& text, int& side) {
  double value = 0;
  // Written as a negated range so that NaN, which fails both comparisons, is refused too. The
  // range also has to hold before the cast to int below, which is undefined for a value an int
  // cannot hold; 2.5 fails against its floor, 2.
  if (!read_signed_double(text, value) || !(value >= 1 && value <= kLargestImageSide) || value != std::floor(value)) {
    return false;
  }
  side = static_cast<int>(value);
  return true;
}

// "MIN,MAX": two finite numbers, the first below the second.
bool parse_limits(const std::string& text, AxisLimits& limits) {
  const std::size_t comma = text.find(',');
  if (comma == std::string::npos) return false;
  double low = 0, high = 0;
  if (!read_signed_double(text.substr(0, comma), low) || !read_signed_double(text.substr(comma + 1), high) ||
      !std::isfinite(low) || !std::isfinite(high) || !(low < high)) {
    return false;
  }
  // Reached after both ends have passed, so refused text leaves `limits` as it was. The leading
  // true marks the limits as given, which limits_refusal looks at first.
  limits = {true, low, high};
  return true;
}

const char* form_name(PlotForm form) {
  switch (form) {
    case PlotForm::Acceleration: return "acceleration";
    case PlotForm::Displacement: return "displacement";
    case PlotForm::Adrs: return "adrs";
    case PlotForm::Tripartite: break;
  }
  return "tripartite";
}

// Limits the axis can show: positive on a logarithmic axis, and within the
// span every axis holds. Empty when they fit, else why not.
std::string limits_refusal(const char* option, const AxisLimits& limits, bool log, PlotForm form) {
  if (!limits.given) return "";
  // One end against each bound is enough, because parse_limits has made sure that low is below
  // high. The upper bound itself is refused here, while a linear axis accepts it.
  if (log && !(limits.low >= kSmallestDrawable && limits.high < kLargestDrawable)) {
    return std::string(option) + " on the logarithmic axes of the " + form_name(form) + " form takes limits from " +
           kDrawableRange + ", not " + shortest(limits.low) + "," + shortest(limits.high);
  }
  if (!log && !(limits.low >= -kLargestDrawable && limits.high <= kLargestDrawable)) {
    return std::string(option) + " takes limits within \u00b11e+300, not " + shortest(limits.low) + "," +
           shortest(limits.high);
  }
  return "";
}

}  // namespace

// kFormats and kImageFormatNames are read with the same index, so a new format goes at the same
// place in both. The match is exact, lower case included.
bool image_format_named(const std::string& name, ImageFormat& format) {
  static constexpr ImageFormat kFormats[] = {ImageFormat::Svg, ImageFormat::Png, ImageFormat::Pdf};
  for (std::size_t i = 0; i < sizeof kFormats / sizeof kFormats[0]; ++i) {
    if (name != kImageFormatNames[i]) continue;
    format = kFormats[i];
    return true;
  }
  return false;
}

bool image_format_of_extension(const std::string& path, ImageFormat& format) {
  return image_format_named(file_extension(path), format);
}

// Uses the enum's value as the index, which ties the order of the names to that of the
// enumerators.
const char* image_format_name(ImageFormat format) { return kImageFormatNames[static_cast<int>(format)]; }

bool other_image_extension(const std::string& extension) {
  static const char* const kOthers[] = {"jpg", "jpeg", "gif", "webp", "bmp", "tif", "tiff", "eps", "ps", "emf"};
  return std::any_of(std::begin(kOthers), std::end(kOthers), [&](const char* other) { return extension == other; });
}

bool image_refused_on_terminal(ImageFormat format) {
#ifdef _WIN32
  const bool terminal = _isatty(_fileno(stdout)) != 0;
#else
  const bool terminal = isatty(fileno(stdout)) == 1;
#endif
  return format != ImageFormat::Svg && terminal;
}

std::string terminal_image_refusal(ImageFormat format, const char* output_option) {
  const std::string name = image_format_name(format);
  // Any format but Png is called PDF, so this is for a format that image_refused_on_terminal has
  // turned down. The lower-case name doubles as the extension of the suggested file, as in
  // plot.png.
  return "a " + std::string(format == ImageFormat::Png ? "PNG" : "PDF") +
         " image is not for a terminal: write it to a file with " + output_option + " plot." + name +
         ", or redirect standard output to one";
}

bool is_plot_value_option(const std::string& name) {
  return std::any_of(std::begin(kValueOptions), std::end(kValueOptions),
                     [&](const char* option) { return name == option; });
}

// A branch that accepts its value returns at once and leaves `error` alone; one that refuses it
// sets the message and falls through to the false at the end.
bool apply_plot_option(const std::string& name, const std::string& value, PlotOptions& plot, ImageSize& size,
                       std::string& error) {
  if (name == "--title" || name == "--subtitle") {
    (name == "--title" ? plot.title : plot.subtitle) = value;
    return true;
  }
  if (name == "--form") {
    if (plot_form_named(value, plot.form)) return true;
    error = "--form must be tripartite, acceleration, displacement or adrs, not " + quoted(value);
  } else if (name == "--curves") {
    if (parse_curves(value, plot.curves)) return true;
    error = "--curves takes a comma-separated list of ground, elastic, median and sigma, not " + quoted(value);
  } else if (name == "--width" || name == "--height") {
    if (parse_side(value, name == "--width" ? size.width : size.height)) return true;
    error = name + " must be a whole number of pixels from 1 to " + std::to_string(kLargestImageSide) + ", not " +
            quoted(value);
  } else if (name == "--xlim" || name == "--ylim") {
    if (parse_limits(value, name == "--xlim" ? plot.xlim : plot.ylim)) return true;
    error = name + " takes MIN,MAX: two numbers, the first below the second, not " + quoted(value);
  } else if (name == "--dpi") {
    // Zero is refused because plot_options_agree takes a dpi above zero to mean that one was
    // given.
    if (read_signed_double(value, size.dpi) && std::isfinite(size.dpi) && size.dpi > 0) return true;
    error = "--dpi must be a positive number, not " + quoted(value);
  } else {
    error = printable(name) + " is not an option of the plot";
  }
  return false;
}

bool plot_options_agree(const PlotOptions& plot, const ImageSize& size, ImageFormat format, std::string& error) {
  const bool sized = size.width > 0 || size.height > 0;
  if (sized && size.dpi > 0) {
    error = "--dpi cannot be given with --width or --height";
  } else if ((sized || size.dpi > 0) && format != ImageFormat::Png) {
    error = "--width, --height and --dpi apply to PNG output only";
  } else if (plot.log_axes && plot.form == PlotForm::Adrs) {
    error = "--log does not apply to the adrs form, whose axes are linear";
  } else {
    // log_x and log_y need the final form and --log, hence the check here and not in parse_limits.
    // The y limits are looked at once the x limits pass, so one message is reported, and success
    // leaves `error` empty.
    error = limits_refusal("--xlim", plot.xlim, log_x(plot), plot.form);
    if (error.empty()) error = limits_refusal("--ylim", plot.ylim, log_y(plot), plot.form);
    return error.empty();
  }
  return false;
}

}  // namespace quor
