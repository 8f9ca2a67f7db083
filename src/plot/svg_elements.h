// The few SVG elements the plots are made of, with coordinates written to a
// fixed number of decimals so that a document is the same on every machine.
#ifndef QUOR_PLOT_SVG_ELEMENTS_H_
#define QUOR_PLOT_SVG_ELEMENTS_H_

#include <cstddef>
#include <string>

namespace quor {

// `value` with `decimals` digits after the point.
std::string svg_number(double value, int decimals = 2);
// A round grid value as data (data-value) holds it: 0.01, 2, 500, 1e+06,
// 1e-05, read back by any number parser.
std::string round_value(double value);
// The same value as a label shows it: in decimals from 0.00001 to below a
// million (0.00001, not 1e-05), beyond them as a power of ten (10⁻⁶,
// 5×10⁻⁷, 10⁶), never in a programming language's exponent form.
std::string label_value(double value);

std::string svg_line(double x1, double y1, double x2, double y2, const char* colour, double width,
                     const std::string& attributes = "");
std::string svg_rect(double x, double y, double width, double height, const std::string& attributes);
// The content is any bytes, written as XML text (core/xml_text.h).
std::string svg_text(double x, double y, const std::string& content, const std::string& attributes);
// A stroke-dasharray attribute, or nothing for a solid line.
std::string dash_attribute(const char* dash);

// The code points of UTF-8 text: its bytes other than continuation bytes.
std::size_t code_points(const std::string& text);

enum class FontWeight { Regular, Bold };
// The width text of any bytes takes at `font_size`, estimated without the
// font: the SVG is drawn later by whichever sans-serif face the viewer
// finds, so the estimate is an upper bound for the faces it may choose.
double text_width(const std::string& text, double font_size, FontWeight weight);

}  // namespace quor

#endif  // QUOR_PLOT_SVG_ELEMENTS_H_
