// The sites file: many spectra's inputs in one CSV table. A header line
// names the columns, in any order and any letter case: site, acceleration,
// velocity, displacement, and optionally damping. Blank lines, a last line
// without a line feed, CRLF line ends, a UTF-8 byte order mark, blanks
// around fields and RFC 4180 quotes are all accepted.
//
// Site names become file names, so a name is 1 to 64 letters, digits, '.',
// '_' and '-', does not start with '.', and is unique in the file even
// ignoring letter case (for file systems that ignore it).
#ifndef QUOR_CORE_SITES_FILE_H_
#define QUOR_CORE_SITES_FILE_H_

#include <cstdio>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "core/input_errors.h"
#include "core/spectrum.h"

namespace quor {

// The longest line read; a longer one is an error, so that memory stays
// bounded by the number of sites.
constexpr std::size_t kLongestSitesLine = 4096;

struct SiteLine {
  SpectrumRequest request;  // damping set only when the file has the column
  std::size_t line = 0;     // counted from 1, blank lines included
};

// A deque, so that growing never holds two copies of the sites at once.
struct SitesFile {
  bool has_damping = false;
  std::deque<SiteLine> sites;
};

// Reads the whole stream and checks every line. Each problem goes to
// `errors` as "SOURCE line N: ..." (SOURCE is how messages name the
// stream, given already fit to be shown), input quoted through printable().
void read_sites_file(std::FILE* in, const std::string& source, SitesFile& sites, InputErrors& errors);

bool valid_site_name(std::string_view name);
// Why `name` is not a valid site name, the name quoted.
std::string invalid_site_name_message(std::string_view name);
// Why a name used again, ignoring letter case, is refused.
inline constexpr char kSiteNamesDiffer[] = "names must differ in more than letter case";

// The fields of one CSV line, quotes removed; false (with the reason) for
// an unterminated quote or text after a closing quote.
bool split_csv_line(std::string_view line, std::vector<std::string>& fields, std::string& error);

}  // namespace quor

#endif  // QUOR_CORE_SITES_FILE_H_
