#include "core/input_errors.h"

#include <utility>

namespace quor {

void add_input_error(InputErrors& errors, std::string message) {
  if (errors.shown.size() < kShownInputErrors) errors.shown.push_back(std::move(message));
  ++errors.count;
}

}  // namespace quor
