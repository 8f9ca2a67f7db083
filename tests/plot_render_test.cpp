// The plot as a browser shows it: quor-plot's SVG rendered by headless
// Chromium to a PNG, which must show the grid, the text and the curves.
// Skipped where no Chromium is installed; QUOR_CHROMIUM names one that is
// not on the PATH.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "png_image.h"
#include "quor_process.h"

namespace quor {

namespace {

std::string find_chromium() {
  if (const char* setting = std::getenv("QUOR_CHROMIUM")) return setting;
  const char* path = std::getenv("PATH");
  std::istringstream folders(path != nullptr ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    for (const char* name : {"chromium", "chromium-browser", "google-chrome"}) {
      const std::string candidate = folder + "/" + name;
      if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
  }
  return "";
}

TEST(QuorPlotRendering, ChromiumShowsGridTextAndCurves) {
  const std::string chromium = find_chromium();
  if (chromium.empty()) GTEST_SKIP() << "no Chromium on the PATH";
  TempDir dir;
  run_quor(dir.path, "1 1 48 36 0.05 five.txt\n");
  run_quor(dir.path, "1 1 48 36 0.02 two.txt\n");
  ASSERT_EQ(0, run_program(dir.path, {QUOR_PLOT_BINARY, "--output", "plot.svg", "five.txt", "two.txt"}).exit_status);
  std::vector<std::string> command = {chromium, "--headless", "--disable-gpu", "--no-first-run",
                                      "--disable-background-networking", "--disable-component-update",
                                      "--disable-sync", "--user-data-dir=" + dir.file("profile"),
                                      "--window-size=1040,820", "--screenshot=" + dir.file("plot.png")};
  // Chromium will not start as root with its sandbox; users are not root.
  if (geteuid() == 0) command.push_back("--no-sandbox");
  command.push_back("file://" + dir.file("plot.svg"));
  const ProcessResult run = run_program(dir.path, command, "", false);
  ASSERT_FALSE(run.timed_out);
  Image image;
  ASSERT_TRUE(read_png(dir.file("plot.png"), image)) << run.errors;
  EXPECT_EQ(1040u, image.width);
  EXPECT_EQ(820u, image.height);
  const long pixels = static_cast<long>(image.width) * image.height;
  const long white = count_near(image, 255, 255, 255, 8);
  EXPECT_LT(white, pixels * 97 / 100) << "next to nothing drawn";
  EXPECT_GT(white, pixels / 2) << "not a plot on a white page";
  EXPECT_GT(count_near(image, 0, 0, 0, 60), 2000) << "no frame or text";
  EXPECT_GT(count_near(image, 0x33, 0x22, 0x88, 40), 1000) << "no curve of the first file";
  EXPECT_GT(count_near(image, 0xcc, 0x66, 0x77, 40), 1000) << "no curve of the second file";
}

}  // namespace

}  // namespace quor
