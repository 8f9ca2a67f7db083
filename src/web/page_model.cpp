// The page runs the dialogue's stages in the dialogue's order, with one
// difference in reading: each field is read whole by the strict reader, so
// text that is not entirely a number is reported instead of half read. A
// field that cannot be read leaves it and every later number at zero, as a
// stuck answer does in the dialogue, so that the cross-over periods shown
// are the ones the dialogue prints for such answers.
#include "web/page_model.h"

#include <cmath>
#include <string_view>

#include "core/number_format.h"
#include "core/read_double.h"
#include "core/spectrum_file.h"
#include "core/spectrum_model.h"
#include "plot/spectrum_table.h"
#include "plot/tripartite_plot.h"

namespace {

constexpr const char* kBlanks = " \t\r\n\v\f";

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// A number as the dialogue takes an answer: decimal digits with an
// optional sign, point and exponent, a "+" allowed; never "inf", "nan" or
// hexadecimal, which it does not read as numbers.
bool read_answer(std::string_view text, double& value) {
  if (text.find_first_not_of("0123456789.eE+-") != std::string_view::npos) return false;
  if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
  return read_double(text, value);
}

std::string quoted(std::string_view text) { return "\u201c" + std::string(text) + "\u201d"; }

// The sentence for a field that cannot be read; empty when it is read.
std::string unread_field(const char* name, std::string_view typed, double& value) {
  const std::string_view text = trimmed(typed);
  if (read_answer(text, value)) return "";
  if (text.empty()) return std::string("The ") + name + " is empty.";
  return std::string("The ") + name + " " + quoted(text) + " is not a number.";
}

// Reads the three peak values into `in`, converted as the dialogue
// converts them; returns the first sentence of the reason, if any.
std::string read_peak_values(const PageInput& page, DesignInput& in) {
  const bool english = unit_system(in) == UnitSystem::English;
  std::string why = unread_field("peak ground acceleration", page.acceleration, in.peak_accel);
  if (why.empty()) why = unread_field("peak ground velocity", page.velocity, in.peak_velocity);
  if (why.empty()) why = unread_field("peak ground displacement", page.displacement, in.peak_displacement);
  if (english) {
    in.peak_accel = in.peak_accel * kInchesPerSecondSquaredPerG;
  } else {
    in.peak_displacement = in.peak_displacement / kMillimetresPerMetre;
  }
  return why;
}

// Which of the check's conditions failed, in words.
std::string rejection_reason(const PeriodBounds& b) {
  if (std::isnan(b.t1) || std::isnan(b.t2)) {
    return "A cross-over period is not a number: a peak value is zero or infinite.";
  }
  if (!(b.t1 >= b.ta)) {
    return "Cross-over period 1 is below 1/33 sec: the peak ground velocity is too small for the "
           "acceleration, or one of them is zero or negative.";
  }
  if (!(b.t2 <= b.tf)) {
    return "Cross-over period 2 is above 33 sec: the peak ground displacement is too large for the velocity.";
  }
  return "Cross-over period 2 is below cross-over period 1: the velocity squared is more than acceleration "
         "times displacement.";
}

// Each comma-separated ratio read and run through the remaining stages;
// returns the reason when one cannot be used.
std::string run_damping_ratios(const PageInput& page, DesignInput in, PageResult& result,
                               std::vector<SpectrumTable>& tables) {
  std::string_view rest = page.damping;
  for (int number = 1;; ++number) {
    const auto comma = rest.find(',');
    const std::string_view label = trimmed(rest.substr(0, comma));
    if (result.spectra.size() == kMaxDampingRatios) {
      return "At most " + std::to_string(kMaxDampingRatios) + " damping ratios can be shown at once.";
    }
    const bool only = number == 1 && comma == std::string_view::npos;
    const std::string name = only ? "damping ratio" : "damping ratio " + std::to_string(number);
    std::string why = unread_field(name.c_str(), label, in.damping_ratio);
    if (!why.empty()) return why;
    compute_amplification(in);
    SpectrumTable table{"\u03b6 = " + std::string(label), {}};
    std::string file;
    for (const double period : spectrum_periods()) {
      table.rows.push_back(spectrum_row(in, period));
      file += spectrum_row_text(table.rows.back());
    }
    result.spectra.push_back({std::string(label), file});
    tables.push_back(table);
    if (comma == std::string_view::npos) return "";
    rest.remove_prefix(comma + 1);
  }
}

}  // namespace

PageResult compute_page(const PageInput& page) {
  PageResult result;
  DesignInput in;
  in.units = page.units;
  const std::string unread = read_peak_values(page, in);
  compute_crossover_periods(in);
  result.t1 = format_fixed(in.bounds.t1, 8, 3);
  result.t2 = format_fixed(in.bounds.t2, 8, 3);
  set_corner_periods(in.bounds);
  if (!period_bounds_accepted(in.bounds)) {
    result.reason = unread.empty() ? rejection_reason(in.bounds) : unread;
    return result;
  }
  std::vector<SpectrumTable> tables;
  const std::string why = run_damping_ratios(page, in, result, tables);
  if (!why.empty()) {
    result.status = PageStatus::Unreadable;
    result.reason = why;
    result.spectra.clear();
    return result;
  }
  result.status = PageStatus::Accepted;
  result.svg = tripartite_svg(tables, PlotOptions{unit_system(in), "Elastic design spectrum"});
  return result;
}
