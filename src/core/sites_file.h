// The sites file: many spectra's inputs in one CSV table. A header line
// names the columns, in any order and any letter case: site, acceleration,
// velocity, displacement, and optionally damping. Blank lines, a last line
// without a line feed, CRLF line ends, a UTF-8 byte order mark, blanks
// around fields and RFC 4180 quotes are all accepted; numbers may carry a
// '+'.
//
// A site's name is what the csv, the JSON and the plot show, and does not
// start or end with a blank; its file name (site_file_name: each blank as
// '_') names its files, so the file name is checked: 1 to 64 letters, digits, '.', '_' and '-', not starting with '.'
// or '-', no device name of Windows (CON, PRN, AUX, NUL, COM0 to COM9,
// LPT0 to LPT9, with any extension, in any letter case: refused on every
// platform, so that a file runs the same everywhere), and unique in the
// file even ignoring letter case (for file systems that ignore it).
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

// The longest line read; a longer one is an error that ends the reading,
// so that memory stays bounded by the number of sites, and an endless line
// ends too.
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

// Why a site of this name cannot be taken (its file name checked), or
// empty when it can; the reason follows the name in a message.
std::string site_name_fault(std::string_view site);
// The refusal of a site of this name, naming it (and its file name where
// that differs); empty when the name can be taken.
std::string site_name_refusal(std::string_view site);
// The refusal of a site whose file name is an earlier site's but for
// letter case; `earlier_place` says where that one is ("of line 3").
std::string repeated_site_refusal(std::string_view site, std::string_view earlier, const std::string& earlier_place);

}  // namespace quor

#endif  // QUOR_CORE_SITES_FILE_H_
