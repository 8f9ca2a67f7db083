// Generated and mutated spectrum files, titles, file names and options
// through the real quor-plot. Whatever they hold, it must end by exit
// (never by a signal) with the status that an independent reading of the
// inputs predicts, say nothing but printable "quor-plot: " lines on
// standard error, change no input, leave no file but its plot, keep an old
// plot on failure, and write only well-formed SVG with finite coordinates.
// QUOR_PLOT_FUZZ_RUNS sets the number of runs (CI raises it); a failing
// run's inputs are saved beside the test for replay.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plot_run.h"
#include "svg_check.h"

namespace quor {

namespace {

// Each run draws input files, a command line and a plot target from one random stream, writes the
// files to a new folder, runs quor-plot on them and looks for a broken rule. generated_run fills a
// PlotRun, expected_status derives the exit status from that record alone, and violation compares
// it with the process result and the folder. The seed is fixed and no result feeds back into the
// stream, so run 7 is the same whether 300 or 3000 runs are asked for. One draw added or removed
// shifts all the draws after it.
constexpr std::uint64_t kSeed = 2026;
constexpr int kDefaultRuns = 300;
constexpr int kRows = 149;
constexpr std::size_t kLongestLine = 300;
const char* const kOldPlot = "old plot";

using Random = std::mt19937_64;

// A number from 0 to n - 1; n must be above zero. The plain remainder gives the same numbers with
// every standard library, which std::uniform_int_distribution does not promise.
int below(Random& random, int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); }

template <typename T, std::size_t N>
const T& pick(Random& random, const T (&choices)[N]) {
  return choices[below(random, N)];
}

// Bytes for titles and names: text, markup, controls, escapes, broken and
// whole UTF-8.
const char* const kPieces[] = {"a", "Z", "0", " ", "&", "<", ">", "\"", "'", "]]>", "&amp;", "\t", "\n", "\r",
                               "\x01", "\x07", "\x1b[2J", "\x1b]0;t\x07", "\x7f", "\x80", "\xe9", "\xc3\xa9",
                               "\xe2\x9c\x93", "\xe2\x82", "\xed\xa0\x80", "\xef\xbf\xbe", "\xf0\x9d\x84\x9e",
                               "\xf4\x90\x80\x80", "\xc0\xaf", "\xff", "\\", "%s", "-", "."};

// Joins 0 to `most` pieces, so the result may be empty or hold more bytes than `most`. Neighbours
// can combine: "\xe2\x82" followed by "\x80" makes one whole character out of two broken ones.
std::string text(Random& random, int most) {
  std::string out;
  const int count = below(random, most + 1);
  for (int i = 0; i < count; ++i) out += pick(random, kPieces);
  return out;
}

// Numbers at every edge of the double range and of the axes, and fields
// that are not numbers.
const char* const kOddFields[] = {
    "1e999", "-1e999", "1e-999", "4.9e-324", "2.2250738585072014e-308", "1.7976931348623157e308", "2e308",
    "1e300", "9.99e299", "1e-300", "9.9e-301", "0", "-0", "-1", "inf", "-inf", "nan", "NaN", "Infinity",
    "nan(x)", "0x10", "+1", "1,5", "1.e5", "-.5", ".e5", "1e", "abc", "\x1b[2J", "caf\xe9", "1\v2",
    "00000000000000000000000000000000000000000000000001", "0.000000000000000000000000000000000000000001e-290"};

// Splits at any white space, not only at the blanks and tabs of valid_spectrum: a field "1\v2" put
// in by one edit becomes two fields when the line is split again.
std::vector<std::string> split_fields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string field; in >> field;) fields.push_back(field);
  return fields;
}

std::string join_fields(const std::vector<std::string>& fields, const std::string& gap) {
  std::string line;
  for (const std::string& field : fields) line += gap + field;
  return line;
}

