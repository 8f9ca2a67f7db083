#include "record/record_periods.h"

#include <array>

#include "core/shortest_number.h"
#include "core/spectrum_model.h"

namespace quor {

namespace {

double duration_of(const RecordedMotion& motion) {
  if (motion.acceleration.empty()) return 0;
  return static_cast<double>(motion.acceleration.size() - 1) * motion.step;
}

}  // namespace

bool default_record_periods(const RecordedMotion& motion, std::vector<double>& periods, std::string& error) {
  periods.clear();
  const double duration = duration_of(motion);
  const std::array<double, kSpectrumRows> grid = spectrum_periods();
  for (const double period : grid) {
    if (period <= duration) periods.push_back(period);
  }
  if (!periods.empty()) return true;
  error = "the record lasts " + shortest(duration) + " s, less than the first period of quor's grid, " +
          shortest(grid.front()) + " s: give the periods";
  return false;
}

}  // namespace quor
