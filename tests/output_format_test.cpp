// Which format an output file gets from its name: quor-spectrum and
// quor-plot take it from the extension when no format is given, refuse an
// extension that says the file is something else, and refuse to write a
// binary image to a terminal.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plot_run.h"
#include "quor_process.h"

namespace quor {

namespace {

using Arguments = std::vector<std::string>;

ProcessResult run(const TempDir& dir, const std::string& binary, const Arguments& arguments) {
  Arguments command = {binary};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return run_program(dir.path, command, "");
}

Arguments site_with(const Arguments& more) {
  Arguments arguments = {"-a", "1", "-v", "48", "-d", "36"};
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

bool starts(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

struct Named {
  const char* file;
  Arguments format;     // -f, when given
  const char* opening;  // how the file written starts
};

// The first bytes of each format, as its definition has them: the
// dialogue's rows, the csv's header, a JSON object, the OpenSees and csi
// files' comments, SVG's XML declaration, PNG's signature, PDF's header.
TEST(SpectrumOutputName, TheExtensionNamesTheFormat) {
  const Named cases[] = {
      {"s.txt", {}, "       0.01  "},
      {"s.csv", {}, "site,damping,construction,period_sec,"},
      {"S.CSV", {}, "site,damping,construction,period_sec,"},
      {"s.json", {}, "{\"program\": \"quor-spectrum\""},
      {"s.tcl", {}, "# Elastic design spectrum"},
      {"s.svg", {}, "<?xml"},
      {"s.png", {}, "\x89PNG\r\n\x1a\n"},
      {"s.pdf", {}, "%PDF-"},
      {"run.d/s", {}, "       0.01  "},  // a dot in a folder's name is no extension
      // With -f: an extension of no format, or one that several share, is
      // the user's to choose.
      {"out.txt", {"-f", "csv"}, "site,damping,construction,period_sec,"},
      {"out.txt", {"-f", "csi"}, "$ Elastic design spectrum"},
      {"out.dat", {"-f", "json"}, "{\"program\": \"quor-spectrum\""},
      {"plot.out", {"-f", "svg"}, "<?xml"},
  };
  for (const Named& c : cases) {
    SCOPED_TRACE(c.file);
    TempDir dir;
    std::filesystem::create_directory(dir.file("run.d"));
    Arguments arguments = site_with(c.format);
    arguments.insert(arguments.end(), {"-o", c.file});
    const ProcessResult written = run(dir, QUOR_SPECTRUM_BINARY, arguments);
    ASSERT_EQ(0, written.exit_status) << written.errors;
    EXPECT_TRUE(starts(read_file(dir.file(c.file)), c.opening)) << read_file(dir.file(c.file)).substr(0, 40);
  }
}

struct Refused {
  const char* binary;
  Arguments arguments;
  const char* output;
  const char* message;
};

// A name that says the file is something it would not be: a usage error,
// and nothing written.
TEST(OutputName, AnExtensionOfAnotherFormatIsRefused) {
  const Refused cases[] = {
      {QUOR_SPECTRUM_BINARY, site_with({"-o", "s.xyz"}), "s.xyz",
       "-o \"s.xyz\": .xyz is the extension of no format: name the file .txt, .csv, .json, .tcl, .svg, .png or "
       ".pdf, or give -f"},
      {QUOR_SPECTRUM_BINARY, site_with({"-f", "csv", "-o", "a.png"}), "a.png",
       "-o \"a.png\" names a .png file, but -f asks for csv"},
      {QUOR_SPECTRUM_BINARY, site_with({"-f", "csv", "-o", "a.json"}), "a.json",
       "-o \"a.json\" names a .json file, but -f asks for csv"},
      {QUOR_SPECTRUM_BINARY, site_with({"-f", "png", "-o", "a.txt"}), "a.txt",
       "-o \"a.txt\" names a .txt file, but -f asks for png"},
      {QUOR_SPECTRUM_BINARY, site_with({"-f", "svg", "-o", "a.pdf"}), "a.pdf",
       "-o \"a.pdf\" names a .pdf file, but -f asks for svg"},
      {QUOR_SPECTRUM_BINARY, site_with({"-f", "svg", "-o", "a.jpg"}), "a.jpg",
       "-o \"a.jpg\" names a .jpg file, but -f asks for svg"},
      {QUOR_PLOT_BINARY, {"--output", "sa.txt", "q.txt"}, "sa.txt",
       "--output sa.txt: quor-plot writes svg, png or pdf files, not .txt"},
      {QUOR_PLOT_BINARY, {"--output", "x.jpg", "q.txt"}, "x.jpg",
       "--output x.jpg: quor-plot writes svg, png or pdf files, not .jpg"},
      {QUOR_PLOT_BINARY, {"--format", "svg", "--output", "x.jpg", "q.txt"}, "x.jpg",
       "--output x.jpg names a .jpg file, but --format asks for svg"},
      {QUOR_PLOT_BINARY, {"--format", "png", "--output", "x.svg", "q.txt"}, "x.svg",
       "--output x.svg names a .svg file, but --format asks for png"},
      {QUOR_PLOT_BINARY, {"--format", "pdf", "--output", "x.csv", "q.txt"}, "x.csv",
       "--output x.csv names a .csv file, but --format asks for pdf"},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.message);
    TempDir dir;
    quor_spectrum(dir, "q.txt");
    const ProcessResult refused = run(dir, c.binary, c.arguments);
    EXPECT_EQ(2, refused.exit_status);
    EXPECT_NE(std::string::npos, refused.errors.find(c.message)) << refused.errors;
    EXPECT_FALSE(file_exists(dir.file(c.output)));
  }
}

// quor-plot writes what the name says without --format, and what --format
// says into a file of no known extension.
TEST(PlotOutputName, TheExtensionOrTheFormatDecides) {
  const struct {
    Arguments arguments;
    const char* file;
    const char* opening;
  } cases[] = {
      {{"--output", "sa.png"}, "sa.png", "\x89PNG\r\n\x1a\n"},
      {{"--output", "sa.PDF"}, "sa.PDF", "%PDF-"},
      {{"--output", "sa"}, "sa", "<?xml"},
      {{"--format", "png", "--output", "sa.out"}, "sa.out", "\x89PNG\r\n\x1a\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    TempDir dir;
    quor_spectrum(dir, "q.txt");
    Arguments arguments = c.arguments;
    arguments.push_back("q.txt");
    const ProcessResult drawn = run_plot(dir, arguments);
    ASSERT_EQ(0, drawn.exit_status) << drawn.errors;
    EXPECT_TRUE(starts(read_file(dir.file(c.file)), c.opening));
  }
}

// Run under script(1), whose pseudo-terminal is the programs' standard
// output: a PNG or PDF there is refused with the way to write it; SVG,
// which is text, is written.
TEST(ImageOnATerminal, RefusedWithAHint) {
  const std::string script = "/usr/bin/script";
  if (!std::filesystem::exists(script)) GTEST_SKIP() << "no script(1) (Debian: bsdutils) to give a terminal";
  TempDir dir;
  quor_spectrum(dir, "q.txt");
  const struct {
    std::string command;
    int status;
    const char* message;
  } cases[] = {
      {std::string(QUOR_SPECTRUM_BINARY) + " -a 1 -v 48 -d 36 -f png", 2,
       "quor-spectrum: a PNG image is not for a terminal: write it to a file with -o plot.png, or redirect "
       "standard output to one"},
      {std::string(QUOR_PLOT_BINARY) + " --format pdf q.txt", 2,
       "quor-plot: a PDF image is not for a terminal: write it to a file with --output plot.pdf, or redirect "
       "standard output to one"},
      {std::string(QUOR_PLOT_BINARY) + " q.txt", 0, "<svg "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const ProcessResult on_terminal = run_program(dir.path, {script, "-qec", c.command, "/dev/null"}, "");
    EXPECT_EQ(c.status, on_terminal.exit_status);
    EXPECT_NE(std::string::npos, on_terminal.output.find(c.message)) << on_terminal.output.substr(0, 300);
  }
}

}  // namespace

}  // namespace quor