// One edit of a file given as its lines. One draw per statement: the
// order of operands is unspecified, and every compiler must generate the
// same files.
void edit(Random& random, std::vector<std::string>& lines) {
  const std::size_t at = lines.empty() ? 0 : random() % lines.size();
  switch (below(random, 9)) {
    // Two of nine cases, so a replaced field is the likeliest edit. It need not spoil the file:
    // "1e999" and "nan(x)" are numbers in form, while "+1" and "0x10" are not.
    case 0:
    case 1:
      if (!lines.empty()) {
        std::vector<std::string> fields = split_fields(lines[at]);
        const std::string odd = pick(random, kOddFields);
        if (!fields.empty()) fields[random() % fields.size()] = odd;
        lines[at] = join_fields(fields, below(random, 4) == 0 ? "\t" : "  ");
      }
      break;
    case 2: if (!lines.empty()) lines.erase(lines.begin() + at); break;
    case 3: if (!lines.empty()) lines.insert(lines.begin() + at, lines[at]); break;
    case 4: lines.insert(lines.begin() + at, text(random, 6)); break;
    case 5: {
      const char filler = below(random, 2) == 0 ? ' ' : '0';
      // Adds 250 to 349 bytes, so a line of 40 ends up with 290 to 389, around the limit of 300.
      // Blanks leave the fields as they are; zeros join the last one.
      if (!lines.empty()) lines[at] += std::string(250 + random() % 100, filler);
      break;
    }
    // Before a plain line feed this counts as part of the line end. In a file with "\r\n" ends
    // only one of the two returns is taken off, and the other spoils the last field.
    case 6: if (!lines.empty()) lines[at] += "\r"; break;
    // Adds 1 to 60 rows, which can also mend a file: 148 rows left by an erased line plus one make
    // 149 again.
    case 7: lines.resize(lines.size() + 1 + random() % 60, lines.empty() ? "1 1 1 1" : lines.front()); break;
    default: {
      const std::string piece = pick(random, kPieces);
      if (!lines.empty()) lines[at].insert(random() % (lines[at].size() + 1), piece);
      break;
    }
  }
}

std::string file_text(Random& random, const std::vector<std::vector<std::string>>& bases) {
  std::vector<std::string> lines = bases[random() % bases.size()];
  // Half the files stay unedited, so that many runs get as far as drawing. The others take one to
  // four edits, each made on the result of the one before.
  const int edits = below(random, 2) == 0 ? 0 : 1 + below(random, 4);
  for (int i = 0; i < edits; ++i) edit(random, lines);
  std::string out;
  const std::string end = below(random, 5) == 0 ? "\r\n" : "\n";
  for (const std::string& line : lines) out += line + end;
  // With "\n" ends the last row stays valid without its line feed. With "\r\n" ends a bare
  // carriage return is left, which valid_spectrum keeps, so the last field is no number.
  if (below(random, 10) == 0 && !out.empty()) out.pop_back();
  if (below(random, 40) == 0) out = text(random, 40);
  return out;
}

// A name in the run's folder: no slash, no NUL, never "." or "..".
std::string file_name(Random& random, int index) {
  std::string name = text(random, 4);
  name.erase(std::remove(name.begin(), name.end(), '/'), name.end());
  // The index keeps the names of one run apart and stops a name from being empty. The ending also
  // means that no input can be called "plot.svg", the output generated_run uses.
  return name + "." + std::to_string(index) + (below(random, 2) == 0 ? ".txt" : "");
}

// The word must be given in lower case, since only the text is folded. What follows the word is
// for the caller to check.
bool starts_with_word(const std::string& text, std::size_t at, const char* word) {
  for (std::size_t i = 0; word[i] != '\0'; ++i, ++at) {
    if (at >= text.size() || std::tolower(static_cast<unsigned char>(text[at])) != word[i]) return false;
  }
  return true;
}

