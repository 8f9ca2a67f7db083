/*
 * Parses a text record into a RecordedMotion with one of three layout readers, which read_record
 * picks after emptying the motion. The readers pull lines through one shared Lines, which carries
 * the current text, its number and the failure message. Lines of values are split by
 * for_each_field, and each field passes finite_number before it is stored. A false return travels
 * straight up to read_record, which hands out the message and empties the motion again, so a
 * reader may stop with it half filled. Lines::next also returns false at a plain end of stream, so
 * each reader tests the error after its loop.
 */
#include "record/record_reader.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "core/line_reader.h"
#include "core/number_format.h"
#include "core/printable.h"
#include "core/read_double.h"
#include "core/shortest_number.h"
#include "core/system_error.h"

namespace quor {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr double kStandardGravity = 9.80665;  // m/s² in one g
constexpr double kMetresPerInch = 0.0254;
constexpr double kMetresPerCentimetre = 0.01;
constexpr std::size_t kAt2UnitsLine = 3;
constexpr std::size_t kAt2CountLine = 4;
// A count of more digits is no record's: 12 digits keep it far inside
// 64 bits.
constexpr std::size_t kLongestCount = 12;

// In the order of AccelerationUnit, which indexes it.
const struct {
  const char* name;
  double metres_per_second_squared;
} kUnits[] = {
    {"g", kStandardGravity},
    {"m/s2", 1},
    {"cm/s2", kMetresPerCentimetre},
    {"in/s2", kMetresPerInch},
};

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

// Changes ASCII letters only, so the result does not depend on the locale and other bytes pass
// through as they are.
char upper_letter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string upper_case(std::string_view text) {
  std::string upper;
  for (const char c : text) upper += upper_letter(c);
  return upper;
}

// substr stops at the end of a shorter text, so a text shorter than the prefix compares unequal
// and needs no length test.
bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool ends_with(std::string_view text, std::string_view suffix) {
  // The length is tested first: for a shorter text the unsigned subtraction would wrap and substr
  // would throw.
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::string quoted(std::string_view text) { return "\"" + printable(text) + "\""; }

// The lines of one stream, counted from 1, and the first failure as a
// message.
struct Lines {
  std::FILE* in;
  // A reference, so the caller's string must outlive this object.
  const std::string& source;
  std::size_t number = 0;
  std::string text;
  std::string error;

  // Returns false so that a reader can record the message and leave in one statement. The overload
  // without a line number is for failures that belong to the whole stream.
  bool fail(std::size_t line, const std::string& message) {
    error = source + " line " + std::to_string(line) + ": " + message;
    return false;
  }
  bool fail(const std::string& message) {
    error = source + ": " + message;
    return false;
  }
  // The next line in `text`; false at the end of the stream (error left
  // empty) or on a failure.
  bool next() {
    // Cleared so that an errno left by an earlier call is not reported as the reason of this read.
    errno = 0;
    const LineStatus status = read_line_prefix(in, kLongestRecordLine, text);
    if (status == LineStatus::End) return false;
    // Counted before the failure tests, so a message names the line that failed, and not counted
    // at the end, so number stays that of the last line.
    ++number;
    if (status == LineStatus::Error) return fail(number, "cannot be read: " + error_reason(last_error()));
    if (status == LineStatus::TooLong) {
      return fail(number, "longer than " + std::to_string(kLongestRecordLine) + " bytes");
    }
    // Done before a reader sees the text; otherwise the mark's bytes would become part of the
    // first field and spoil its number.
    if (number == 1 && starts_with(text, kByteOrderMark)) text.erase(0, kByteOrderMark.size());
    return true;
  }
};

bool is_separator(char c) { return is_blank(c) || c == ','; }

// Calls take(field) for each field of a line: fields are separated by
// blanks, or by one comma with blanks around it. False, with the reason,
// for an empty field (a comma at either end, or two together) or when
// take refuses.
template <class Take>
bool for_each_field(std::string_view line, Take take, std::string& problem) {
  std::size_t at = 0;
  bool comma_pending = false;  // a comma that a field must follow
  bool any = false;
  for (;;) {
    while (at < line.size() && is_blank(line[at])) ++at;
    if (at == line.size()) break;
    if (line[at] == ',') {
      // At a comma, a pending comma or no field so far means that nothing stands before it. In
      // "1,,2" the second comma is at index 2 and is reported as column 3, while in "1 , 2" the
      // comma follows a field and is accepted.
      if (comma_pending || !any) {
        problem = "an empty field before the comma at column " + std::to_string(at + 1);
        return false;
      }
      comma_pending = true;
      ++at;
      continue;
    }
    const std::size_t start = at;
    while (at < line.size() && !is_separator(line[at])) ++at;
    if (!take(line.substr(start, at - start), problem)) return false;
    comma_pending = false;
    any = true;
  }
  // The loop ends at the end of the line without looking back, so a comma such as the one in
  // "1,2," is caught here.
  if (comma_pending) {
    problem = "an empty field after the last comma";
    return false;
  }
  return true;
}

// A field as a finite number; a '+' sign is accepted too.
bool finite_number(std::string_view field, double& value, std::string& problem) {
  std::string_view digits = field;
  // The sign is dropped before read_double sees the field. A second sign keeps it in place, so
  // that "+-5" is not turned into "-5", and a lone "+" is left whole.
  if (digits.size() > 1 && digits[0] == '+' && digits[1] != '-' && digits[1] != '+') digits.remove_prefix(1);
  if (read_double(digits, value) && std::isfinite(value)) return true;
  problem = quoted(field) + " is not a finite decimal number";
  return false;
}

bool skipped_line(std::string_view text) {
  // Blanks before the '#' are allowed. A '#' after a value starts no comment: it reaches
  // finite_number as a field and is refused.
  const std::string_view content = trimmed(text);
  return content.empty() || content.front() == '#';
}

std::string too_many_samples() {
  return "more than " + std::to_string(kMostRecordSamples) + " samples, the most a record may have";
}

// The values of one line appended to `values`, which then hold at most
// kMostRecordSamples.
bool append_line_values(Lines& lines, std::vector<double>& values) {
  std::string problem;
  const auto take = [&values](std::string_view field, std::string& why) {
    double value = 0;
    if (!finite_number(field, value, why)) return false;
    values.push_back(value);
    return true;
  };
  if (!for_each_field(lines.text, take, problem)) return lines.fail(lines.number, problem);
  // Tested once per line, after its values are stored. The overshoot is bounded by the longest
  // line: 1,048,576 bytes hold at most 524,288 fields.
  if (values.size() > kMostRecordSamples) return lines.fail(lines.number, too_many_samples());
  return true;
}

bool positive_step(std::string_view field, double& step, std::string& problem) {
  if (!finite_number(field, step, problem)) return false;
  if (step > 0) return true;
  problem = "the time step " + quoted(field) + " is not positive";
  return false;
}

// A count of samples: 1 to kLongestCount digits, not zero.
bool sample_count(std::string_view field, std::size_t& count, std::string& problem) {
  bool digits = !field.empty() && field.size() <= kLongestCount;
  std::uint64_t value = 0;
  for (const char c : field) {
    // Once a character is refused, digits stays false and value stops growing. The length test on
    // entry keeps value at or below 999,999,999,999, so the multiplication cannot overflow.
    digits = digits && c >= '0' && c <= '9';
    if (digits) value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  // The comparison with SIZE_MAX matters where size_t is 32 bits wide, since 12 digits can exceed
  // it there.
  if (!digits || value == 0 || value > SIZE_MAX) {
    problem = "the count of points " + quoted(field) + " is not a whole number from 1 to 12 digits";
    return false;
  }
  count = static_cast<std::size_t>(value);
  return true;
}

// The fields of an AT2 header's fourth line in upper case, split at
// blanks, commas and '='.
std::vector<std::string> count_line_fields(std::string_view line) {
  // The last element is the field being built, so the list starts with one empty string and back()
  // is valid from the first character.
  std::vector<std::string> fields(1);
  for (const char c : line) {
    if (!is_separator(c) && c != '=') {
      fields.back() += upper_letter(c);
    } else if (!fields.back().empty()) {
      fields.emplace_back();
    }
  }
  // A separator at the end, or a line without fields, leaves an empty element that would upset the
  // count of fields.
  if (fields.back().empty()) fields.pop_back();
  return fields;
}

// The fourth line of an AT2 header: "NPTS=  3930, DT= .00500 SEC", with
// or without the commas and the unit, or the older "3930 .00500 NPTS, DT".
bool count_and_step(std::string_view line, std::size_t& count, double& step, std::string& problem) {
  const std::vector<std::string> f = count_line_fields(line);
  // The two forms exclude each other, as the third field is DT in one and NPTS in the other. The
  // size tests come first, so no index passes the end.
  const bool named = (f.size() == 4 || (f.size() == 5 && f[4] == "SEC")) && f[0] == "NPTS" && f[2] == "DT";
  const bool listed = f.size() == 4 && f[2] == "NPTS" && f[3] == "DT";
  if (!named && !listed) {
    problem = quoted(line) + " is neither \"NPTS= count, DT= step SEC\" nor \"count step NPTS, DT\"";
    return false;
  }
  // The named form holds the count and step in fields 1 and 3, the listed one in fields 0 and 1. A
  // refused count ends the test, so problem describes the first fault found.
  return sample_count(f[named ? 1 : 0], count, problem) && positive_step(f[named ? 3 : 1], step, problem);
}

bool at2_header_line(Lines& lines) {
  if (lines.next()) return true;
  // An error already recorded is kept; without one the stream simply ended, and number tells an
  // empty file from a header cut short.
  if (!lines.error.empty()) return false;
  if (lines.number == 0) return lines.fail("empty, where a PEER NGA .AT2 record was expected");
  return lines.fail(lines.number, "the file ends inside the AT2 header, which is four lines");
}

bool read_at2(Lines& lines, RecordedMotion& motion) {
  if (!at2_header_line(lines)) return false;
  if (!is_at2_first_line(lines.text)) {
    return lines.fail(1, quoted(lines.text) + " is not the first line of a PEER NGA .AT2 record (\"PEER ...\")");
  }
  if (!at2_header_line(lines)) return false;  // the event and station, free text
  if (!at2_header_line(lines)) return false;
  const std::string units = upper_case(trimmed(lines.text));
  // Both tests are needed: the first refuses a velocity or displacement series, the second an
  // acceleration in another unit.
  if (units.find("ACCELERATION") == std::string::npos || !ends_with(units, "UNITS OF G")) {
    return lines.fail(kAt2UnitsLine, quoted(lines.text) + " does not say accelerations in units of g");
  }
  if (!at2_header_line(lines)) return false;
  std::size_t count = 0;
  std::string problem;
  if (!count_and_step(lines.text, count, motion.step, problem)) return lines.fail(kAt2CountLine, problem);
  if (count > kMostRecordSamples) {
    return lines.fail(kAt2CountLine, "NPTS says " + std::to_string(count) + ": " + too_many_samples());
  }
  while (lines.next()) {
    if (skipped_line(lines.text)) continue;
    if (!append_line_values(lines, motion.acceleration)) return false;
    // Tested after each line, so the message names the line with the first surplus value. With a
    // count of 8 and five values to a line, the second line of values brings 10 and is refused.
    if (motion.acceleration.size() > count) {
      return lines.fail(lines.number, "more values than the " + std::to_string(count) + " of line 4 (NPTS)");
    }
  }
  // A read failure also ends the loop, and must not be reported as a short file.
  if (!lines.error.empty()) return false;
  if (motion.acceleration.size() < count) {
    return lines.fail(kAt2CountLine, "NPTS says " + std::to_string(count) + " values, but the file ends after " +
                                         std::to_string(motion.acceleration.size()) + " at line " +
                                         std::to_string(lines.number));
  }
  // Replaces the unit that read_record took from the format, which does not apply here.
  motion.unit = AccelerationUnit::G;
  return true;
}

// A first line that is an AT2 header's, in a layout that has none.
bool refuse_at2(Lines& lines) {
  return lines.fail(1, "a PEER NGA .AT2 header, which gives its own step and unit: read the file as an AT2 record");
}

bool read_values(Lines& lines, double step, RecordedMotion& motion) {
  // Written as a negated comparison so that NaN is refused too; the default step of 0 in
  // RecordFormat is refused as well.
  if (!(step > 0) || !std::isfinite(step)) return lines.fail("the time step " + shortest(step) + " s is not positive");
  motion.step = step;
  while (lines.next()) {
    // Tested before the values are parsed, so that the user is told to change the layout and not
    // that "PEER" is no number.
    if (lines.number == 1 && is_at2_first_line(lines.text)) return refuse_at2(lines);
    if (skipped_line(lines.text)) continue;
    if (!append_line_values(lines, motion.acceleration)) return false;
  }
  if (!lines.error.empty()) return false;
  if (motion.acceleration.empty()) return lines.fail("no accelerations");
  return true;
}

// Each time within kStepTolerance steps of the grid of the first and last.
bool uniform_times(Lines& lines, const std::vector<double>& times, const std::vector<std::size_t>& line_numbers,
                   double& step) {
  // Needs at least two times, or the division below would be by zero; the caller has checked this,
  // and that the times increase.
  const std::size_t last = times.size() - 1;
  step = (times[last] - times[0]) / static_cast<double>(last);
  for (std::size_t i = 1; i < last; ++i) {
    // Measured from the first time and not from the previous one, so small errors cannot add up
    // unseen. Times 0, 0.01 and 0.03 give a step of 0.015, and the middle one is 0.005 / 0.015 =
    // 0.33 steps off, above the 0.05 allowed.
    const double off = std::fabs(times[i] - (times[0] + static_cast<double>(i) * step)) / step;
    if (off > kStepTolerance) {
      return lines.fail(line_numbers[i], "time " + shortest(times[i]) + " is " + format_general(off, 0, 3) +
                                             " steps off the uniform step of " + shortest(step) + " s from line " +
                                             std::to_string(line_numbers[0]) + " to line " +
                                             std::to_string(line_numbers[last]) + " (at most " +
                                             shortest(kStepTolerance) + " allowed)");
    }
  }
  // Increasing finite times can still be so far apart that their difference overflows to infinity.
  // The offsets are then NaN, which passes the comparison in the loop, so the step is tested here.
  if (step > 0 && std::isfinite(step)) return true;
  return lines.fail("the time step " + shortest(step) + " s is not a positive finite number");
}

bool read_time_acceleration(Lines& lines, RecordedMotion& motion) {
  std::vector<double> times;
  // Skipped lines make a sample's index differ from its line, so the line of each sample is kept
  // for messages.
  std::vector<std::size_t> line_numbers;
  std::vector<double> pair;
  while (lines.next()) {
    if (lines.number == 1 && is_at2_first_line(lines.text)) return refuse_at2(lines);
    if (skipped_line(lines.text)) continue;
    pair.clear();
    if (!append_line_values(lines, pair)) return false;
    if (pair.size() != 2) {
      return lines.fail(lines.number, std::to_string(pair.size()) + " fields where a time and an acceleration are 2");
    }
    // Equal times are refused as well as decreasing ones, which leaves uniform_times a positive
    // span to divide.
    if (!times.empty() && !(pair[0] > times.back())) {
      return lines.fail(lines.number, "time " + shortest(pair[0]) + " does not come after the time " +
                                          shortest(times.back()) + " of line " + std::to_string(line_numbers.back()));
    }
    // append_line_values limits only the two values of this line, so the length of the whole
    // record is checked here, before it grows.
    if (times.size() == kMostRecordSamples) return lines.fail(lines.number, too_many_samples());
    times.push_back(pair[0]);
    line_numbers.push_back(lines.number);
    motion.acceleration.push_back(pair[1]);
  }
  if (!lines.error.empty()) return false;
  if (times.size() < 2) return lines.fail("fewer than two samples, which a time step needs");
  // Only the step is kept from the times: a record that starts at 5 s is stored like one that
  // starts at 0.
  return uniform_times(lines, times, line_numbers, motion.step);
}

}  // namespace

double metres_per_second_squared(AccelerationUnit unit) {
  return kUnits[static_cast<std::size_t>(unit)].metres_per_second_squared;
}

const char* acceleration_unit_name(AccelerationUnit unit) { return kUnits[static_cast<std::size_t>(unit)].name; }

bool acceleration_unit_named(std::string_view name, AccelerationUnit& unit) {
  // Compares the characters of the names exactly, so "G" is not "g". The position found is the
  // enumerator's value: "cm/s2" at index 2 is CentimetresPerSecondSquared.
  const auto* found = std::find_if(std::begin(kUnits), std::end(kUnits), [name](const auto& u) { return name == u.name; });
  if (found == std::end(kUnits)) return false;
  unit = static_cast<AccelerationUnit>(found - std::begin(kUnits));
  return true;
}

bool is_at2_first_line(std::string_view line) {
  // Lines::next has already removed the mark from its text, but a caller of this public function
  // may pass a raw first line.
  if (starts_with(line, kByteOrderMark)) line.remove_prefix(kByteOrderMark.size());
  const std::string upper = upper_case(trimmed(line));
  // The space keeps a longer word such as "PEERLESS" from matching, and the bare word is compared
  // alone because trimming removes any blank after it.
  return upper == "PEER" || starts_with(upper, "PEER ");
}

bool read_record(std::FILE* in, const std::string& source, const RecordFormat& format, RecordedMotion& motion,
                 std::string& error) {
  motion = RecordedMotion{};
  motion.unit = format.unit;
  Lines lines{in, source, 0, {}, {}};
  bool read = false;
  switch (format.layout) {
    case RecordLayout::At2:
      read = read_at2(lines, motion);
      break;
    case RecordLayout::Values:
      read = read_values(lines, format.step, motion);
      break;
    case RecordLayout::TimeAcceleration:
      read = read_time_acceleration(lines, motion);
      break;
  }
  if (read) return true;
  error = lines.error;
  // Drops the samples stored before the failure, together with the step and unit.
  motion = RecordedMotion{};
  return false;
}

bool read_record_file(const std::string& path, const RecordFormat& format, RecordedMotion& motion, std::string& error) {
  std::FILE* in = std::fopen(path.c_str(), "rb");
  const std::string source = printable(path);
  if (in == nullptr) {
    error = source + ": cannot be opened: " + error_reason(last_error());
    // read_record, which otherwise empties the motion, is not reached on this path.
    motion = RecordedMotion{};
    return false;
  }
  const bool read = read_record(in, source, format, motion, error);
  (void)std::fclose(in);  // read only: nothing to lose on a failed close
  return read;
}

}  // namespace quor
