// The C interface the web page calls. Texts pass through the module's
// memory as a pointer and a size in bytes, UTF-8, not terminated. The
// caller allocates its input texts with quor_alloc, gets a result from
// quor_compute, reads it with the accessors and frees both.
#ifndef QUOR_PAGE_MODULE_PAGE_INTERFACE_H_
#define QUOR_PAGE_MODULE_PAGE_INTERFACE_H_

#include <cstdint>

namespace quor {
struct PageResult;
}  // namespace quor

// The parts of a result that are texts.
enum QuorPart : std::int32_t {
  kQuorReason = 0,
  kQuorPeriod1 = 1,
  kQuorPeriod2 = 2,
  kQuorSvg = 3,
  kQuorLabel = 4,  // of spectrum `index`
  kQuorFile = 5,   // of spectrum `index`
  kQuorField = 6,  // the field the reason is about
  kQuorKeyValues = 7,
};

// The quantities whose typed values the page converts between the unit
// systems.
enum QuorQuantity : std::int32_t {
  kQuorAcceleration = 0,
  kQuorVelocity = 1,
  kQuorDisplacement = 2,
};

extern "C" {
// Null when the memory cannot be had.
char* quor_alloc(std::uint32_t size);
void quor_free(char* bytes);

// Null when the memory for the result cannot be had. `files` 0 leaves the
// files and the formatted tables out (PageInput::files).
quor::PageResult* quor_compute(std::int32_t units, const char* acceleration, std::uint32_t acceleration_size,
                         const char* velocity, std::uint32_t velocity_size, const char* displacement,
                         std::uint32_t displacement_size, const char* damping, std::uint32_t damping_size,
                         const char* form, std::uint32_t form_size, const char* ductility,
                         std::uint32_t ductility_size, const char* construction, std::uint32_t construction_size,
                         double narrow_width, std::int32_t files);
// A record file's spectra beside the design spectrum of its peaks
// (page_module/page_record.h): its csv and JSON through quor_formatted,
// its plot as kQuorSvg, a refusal as kQuorReason and kQuorField. Null when
// the memory for the result cannot be had.
quor::PageResult* quor_record(std::int32_t units, const char* name, std::uint32_t name_size, const char* bytes,
                              std::uint32_t bytes_size, const char* damping, std::uint32_t damping_size,
                              const char* construction, std::uint32_t construction_size, const char* form,
                              std::uint32_t form_size, const char* record_unit, std::uint32_t record_unit_size,
                              const char* step, std::uint32_t step_size, double narrow_width);
// A metric value typed for the quantity is the English one times this
// (m/sec² per g, m/sec per in/sec, mm per in); 0 for no such quantity.
double quor_metric_per_english(std::int32_t quantity);
// A PageStatus value.
std::int32_t quor_status(const quor::PageResult* result);
std::uint32_t quor_spectrum_count(const quor::PageResult* result);
// A part that does not exist is empty.
const char* quor_text(const quor::PageResult* result, std::int32_t part, std::uint32_t index);
std::uint32_t quor_text_size(const quor::PageResult* result, std::int32_t part, std::uint32_t index);
// All the spectra in the format of that name (UTF-8, not terminated), of
// the formats that hold many spectra; empty for any other name.
const char* quor_formatted(const quor::PageResult* result, const char* format, std::uint32_t format_size);
std::uint32_t quor_formatted_size(const quor::PageResult* result, const char* format, std::uint32_t format_size);
void quor_release(quor::PageResult* result);
}

#endif  // QUOR_PAGE_MODULE_PAGE_INTERFACE_H_