// A number as std::from_chars reads it whole: -? then digits with an
// optional point and exponent, "inf" or "infinity", or "nan" with an
// optional "(chars)", the words in any case.
bool number_field(const std::string& field) {
  std::size_t i = !field.empty() && field[0] == '-' ? 1 : 0;
  // Tested before "inf", which also begins "infinity" and would refuse it for the five letters
  // left over.
  if (starts_with_word(field, i, "infinity")) return i + 8 == field.size();
  if (starts_with_word(field, i, "inf")) return i + 3 == field.size();
  if (starts_with_word(field, i, "nan")) {
    i += 3;
    if (i == field.size()) return true;
    if (field[i] != '(' || field.back() != ')') return false;
    // For "nan(x)", six characters, i goes from 4 to 5 and stops at the closing bracket, so i + 1
    // equals the size. "nan()" passes with nothing between.
    for (++i; i + 1 < field.size(); ++i) {
      if (std::isalnum(static_cast<unsigned char>(field[i])) == 0 && field[i] != '_') return false;
    }
    return i + 1 == field.size();
  }
  const auto digits = [&] {
    const std::size_t start = i;
    while (i < field.size() && std::isdigit(static_cast<unsigned char>(field[i])) != 0) ++i;
    return i - start;
  };
  // Digits on both sides of the point count together, so "1.e5" and "-.5" pass while ".e5" does
  // not. The size of the value plays no part: "1e999" is a number here.
  std::size_t mantissa = digits();
  if (i < field.size() && field[i] == '.') ++i, mantissa += digits();
  if (mantissa == 0) return false;
  if (i < field.size() && (field[i] == 'e' || field[i] == 'E')) {
    ++i;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  return i == field.size();
}

// What the program must accept, read independently of it: 149 lines of at
// most 300 bytes (a carriage return before the line feed not counted),
// each of exactly four blank-separated numbers.
bool valid_spectrum(const std::string& content) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < content.size()) {
    // Without a further line feed find gives npos, which the minimum turns into the end of the
    // content. The last row therefore counts with or without its line feed, and a final line feed
    // adds no empty row.
    const std::size_t end = std::min(content.find('\n', start), content.size());
    std::string line = content.substr(start, end - start);
    if (end < content.size() && !line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  if (lines.size() != kRows) return false;
  for (const std::string& line : lines) {
    if (line.size() > kLongestLine) return false;
    int fields = 0;
    for (std::size_t at = line.find_first_not_of(" \t"); at != std::string::npos;
         at = line.find_first_not_of(" \t", at)) {
      // Other control characters stay inside the field, where number_field refuses them. A blank
      // row never gets here and fails the count of four below.
      const std::size_t end = std::min(line.find_first_of(" \t", at), line.size());
      if (!number_field(line.substr(at, end - at))) return false;
      ++fields;
      at = end;
    }
    if (fields != 4) return false;
  }
  return true;
}

// The inputs of one run with what is known from making them. names and contents go by the same
// index; the flags tell expected_status and violation the case without reading the arguments
// again.
struct PlotRun {
  std::vector<std::string> names, contents, arguments;
  bool units_valid = true, output_is_input = false, old_plot = false;
  std::string output;  // empty: standard output
};

PlotRun generated_run(Random& random, const std::vector<std::vector<std::string>>& bases) {
  PlotRun run;
  const int files = below(random, 3) == 0 ? 1 + below(random, 3) : 1;
  for (int i = 0; i < files; ++i) {
    run.names.push_back(file_name(random, i));
    run.contents.push_back(file_text(random, bases));
  }
  if (below(random, 3) == 0) {
    static const char* const kUnits[] = {"english", "metric", "english", "metric", "Metric", "english\x1b"};
    const std::string units = pick(random, kUnits);
    run.units_valid = units == "english" || units == "metric";
    run.arguments.push_back("--units=" + units);
  }
  if (below(random, 2) == 0) {
    std::string title = below(random, 20) == 0 ? std::string(2000 + random() % 3000, 'T') : text(random, 12);
    title.erase(std::remove(title.begin(), title.end(), '\0'), title.end());
    run.arguments.insert(run.arguments.end(), {"--title", title});
  }
  // Every form, each with the axes it accepts.
  static const char* const kForms[] = {"tripartite", "acceleration", "displacement", "adrs"};
  const std::string form = pick(random, kForms);
  const bool log = below(random, 2) == 0;
  run.arguments.insert(run.arguments.end(), {"--form", form});
  if (log && (form == "acceleration" || form == "displacement")) run.arguments.push_back("--log");
  switch (below(random, 8)) {
    case 0: case 1: break;  // standard output
    case 2: run.output = run.names[random() % run.names.size()], run.output_is_input = true; break;
    case 3: run.output = "plot.svg", run.old_plot = true; break;
    default: run.output = "plot.svg"; break;
  }
  if (!run.output.empty()) run.arguments.insert(run.arguments.end(), {"--output", run.output});
  // Ends the options: a generated name may start with a dash, as in "-.0", and must still be taken
  // as a file.
  run.arguments.push_back("--");
  run.arguments.insert(run.arguments.end(), run.names.begin(), run.names.end());
  return run;
}

int expected_status(const PlotRun& run) {
  if (!run.units_valid) return 2;
  // An input's name ends in .txt or .N, the extension of no image: as the
  // output it is refused with the command line, before anything is read.
  // A name that is only ".N" is a dot file with no extension at all: it
  // is drawn as SVG, so it is refused as one of the inputs.
  if (run.output_is_input) return run.output.rfind('.') == 0 ? 1 : 2;
  for (const std::string& content : run.contents) {
    if (!valid_spectrum(content)) return 1;
  }
  return 0;
}

bool printable_lines(const std::string& errors) {
  std::istringstream in(errors);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("quor-plot: ", 0) != 0 && line.rfind("Try 'quor-plot --help'", 0) != 0) return false;
    for (const char c : line) {
      // Where char is signed, bytes from 0x80 up are negative and fall below 0x20; where it is
      // unsigned they exceed 0x7e. Both ways they are refused, and so is a tab.
      if (c < 0x20 || c > 0x7e) return false;
    }
  }
  return errors.empty() || errors.back() == '\n';
}

