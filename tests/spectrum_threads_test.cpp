// quor-spectrum on several threads writes what it writes on one, byte for
// byte, in every format, to standard output, to a file and to a folder of
// one file each: a few hundred sites, so that every thread has many
// spectra and the order of the output is the plan's, not the threads'.
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "quor_process.h"

namespace quor {

namespace {

using Arguments = std::vector<std::string>;
using Snapshot = std::map<std::string, std::string>;

constexpr int kSites = 300;
constexpr std::size_t kGridPeriods = 149;

// Sites whose peak values vary from one to the next, so that neighbouring
// spectra differ in every band; velocity and displacement are kept near
// 48 in/sec and 36 in per g, where the check accepts them
// (V² = 2304·A² is below A·D = 13896·A² in/sec² · in); with a damping
// column when asked.
std::string sites_text(bool with_damping) {
  std::string text = with_damping ? "site,acceleration,velocity,displacement,damping\n"
                                  : "site,acceleration,velocity,displacement\n";
  for (int i = 0; i < kSites; ++i) {
    const double a = 0.1 + (i % 17) * 0.05;
    text += "site-" + std::to_string(i) + "," + std::to_string(a) + "," + std::to_string(48 * a * (0.8 + (i % 5) * 0.1)) +
            "," + std::to_string(36 * a * (0.8 + (i % 7) * 0.07));
    if (with_damping) text += "," + std::to_string(0.01 + (i % 7) * 0.01);
    text += "\n";
  }
  return text;
}

// Every file under `root` with its contents.
Snapshot snapshot(const std::string& root) {
  Snapshot found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    found[std::filesystem::relative(entry.path(), root).generic_string()] = read_file(entry.path().string());
  }
  return found;
}

struct ThreadCase {
  const char* name;
  Arguments arguments;  // after --sites sites.csv
  const char* output;   // -o: a file, a folder, or "" for standard output
  bool site_dampings;   // the sites file has a damping column
  // A text that each spectrum (or each line) of the output has once, and
  // how many times the whole output (every file's, for a folder) holds
  // it, worked out from the sites, ratios and ductilities asked for.
  const char* marker;
  std::size_t count;
  std::size_t files;  // in the folder, its manifest included; 1 for one output
};

void PrintTo(const ThreadCase& c, std::ostream* os) { *os << c.name; }

class SpectrumThreads : public testing::TestWithParam<ThreadCase> {};

// What one run wrote: standard output, or the file or folder -o names.
Snapshot written(const ThreadCase& c, const Arguments& threads) {
  TempDir dir;
  std::ofstream(dir.file("sites.csv"), std::ios::binary) << sites_text(c.site_dampings);
  Arguments command = {QUOR_SPECTRUM_BINARY, "--sites", "sites.csv"};
  command.insert(command.end(), c.arguments.begin(), c.arguments.end());
  command.insert(command.end(), threads.begin(), threads.end());
  if (*c.output != '\0') command.insert(command.end(), {"-o", c.output});
  const ProcessResult run = run_program(dir.path, command);
  EXPECT_EQ(0, run.exit_status) << run.errors;
  EXPECT_EQ("", run.errors);
  if (*c.output == '\0') return {{"(standard output)", run.output}};
  const std::string path = dir.file(c.output);
  if (!std::filesystem::is_directory(path)) return {{c.output, read_file(path)}};
  return snapshot(path);
}

std::size_t occurrences(const Snapshot& files, const std::string& marker) {
  std::size_t count = 0;
  for (const auto& [name, text] : files) {
    for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + marker.size())) {
      ++count;
    }
  }
  return count;
}

TEST_P(SpectrumThreads, SameBytesAsOneThread) {
  const ThreadCase& c = GetParam();
  const Snapshot one = written(c, {"-j", "1"});
  EXPECT_EQ(c.files, one.size());
  EXPECT_EQ(c.count, occurrences(one, c.marker));
  EXPECT_EQ(one, written(c, {"-j", "4"}));
  // The default, every processor the run may use.
  EXPECT_EQ(one, written(c, {}));
}

// A csv has its header line and a line per period; the dialogue's file a
// line per period; an OpenSees file one "set Sa" list, a CSI file one
// line of units, a JSON document one "site" key per spectrum.
constexpr std::size_t kOnePerSite = kSites;
INSTANTIATE_TEST_SUITE_P(
    Cases, SpectrumThreads,
    testing::Values(
        ThreadCase{"CsvTwoDampings", {"-f", "csv", "-z", "0.02,0.05"}, "", false, "\n",
                   1 + 2 * kOnePerSite * kGridPeriods, 1},
        ThreadCase{"CsvInelasticToAFile", {"-f", "csv", "-m", "2,4"}, "spectra.csv", false, "\n",
                   1 + 2 * kOnePerSite * kGridPeriods, 1},
        ThreadCase{"CsvAtGivenPeriods", {"-f", "csv", "--periods", "0,0.1,0.5,2,10"}, "",
                   false, "\n", 1 + kOnePerSite * 5, 1},
        ThreadCase{"CsvOwnDampings", {"-f", "csv", "--construction", "velocity-factor"}, "", true, "\n",
                   1 + kOnePerSite * kGridPeriods, 1},
        ThreadCase{"JsonInelastic", {"-f", "json", "-z", "0.02,0.05", "-m", "3"}, "", false, "{\"site\": ",
                   2 * kOnePerSite, 1},
        // The manifest has a line per file.
        ThreadCase{"QuorFolder", {"-f", "quor"}, "spectra", false, "\n", kOnePerSite * kGridPeriods + kOnePerSite,
                   kOnePerSite + 1},
        ThreadCase{"OpenSeesFolder", {"-f", "opensees", "-z", "0.02,0.05"}, "tcl", false, "set Sa {",
                   2 * kOnePerSite, 2 * kOnePerSite + 1},
        ThreadCase{"CsiFolderInelastic", {"-f", "csi", "-m", "2", "--curve", "sigma"}, "csi", false,
                   "$ units: period in sec", kOnePerSite, kOnePerSite + 1}),
    [](const testing::TestParamInfo<ThreadCase>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace quor
