// A record file given to the page: its response spectra beside the
// design spectrum of its own peaks, computed as quor-record computes them
// (record/record_report.h) and written by its csv writer, so that the
// page's csv is quor-record's for the same file and settings.
#ifndef QUOR_PAGE_MODULE_PAGE_RECORD_H_
#define QUOR_PAGE_MODULE_PAGE_RECORD_H_

#include <string>

#include "page_module/page_model.h"

namespace quor {

struct PageRecordInput {
  int units = 1;  // 1 English, any other metric, as the page's units
  std::string name;   // the file's name, without any folder
  std::string bytes;  // the whole file
  // As the page's fields: damping ratios comma-separated, the
  // construction of the design spectrum, the plot's form.
  std::string damping = "0.05";
  std::string construction = "newmark-hall";
  std::string form = "tripartite";
  // The unit of a file that is not AT2 (AT2 records are in g): g, m/s2,
  // cm/s2 or in/s2, as quor-record's --record-units.
  std::string record_unit = "g";
  // The step of a file of accelerations alone (quor-record's --dt), as
  // typed; empty for a file of times and accelerations.
  std::string step;
  double narrow_width = 0;  // as PageInput's
};

// Accepted, with the csv and JSON by format name ("csv", "json") and the
// plot; or Unreadable, with the reason and the field it is about ("record"
// for the file itself).
PageResult compute_page_record(const PageRecordInput& input);

}  // namespace quor

#endif  // QUOR_PAGE_MODULE_PAGE_RECORD_H_
