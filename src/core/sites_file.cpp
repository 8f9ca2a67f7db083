#include "core/sites_file.h"

#include <cerrno>
#include <algorithm>
#include <cmath>
#include <numeric>

#include "core/line_reader.h"
#include "core/printable.h"
#include "core/read_double.h"
#include "core/system_error.h"

namespace quor {

namespace {

enum Column : std::size_t { kSite, kAcceleration, kVelocity, kDisplacement, kDamping, kColumnCount };
constexpr const char* kColumnNames[kColumnCount] = {"site", "acceleration", "velocity", "displacement", "damping"};
constexpr std::size_t kAbsent = static_cast<std::size_t>(-1);
constexpr std::size_t kLongestSiteName = 64;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

struct Header {
  std::size_t position[kColumnCount] = {kAbsent, kAbsent, kAbsent, kAbsent, kAbsent};
  std::size_t fields = 0;
};

// What reading one file keeps between its lines.
struct SitesReading {
  const std::string& source;
  SitesFile& sites;
  InputErrors& errors;
  Header header;
  bool header_read = false;
};

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

char lower_letter(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lower_case(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), lower_letter);
  return lower;
}

std::string quoted(std::string_view text) { return "\"" + printable(text) + "\""; }

// A site as messages name it: as it is, or quoted when it is no valid name.
std::string site_label(std::string_view name) { return valid_site_name(name) ? std::string(name) : quoted(name); }

void complain(SitesReading& reading, std::size_t line, const std::string& message) {
  add_input_error(reading.errors, reading.source + " line " + std::to_string(line) + ": " + message);
}

std::size_t column_named(std::string_view name) {
  const std::string lower = lower_case(name);
  for (std::size_t column = 0; column < kColumnCount; ++column) {
    if (lower == kColumnNames[column]) return column;
  }
  return kAbsent;
}

bool read_header(const std::vector<std::string>& fields, Header& header, std::string& error) {
  header.fields = fields.size();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::size_t column = column_named(fields[i]);
    if (column == kAbsent) {
      error = "unknown column " + quoted(fields[i]) +
              " (the columns are site, acceleration, velocity, displacement and optionally damping)";
      return false;
    }
    if (header.position[column] != kAbsent) {
      error = "column " + quoted(fields[i]) + " named twice";
      return false;
    }
    header.position[column] = i;
  }
  for (std::size_t column = 0; column < kDamping; ++column) {
    if (header.position[column] == kAbsent) {
      error = std::string("no ") + kColumnNames[column] + " column in the header";
      return false;
    }
  }
  return true;
}

bool read_value(const std::vector<std::string>& fields, const Header& header, std::size_t column, double& value,
                std::string& error) {
  const std::string& text = fields[header.position[column]];
  if (read_double(text, value) && std::isfinite(value)) return true;
  error = std::string(kColumnNames[column]) + " " + quoted(text) + " is not a finite decimal number";
  return false;
}

bool less_ignoring_case(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return lower_letter(x) < lower_letter(y); });
}

bool same_ignoring_case(const std::string& a, const std::string& b) {
  return !less_ignoring_case(a, b) && !less_ignoring_case(b, a);
}

