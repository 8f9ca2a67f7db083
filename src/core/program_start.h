// What every program does once, before anything else.
#ifndef QUOR_CORE_PROGRAM_START_H_
#define QUOR_CORE_PROGRAM_START_H_

namespace quor {

// A reader that leaves (SIGPIPE) or a file size limit (SIGXFSZ) must make
// a write fail, to be reported, rather than end the program before it can
// say so or clean up. Programs call this once at start.
void ignore_write_signals();

// Standard output carries the same bytes as a file written with -o: on
// Windows it is a text-mode stream by default, which would turn each line
// feed into a carriage return and line feed and make a piped csv differ
// from the Linux build's. A no-op elsewhere. Programs whose standard
// output is data call this once at start.
void binary_standard_output();

// What a program says after its name when memory runs out. Each catches
// std::bad_alloc around all it does, so that an input too large for the
// machine ends with this and status 1, not with an abort.
constexpr const char* kOutOfMemory = "out of memory: the input needs more memory than the system gives";

}  // namespace quor

#endif  // QUOR_CORE_PROGRAM_START_H_
