/*
 * Reads a comma-separated table of sites, checks its header and lines, and reports faults with
 * their line numbers. Every reading runs through read_one_line, which sums a line's bytes and
 * hands its text to read_sites_line; a site that passes goes to the `take` function of the
 * SitesReading in use. read_sites_file keeps the sites in memory, while SitesOnDisk::open keeps
 * only a hash and a line number for each, and next reads the file again, site by site. open must
 * come before next, since its checksum tells next whether the bytes are still those that were
 * checked.
 */
#include "core/sites_file.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <numeric>

#include "core/csv_fields.h"
#include "core/line_reader.h"
#include "core/printable.h"
#include "core/read_double.h"
#include "core/system_error.h"

namespace quor {

namespace {

// The order carries meaning: read_header requires the columns before kDamping, and read_site reads
// numbers from kAcceleration on. kColumnNames and the `values` table in read_site are indexed by
// it too.
enum Column : std::size_t { kSite, kAcceleration, kVelocity, kDisplacement, kDamping, kColumnCount };
constexpr const char* kColumnNames[kColumnCount] = {"site", "acceleration", "velocity", "displacement", "damping"};
constexpr std::size_t kAbsent = SitesHeader::kAbsent;
// Measured on the file name, not on the site name as typed. kNameRule repeats the number in words,
// so the two change together.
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

using Header = SitesHeader;
static_assert(sizeof Header{}.position / sizeof(std::size_t) == kColumnCount, "a position for every column");

// What reading one file keeps between its lines. Each site that passes
// goes to `take`. A reading of lines already checked reports nothing
// (`errors` null) and only notes that a line no longer passes.
struct SitesReading {
  // A reference: the string must outlive the reading. The readings are built by position, so the
  // order of the members down to `take` matters.
  const std::string& source;
  InputErrors* errors;
  Header header;
  bool header_read = false;
  std::function<void(SiteLine&&)> take;
  // Counted even when `errors` is null; SitesOnDisk::next learns of a bad line from this alone.
  std::size_t complaints = 0;
};

bool is_blank(char c) { return c == ' ' || c == '\t'; }

bool all_blank(std::string_view text) { return std::all_of(text.begin(), text.end(), is_blank); }

// ASCII letters only, whatever the locale, so that names fold alike on every machine.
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
  ++reading.complaints;
  if (reading.errors != nullptr) {
    add_input_error(*reading.errors, reading.source + " line " + std::to_string(line) + ": " + message);
  }
}

// A flatfile's column names, each taken in its own unit system only.
struct ColumnAlias {
  // In lower case, since alias_named folds only the name it looks up.
  const char* name;
  std::size_t column;
  UnitSystem units;
};
constexpr ColumnAlias kAliases[] = {
    {"pga_g", kAcceleration, UnitSystem::English},      {"pgv_in_sec", kVelocity, UnitSystem::English},
    {"pgd_in", kDisplacement, UnitSystem::English},     {"pga_m_sec2", kAcceleration, UnitSystem::Metric},
    {"pgv_m_sec", kVelocity, UnitSystem::Metric},       {"pgd_mm", kDisplacement, UnitSystem::Metric},
};

const char* units_name(UnitSystem units) { return units == UnitSystem::English ? "english" : "metric"; }

const ColumnAlias* alias_named(std::string_view name) {
  const std::string lower = lower_case(name);
  const auto found = std::find_if(std::begin(kAliases), std::end(kAliases),
                                  [&](const ColumnAlias& alias) { return lower == alias.name; });
  return found != std::end(kAliases) ? &*found : nullptr;
}

std::size_t column_named(std::string_view name) {
  const std::string lower = lower_case(name);
  for (std::size_t column = 0; column < kColumnCount; ++column) {
    if (lower == kColumnNames[column]) return column;
  }
  return kAbsent;
}

// A header of one field that holds ';' between column names: a table
// saved with semicolons, as spreadsheets in many locales save "CSV".
bool semicolon_separated(const std::vector<std::string>& fields) {
  if (fields.size() != 1 || fields.front().find(';') == std::string::npos) return false;
  const std::string_view header = fields.front();
  // "site;acceleration;velocity" arrives as one field, and its first piece, "site", is a known
  // column, so the semicolons are taken as separators. A lone field that merely contains one is
  // left to the unknown column message.
  const std::size_t first = header.find(';');
  return column_named(header.substr(0, first)) != kAbsent;
}

// Fills `header` as it goes, so after a false return it may be filled in part.
bool read_header(const std::vector<std::string>& fields, Header& header, std::string& error) {
  header.fields = fields.size();
  if (semicolon_separated(fields)) {
    error = "the columns are separated by ';': the sites file is separated by commas (save it as CSV with ',' "
            "between the fields, and '.' as the decimal point)";
    return false;
  }
  for (std::size_t i = 0; i < fields.size(); ++i) {
    std::size_t column = column_named(fields[i]);
    // The first alias fixes the unit system and later ones must agree: "pga_g" followed by
    // "pgv_m_sec" is refused. Plain names say nothing of units and may stand beside aliases.
    if (const ColumnAlias* alias = alias_named(fields[i])) {
      if (header.units_named && header.units != alias->units) {
        error = "column " + quoted(fields[i]) + " is in " + units_name(alias->units) + " units, and another in " +
                units_name(header.units);
        return false;
      }
      header.units_named = true;
      header.units = alias->units;
      column = alias->column;
    }
    if (column == kAbsent) {
      error = "unknown column " + quoted(fields[i]) +
              " (the columns are site, acceleration, velocity, displacement and optionally damping; or pga_g, "
              "pgv_in_sec, pgd_in in English units, pga_m_sec2, pgv_m_sec, pgd_mm in metric)";
      return false;
    }
    // Plain names and aliases share one position, so "acceleration" and "pga_g" in one header also
    // count as the same column named twice.
    if (header.position[column] != kAbsent) {
      error = "column " + quoted(fields[i]) + " named twice";
      return false;
    }
    header.position[column] = i;
  }
  // Damping alone may be missing; its position then stays kAbsent, which read_site skips.
  for (std::size_t column = 0; column < kDamping; ++column) {
    if (header.position[column] == kAbsent) {
      error = std::string("no ") + kColumnNames[column] + " column in the header";
      return false;
    }
  }
  return true;
}

// The column must be present in the header and the line must have the header's number of fields,
// or the lookup runs past `fields`; read_site checks both first.
bool read_value(const std::vector<std::string>& fields, const Header& header, std::size_t column, double& value,
                std::string& error) {
  const std::string& text = fields[header.position[column]];
  // read_signed_double accepts "inf" and "nan" and turns "1e999" into infinity, hence the second
  // test. "1e-999" becomes 0 and passes. `value` may be overwritten even when the result is false.
  if (read_signed_double(text, value) && std::isfinite(value)) return true;
  error = std::string(kColumnNames[column]) + " " + quoted(text) + " is not a finite decimal number";
  return false;
}

bool less_ignoring_case(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return lower_letter(x) < lower_letter(y); });
}

