// The plot's options as a command line gives them, the same in every
// program that draws spectra: the values of --form, --curves, --title,
// --width, --height and --dpi, the image formats by name and by a file's
// extension, and the checks between these options.
#ifndef QUOR_PLOT_PLOT_ARGUMENTS_H_
#define QUOR_PLOT_PLOT_ARGUMENTS_H_

#include <string>

#include "plot/spectrum_plot.h"
#include "render/svg_render.h"

namespace quor {

// svg, png or pdf; `format` is left as it was for any other name.
// The image formats as a user types them, in the order of ImageFormat.
inline constexpr const char* kImageFormatNames[] = {"svg", "png", "pdf"};
bool image_format_named(const std::string& name, ImageFormat& format);
// The format an output file's extension names, in any letter case; false
// when it names none.
bool image_format_of_extension(const std::string& path, ImageFormat& format);
const char* image_format_name(ImageFormat format);
// True for the extension of an image format no program here writes (jpg,
// gif, ...): a name that says the file is something it would not be.
bool other_image_extension(const std::string& extension);

// True when an image of this format written to standard output would go to
// a terminal, which shows none of PNG's or PDF's bytes (SVG is text, and
// goes). The refusal then names the format and `output_option`.
bool image_refused_on_terminal(ImageFormat format);
std::string terminal_image_refusal(ImageFormat format, const char* output_option);

// True for the plot options that take a value, by their long name
// ("--form"); --log, which takes none, is not among them.
bool is_plot_value_option(const std::string& name);
// One of them applied; false with the message, the value quoted printable.
bool apply_plot_option(const std::string& name, const std::string& value, PlotOptions& plot, ImageSize& size,
                       std::string& error);

// The options checked against each other and the output's format, once all
// are read: a PNG's size given one way, no size for SVG or PDF, no
// logarithmic axes for the ADRS form. False with the message.
bool plot_options_agree(const PlotOptions& plot, const ImageSize& size, ImageFormat format, std::string& error);

}  // namespace quor

#endif  // QUOR_PLOT_PLOT_ARGUMENTS_H_
