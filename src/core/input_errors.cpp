/*
 * Counts every error but keeps the text of the first 20, so 23 errors give 21 lines, the last one
 * made from the difference.
 */
#include "core/input_errors.h"

#include <utility>

namespace quor {

void add_input_error(InputErrors& errors, std::string message) {
  if (errors.shown.size() < kShownInputErrors) errors.shown.push_back(std::move(message));
  ++errors.count;
}

std::vector<std::string> input_error_lines(const InputErrors& errors) {
  std::vector<std::string> lines = errors.shown;
  if (errors.count > errors.shown.size()) {
    lines.push_back("... and " + std::to_string(errors.count - errors.shown.size()) + " more errors");
  }
  return lines;
}

}  // namespace quor
