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

#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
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

// Where each column of a sites file stands, once its header is read. A
// column may also go by a flatfile's name that carries its unit: pga_g,
// pgv_in_sec and pgd_in (English), pga_m_sec2, pgv_m_sec and pgd_mm
// (metric); those are taken only in that unit system, since a bare
// PGA,PGV,PGD is what flatfiles write in g, cm/sec and cm.
struct SitesHeader {
  static constexpr std::size_t kAbsent = static_cast<std::size_t>(-1);
  std::size_t position[5] = {kAbsent, kAbsent, kAbsent, kAbsent, kAbsent};
  std::size_t fields = 0;
  bool units_named = false;  // by a column's name with its unit
  UnitSystem units = UnitSystem::English;
};

// Empty when the header's column names fit the run's units, else why not.
std::string sites_units_refusal(const SitesHeader& header, UnitSystem units);

struct SiteLine {
  SpectrumRequest request;  // damping set only when the file has the column
  std::size_t line = 0;     // counted from 1, blank lines included
};

// A deque, so that growing never holds two copies of the sites at once.
struct SitesFile {
  bool has_damping = false;
  SitesHeader header;
  std::deque<SiteLine> sites;
};

// Reads the whole stream and checks every line. Each problem goes to
// `errors` as "SOURCE line N: ..." (SOURCE is how messages name the
// stream, given already fit to be shown), input quoted through printable().
void read_sites_file(std::FILE* in, const std::string& source, SitesFile& sites, InputErrors& errors);

// Where a run's sites come from. It is read once to check and again for
// each later use, so that a source need not hold every site at once.
class SiteSource {
 public:
  SiteSource() = default;
  SiteSource(const SiteSource&) = delete;
  SiteSource& operator=(const SiteSource&) = delete;
  virtual ~SiteSource() = default;
  // The next site; false after the last.
  virtual bool next(SiteLine& site) = 0;
  // Back to the first site.
  virtual void rewind() = 0;
};

// The sites held in memory: one site of no name, standard input, the page.
class SitesInMemory : public SiteSource {
 public:
  explicit SitesInMemory(std::deque<SiteLine> sites) : sites_(std::move(sites)) {}
  bool next(SiteLine& site) override;
  void rewind() override { at_ = 0; }

 private:
  std::deque<SiteLine> sites_;
  std::size_t at_ = 0;
};

// The sites of a file on disk, checked as read_sites_file checks them but
// read again for each use, so that a site costs only a hash of its file
// name and its line while the file is checked (repeated names are found by
// their hashes and confirmed by the names themselves), and nothing after.
class SitesOnDisk : public SiteSource {
 public:
  SitesOnDisk() = default;
  SitesOnDisk(const SitesOnDisk&) = delete;
  SitesOnDisk& operator=(const SitesOnDisk&) = delete;
  ~SitesOnDisk() override;
  // Opens the file and checks it whole; 0, or the error number of the
  // open. Problems of its lines go to `errors` as read_sites_file's do.
  int open(const std::string& path, const std::string& source, InputErrors& errors);
  bool has_damping() const { return has_damping_; }
  // The header as the check read it.
  const SitesHeader& header() const { return checked_header_; }
  bool next(SiteLine& site) override;
  void rewind() override;
  // True once a reading found the file other than it was when checked;
  // nothing read from it may then be trusted.
  bool changed() const { return changed_; }

 private:
  std::FILE* file_ = nullptr;
  std::string source_;
  bool has_damping_ = false;
  std::uint64_t checked_sum_ = 0;  // of every byte, when it was checked
  std::uint64_t sum_ = 0;          // of the bytes read since the last rewind
  std::size_t line_ = 0;
  bool changed_ = false;
  bool header_read_ = false;
  SitesHeader header_;
  SitesHeader checked_header_;
  std::string text_;
};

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
