#include "plot/svg_elements.h"

#include <charconv>

#include "core/xml_text.h"

namespace quor {

std::string svg_number(double value, int decimals) {
  char text[400];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  return std::string(text, result.ptr);
}

std::string round_value(double value) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
  return std::string(text, result.ptr);
}

std::string svg_line(double x1, double y1, double x2, double y2, const char* colour, double width,
                     const std::string& attributes) {
  return "<line x1=\"" + svg_number(x1) + "\" y1=\"" + svg_number(y1) + "\" x2=\"" + svg_number(x2) + "\" y2=\"" +
         svg_number(y2) + "\" stroke=\"" + colour + "\" stroke-width=\"" + svg_number(width, 1) + "\"" + attributes +
         "/>\n";
}

std::string svg_rect(double x, double y, double width, double height, const std::string& attributes) {
  return "<rect x=\"" + svg_number(x) + "\" y=\"" + svg_number(y) + "\" width=\"" + svg_number(width) +
         "\" height=\"" + svg_number(height) + "\"" + attributes + "/>\n";
}

std::string svg_text(double x, double y, const std::string& content, const std::string& attributes) {
  return "<text x=\"" + svg_number(x) + "\" y=\"" + svg_number(y) + "\"" + attributes + ">" + xml_text(content) +
         "</text>\n";
}

std::string dash_attribute(const char* dash) {
  return *dash != '\0' ? std::string(" stroke-dasharray=\"") + dash + "\"" : "";
}

}  // namespace quor
