// What the web page shows for one set of typed inputs: the dialogue's run
// for each damping ratio, computed and formatted by the core.
#ifndef QUOR_PAGE_MODULE_PAGE_MODEL_H_
#define QUOR_PAGE_MODULE_PAGE_MODEL_H_

#include <string>
#include <utility>
#include <vector>

namespace quor {

// The inputs as typed, before any reading or conversion.
struct PageInput {
  int units = 1;  // the dialogue's unit answer: 1 is English, any other metric
  std::string acceleration, velocity, displacement;
  std::string damping;  // one or more ratios, comma-separated
  std::string form = "tripartite";  // the plot's form, as quor-plot names it
  // Empty, or factors comma-separated: an inelastic spectrum for each at
  // each ratio. Initialised so that a case that leaves it out is elastic.
  std::string ductility{};
  // How the csv, JSON and plot are built: "newmark-hall" or
  // "velocity-factor". The spectrum files are the dialogue's, which holds
  // velocity-factor only, whatever this is.
  std::string construction = "newmark-hall";
  // The plot's canvas width on a narrow screen (PlotOptions::narrow_width);
  // 0 for the figure's own layout.
  double narrow_width = 0;
  // False: what is shown alone (the periods, the verdict, the plot and the
  // key values), the files and tables left empty, for a first result that
  // needs none of them yet.
  bool files = true;
};

enum class PageStatus {
  Accepted = 0,
  InputError = 1,  // the dialogue's input check rejects the peak values
  Unreadable = 2,  // the peak values pass, but the damping ratios or ductility factors cannot be used
};

struct PageSpectrum {
  std::string label;  // the damping ratio as typed, without blanks around it
  // The spectrum file quor writes (the dialogue's velocity-factor
  // construction), with "\n" line endings.
  std::string file;
};

struct PageResult {
  PageStatus status = PageStatus::InputError;
  std::string reason;  // plain sentences saying what is wrong; empty when accepted
  // The field the reason is about, by its input's name (acceleration,
  // velocity, displacement, damping, ductility, construction); empty when
  // accepted.
  std::string field;
  std::string t1, t2;  // the cross-over periods as the dialogue prints them
  std::vector<PageSpectrum> spectra;  // one per damping ratio, when accepted
  // When accepted: all the spectra in every format that holds many, as
  // quor-spectrum writes them, by format name ("csv", "json"), and their
  // plot; inelastic ones when there are ductility factors, while the
  // spectrum files stay elastic, as quor writes them.
  std::vector<std::pair<std::string, std::string>> formatted;
  std::string svg;
  // When accepted: the factors, plateaus and corners of each damping
  // ratio's curves in the construction drawn (page_module/key_values.h).
  std::string key_values;
};

// The most damping ratios one page draws: the plot's colours repeat after
// this many.
constexpr std::size_t kMaxDampingRatios = 6;
constexpr std::size_t kMaxDuctilities = 6;

PageResult compute_page(const PageInput& input);

}  // namespace quor

#endif  // QUOR_PAGE_MODULE_PAGE_MODEL_H_
