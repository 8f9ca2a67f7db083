#include "core/sites_file.h"

#include <cerrno>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <numeric>

#include "core/csv_fields.h"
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
// Windows opens these as devices whatever follows a dot in the name.
constexpr const char* kDeviceNames[] = {"con", "prn", "aux", "nul"};
constexpr const char* kNumberedDevices[] = {"com", "lpt"};
constexpr const char* kNameRule =
    "is not 1 to 64 letters, digits, '.', '_' and '-' that start with neither '.' nor '-'";
// "A" and "A " would look the same in every legend and table.
constexpr const char* kBlankEdgeRule = "starts or ends with a blank";
constexpr const char* kDeviceRule =
    "is a device name on Windows (CON, PRN, AUX, NUL, COM0 to COM9 and LPT0 to LPT9, with any extension, in any "
    "letter case)";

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

bool all_blank(std::string_view text) { return std::all_of(text.begin(), text.end(), is_blank); }

char lower_letter(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lower_case(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), lower_letter);
  return lower;
}

std::string quoted(std::string_view text) { return "\"" + printable(text) + "\""; }

// A site as messages name it: as it is when that is its file name too,
// else quoted.
std::string site_label(std::string_view site) {
  return site_file_name(site) == site && site_name_fault(site).empty() ? std::string(site) : quoted(site);
}

// "site name "a b" (file name "a_b")", the file name when it differs.
std::string site_and_file_name(std::string_view site) {
  const std::string file_name = site_file_name(site);
  return "site name " + quoted(site) + (file_name == site ? "" : " (file name " + quoted(file_name) + ")");
}

bool name_characters_fit(std::string_view name) {
  if (name.empty() || name.size() > kLongestSiteName || name.front() == '.' || name.front() == '-') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool digit = c >= '0' && c <= '9';
    return letter || digit || c == '.' || c == '_' || c == '-';
  });
}

// CON, con.txt, Com1.tar.gz: the part before the first dot names a device.
bool is_device_name(std::string_view name) {
  const std::string base = lower_case(name.substr(0, name.find('.')));
  const auto named = [&base](const char* device) { return base == device; };
  const auto numbered = [&base](const char* device) {
    return base.size() == 4 && base.compare(0, 3, device) == 0 && base[3] >= '0' && base[3] <= '9';
  };
  return std::any_of(std::begin(kDeviceNames), std::end(kDeviceNames), named) ||
         std::any_of(std::begin(kNumberedDevices), std::end(kNumberedDevices), numbered);
}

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
  if (read_signed_double(text, value) && std::isfinite(value)) return true;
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

// Each file name used again, ignoring letter case, is reported at its
// later line. Sorting the sites' indices by file name costs a word a site,
// where a set of the names would hold a second copy of each; the file
// names are derived again for each comparison for the same reason.
void report_repeated_names(SitesReading& reading) {
  const std::deque<SiteLine>& sites = reading.sites.sites;
  std::vector<std::size_t> order(sites.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  const auto site = [&sites](std::size_t i) -> const std::string& { return sites[i].request.site; };
  const auto file_name = [&site](std::size_t i) { return site_file_name(site(i)); };
  // Stable, so that the first of equal names is the one of the earliest line.
  std::stable_sort(order.begin(), order.end(), [&file_name](std::size_t a, std::size_t b) {
    return less_ignoring_case(file_name(a), file_name(b));
  });
  std::size_t first = 0;
  for (std::size_t k = 1; k < order.size(); ++k) {
    if (!same_ignoring_case(file_name(order[first]), file_name(order[k]))) {
      first = k;
      continue;
    }
    complain(reading, sites[order[k]].line,
             repeated_site_refusal(site(order[k]), site(order[first]),
                                   "of line " + std::to_string(sites[order[first]].line)));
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
  const std::string refusal = site_name_refusal(site.request.site);
  bool good = refusal.empty();
  if (!good) complain(reading, line, refusal);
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
  if (all_blank(text)) return true;
  std::vector<std::string> fields;
  std::string error;
  if (!split_csv_fields(text, CsvBlanks::Trimmed, fields, error)) {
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

}  // namespace

void read_sites_file(std::FILE* in, const std::string& source, SitesFile& sites, InputErrors& errors) {
  SitesReading reading{source, sites, errors, Header{}, false};
  std::string text;
  std::size_t line = 0;
  for (;;) {
    errno = 0;
    const LineStatus status = read_line_prefix(in, kLongestSitesLine, text);
    if (status == LineStatus::End) break;
    ++line;
    if (status == LineStatus::Error) {
      complain(reading, line, "cannot be read: " + error_reason(last_error()));
      return;
    }
    if (status == LineStatus::TooLong) {
      complain(reading, line, "longer than " + std::to_string(kLongestSitesLine) + " bytes; reading stops there");
      return;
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

std::string site_name_refusal(std::string_view site) {
  const std::string fault = site_name_fault(site);
  return fault.empty() ? fault : site_and_file_name(site) + " " + fault;
}

std::string repeated_site_refusal(std::string_view site, std::string_view earlier, const std::string& earlier_place) {
  return site_and_file_name(site) + " has the file name of the site " + quoted(earlier) + " " + earlier_place +
         " (file names must differ in more than letter case)";
}

std::string site_name_fault(std::string_view site) {
  if (!site.empty() && (site.front() == ' ' || site.back() == ' ')) return kBlankEdgeRule;
  const std::string name = site_file_name(site);
  if (!name_characters_fit(name)) return kNameRule;
  if (is_device_name(name)) return kDeviceRule;
  return "";
}

}  // namespace quor
