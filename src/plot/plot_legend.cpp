// Text widths are estimated, not measured: a code point at the legend's
// font size is taken as kCharacterWidth wide, above the average of the
// sans-serif faces a viewer may choose, or as wide as text_width bounds it
// where that is more (a name of capitals or wide letters), so that no name
// runs past its column or the canvas; a long text is cut so that one label
// cannot widen a column without bound.
#include "plot/plot_legend.h"

#include <algorithm>
#include <cstddef>

#include "plot/svg_elements.h"

namespace quor {

namespace {

constexpr double kRowHeight = 20, kBoxHeight = 18;
constexpr double kSwatchLength = 40, kTextOffset = 50;
constexpr double kFontSize = 13;  // of every entry but a note, which is smaller
constexpr double kCharacterWidth = 8;  // at kFontSize
constexpr std::size_t kLongestText = 40;  // code points
constexpr double kGapFromArea = 30, kColumnGap = 24, kMargin = 20;
constexpr double kBelowAxisTitle = 64;  // the period axis's labels and title
constexpr int kColumnsBeside = 2;

// At most kLongestText code points, the last of them an ellipsis when cut.
std::string shortened(const std::string& text) {
  if (code_points(text) <= kLongestText) return text;
  std::size_t kept = 0, at = 0;
  for (; at < text.size(); ++at) {
    if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80 && kept++ == kLongestText - 1) break;
  }
  return text.substr(0, at) + "\u2026";
}

double entry_width(const LegendEntry& entry) {
  const std::string shown = shortened(entry.text);
  const double text = std::max(static_cast<double>(code_points(shown)) * kCharacterWidth,
                               text_width(shown, kFontSize, FontWeight::Regular));
  return entry.colour != nullptr ? kTextOffset + text : text;
}

std::string entry_svg(const LegendEntry& entry, double x, double y, double width) {
  std::string svg = svg_rect(x, y, width, kBoxHeight, " class=\"legend-box\" fill=\"none\" stroke=\"none\"");
  const double baseline = y + 13;
  if (entry.colour == nullptr) {
    return svg + svg_text(x, baseline, shortened(entry.text),
                          " class=\"" + entry.css_class + "\" font-size=\"12\" fill=\"#555555\"");
  }
  svg += svg_line(x, baseline - 4, x + kSwatchLength, baseline - 4, entry.colour, entry.width,
                  dash_attribute(entry.dash));
  return svg + svg_text(x + kTextOffset, baseline, shortened(entry.text), " class=\"" + entry.css_class + "\"");
}

}  // namespace

PlacedLegend place_legend(const std::vector<LegendEntry>& entries, const PlotArea& area, double canvas_width,
                          double canvas_height, bool keep_width) {
  double column_width = 0;
  for (const LegendEntry& entry : entries) column_width = std::max(column_width, entry_width(entry));
  const std::size_t count = entries.size();
  const std::size_t rows_beside = std::max<std::size_t>(1, static_cast<std::size_t>(area.height / kRowHeight));
  const std::size_t columns_beside = (count + rows_beside - 1) / rows_beside;
  const double beside_width = area.left + area.width + kGapFromArea +
                              static_cast<double>(columns_beside) * (column_width + kColumnGap) - kColumnGap + kMargin;
  const bool beside = count <= rows_beside * kColumnsBeside && (!keep_width || beside_width <= canvas_width);
  double left = area.left + area.width + kGapFromArea, top = area.top;
  std::size_t rows = rows_beside;
  if (!beside) {
    left = area.left;
    top = area.top + area.height + kBelowAxisTitle;
    const double room = std::max(canvas_width, area.left + area.width + kMargin) - left - kMargin;
    const std::size_t columns =
        std::max<std::size_t>(1, static_cast<std::size_t>((room + kColumnGap) / (column_width + kColumnGap)));
    rows = (count + columns - 1) / columns;
  }
  PlacedLegend placed{"<g class=\"legend\" font-size=\"" + svg_number(kFontSize, 0) + "\">\n", canvas_width,
                      canvas_height};
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t column = i / rows;
    const double x = left + static_cast<double>(column) * (column_width + kColumnGap);
    const double y = top + static_cast<double>(i % rows) * kRowHeight;
    placed.svg += entry_svg(entries[i], x, y, column_width);
    placed.canvas_width = std::max(placed.canvas_width, x + column_width + kMargin);
    placed.canvas_height = std::max(placed.canvas_height, y + kBoxHeight + kMargin);
  }
  placed.svg += "</g>\n";
  return placed;
}

}  // namespace quor
