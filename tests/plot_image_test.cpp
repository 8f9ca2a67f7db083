// quor-plot's PNG and PDF: decoded and checked for size, the frame of the
// plot area and every spectrum's colour. The PDF is read back with
// poppler's pdfinfo and pdftoppm. Skipped, with the reason, in a build
// without librsvg or where poppler-utils is not installed.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "plot_svg.h"
#include "png_image.h"
#include "quor_process.h"

namespace quor {

namespace {

// Three spectra of one site: indigo, rose and green in the plot's palette.
const int kSpectrumColours[][3] = {{0x33, 0x22, 0x88}, {0xcc, 0x66, 0x77}, {0x11, 0x77, 0x33}};

std::string three_spectra(const TempDir& dir) {
  for (const char* z : {"0.02", "0.05", "0.10"}) run_quor(dir.path, std::string("1 1 48 36 ") + z + " d" + z + ".txt\n");
  return "d0.02.txt";
}

ProcessResult plot(const TempDir& dir, std::vector<std::string> arguments, bool recorded = true,
                   const char* binary = QUOR_PLOT_BINARY) {
  arguments.insert(arguments.begin(), binary);
  for (const char* file : {"d0.02.txt", "d0.05.txt", "d0.10.txt"}) arguments.emplace_back(file);
  return run_program(dir.path, arguments, "", recorded);
}

// The SVG's size and its plot area, which the image must show.
struct Layout {
  double width = 0, height = 0;
  Box area;
};

Layout layout_of(const std::string& svg) {
  const std::size_t root = svg.find("<svg ");
  return {std::atof(attribute(svg, root, "width").c_str()), std::atof(attribute(svg, root, "height").c_str()),
          box_at(svg, elements(svg, "rect", "plot-area").at(0))};
}

// The darkest pixel within two of (x, y) is dark: a line of 1.2 units
// falls across two pixels, each of them grey.
bool dark(const Image& image, double x, double y) {
  int least = 255 * 3;
  for (long dy = -2; dy <= 2; ++dy) {
    for (long dx = -2; dx <= 2; ++dx) {
      const long px = std::lround(x) + dx, py = std::lround(y) + dy;
      if (px < 0 || py < 0 || px >= static_cast<long>(image.width) || py >= static_cast<long>(image.height)) continue;
      const std::size_t i = (static_cast<std::size_t>(py) * image.width + static_cast<std::size_t>(px)) * 3;
      least = std::min(least, image.rgb[i] + image.rgb[i + 1] + image.rgb[i + 2]);
    }
  }
  return least < 3 * 100;
}

// The frame's four sides at mid-length and each spectrum's colour, at the
// image's scale to the SVG. Made smaller, the frame is as light as the
// grid lines beside it, so it is looked for at full size and above.
void expect_picture(const Image& image, const Layout& layout) {
  const double s = image.width / layout.width;
  const Box& a = layout.area;
  if (s >= 1) {
  EXPECT_TRUE(dark(image, s * a.x, s * (a.y + a.height / 2))) << "left side of the frame";
  EXPECT_TRUE(dark(image, s * (a.x + a.width), s * (a.y + a.height / 2))) << "right side";
  EXPECT_TRUE(dark(image, s * (a.x + a.width / 2), s * a.y)) << "top side";
  EXPECT_TRUE(dark(image, s * (a.x + a.width / 2), s * (a.y + a.height))) << "bottom side";
  }
  const long white = count_near(image, 255, 255, 255, 8);
  EXPECT_GT(white, static_cast<long>(image.width) * image.height / 2) << "not a plot on white";
  for (const auto& c : kSpectrumColours) {
    EXPECT_GT(count_near(image, c[0], c[1], c[2], 30), static_cast<long>(300 * s * s)) << c[0] << " " << c[1];
  }
}

TEST(QuorPlotImages, PngSizeFrameAndColours) {
  if (!QUOR_HAVE_RSVG) GTEST_SKIP() << "built without librsvg: PNG and PDF are left out";
  TempDir dir;
  three_spectra(dir);
  ASSERT_EQ(0, plot(dir, {"--form", "acceleration", "--output", "p.svg"}).exit_status);
  const Layout layout = layout_of(read_file(dir.file("p.svg")));
  struct Case {
    std::vector<std::string> arguments;
    const char* file;
    unsigned width, height;
  };
  const auto w = static_cast<unsigned>(layout.width), h = static_cast<unsigned>(layout.height);
  const Case cases[] = {
      {{"--output", "p.png"}, "p.png", w, h},
      {{"--output", "p.PNG", "--dpi", "192"}, "p.PNG", 2 * w, 2 * h},
      {{"--format", "png", "--output", "p.out", "--width", "543"}, "p.out", 543,
       static_cast<unsigned>(std::lround(543.0 * h / w))},
      {{"--format=png", "--output", "p.out", "--height", "300"}, "p.out",
       static_cast<unsigned>(std::lround(300.0 * w / h)), 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    std::vector<std::string> arguments = {"--form", "acceleration"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const ProcessResult run = plot(dir, arguments);
    ASSERT_EQ(0, run.exit_status) << run.errors;
    Image image;
    ASSERT_TRUE(read_png(dir.file(c.file), image));
    EXPECT_EQ(c.width, image.width);
    EXPECT_EQ(c.height, image.height);
    expect_picture(image, layout);
  }
  // Both sides given: the drawing is fitted and centred on white.
  ASSERT_EQ(0, plot(dir, {"--output", "square.png", "--width", "400", "--height", "400"}).exit_status);
  Image square;
  ASSERT_TRUE(read_png(dir.file("square.png"), square));
  EXPECT_EQ(400u, square.width);
  EXPECT_EQ(400u, square.height);
  const ProcessResult to_stdout = plot(dir, {"--format", "png"});
  EXPECT_EQ(0, to_stdout.exit_status);
  EXPECT_EQ(0u, to_stdout.output.find("\x89PNG\r\n\x1a\n"));
}

TEST(QuorPlotImages, PdfPageAndPicture) {
  if (!QUOR_HAVE_RSVG) GTEST_SKIP() << "built without librsvg: PNG and PDF are left out";
  const std::string pdfinfo = find_program("pdfinfo"), pdftoppm = find_program("pdftoppm");
  if (pdfinfo.empty() || pdftoppm.empty()) GTEST_SKIP() << "pdfinfo and pdftoppm (poppler-utils) not installed";
  TempDir dir;
  three_spectra(dir);
  for (const char* form : {"tripartite", "adrs"}) {
    SCOPED_TRACE(form);
    ASSERT_EQ(0, plot(dir, {"--form", form, "--output", "p.svg"}).exit_status);
    const Layout layout = layout_of(read_file(dir.file("p.svg")));
    // No date of creation: the same plot drawn twice, a second apart, is
    // the same file, so builds and runs compare byte for byte.
    ASSERT_EQ(0, plot(dir, {"--form", form, "--output", "p.pdf"}).exit_status);
    const std::string first = read_file(dir.file("p.pdf"));
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    ASSERT_EQ(0, plot(dir, {"--form", form, "--output", "p.pdf"}).exit_status);
    EXPECT_EQ(first, read_file(dir.file("p.pdf")));
    EXPECT_EQ(std::string::npos, first.find("/CreationDate"));
    const ProcessResult info = run_program(dir.path, {pdfinfo, "p.pdf"}, "", false);
    ASSERT_EQ(0, info.exit_status) << info.errors;
    EXPECT_NE(std::string::npos, info.output.find("Pages:           1\n")) << info.output;
    // 72 points for 96 user units.
    char size[80];
    (void)std::snprintf(size, sizeof size, "Page size:       %g x %g pts", layout.width * 0.75, layout.height * 0.75);
    EXPECT_NE(std::string::npos, info.output.find(size)) << info.output;
    const ProcessResult raster =
        run_program(dir.path, {pdftoppm, "-r", "96", "-png", "-singlefile", "p.pdf", "page"}, "", false);
    ASSERT_EQ(0, raster.exit_status) << raster.errors;
    Image image;
    ASSERT_TRUE(read_png(dir.file("page.png"), image));
    EXPECT_NEAR(layout.width, image.width, 1);
    EXPECT_NEAR(layout.height, image.height, 1);
    expect_picture(image, layout);
    std::remove(dir.file("page.png").c_str());
    std::remove(dir.file("p.pdf").c_str());
  }
}

// A PNG larger than cairo draws (32767 pixels a side) or than 2^26 pixels
// in all is refused with its size and the bounds, before it is drawn:
// exit 1, and the old file kept. The SVG is 1040 x 820.
TEST(QuorPlotImages, PngTooLargeIsRefusedBeforeDrawing) {
  if (!QUOR_HAVE_RSVG) GTEST_SKIP() << "built without librsvg: PNG and PDF are left out";
  TempDir dir;
  three_spectra(dir);
  const std::string bounds = " pixels is too large: at most 32767 pixels a side, cairo's limit, and 67108864 pixels "
                             "(256 MiB) in all; choose a smaller --width, --height or --dpi\n";
  const struct {
    std::vector<std::string> size;
    std::string pixels;
  } cases[] = {
      // 32767 · 1040 / 820 = 41557.95
      {{"--height", "32767"}, "41558 x 32767"},
      // 1040e9 / 96 and 820e9 / 96
      {{"--dpi", "1e9"}, "10833333333 x 8541666667"},
      // Within cairo's sides, 2^26 + 8192 pixels in all.
      {{"--width", "8193", "--height", "8192"}, "8193 x 8192"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pixels);
    std::ofstream(dir.file("old.png")) << "old picture";
    std::vector<std::string> arguments = {"--output", "old.png"};
    arguments.insert(arguments.end(), c.size.begin(), c.size.end());
    const ProcessResult run = plot(dir, arguments);
    EXPECT_EQ(1, run.exit_status);
    EXPECT_EQ("quor-plot: cannot draw the plot: a PNG of " + c.pixels + bounds, run.errors);
    EXPECT_EQ("old picture", read_file(dir.file("old.png")));
  }
}

// A legend of many spectra makes the canvas taller than the plain plot's
// 820: the PNG's height follows the canvas as drawn.
TEST(QuorPlotImages, CanvasGrownByItsLegendIsMeasured) {
  if (!QUOR_HAVE_RSVG) GTEST_SKIP() << "built without librsvg: PNG and PDF are left out";
  TempDir dir;
  std::string csv = "site,damping,period_sec,ground_psv_in_sec,median_psv_in_sec,sigma_psv_in_sec\n";
  for (int i = 0; i < 200; ++i) csv += "S" + std::to_string(i) + ",0.05,0.1,1,2,3\n";
  std::ofstream(dir.file("many.csv")) << csv;
  const ProcessResult svg = run_program(dir.path, {QUOR_PLOT_BINARY, "many.csv"});
  const Layout layout = layout_of(svg.output);
  ASSERT_GT(layout.height, 1.5 * layout.width) << "the legend below the plot";
  const ProcessResult run = run_program(dir.path, {QUOR_PLOT_BINARY, "--width", "16000", "--output", "p.png", "many.csv"});
  EXPECT_EQ(1, run.exit_status);
  const long height = std::lround(16000 * layout.height / layout.width);
  EXPECT_EQ(0u, run.errors.find("quor-plot: cannot draw the plot: a PNG of 16000 x " + std::to_string(height) +
                                " pixels is too large"))
      << run.errors;
  EXPECT_FALSE(file_exists(dir.file("p.png")));
}

// A text's width bounded from above: its W's and spaces at DejaVu Sans's
// advances (the face librsvg draws Helvetica with where it is missing;
// read from the font's hmtx table, in em), any other code point as wide
// as the widest of them, Bold's W.
double text_bound(const std::string& text, double size, bool bold) {
  double em = 0;
  for (const char c : text) {
    if (c == 'W') {
      em += bold ? 1.104 : 0.989;
    } else if (c == ' ') {
      em += bold ? 0.349 : 0.318;
    } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
      em += 1.104;
    }
  }
  return em * size;
}

// Each column of pixels at x from row `top` to `bottom` is white.
bool white_column(const Image& image, unsigned x, unsigned top, unsigned bottom) {
  for (unsigned y = top; y < bottom && y < image.height; ++y) {
    const std::size_t i = (static_cast<std::size_t>(y) * image.width + x) * 3;
    if (image.rgb[i] < 247 || image.rgb[i + 1] < 247 || image.rgb[i + 2] < 247) return false;
  }
  return true;
}

// A title of 105 characters and a spectrum's label of 80, both of the
// widest letter: the title is wrapped onto lines that each fit, above the
// plot moved down for them, and the legend's column is as wide as its
// name, so that no text runs past the canvas, as drawn too: the image's
// outermost columns stay white.
TEST(QuorPlotImages, LongTitleAndNameStayOnTheCanvas) {
  TempDir dir;
  std::string title, site;
  for (int word = 0; word < 9; ++word) title += "WWWWWWWWWW ";
  title += "WWWWWW";
  for (int word = 0; word < 7; ++word) site += "WWWWWWWWW ";
  site += "W";  // and ", ζ = 5 %" in its label: 80 code points
  std::ofstream(dir.file("long.csv")) << "site,damping,period_sec,ground_psv_in_sec,median_psv_in_sec,sigma_psv_in_sec\n"
                                      << site << ",0.05,0.1,1,2,3\n"
                                      << site << ",0.05,0.2,1,2,3\n";
  ASSERT_EQ(105u, title.size());
  const std::vector<std::string> arguments = {QUOR_PLOT_BINARY, "--title", title, "long.csv"};
  const ProcessResult run = run_program(dir.path, arguments);
  ASSERT_EQ(0, run.exit_status) << run.errors;
  const std::string& svg = run.output;
  const Layout layout = layout_of(svg);
  std::size_t title_lines = 0;
  double last_title_baseline = 0;
  for (std::size_t at = svg.find("<text "); at != std::string::npos; at = svg.find("<text ", at + 1)) {
    const std::size_t start = svg.find('>', at) + 1;
    const std::string text = svg.substr(start, svg.find("</text>", start) - start);
    SCOPED_TRACE(text);
    const std::string size = attribute(svg, at, "font-size");
    const bool bold = attribute(svg, at, "font-weight") == "bold";
    const double width = text_bound(text, size.empty() ? 13 : std::atof(size.c_str()), bold);
    const double x = std::atof(attribute(svg, at, "x").c_str());
    const std::string anchor = attribute(svg, at, "text-anchor");
    const double left = anchor == "middle" ? x - width / 2 : anchor == "end" ? x - width : x;
    if (attribute(svg, at, "transform").empty()) {
      EXPECT_GE(left, 0);
      EXPECT_LE(left + width, layout.width);
    }
    if (bold) {
      ++title_lines;
      last_title_baseline = std::atof(attribute(svg, at, "y").c_str());
    }
  }
  EXPECT_GE(title_lines, 3u) << "105 W's of 22 units each on a canvas of about 1300";
  EXPECT_LT(last_title_baseline + 10, layout.area.y) << "the plot below the title";
  EXPECT_NE(std::string::npos, svg.find("<title>" + title + "</title>"));

  if (!QUOR_HAVE_RSVG) GTEST_SKIP() << "built without librsvg: PNG and PDF are left out";
  std::vector<std::string> to_png = arguments;
  to_png.insert(to_png.begin() + 1, {"--output", "long.png"});
  ASSERT_EQ(0, run_program(dir.path, to_png).exit_status);
  Image image;
  ASSERT_TRUE(read_png(dir.file("long.png"), image));
  const auto band = static_cast<unsigned>(layout.area.y * image.width / layout.width);
  EXPECT_TRUE(white_column(image, 0, 0, band)) << "the title's band, left";
  EXPECT_TRUE(white_column(image, image.width - 1, 0, band)) << "the title's band, right";
  EXPECT_TRUE(white_column(image, image.width - 1, band, image.height)) << "beside the legend";
}

// Where librsvg cannot be loaded, PNG and PDF are refused with the reason
// and nothing is written. A build with librsvg shows it by a quor-plot
// whose renderer loads librsvg by a name no library has; a build without
// it, by its own quor-plot.
TEST(QuorPlotImages, WithoutLibrsvgOnlySvg) {
  const std::string reason =
      QUOR_HAVE_RSVG ? std::string("PNG and PDF need librsvg (Debian: librsvg2-2): ") + QUOR_ABSENT_LIBRSVG +
                           ": cannot open shared object file: No such file or directory"
                     : "this program was built without librsvg, so it writes SVG only";
  TempDir dir;
  three_spectra(dir);
  std::ofstream(dir.file("old.pdf")) << "old picture";
  for (const char* file : {"p.png", "old.pdf"}) {
    const ProcessResult run = plot(dir, {"--output", file}, true, QUOR_PLOT_WITHOUT_LIBRSVG);
    EXPECT_EQ(1, run.exit_status);
    EXPECT_EQ("quor-plot: cannot draw the plot: " + reason + "\n", run.errors);
  }
  EXPECT_FALSE(file_exists(dir.file("p.png")));
  EXPECT_EQ("old picture", read_file(dir.file("old.pdf")));
  // SVG needs no renderer: the same document as the real program's.
  const ProcessResult svg = plot(dir, {"--output", "p.svg"}, true, QUOR_PLOT_WITHOUT_LIBRSVG);
  EXPECT_EQ(0, svg.exit_status) << svg.errors;
  ASSERT_EQ(0, plot(dir, {"--output", "real.svg"}).exit_status);
  EXPECT_EQ(read_file(dir.file("real.svg")), read_file(dir.file("p.svg")));
}

}  // namespace

}  // namespace quor