// Equality derived from the sort's own ordering, so that names which compare equal are the very
// ones the sort puts side by side.
bool same_ignoring_case(const std::string& a, const std::string& b) {
  return !less_ignoring_case(a, b) && !less_ignoring_case(b, a);
}

// Each file name used again, ignoring letter case, is reported at its
// later line. Sorting the sites' indices by file name costs a word a site,
// where a set of the names would hold a second copy of each; the file
// names are derived again for each comparison for the same reason.
void report_repeated_names(SitesReading& reading, const std::deque<SiteLine>& sites) {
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
  // Must come before any field is looked up, since the header's positions are valid indices only
  // for a line of the same length.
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
  // Indexed by Column. The null entry for kSite is never followed, because the loop starts at
  // kAcceleration.
  double* const values[kColumnCount] = {nullptr, &site.request.acceleration, &site.request.velocity,
                                        &site.request.displacement, &site.request.damping};
  for (std::size_t column = kAcceleration; column < kColumnCount; ++column) {
    // An absent column leaves the request's own default in place.
    if (header.position[column] == kAbsent) continue;
    std::string error;
    if (!read_value(fields, header, column, *values[column], error)) {
      complain(reading, line, "site " + site_label(site.request.site) + ": " + error);
      good = false;
    }
  }
  if (good) reading.take(std::move(site));
}

