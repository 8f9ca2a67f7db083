/*
 * Cuts the spectrum grid at the record's duration, keeping a period equal to it, and turns an
 * empty result into an error that names both lengths.
 */
#include "record/record_periods.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "core/shortest_number.h"
#include "core/spectrum_model.h"

namespace quor {

double record_duration(const RecordedMotion& motion) {
  // The empty test comes first because size() - 1 would wrap to a huge unsigned count. 3930
  // samples at 0.005 s last 3929 x 0.005 = 19.645 s.
  return motion.acceleration.empty() ? 0 : static_cast<double>(motion.acceleration.size() - 1) * motion.step;
}

std::vector<double> grid_periods_up_to(double longest) {
  const std::array<double, kSpectrumRows> grid = spectrum_periods();
  std::vector<double> periods;
  std::copy_if(grid.begin(), grid.end(), std::back_inserter(periods), [&](double period) { return period <= longest; });
  return periods;
}

bool default_record_periods(const RecordedMotion& motion, std::vector<double>& periods, std::string& error) {
  const double duration = record_duration(motion);
  periods = grid_periods_up_to(duration);
  if (!periods.empty()) return true;
  error = "the record lasts " + shortest(duration) + " s, less than the first period of quor's grid, " +
          shortest(spectrum_periods().front()) + " s: give the periods";
  return false;
}

}  // namespace quor
