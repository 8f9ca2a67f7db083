// Recorded ground accelerations read from text files, in three layouts:
//
//  - the PEER NGA .AT2 record: four header lines (the database's name,
//    the event and station, "ACCELERATION TIME SERIES IN UNITS OF G", and
//    the count and step as "NPTS=  3930, DT= .00500 SEC" or, in older
//    files, "3930  .00500  NPTS, DT"), then the accelerations in g, any
//    number to a line;
//  - accelerations alone, any number to a line, at a step the caller
//    gives;
//  - time and acceleration, two to a line, at a step that must be uniform.
//
// Fields are separated by blanks or by one comma. Blank lines, lines that
// start with '#' (but not in an AT2 header), a UTF-8 byte order mark, CRLF
// line ends and a last line without one are accepted. Anything else that
// is not a finite decimal number is refused, with the file's name and the
// line in the message, as is a header whose count differs from the
// values that follow it. Each read returns false with that message and
// leaves the record it was given empty.
#ifndef QUOR_RECORD_RECORD_READER_H_
#define QUOR_RECORD_RECORD_READER_H_

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace quor {

enum class AccelerationUnit { G, MetresPerSecondSquared, CentimetresPerSecondSquared, InchesPerSecondSquared };

// One unit in m/s²: g is the standard gravity, 9.80665 m/s², and the inch
// 0.0254 m, both exact by definition.
double metres_per_second_squared(AccelerationUnit unit);

// The names a command line uses: "g", "m/s2", "cm/s2", "in/s2".
const char* acceleration_unit_name(AccelerationUnit unit);
bool acceleration_unit_named(std::string_view name, AccelerationUnit& unit);

// A ground acceleration sampled at a uniform step from time 0, when the
// ground is at rest; linear between samples.
struct RecordedMotion {
  double step = 0;  // seconds, positive and finite
  AccelerationUnit unit = AccelerationUnit::G;
  std::vector<double> acceleration;  // finite, in `unit`
};

enum class RecordLayout { At2, Values, TimeAcceleration };

struct RecordFormat {
  RecordLayout layout = RecordLayout::At2;
  double step = 0;                              // for Values
  AccelerationUnit unit = AccelerationUnit::G;  // for Values and TimeAcceleration; an AT2 record is in g
};

// The longest line read: a record of 50,000 values on one line fits, and
// memory stays bounded by the number of values.
constexpr std::size_t kLongestRecordLine = std::size_t{1} << 20;

// The most samples a record may have: a 10-million-point record is read
// and computed in some hundreds of megabytes (the record, its integrated
// histories and their corrected copy), and past twice that a record is
// refused at the first line that goes beyond, or at an AT2 header that
// promises more, rather than left to exhaust memory.
constexpr std::size_t kMostRecordSamples = 20'000'000;

// In a time and acceleration file, each time may lie off the uniform grid
// of its first and last times by at most this fraction of the step:
// enough for times printed to a last digit as coarse as a tenth of the
// step (1/300 s as 0.0033, off by 1.5 %), far less than a missing or
// doubled sample.
constexpr double kStepTolerance = 0.05;

// Whether a first line is the first line of an AT2 header ("PEER ...").
bool is_at2_first_line(std::string_view line);

// Reads the whole stream in the layout of `format`. `source` names the
// stream in messages ("SOURCE line N: ..."), already fit to be shown.
bool read_record(std::FILE* in, const std::string& source, const RecordFormat& format, RecordedMotion& motion,
                 std::string& error);

// The same from a file, named in messages by its path.
bool read_record_file(const std::string& path, const RecordFormat& format, RecordedMotion& motion, std::string& error);

}  // namespace quor

#endif  // QUOR_RECORD_RECORD_READER_H_
