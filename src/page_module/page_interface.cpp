// Each exported function is a plain translation to and from the page's
// model; the module keeps no state between calls.
#include "page_module/page_interface.h"

#include <cstdlib>
#include <new>
#include <string>

#include "core/design.h"
#include "page_module/page_model.h"
#include "page_module/page_record.h"

#ifdef __wasm__
// In a WebAssembly build the attribute exports the function under the given name. In any other
// build the macro expands to nothing, leaving ordinary C-linkage functions that native code can
// call.
#define QUOR_EXPORT(name) __attribute__((export_name(name)))
#else
#define QUOR_EXPORT(name)
#endif

namespace quor {
namespace {

// A size of 0 yields an empty string without reading the pointer, so an empty field may come with
// any pointer. Otherwise exactly `size` bytes are copied, zero bytes included, and no terminator
// is needed.
std::string text_at(const char* bytes, std::uint32_t size) { return size == 0 ? "" : std::string(bytes, size); }

const std::string* part_of(const PageResult* result, std::int32_t part, std::uint32_t index) {
  // Only the label and file cases consult this; the other parts ignore `index`. With two spectra,
  // indexes 0 and 1 pass, and index 2 gives null instead of reading past the end.
  const bool spectrum = index < result->spectra.size();
  switch (part) {
    case kQuorReason: return &result->reason;
    case kQuorPeriod1: return &result->t1;
    case kQuorPeriod2: return &result->t2;
    case kQuorSvg: return &result->svg;
    case kQuorLabel: return spectrum ? &result->spectra[index].label : nullptr;
    case kQuorFile: return spectrum ? &result->spectra[index].file : nullptr;
    case kQuorField: return &result->field;
    case kQuorKeyValues: return &result->key_values;
    default: return nullptr;
  }
}

// A linear search by exact name, where the first match wins. The pointer returned refers to a
// string inside the result, so it lasts no longer than the result does.
const std::string* formatted(const PageResult* result, const char* format, std::uint32_t format_size) {
  const std::string name = text_at(format, format_size);
  for (const auto& [each, text] : result->formatted) {
    if (each == name) return &text;
  }
  return nullptr;
}

}  // namespace
}  // namespace quor

using quor::compute_page;
using quor::PageInput;
using quor::PageResult;