// Each name used again, ignoring letter case, is reported at its later
// line. Sorting the sites' indices by name costs a word a site, where a set
// of the names would hold a second copy of each.
void report_repeated_names(SitesReading& reading) {
  const std::deque<SiteLine>& sites = reading.sites.sites;
  std::vector<std::size_t> order(sites.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  const auto name = [&sites](std::size_t i) -> const std::string& { return sites[i].request.site; };
  // Stable, so that the first of equal names is the one of the earliest line.
  std::stable_sort(order.begin(), order.end(),
                   [&name](std::size_t a, std::size_t b) { return less_ignoring_case(name(a), name(b)); });
  std::size_t first = 0;
  for (std::size_t k = 1; k < order.size(); ++k) {
    if (!same_ignoring_case(name(order[first]), name(order[k]))) {
      first = k;
      continue;
    }
    complain(reading, sites[order[k]].line,
             "site " + name(order[k]) + " repeats the site of line " + std::to_string(sites[order[first]].line) +
                 " (" + kSiteNamesDiffer + ")");
  }
}

// Every field of a line is checked, so that one pass reports them all.
void read_site(SitesReading& reading, const std::vector<std::string>& fields, std::size_t line) {
  const Header& header = reading.header;
  if (fields.size() != header.fields) {
    complain(reading, line,
             std::to_string(fields.size()) + " fields where the header has " + std::to_string(header.fields));
    return;
  }
  SiteLine site;
  site.line = line;
  site.request.site = fields[header.position[kSite]];
  bool good = valid_site_name(site.request.site);
  if (!good) {
    complain(reading, line, invalid_site_name_message(site.request.site));
  }
  double* const values[kColumnCount] = {nullptr, &site.request.acceleration, &site.request.velocity,
                                        &site.request.displacement, &site.request.damping};
  for (std::size_t column = kAcceleration; column < kColumnCount; ++column) {
    if (header.position[column] == kAbsent) continue;
    std::string error;
    if (!read_value(fields, header, column, *values[column], error)) {
      complain(reading, line, "site " + site_label(site.request.site) + ": " + error);
      good = false;
    }
  }
  if (good) reading.sites.sites.push_back(std::move(site));
}

// False when the rest of the file cannot be understood.
bool read_sites_line(SitesReading& reading, std::string_view text, std::size_t line) {
  if (line == 1 && text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  if (trimmed(text).empty()) return true;
  std::vector<std::string> fields;
  std::string error;
  if (!split_csv_line(text, fields, error)) {
    complain(reading, line, error);
    return reading.header_read;
  }
  if (reading.header_read) {
    read_site(reading, fields, line);
    return true;
  }
  if (!read_header(fields, reading.header, error)) {
    complain(reading, line, "header: " + error);
    return false;
  }
  reading.header_read = true;
  reading.sites.has_damping = reading.header.position[kDamping] != kAbsent;
  return true;
}

// A field from the quote at `at` to the comma or end of line after its
// closing quote, where `at` is left; a doubled quote inside stands for one.
bool read_quoted_field(std::string_view line, std::size_t& at, std::string& field, std::string& error) {
  const std::size_t opened = at++;
  for (;;) {
    if (at >= line.size()) {
      error = "the quote at column " + std::to_string(opened + 1) + " is never closed";
      return false;
    }
    if (line[at] == '"') {
      if (at + 1 >= line.size() || line[at + 1] != '"') break;
      ++at;
    }
    field += line[at++];
  }
  ++at;
  while (at < line.size() && is_blank(line[at])) ++at;
  if (at < line.size() && line[at] != ',') {
    error = "text after the closing quote, at column " + std::to_string(at + 1);
    return false;
  }
  return true;
}

}  // namespace

void read_sites_file(std::FILE* in, const std::string& source, SitesFile& sites, InputErrors& errors) {
  SitesReading reading{source, sites, errors, Header{}, false};
  std::string text;
  std::size_t line = 0;
  for (;;) {
    errno = 0;
    const LineStatus status = read_line(in, kLongestSitesLine, text);
    if (status == LineStatus::End) break;
    ++line;
    if (status == LineStatus::Error) {
      complain(reading, line, "cannot be read: " + error_reason(last_error()));
      return;
    }
    if (status == LineStatus::TooLong) {
      complain(reading, line, "longer than " + std::to_string(kLongestSitesLine) + " bytes");
      if (!reading.header_read) return;
      continue;
    }
    if (!read_sites_line(reading, text, line)) return;
  }
  report_repeated_names(reading);
  if (!reading.header_read) {
    add_input_error(errors, source + ": no header line");
  } else if (sites.sites.empty() && errors.count == 0) {
    add_input_error(errors, source + ": no sites after the header");
  }
}

std::string invalid_site_name_message(std::string_view name) {
  return "site name " + quoted(name) + " is not 1 to 64 letters, digits, '.', '_' and '-' that do not start with '.'";
}

bool valid_site_name(std::string_view name) {
  if (name.empty() || name.size() > kLongestSiteName || name.front() == '.') return false;
  for (const char c : name) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool digit = c >= '0' && c <= '9';
    if (!letter && !digit && c != '.' && c != '_' && c != '-') return false;
  }
  return true;
}

bool split_csv_line(std::string_view line, std::vector<std::string>& fields, std::string& error) {
  fields.clear();
  std::size_t at = 0;
  for (;;) {
    while (at < line.size() && is_blank(line[at])) ++at;
    std::string field;
    if (at < line.size() && line[at] == '"') {
      if (!read_quoted_field(line, at, field, error)) return false;
    } else {
      const std::size_t comma = std::min(line.find(',', at), line.size());
      field = trimmed(line.substr(at, comma - at));
      at = comma;
    }
    fields.push_back(std::move(field));
    if (at >= line.size()) return true;
    ++at;  // the comma
  }
}

}  // namespace quor
