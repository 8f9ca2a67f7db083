/*
 * Turns the text of single options into values, or into a message that starts with the option as
 * shown. Splitting an argument only makes views into it, so its text must outlive the result. On
 * refusal the readers return false with `error` set; on success they leave `error` as it was.
 */
#include "command/command_options.h"

#include <charconv>

#include "core/output_target.h"
#include "core/printable.h"

namespace quor {

OptionSpelling spell_option(std::string_view argument) {
  OptionSpelling spelling;
  spelling.is_long = argument.substr(0, 2) == "--";
  // Without '=' a long name ends at npos, which is never below size(), so nothing counts as
  // attached. A short name is two characters: "-a1" gives "-a" and "1".
  const std::size_t name_end = spelling.is_long ? argument.find('=') : 2;
  spelling.name = argument.substr(0, name_end);
  spelling.has_attached = name_end < argument.size();
  const bool equals = spelling.has_attached && argument[name_end] == '=';
  // Just one '=' is dropped, so "-o==x" attaches "=x"; "--units=" attaches an empty value, which
  // is not the same as none.
  if (spelling.has_attached) spelling.attached = argument.substr(spelling.is_long || equals ? name_end + 1 : name_end);
  return spelling;
}

std::string quoted(std::string_view text) { return "\"" + printable(text) + "\""; }

bool read_list(std::string_view shown, bool ok, std::string& error) {
  if (!ok) error = std::string(shown) + ": " + error;
  return ok;
}

bool read_path(std::string_view shown, std::string_view text, std::string& path, std::string& error) {
  if (!text.empty()) {
    path = std::string(text);
    return true;
  }
  error = std::string(shown) + " needs a file name";
  return false;
}

bool read_output(std::string_view shown, std::string_view text, std::string& path, std::string& error) {
  if (!read_path(shown, text, path, error)) return false;
  // The empty name is free to mean standard output because read_path has already refused an empty
  // text.
  if (path == kStandardStream) path.clear();
  return true;
}

bool read_units(std::string_view shown, std::string_view text, UnitSystem& units, std::string& error) {
  if (text == "english" || text == "metric") {
    units = text == "english" ? UnitSystem::English : UnitSystem::Metric;
    return true;
  }
  error = std::string(shown) + " must be english or metric, not " + quoted(text);
  return false;
}

bool read_construction(std::string_view shown, std::string_view text, Construction& construction,
                       std::string& error) {
  if (construction_named(text, construction)) return true;
  error = std::string(shown) + " must be " + construction_name(Construction::NewmarkHall) + " or " +
          construction_name(Construction::VelocityFactor) + ", not " + quoted(text);
  return false;
}

bool read_jobs(std::string_view shown, std::string_view text, std::size_t& jobs, std::string& error) {
  std::size_t value = 0;
  const char* const end = text.data() + text.size();
  const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
  // A number too large for size_t still moves ptr to the end but leaves value at 0, so the lower
  // bound refuses it.
  if (digits && std::from_chars(text.data(), end, value).ptr == end && value >= 1 && value <= kMostJobs) {
    jobs = value;
    return true;
  }
  error = std::string(shown) + ": " + quoted(text) + " is not a number of threads from 1 to " +
          std::to_string(kMostJobs);
  return false;
}

}  // namespace quor
