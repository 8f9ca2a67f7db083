// The stages of the spectrum as the dialogue runs them: each is the core's
// decision with the dialogue's way of reporting a failure, a message on the
// console, a key wait and exit status 1.
#ifndef QUOR_QUOR_DIALOGUE_STAGES_H_
#define QUOR_QUOR_DIALOGUE_STAGES_H_

#include "core/design.h"

namespace quor {

// Sets and adjusts the corner periods; returns only when the input is
// accepted.
void check_period_bounds(DesignInput& input);
// Asks for the file's name and creates the file; returns only when it is
// created.
void open_spectrum_file(DesignInput& input);
// Writes every row and closes the file; returns only when all of it is
// written.
void sweep_spectrum(DesignInput& input);

}  // namespace quor

#endif  // QUOR_QUOR_DIALOGUE_STAGES_H_