// What must hold whatever the run; empty when it does.
std::string violation(const PlotRun& run, const ProcessResult& result, const TempDir& dir) {
  // The order matters: the exit status has a meaning only once the program is known to have
  // exited, and the plot is judged only after the status is right.
  if (result.timed_out) return "hung";
  if (!result.exited) return "died of signal " + std::to_string(result.signal);
  const int expected = expected_status(run);
  if (result.exit_status != expected) {
    return "exit status " + std::to_string(result.exit_status) + ", expected " + std::to_string(expected) +
           "; errors: " + result.errors.substr(0, 300);
  }
  if (!printable_lines(result.errors)) return "standard error not printable lines: " + result.errors.substr(0, 300);
  for (std::size_t i = 0; i < run.names.size(); ++i) {
    if (read_file(dir.file(run.names[i])) != run.contents[i]) return "changed input " + run.names[i];
  }
  std::vector<std::string> expected_names = run.names;
  // A plot file belongs in the folder after a success, or after a failure if an old one was there.
  // When the output is an input, its name is in the list already and must not be added twice.
  const bool plot_file = !run.output_is_input && !run.output.empty() && (expected == 0 || run.old_plot);
  if (plot_file) expected_names.push_back(run.output);
  std::sort(expected_names.begin(), expected_names.end());
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  if (names != expected_names) return "left " + std::to_string(names.size()) + " files, expected " +
                                      std::to_string(expected_names.size());
  const std::string svg = run.output.empty() || run.output_is_input ? result.output : read_file(dir.file(run.output));
  if (expected != 0) {
    if (run.old_plot && svg != kOldPlot) return "the old plot was changed";
    return run.output.empty() && !result.output.empty() ? "wrote to standard output after a failure" : "";
  }
  if (!run.output.empty() && !result.output.empty()) return "wrote to standard output as well as the file";
  const SvgReading reading = read_svg(svg);
  if (!reading.problem.empty()) return reading.problem;
  // Three curves for each file, or two each and one ground curve that all
  // files share (data-file empty) when their ground motions are the same.
  const auto files = static_cast<std::ptrdiff_t>(run.names.size());
  const std::ptrdiff_t common = std::count(reading.data_files.begin(), reading.data_files.end(), "");
  const bool counted = reading.curves == 3 * files && common == 0;
  // Two files make 6 curves, or 2 × 2 + 1 = 5 with a shared ground curve. For one file both
  // formulas give 3, so files > 1 is needed to rule out a shared curve there.
  const bool shared = files > 1 && reading.curves == 2 * files + 1 && common == 1;
  if (!counted && !shared) {
    return std::to_string(reading.curves) + " curves, " + std::to_string(common) + " of them shared";
  }
  return "";
}

