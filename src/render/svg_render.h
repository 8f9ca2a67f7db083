// The plot's SVG drawn as PNG or PDF, by librsvg with cairo, so that every
// format shows the same picture from one drawing.
#ifndef QUOR_RENDER_SVG_RENDER_H_
#define QUOR_RENDER_SVG_RENDER_H_

#include <string>

namespace quor {

enum class ImageFormat { Svg, Png, Pdf };

// The PNG's size: both sides given, or one (the other kept in proportion),
// or a resolution (the SVG's user unit being 1/96 inch); the SVG's own
// size when nothing is given. 0 means not given.
struct ImageSize {
  int width = 0, height = 0;
  double dpi = 0;
};

// Cairo's largest image side, in pixels; and the most pixels a PNG may
// have in all, so that its drawing takes at most 256 MiB at 4 bytes a
// pixel. render_svg refuses a larger PNG before drawing it.
constexpr int kLargestImageSide = 32767;
constexpr double kMostImagePixels = 64.0 * 1024 * 1024;

// False when the program was built without librsvg. True promises no
// more than the build: librsvg is loaded at the first image drawn.
bool svg_rendering_available();

// The whole PNG or PDF file in `bytes`, or false with the renderer's reason
// (bytes then empty), which names librsvg's package where the library
// cannot be loaded. A PDF page is the SVG's size at 72 points per 96
// user units; a PNG of both sides given holds the drawing fitted and
// centred on white. A PNG beyond the bounds above is refused with its size
// and the bounds, and the advice of a smaller --width, --height or --dpi
// (the plot's options in every program that draws).
bool render_svg(const std::string& svg, ImageFormat format, const ImageSize& size, std::string& bytes,
                std::string& error);

}  // namespace quor

#endif  // QUOR_RENDER_SVG_RENDER_H_
