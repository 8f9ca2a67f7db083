#include "plot/svg_elements.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

#include "core/precision_chars.h"
#include "core/xml_text.h"

namespace quor {

namespace {

// Advances of the printable ASCII characters, space to tilde, in
// thousandths of an em, rounded up, as DejaVu Sans Book and Bold give them
// (read from the fonts' hmtx tables). DejaVu Sans is the face fontconfig
// puts in place of Helvetica and Arial where they are missing, and it is
// wider than both for every one of these characters, so the estimate holds
// for all three. Any other code point is taken as wide as the widest of
// these, which no Greek letter or ideograph exceeds.
constexpr int kRegularAdvance[] = {
    318, 401, 460, 838, 637, 951, 780, 275, 391, 391, 500, 838, 318, 361, 318, 337, 637, 637, 637,
    637, 637, 637, 637, 637, 637, 637, 337, 337, 838, 838, 838, 531, 1000, 685, 687, 699, 771, 632,
    576, 775, 752, 295, 295, 656, 558, 863, 749, 788, 604, 788, 695, 635, 611, 732, 685, 989, 686,
    611, 686, 391, 337, 391, 838, 500, 500, 613, 635, 550, 635, 616, 353, 635, 634, 278, 278, 580,
    278, 975, 634, 612, 635, 635, 412, 521, 393, 634, 592, 818, 592, 592, 525, 637, 337, 637, 838};
constexpr int kBoldAdvance[] = {
    349, 457, 521, 838, 696, 1002, 873, 307, 458, 458, 523, 838, 380, 416, 380, 366, 696, 696, 696,
    696, 696, 696, 696, 696, 696, 696, 400, 400, 838, 838, 838, 581, 1000, 774, 763, 734, 831, 684,
    684, 821, 837, 373, 373, 775, 638, 996, 837, 851, 733, 851, 771, 721, 683, 813, 774, 1104, 771,
    725, 726, 458, 366, 458, 838, 500, 500, 675, 716, 593, 716, 679, 436, 716, 712, 343, 343, 666,
    343, 1042, 712, 688, 716, 716, 494, 596, 479, 712, 652, 924, 646, 652, 583, 712, 366, 712, 838};
constexpr int kOtherAdvance = 1104;
constexpr unsigned char kFirstPrintable = 0x20, kLastPrintable = 0x7E;
constexpr double kPerEm = 1000;

bool starts_code_point(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

}  // namespace

std::size_t code_points(const std::string& text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), starts_code_point));
}

double text_width(const std::string& text, double font_size, FontWeight weight) {
  const int* advances = weight == FontWeight::Bold ? std::begin(kBoldAdvance) : std::begin(kRegularAdvance);
  long total = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= kFirstPrintable && byte <= kLastPrintable) {
      total += advances[byte - kFirstPrintable];
    } else if (starts_code_point(c)) {
      total += kOtherAdvance;
    }
  }
  return static_cast<double>(total) * font_size / kPerEm;
}

std::string svg_number(double value, int decimals) {
  char text[400];
  const auto result = to_chars_fixed(text, text + sizeof text, value, decimals);
  return std::string(text, result.ptr);
}

std::string round_value(double value) {
  char text[64];
  const auto result = to_chars_general(text, text + sizeof text, value, 6);
  return std::string(text, result.ptr);
}

std::string label_value(double value) {
  constexpr double kLeastDecimal = 1e-5, kLeastPower = 1e6;
  std::string data = round_value(value);
  const std::size_t e = data.find('e');
  if (e == std::string::npos) return data;
  const int exponent = std::atoi(data.c_str() + e + 1);
  const std::string mantissa = data.substr(0, e);
  const double magnitude = std::fabs(value);
  if (magnitude >= kLeastDecimal && magnitude < kLeastPower) {
    // The mantissa's digits after the point, then the exponent's.
    const std::size_t point = mantissa.find('.');
    const int decimals = -exponent + (point == std::string::npos ? 0 : static_cast<int>(mantissa.size() - point - 1));
    return svg_number(value, decimals);
  }
  static const char* const kSuperscripts[] = {"\u2070", "\u00b9", "\u00b2", "\u00b3", "\u2074",
                                              "\u2075", "\u2076", "\u2077", "\u2078", "\u2079"};
  std::string power = "10";
  if (exponent < 0) power += "\u207b";
  for (const char digit : std::to_string(std::abs(exponent))) power += kSuperscripts[digit - '0'];
  return mantissa == "1" ? power : (mantissa == "-1" ? "\u2212" + power : mantissa + "\u00d7" + power);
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
