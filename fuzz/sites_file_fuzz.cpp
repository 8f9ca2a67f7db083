// Any bytes as a sites file: reading must end, every message must name the
// file and be printable, and what is kept must hold what the file's rules
// promise: each site's name fit to name files (checked here on its own),
// finite values, lines in order; with no error, names unique ignoring case.
#include <stdio.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/sites_file.h"
#include "core/spectrum.h"

using namespace quor;  // the fuzzer's entry point is C's, outside the namespace

namespace {

void require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "violated: %s\n", what);
  std::abort();
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The name rules, written out again: 1 to 64 of [A-Za-z0-9._-] once each
// blank is '_', not starting with '.' or '-', no blank at either end, no
// device name of Windows before the first dot.
bool fit_to_name_files(const std::string& site) {
  if (site.empty() || site.size() > 64 || site.front() == ' ' || site.back() == ' ') return false;
  if (site.front() == '.' || site.front() == '-') return false;
  for (const char c : site) {
    if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '.' && c != '_' && c != '-' && c != ' ') return false;
  }
  const std::string base = lower(site.substr(0, site.find('.')));
  for (const char* device : {"con", "prn", "aux", "nul"}) {
    if (base == device) return false;
  }
  return !(base.size() == 4 && (base.rfind("com", 0) == 0 || base.rfind("lpt", 0) == 0) &&
           std::isdigit(static_cast<unsigned char>(base[3])) != 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (bytes.empty()) bytes = " ";  // fmemopen takes no empty buffer
  FILE* in = fmemopen(bytes.data(), bytes.size(), "rb");
  require(in != nullptr, "fmemopen failed");
  SitesFile file;
  InputErrors errors;
  read_sites_file(in, "sites", file, errors);
  (void)std::fclose(in);
  require(errors.shown.size() == std::min(errors.count, kShownInputErrors), "shown errors miscounted");
  for (const std::string& message : errors.shown) {
    require(message.rfind("sites", 0) == 0, "a message that does not name the file");
    require(std::all_of(message.begin(), message.end(), [](char c) { return c >= 0x20 && c < 0x7f; }),
            "a message with a byte that is not printable");
  }
  std::size_t last_line = 0;
  std::vector<std::string> names;
  for (const SiteLine& site : file.sites) {
    const SpectrumRequest& r = site.request;
    require(fit_to_name_files(r.site), "a site kept whose name cannot name files");
    require(site_file_name(r.site).find(' ') == std::string::npos, "a blank in a file name");
    require(std::isfinite(r.acceleration) && std::isfinite(r.velocity) && std::isfinite(r.displacement) &&
                std::isfinite(r.damping),
            "a value kept that is not finite");
    require(site.line > last_line, "sites out of line order");
    last_line = site.line;
    names.push_back(lower(site_file_name(r.site)));
  }
  if (errors.count == 0) {
    require(!file.sites.empty(), "no error and no site");
    std::sort(names.begin(), names.end());
    require(std::adjacent_find(names.begin(), names.end()) == names.end(), "no error, yet one file name twice");
  }
  return 0;
}
