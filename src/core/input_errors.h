// Errors found in input that is checked as a whole before anything is
// written: every one is counted, the first few kept to be shown, so that
// memory stays bounded however bad the input is.
#ifndef QUOR_CORE_INPUT_ERRORS_H_
#define QUOR_CORE_INPUT_ERRORS_H_

#include <cstddef>
#include <string>
#include <vector>

namespace quor {

constexpr std::size_t kShownInputErrors = 20;

struct InputErrors {
  std::vector<std::string> shown;  // the first kShownInputErrors messages
  std::size_t count = 0;           // all of them
};

void add_input_error(InputErrors& errors, std::string message);

// The lines a program shows for them: the kept messages, then how many
// more there were ("... and 3 more errors").
std::vector<std::string> input_error_lines(const InputErrors& errors);

}  // namespace quor

#endif  // QUOR_CORE_INPUT_ERRORS_H_