// False when the rest of the file cannot be understood.
bool read_sites_line(SitesReading& reading, std::string_view text, std::size_t line) {
  // Left in place, the mark would become part of the first column's name, which would then be
  // unknown.
  if (line == 1 && text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  // Skipped before the header as well as after it; the line has already been counted, so later
  // messages still give the right number.
  if (all_blank(text)) return true;
  std::vector<std::string> fields;
  std::string error;
  if (!split_csv_fields(text, CsvBlanks::Trimmed, fields, error)) {
    complain(reading, line, error);
    // Once the header is known, a line that cannot be split costs only itself. Before that, it was
    // the header, and nothing after it can be read.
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
  return true;
}

// FNV-1a, 64 bits: a checksum of the bytes read, and the hash of a file
// name in letter case folded.
constexpr std::uint64_t kHashStart = 14695981039346656037ULL;
constexpr std::uint64_t kHashPrime = 1099511628211ULL;

// Starting from an earlier result continues it, so hashing two pieces in turn equals hashing them
// joined.
std::uint64_t hashed(std::uint64_t hash, std::string_view bytes) {
  return std::accumulate(bytes.begin(), bytes.end(), hash, [](std::uint64_t h, char c) {
    // Where char is signed, a byte of 0x80 or above would otherwise be widened with its sign and
    // change the upper bits too. The product wraps modulo 2^64, as unsigned arithmetic does.
    return (h ^ static_cast<unsigned char>(c)) * kHashPrime;
  });
}

std::uint64_t folded_hash(const std::string& name) { return hashed(kHashStart, lower_case(name)); }

// One more line of the stream, read, summed and taken; false at the end,
// or after a fault past which the rest cannot be read.
bool read_one_line(std::FILE* in, SitesReading& reading, std::size_t& line, std::string& text, std::uint64_t& sum) {
  // Cleared so that the reason given for a read error is not one left by an earlier call.
  errno = 0;
  const LineStatus status = read_line_prefix(in, kLongestSitesLine, text);
  if (status == LineStatus::End) return false;
  ++line;
  if (status == LineStatus::Error) {
    complain(reading, line, "cannot be read: " + error_reason(last_error()));
    return false;
  }
  if (status == LineStatus::TooLong) {
    complain(reading, line, "longer than " + std::to_string(kLongestSitesLine) + " bytes; reading stops there");
    return false;
  }
  // The line feed keeps line boundaries in the sum: "ab", "c" and "a", "bc" differ. The text is
  // summed before a byte order mark is removed. A line cut short by a fault is not summed.
  sum = hashed(hashed(sum, text), "\n");
  return read_sites_line(reading, text, line);
}

void report_empty(const SitesReading& reading, bool no_sites, InputErrors& errors) {
  if (!reading.header_read) {
    add_input_error(errors, reading.source + ": no header line");
  } else if (no_sites && errors.count == 0) {
    add_input_error(errors, reading.source + ": no sites after the header");
  }
}

struct NameKey {
  std::uint64_t hash;
  std::size_t line;
};

// The names of the sites of these lines, read again from the start.
std::deque<SiteLine> sites_of_lines(std::FILE* in, const std::string& source, const std::vector<std::size_t>& lines) {
  std::deque<SiteLine> sites;
  SitesReading reading{source, nullptr, Header{}, false, [&](SiteLine&& site) {
                         if (std::binary_search(lines.begin(), lines.end(), site.line)) sites.push_back(site);
                       }};
  std::rewind(in);
  std::string text;
  std::size_t line = 0;
  std::uint64_t sum = kHashStart;
  // The call does all the work, and sites are collected through `take`. The sum is required by the
  // call but not used here.
  while (read_one_line(in, reading, line, text, sum)) {
  }
  return sites;
}

// The sites whose hashes another site shares, read again by name and
// reported as read_sites_file reports repeated names: only these are ever
// held whole.
void report_repeated_hashes(std::FILE* in, SitesReading& reading, std::vector<NameKey>& keys) {
  std::sort(keys.begin(), keys.end(),
            [](const NameKey& a, const NameKey& b) { return a.hash != b.hash ? a.hash < b.hash : a.line < b.line; });
  std::vector<std::size_t> lines;
  for (std::size_t k = 0; k < keys.size(); ++k) {
    const bool shared = (k > 0 && keys[k - 1].hash == keys[k].hash) ||
                        (k + 1 < keys.size() && keys[k + 1].hash == keys[k].hash);
    if (shared) lines.push_back(keys[k].line);
  }
  // With no shared hash no name can repeat, since names equal but for case have equal hashes; the
  // second reading is spared.
  if (lines.empty()) return;
  std::sort(lines.begin(), lines.end());
  // Different names may share a hash. They are compared in full here, so such a pair is not
  // reported.
  report_repeated_names(reading, sites_of_lines(in, reading.source, lines));
}

}  // namespace

void read_sites_file(std::FILE* in, const std::string& source, SitesFile& sites, InputErrors& errors) {
  SitesReading reading{source, &errors, Header{}, false,
                       [&](SiteLine&& site) { sites.sites.push_back(std::move(site)); }};
  std::string text;
  std::size_t line = 0;
  std::uint64_t sum = kHashStart;
  bool whole = true;
  for (;;) {
    // read_one_line returns false both at the end and on a fault, and only a fault adds a
    // complaint. Comparing the count around the last call tells them apart; complaints about
    // earlier lines do not matter.
    const std::size_t complaints = reading.complaints;
    if (read_one_line(in, reading, line, text, sum)) continue;
    // A fault that ends the reading reports nothing more.
    whole = reading.complaints == complaints;
    break;
  }
  // Set even after a fault, from as much of the header as was read; sites taken before the fault
  // are kept as well.
  sites.has_damping = reading.header.position[kDamping] != kAbsent;
  sites.header = reading.header;
  if (!whole) return;
  report_repeated_names(reading, sites.sites);
  report_empty(reading, sites.sites.empty(), errors);
}

bool SitesInMemory::next(SiteLine& site) {
  if (at_ == sites_.size()) return false;
  site = sites_[at_++];
  return true;
}

SitesOnDisk::~SitesOnDisk() {
  if (file_ != nullptr) (void)std::fclose(file_);
}

// The returned number covers only opening the file. Faults in its content go to `errors`, and the
// result is still 0.
int SitesOnDisk::open(const std::string& path, const std::string& source, InputErrors& errors) {
  errno = 0;
  file_ = std::fopen(path.c_str(), "rb");
  if (file_ == nullptr) return last_error();
  source_ = source;
  std::vector<NameKey> keys;
  SitesReading reading{source, &errors, Header{}, false, [&](SiteLine&& site) {
                         keys.push_back({folded_hash(site_file_name(site.request.site)), site.line});
                       }};
  std::size_t line = 0;
  std::uint64_t sum = kHashStart;
  bool whole = true;
  for (;;) {
    const std::size_t complaints = reading.complaints;
    if (read_one_line(file_, reading, line, text_, sum)) continue;
    whole = reading.complaints == complaints;
    break;
  }
  has_damping_ = reading.header.position[kDamping] != kAbsent;
  checked_header_ = reading.header;
  // What next must arrive at when it reaches the end of the same bytes.
  checked_sum_ = sum;
  if (whole) {
    report_repeated_hashes(file_, reading, keys);
    report_empty(reading, keys.empty(), errors);
  }
  // The checks leave the stream at its end, so next would otherwise find no sites.
  rewind();
  return 0;
}

// Position, sum, line number and header go back together, as next continues from all of them.
// `changed_` is kept: a file once found altered yields no more sites.
void SitesOnDisk::rewind() {
  if (file_ != nullptr) std::rewind(file_);
  sum_ = kHashStart;
  line_ = 0;
  header_ = Header{};
  header_read_ = false;
}

bool SitesOnDisk::next(SiteLine& site) {
  if (file_ == nullptr || changed_) return false;
  bool taken = false;
  // A reading lasts for one site, so the header is copied in from the members and stored back
  // below; line number, sum and text buffer are used in place.
  SitesReading reading{source_, nullptr, header_, header_read_, [&](SiteLine&& read) {
                         site = std::move(read);
                         taken = true;
                       }};
  while (!taken) {
    if (!read_one_line(file_, reading, line_, text_, sum_)) {
      // An altered value that still passes, such as 0.5 for 0.4, shows only in the sum, and so
      // only here at the end, after its site was handed out. `changed_` is therefore settled only
      // once next has returned false.
      changed_ = reading.complaints > 0 || sum_ != checked_sum_;
      return false;
    }
    if (reading.complaints > 0) {
      changed_ = true;
      return false;
    }
  }
  header_ = reading.header;
  header_read_ = reading.header_read;
  return true;
}

// Empty when the name is accepted, which read_site takes as its test.
std::string site_name_refusal(std::string_view site) {
  const std::string fault = site_name_fault(site);
  return fault.empty() ? fault : site_and_file_name(site) + " " + fault;
}

std::string repeated_site_refusal(std::string_view site, std::string_view earlier, const std::string& earlier_place) {
  return site_and_file_name(site) + " has the file name of the site " + quoted(earlier) + " " + earlier_place +
         " (file names must differ in more than letter case)";
}

std::string site_name_fault(std::string_view site) {
  // Tested on the name as typed, before the file name is derived from it. The check for an empty
  // name must come first, as front and back need a character.
  if (!site.empty() && (site.front() == ' ' || site.back() == ' ')) return kBlankEdgeRule;
  const std::string name = site_file_name(site);
  if (!name_characters_fit(name)) return kNameRule;
  if (is_device_name(name)) return kDeviceRule;
  return "";
}

std::string sites_units_refusal(const SitesHeader& header, UnitSystem units) {
  // Columns with plain names fit either system, so only a header that used aliases can conflict
  // with `units`.
  if (!header.units_named || header.units == units) return "";
  return std::string("the columns are named in ") + units_name(header.units) + " units: give --units " +
         units_name(header.units) + ", or name them acceleration, velocity and displacement";
}

}  // namespace quor
