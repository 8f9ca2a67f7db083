// Thousands of generated and mutated answer scripts through the real
// binary: whatever is typed, quor must end normally (status 1 or 255) with
// nothing on standard error, leave a well-formed 149-row file after a
// normal run and no file after a failure. QUOR_DIALOGUE_FUZZ_RUNS sets the
// number of scripts (CI raises it for the sanitizer builds); a failing
// script is saved beside the test for replay.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "quor_process.h"

namespace quor {

namespace {

constexpr std::uint64_t kSeed = 1812;
constexpr int kDefaultRuns = 400;
constexpr int kRows = 149;

using Random = std::mt19937_64;

int below(Random& random, int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); }

template <typename T, std::size_t N>
const T& pick(Random& random, const T (&choices)[N]) {
  return choices[below(random, N)];
}

const char* const kSpaces[] = {" ", "\t", "\n", "\r", "\v", "\f", "  ", "\r\n", "\n\n"};

std::string digits(Random& random, int most) {
  std::string text;
  const int count = below(random, most + 1);
  for (int i = 0; i < count; ++i) text += static_cast<char>('0' + below(random, 10));
  return text;
}

// A number by the reader's grammar, often broken on purpose.
std::string number(Random& random) {
  static const char* const kSigns[] = {"", "", "", "-", "+", "--", "+-"};
  static const char* const kExponents[] = {"e", "E", "e+", "e-", "E-"};
  static const char* const kOddities[] = {"inf", "nan", "0x10", "abc", ".", "-", "e5", ",5", "1,5", "\xc3\xa9"};
  if (below(random, 12) == 0) return pick(random, kOddities);
  std::string text = pick(random, kSigns);
  text += digits(random, below(random, 20) == 0 ? 400 : 4);
  if (below(random, 2) == 0) {
    text += ".";
    text += digits(random, 4);
  }
  // One draw per statement: the order of operands is unspecified, and
  // every compiler must generate the same scripts.
  if (below(random, 4) == 0) {
    text += pick(random, kExponents);
    text += digits(random, below(random, 10) == 0 ? 30 : 3);
  }
  return text;
}

// Answers that pass the input check together: units, A, V, D.
const char* const kAccepted[][4] = {
    {"1", "1", "48", "36"}, {"1", "0.5", "30", "20"}, {"+1", "1", "5", "5"},   {"1.5", "48", "36", "x"},
    {"2", "2", "0.5", "900"}, {"7", "5", "0.4", "300"}, {"-1", "0.05", "0.01", "20"}, {"0", "9.81", "1", "1000"},
};

std::string plausible(Random& random, int set, int answer) {
  static const char* const kDampings[] = {"0.05", "0.02", "0", "-0.05", "0.5", "2", "1e-300", "zeta"};
  return answer < 4 ? kAccepted[set][answer] : pick(random, kDampings);
}

std::string file_name(Random& random) {
  static const char* const kNames[] = {"out.txt", "a", "spectrum.dat", ".", "..", "x y", "-"};
  if (below(random, 10) == 0) return std::string(below(random, 2) == 0 ? 300 : 5000, 'n');
  return pick(random, kNames);
}

std::string generated_script(Random& random) {
  std::string script;
  const int answers = below(random, 8) == 0 ? below(random, 6) : 6;  // end of input at any question
  const int set = below(random, sizeof kAccepted / sizeof kAccepted[0]);
  for (int i = 0; i < answers; ++i) {
    if (i > 0 || below(random, 3) == 0) script += pick(random, kSpaces);
    if (i == 5) {
      script += file_name(random);
    } else {
      script += below(random, 6) == 0 ? number(random) : plausible(random, set, i);
    }
  }
  if (below(random, 2) == 0) script += "\n";
  return script;
}

// Inserts, deletes or replaces a few bytes.
std::string mutated(Random& random, std::string script) {
  static const char kBytes[] = " \t\n\r\v\f0123456789+-.eExX,;abz\x80\xff";
  const int edits = 1 + below(random, 4);
  for (int i = 0; i < edits; ++i) {
    const std::size_t at = script.empty() ? 0 : random() % script.size();
    const char byte = below(random, 16) == 0 ? static_cast<char>(random()) : kBytes[below(random, sizeof kBytes - 1)];
    switch (below(random, 3)) {
      case 0: script.insert(script.begin() + at, byte); break;
      case 1: if (!script.empty()) script.erase(at, 1); break;
      default: if (!script.empty()) script[at] = byte; break;
    }
  }
  return script;
}

// No slash, so that any name the script gives lies in the run's own folder.
std::string confined(std::string script) {
  for (char& c : script) {
    if (c == '/') c = '_';
  }
  return script;
}

bool is_number_field(const std::string& field) {
  if (field == "inf" || field == "-inf" || field == "nan") return true;
  char* end = nullptr;
  std::strtod(field.c_str(), &end);
  return !field.empty() && *end == '\0' && field.find_first_of("ni") == std::string::npos;
}

// What must hold whatever the script; empty when it does.
std::string violation(const ProcessResult& run, const std::string& directory) {
  if (run.timed_out) return "hung";
  if (!run.exited) return "died of signal " + std::to_string(run.signal);
  if (!run.errors.empty()) return "wrote to standard error: " + run.errors;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) files.push_back(entry.path());
  if (run.exit_status == 1) return files.empty() ? "" : "left a file after a failure";
  if (run.exit_status != 255) return "exit status " + std::to_string(run.exit_status);
  if (files.size() != 1) return "left " + std::to_string(files.size()) + " files after a normal run";
  std::istringstream file(read_file(files[0].string()));
  int rows = 0;
  for (std::string line; std::getline(file, line); ++rows) {
    std::istringstream fields(line);
    int count = 0;
    for (std::string field; fields >> field; ++count) {
      if (!is_number_field(field)) return "row " + std::to_string(rows) + " has \"" + field + "\"";
    }
    if (count != 4 || line[0] != ' ') return "row " + std::to_string(rows) + " is \"" + line + "\"";
  }
  return rows == kRows ? "" : std::to_string(rows) + " rows";
}

std::string escaped(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  return out.size() > 400 ? out.substr(0, 400) + "..." : out;
}

TEST(DialogueFuzz, NoScriptBreaksTheProgram) {
  const char* runs_setting = std::getenv("QUOR_DIALOGUE_FUZZ_RUNS");
  const int runs = runs_setting != nullptr ? std::atoi(runs_setting) : kDefaultRuns;
  Random random(kSeed);
  std::string previous = "1 1 48 36 0.05 out.txt\n";
  int failures = 0, normal_ends = 0;
  for (int i = 0; i < runs && failures < 5; ++i) {
    const std::string script =
        confined(below(random, 2) == 0 ? generated_script(random) : mutated(random, previous));
    if (below(random, 2) == 0) previous = script;
    TempDir dir;
    const ProcessResult run = run_quor(dir.path, script);
    const std::string problem = violation(run, dir.path);
    if (run.exit_status == 255) ++normal_ends;
    if (problem.empty()) continue;
    ++failures;
    const std::string saved = "dialogue-fuzz-failure-" + std::to_string(i) + ".txt";
    std::ofstream(saved, std::ios::binary) << script;
    ADD_FAILURE() << problem << "\nscript \"" << escaped(script) << "\" saved as "
                  << std::filesystem::absolute(saved).string();
  }
  // The scripts must reach the file often, not only the input check.
  EXPECT_GT(normal_ends, runs / 10) << "of " << runs << " runs";
}

}  // namespace

}  // namespace quor