std::string shown(const std::string& bytes) {
  std::string out;
  // As unsigned char, 0xe9 prints as e9; a negative char would be widened and print as ffffffe9.
  // The backslash itself becomes \x5c, so that an escape cannot be confused with the same
  // characters in an argument.
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  return out.size() > 300 ? out.substr(0, 300) + "..." : out;
}

void save_failure(const PlotRun& run, int index, std::ostringstream& report) {
  // Relative to the working directory and numbered by run. The inputs are saved under plain
  // numbers, as their real names may hold control bytes; those names stand after "--" in the
  // reported arguments.
  const std::string folder = "plot-fuzz-failure-" + std::to_string(index);
  std::filesystem::create_directories(folder);
  for (std::size_t i = 0; i < run.names.size(); ++i) {
    std::ofstream(folder + "/input-" + std::to_string(i), std::ios::binary) << run.contents[i];
  }
  report << "arguments:";
  for (const std::string& argument : run.arguments) report << " \"" << shown(argument) << "\"";
  report << "\ninputs saved in " << std::filesystem::absolute(folder).string() << " (in order of the names)";
}

std::vector<std::string> lines_of(const std::string& content) {
  std::vector<std::string> lines;
  std::istringstream in(content);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(PlotFuzz, NoInputBreaksTheProgram) {
  const char* runs_setting = std::getenv("QUOR_PLOT_FUZZ_RUNS");
  // Text that is no number gives 0 runs. The last check then compares 0 > 0 and fails, so such a
  // setting does not pass unnoticed.
  const int runs = runs_setting != nullptr ? std::atoi(runs_setting) : kDefaultRuns;
  TempDir sources;
  const std::vector<std::vector<std::string>> bases = {lines_of(quor_spectrum(sources, "five.txt")),
                                                       lines_of(quor_spectrum(sources, "zero.txt", "0")),
                                                       lines_of(quor_spectrum(sources, "one.txt", "0.01"))};
  ASSERT_EQ(static_cast<std::size_t>(kRows), bases[0].size());
  Random random(kSeed);
  int failures = 0, drawn = 0;
  for (int i = 0; i < runs && failures < 5; ++i) {
    const PlotRun run = generated_run(random, bases);
    // A new folder for each run, so that the listing in violation finds only this run's files.
    TempDir dir;
    for (std::size_t f = 0; f < run.names.size(); ++f) {
      std::ofstream(dir.file(run.names[f]), std::ios::binary) << run.contents[f];
    }
    if (run.old_plot) std::ofstream(dir.file(run.output)) << kOldPlot;
    const ProcessResult result = run_plot(dir, run.arguments);
    // Counted for the last check: of 300 runs, at least 61 must end in a plot.
    if (result.exited && result.exit_status == 0) ++drawn;
    const std::string problem = violation(run, result, dir);
    if (problem.empty()) continue;
    ++failures;
    std::ostringstream report;
    save_failure(run, i, report);
    ADD_FAILURE() << "run " << i << ": " << problem << "\n" << report.str();
  }
  // The inputs must often be drawn, not only refused.
  EXPECT_GT(drawn, runs / 5) << "of " << runs << " runs";
}

}  // namespace

}  // namespace quor
