// Reading quor-plot's SVG back: the grid lines that carry their values, and
// the curves' points mapped back to period and pseudo-velocity through the
// axes those grid lines define.
#ifndef QUOR_TESTS_PLOT_SVG_H_
#define QUOR_TESTS_PLOT_SVG_H_

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace quor {

// The value of attribute `name` in the element that starts at `at`.
inline std::string attribute(const std::string& svg, std::size_t at, const std::string& name) {
  const std::size_t end = svg.find('>', at);
  const std::size_t start = svg.find(" " + name + "=\"", at);
  if (start == std::string::npos || start > end) return "";
  const std::size_t value = start + name.size() + 3;
  return svg.substr(value, svg.find('"', value) - value);
}

// Every element of the given tag and class.
inline std::vector<std::size_t> elements(const std::string& svg, const std::string& tag, const std::string& css_class) {
  std::vector<std::size_t> found;
  for (std::size_t at = svg.find("<" + tag + " "); at != std::string::npos; at = svg.find("<" + tag + " ", at + 1)) {
    if (attribute(svg, at, "class") == css_class) found.push_back(at);
  }
  return found;
}

// A logarithmic axis: position = origin + per_decade · log10(value).
struct LogAxis {
  double origin = 0, per_decade = 0;
  double value_at(double position) const { return std::pow(10.0, (position - origin) / per_decade); }
};

// The axis through the first and last of the grid lines of a class, the
// position read from attribute `coordinate`.
inline LogAxis axis_from_grid(const std::string& svg, const std::string& css_class, const std::string& coordinate) {
  const std::vector<std::size_t> lines = elements(svg, "line", css_class);
  LogAxis axis;
  if (lines.size() < 2) return axis;
  const double u1 = std::log10(std::atof(attribute(svg, lines.front(), "data-value").c_str()));
  const double u2 = std::log10(std::atof(attribute(svg, lines.back(), "data-value").c_str()));
  const double p1 = std::atof(attribute(svg, lines.front(), coordinate).c_str());
  const double p2 = std::atof(attribute(svg, lines.back(), coordinate).c_str());
  axis.per_decade = (p2 - p1) / (u2 - u1);
  axis.origin = p1 - axis.per_decade * u1;
  return axis;
}

// The points of a path's "M x y L x y ..." data, one list per pen stroke.
inline std::vector<std::vector<std::pair<double, double>>> path_points(const std::string& d) {
  std::vector<std::vector<std::pair<double, double>>> strokes;
  const char* p = d.c_str();
  while (*p != '\0') {
    while (*p == ' ') ++p;
    const char command = *p++;
    if (command == '\0') break;
    char* end = nullptr;
    const double x = std::strtod(p, &end);
    const double y = std::strtod(end, &end);
    p = end;
    if (command == 'M' || strokes.empty()) strokes.emplace_back();
    strokes.back().emplace_back(x, y);
  }
  return strokes;
}

// An axis read from its grid lines, linear or logarithmic: position =
// origin + per_unit · c, where c is the value or its log10.
struct GridAxis {
  bool log = false;
  double origin = 0, per_unit = 0;
  double value_at(double position) const {
    const double c = (position - origin) / per_unit;
    return log ? std::pow(10.0, c) : c;
  }
};

inline GridAxis grid_axis(const std::string& svg, const std::string& css_class, const std::string& coordinate,
                          bool log) {
  const std::vector<std::size_t> lines = elements(svg, "line", css_class);
  GridAxis axis;
  axis.log = log;
  if (lines.size() < 2) return axis;
  const auto c = [&](std::size_t at) {
    const double v = std::atof(attribute(svg, at, "data-value").c_str());
    return log ? std::log10(v) : v;
  };
  const double p1 = std::atof(attribute(svg, lines.front(), coordinate).c_str());
  const double p2 = std::atof(attribute(svg, lines.back(), coordinate).c_str());
  axis.per_unit = (p2 - p1) / (c(lines.back()) - c(lines.front()));
  axis.origin = p1 - axis.per_unit * c(lines.front());
  return axis;
}

// A rectangle as the SVG gives it.
struct Box {
  double x = 0, y = 0, width = 0, height = 0;
};

inline Box box_at(const std::string& svg, std::size_t at) {
  return {std::atof(attribute(svg, at, "x").c_str()), std::atof(attribute(svg, at, "y").c_str()),
          std::atof(attribute(svg, at, "width").c_str()), std::atof(attribute(svg, at, "height").c_str())};
}

// Overlapping with an area in common; boxes that only touch do not.
inline bool overlap(const Box& a, const Box& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace quor

#endif  // QUOR_TESTS_PLOT_SVG_H_