extern "C" {

QUOR_EXPORT("quor_alloc") char* quor_alloc(std::uint32_t size) {
  // malloc(0) may return null even when memory is available. Asking for at least one byte means
  // null here can only be a failed allocation.
  return static_cast<char*>(std::malloc(size == 0 ? 1 : size));
}

// Takes only blocks from quor_alloc, or null, which does nothing. A PageResult comes from new and
// must go to quor_release instead.
QUOR_EXPORT("quor_free") void quor_free(char* bytes) { std::free(bytes); }

QUOR_EXPORT("quor_compute")
PageResult* quor_compute(std::int32_t units, const char* acceleration, std::uint32_t acceleration_size,
                         const char* velocity, std::uint32_t velocity_size, const char* displacement,
                         std::uint32_t displacement_size, const char* damping, std::uint32_t damping_size,
                         const char* form, std::uint32_t form_size, const char* ductility,
                         std::uint32_t ductility_size, const char* construction, std::uint32_t construction_size,
                         double narrow_width, std::int32_t files) {
  // Each text is copied into the input, so the caller keeps ownership of its buffers and may free
  // them once the call returns.
  PageInput input;
  input.units = units;
  input.acceleration = quor::text_at(acceleration, acceleration_size);
  input.velocity = quor::text_at(velocity, velocity_size);
  input.displacement = quor::text_at(displacement, displacement_size);
  input.damping = quor::text_at(damping, damping_size);
  input.form = quor::text_at(form, form_size);
  input.ductility = quor::text_at(ductility, ductility_size);
  // An empty construction is the page's default.
  if (construction_size > 0) input.construction = quor::text_at(construction, construction_size);
  input.narrow_width = narrow_width;
  input.files = files != 0;
  // A failed allocation of the result gives null, which the caller must test for before passing
  // the pointer to the accessors, since they dereference it.
  auto* result = new (std::nothrow) PageResult;
  if (result != nullptr) *result = compute_page(input);
  return result;
}

QUOR_EXPORT("quor_record")
PageResult* quor_record(std::int32_t units, const char* name, std::uint32_t name_size, const char* bytes,
                        std::uint32_t bytes_size, const char* damping, std::uint32_t damping_size,
                        const char* construction, std::uint32_t construction_size, const char* form,
                        std::uint32_t form_size, const char* record_unit, std::uint32_t record_unit_size,
                        const char* step, std::uint32_t step_size, double narrow_width) {
  quor::PageRecordInput input;
  input.units = units;
  input.name = quor::text_at(name, name_size);
  input.bytes = quor::text_at(bytes, bytes_size);
  input.damping = quor::text_at(damping, damping_size);
  // An empty construction, form or record unit leaves the default that PageRecordInput sets,
  // whereas an empty damping or step is passed on as empty.
  if (construction_size > 0) input.construction = quor::text_at(construction, construction_size);
  if (form_size > 0) input.form = quor::text_at(form, form_size);
  if (record_unit_size > 0) input.record_unit = quor::text_at(record_unit, record_unit_size);
  input.step = quor::text_at(step, step_size);
  input.narrow_width = narrow_width;
  auto* result = new (std::nothrow) PageResult;
  if (result != nullptr) *result = quor::compute_page_record(input);
  return result;
}

QUOR_EXPORT("quor_metric_per_english") double quor_metric_per_english(std::int32_t quantity) {
  switch (quantity) {
    case kQuorAcceleration: return quor::kMetresPerSecondSquaredPerG;
    // Inches per second become metres per second: 25.4 / 1000 = 0.0254. Displacement below stays
    // in millimetres, so its factor is not divided.
    case kQuorVelocity: return quor::kMillimetresPerInch / quor::kMillimetresPerMetre;
    case kQuorDisplacement: return quor::kMillimetresPerInch;
    default: return 0;
  }
}

QUOR_EXPORT("quor_status") std::int32_t quor_status(const PageResult* result) {
  return static_cast<std::int32_t>(result->status);
}

QUOR_EXPORT("quor_spectrum_count") std::uint32_t quor_spectrum_count(const PageResult* result) {
  return static_cast<std::uint32_t>(result->spectra.size());
}

QUOR_EXPORT("quor_text") const char* quor_text(const PageResult* result, std::int32_t part, std::uint32_t index) {
  const std::string* text = quor::part_of(result, part, index);
  // Missing and empty parts look the same to the caller: an empty string with size 0.
  return text != nullptr ? text->data() : "";
}

QUOR_EXPORT("quor_text_size")
std::uint32_t quor_text_size(const PageResult* result, std::int32_t part, std::uint32_t index) {
  // The same lookup as quor_text, so equal arguments give a matching pointer and size. The size
  // counts bytes, not characters.
  const std::string* text = quor::part_of(result, part, index);
  return text != nullptr ? static_cast<std::uint32_t>(text->size()) : 0;
}

QUOR_EXPORT("quor_formatted")
const char* quor_formatted(const PageResult* result, const char* format, std::uint32_t format_size) {
  const std::string* text = quor::formatted(result, format, format_size);
  return text != nullptr ? text->data() : "";
}

QUOR_EXPORT("quor_formatted_size")
std::uint32_t quor_formatted_size(const PageResult* result, const char* format, std::uint32_t format_size) {
  const std::string* text = quor::formatted(result, format, format_size);
  return text != nullptr ? static_cast<std::uint32_t>(text->size()) : 0;
}

// Ends the life of every pointer that quor_text and quor_formatted gave out for this result, so
// the texts must be copied first. Null is accepted and does nothing.
QUOR_EXPORT("quor_release") void quor_release(PageResult* result) { delete result; }
}
