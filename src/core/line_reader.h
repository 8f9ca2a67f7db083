// Lines read with memory bounded whatever the input. A stream is read by
// one thread at a time.
#ifndef QUOR_CORE_LINE_READER_H_
#define QUOR_CORE_LINE_READER_H_

#include <cstddef>
#include <cstdio>
#include <string>

namespace quor {

enum class LineStatus { Line, End, TooLong, Error };

// Reads one line without its "\n" (a "\r" before it is removed too); the
// last line of a stream may lack the "\n". A line longer than max_length
// bytes gives TooLong, with its first max_length bytes in `line` and the
// rest of that line skipped; Error keeps errno; End is the end of the
// stream before any byte of a line.
LineStatus read_line(std::FILE* in, std::size_t max_length, std::string& line);

// As read_line, but a line longer than max_length gives TooLong as soon as
// that is known, the rest of it left unread: for a reader that stops at
// such a line, so that an endless line ends the reading too.
LineStatus read_line_prefix(std::FILE* in, std::size_t max_length, std::string& line);

}  // namespace quor

#endif  // QUOR_CORE_LINE_READER_H_
