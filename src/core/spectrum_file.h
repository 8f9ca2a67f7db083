// The spectrum file: a headerless table of kSpectrumRows rows of four
// numbers, opened in text mode so that rows end in the host's line ending.
// Every operation reports failure as the system's error number (never 0)
// and success as 0; what to tell the user is the caller's business.
#ifndef QUOR_CORE_SPECTRUM_FILE_H_
#define QUOR_CORE_SPECTRUM_FILE_H_

#include <string>

#include "core/design.h"

namespace quor {

// One row as the file holds it: " %10.4g  %10.4g  %10.4g  %10.4g\n".
std::string spectrum_row_text(const SpectrumRow& row);

// Creates (or truncates) the file `name` names.
int create_spectrum_file(SpectrumFile& file, const std::string& name);
int write_spectrum_row(SpectrumFile& file, const SpectrumRow& row);
// Closes the stream whatever happens; a file already closed gives 0.
int close_spectrum_file(SpectrumFile& file);

}  // namespace quor

#endif  // QUOR_CORE_SPECTRUM_FILE_H_
