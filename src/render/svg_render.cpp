// Without librsvg's headers at build time (QUOR_HAVE_RSVG unset) only SVG
// can be written, and render_svg says so.
//
// With them, librsvg, cairo and GLib are loaded by their SONAMEs the first
// time an image is drawn, never linked: librsvg brings some fifty shared
// libraries, whose loading would otherwise be most of every short run of a
// program that draws, whatever it writes. The headers give the functions'
// types only; each function called is looked up in the library loaded.
#include "render/svg_render.h"

#ifdef QUOR_HAVE_RSVG

#include <cairo-pdf.h>
#include <cairo.h>
#include <dlfcn.h>
#include <librsvg/rsvg.h>

#include <algorithm>

#include "core/portable_math.h"
#include "core/shortest_number.h"

// The tests' build defines another name, one that loads nothing, to run a
// program as it runs on a machine without librsvg.
#ifndef QUOR_RSVG_LIBRARY
#define QUOR_RSVG_LIBRARY "librsvg-2.so.2"
#endif

namespace quor {
namespace {

constexpr double kUserUnitsPerInch = 96, kPointsPerInch = 72;
constexpr double kBytesPerPixel = 4, kMebibyte = 1024 * 1024;  // cairo's ARGB32

// Every library a function is taken from; the .deb depends on their
// packages (cmake/packaging.cmake), as dpkg-shlibdeps cannot see them.
constexpr const char* kRsvgLibrary = QUOR_RSVG_LIBRARY;
constexpr const char* kCairoLibrary = "libcairo.so.2";
constexpr const char* kGobjectLibrary = "libgobject-2.0.so.0";
constexpr const char* kGlibLibrary = "libglib-2.0.so.0";
constexpr const char* kRendererMissing = "PNG and PDF need librsvg (Debian: librsvg2-2): ";

// The functions the drawing calls, by their own names.
struct Renderer {
  decltype(&::rsvg_handle_new_from_data) rsvg_handle_new_from_data = nullptr;
  decltype(&::rsvg_handle_get_intrinsic_size_in_pixels) rsvg_handle_get_intrinsic_size_in_pixels = nullptr;
  decltype(&::rsvg_handle_render_document) rsvg_handle_render_document = nullptr;
  decltype(&::cairo_create) cairo_create = nullptr;
  decltype(&::cairo_destroy) cairo_destroy = nullptr;
  decltype(&::cairo_image_surface_create) cairo_image_surface_create = nullptr;
  decltype(&::cairo_paint) cairo_paint = nullptr;
  decltype(&::cairo_pdf_surface_create_for_stream) cairo_pdf_surface_create_for_stream = nullptr;
  decltype(&::cairo_pdf_surface_set_metadata) cairo_pdf_surface_set_metadata = nullptr;
  decltype(&::cairo_set_source_rgb) cairo_set_source_rgb = nullptr;
  decltype(&::cairo_status) cairo_status = nullptr;
  decltype(&::cairo_status_to_string) cairo_status_to_string = nullptr;
  decltype(&::cairo_surface_destroy) cairo_surface_destroy = nullptr;
  decltype(&::cairo_surface_finish) cairo_surface_finish = nullptr;
  decltype(&::cairo_surface_status) cairo_surface_status = nullptr;
  decltype(&::cairo_surface_write_to_png_stream) cairo_surface_write_to_png_stream = nullptr;
  decltype(&::g_error_free) g_error_free = nullptr;
  decltype(&::g_object_unref) g_object_unref = nullptr;
  std::string error;  // why the renderer could not be loaded; empty once it is
};

// dlerror's reason for the last failure, or `fallback` when it gives none.
std::string load_error(const char* fallback) {
  const char* reason = dlerror();
  return reason != nullptr ? reason : fallback;
}

// A library loaded for good (a loaded library is never unloaded: GLib's
// types cannot be), or null with the reason.
void* load_library(const char* name, std::string& error) {
  void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) error = load_error(name);
  return library;
}

// One function of a loaded library as the pointer type its header
// declares; false with the reason.
template <typename Function>
bool resolve(void* library, const char* name, Function& function, std::string& error) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  if (function == nullptr) error = load_error(name);
  return function != nullptr;
}

#define QUOR_RESOLVE(library, function) resolve(library, #function, renderer.function, renderer.error)

// librsvg first, so that its absence is what the message names; the
// others are loaded with it, and their own names only say where each
// function is taken from.
Renderer load_renderer() {
  Renderer renderer;
  void* rsvg = load_library(kRsvgLibrary, renderer.error);
  void* cairo = rsvg != nullptr ? load_library(kCairoLibrary, renderer.error) : nullptr;
  void* gobject = cairo != nullptr ? load_library(kGobjectLibrary, renderer.error) : nullptr;
  void* glib = gobject != nullptr ? load_library(kGlibLibrary, renderer.error) : nullptr;
  const bool loaded = glib != nullptr && QUOR_RESOLVE(rsvg, rsvg_handle_new_from_data) &&
                      QUOR_RESOLVE(rsvg, rsvg_handle_get_intrinsic_size_in_pixels) &&
                      QUOR_RESOLVE(rsvg, rsvg_handle_render_document) && QUOR_RESOLVE(cairo, cairo_create) &&
                      QUOR_RESOLVE(cairo, cairo_destroy) && QUOR_RESOLVE(cairo, cairo_image_surface_create) &&
                      QUOR_RESOLVE(cairo, cairo_paint) && QUOR_RESOLVE(cairo, cairo_pdf_surface_create_for_stream) &&
                      QUOR_RESOLVE(cairo, cairo_pdf_surface_set_metadata) &&
                      QUOR_RESOLVE(cairo, cairo_set_source_rgb) && QUOR_RESOLVE(cairo, cairo_status) &&
                      QUOR_RESOLVE(cairo, cairo_status_to_string) && QUOR_RESOLVE(cairo, cairo_surface_destroy) &&
                      QUOR_RESOLVE(cairo, cairo_surface_finish) && QUOR_RESOLVE(cairo, cairo_surface_status) &&
                      QUOR_RESOLVE(cairo, cairo_surface_write_to_png_stream) && QUOR_RESOLVE(glib, g_error_free) &&
                      QUOR_RESOLVE(gobject, g_object_unref);
  if (!loaded) renderer.error = kRendererMissing + renderer.error;
  return renderer;
}

#undef QUOR_RESOLVE

// Loaded once, at the first image drawn.
const Renderer& loaded_renderer() {
  static const Renderer loaded = load_renderer();
  return loaded;
}

cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// A side in whole pixels, at least one; as a double, so that any
// resolution gives a size that can be checked before it becomes an int.
double pixels(double side) { return std::max(1.0, portable_round(side)); }

// The PNG's pixels for an SVG of the given size.
void png_size(const ImageSize& size, double svg_width, double svg_height, double& width, double& height) {
  if (size.width > 0 && size.height > 0) {
    width = size.width;
    height = size.height;
  } else if (size.width > 0) {
    width = size.width;
    height = pixels(size.width * svg_height / svg_width);
  } else if (size.height > 0) {
    height = size.height;
    width = pixels(size.height * svg_width / svg_height);
  } else {
    const double scale = size.dpi > 0 ? size.dpi / kUserUnitsPerInch : 1;
    width = pixels(svg_width * scale);
    height = pixels(svg_height * scale);
  }
}

bool png_size_drawable(double width, double height, std::string& error) {
  if (width <= kLargestImageSide && height <= kLargestImageSide && width * height <= kMostImagePixels) return true;
  error = "a PNG of " + shortest(width) + " x " + shortest(height) + " pixels is too large: at most " +
          std::to_string(kLargestImageSide) + " pixels a side, cairo's limit, and " + shortest(kMostImagePixels) +
          " pixels (" + shortest(kMostImagePixels * kBytesPerPixel / kMebibyte) +
          " MiB) in all; choose a smaller --width, --height or --dpi";
  return false;
}

// Draws the document over the whole surface; false with the reason.
bool draw(const Renderer& r, RsvgHandle* handle, cairo_surface_t* surface, double width, double height, bool white,
          std::string& error) {
  if (r.cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    error = r.cairo_status_to_string(r.cairo_surface_status(surface));
    return false;
  }
  cairo_t* cr = r.cairo_create(surface);
  if (white) {
    r.cairo_set_source_rgb(cr, 1, 1, 1);
    r.cairo_paint(cr);
  }
  const RsvgRectangle viewport = {0, 0, width, height};
  GError* failure = nullptr;
  const bool drawn = r.rsvg_handle_render_document(handle, cr, &viewport, &failure) != 0;
  if (!drawn) error = failure != nullptr ? failure->message : "the SVG could not be drawn";
  if (failure != nullptr) r.g_error_free(failure);
  if (drawn && r.cairo_status(cr) != CAIRO_STATUS_SUCCESS) error = r.cairo_status_to_string(r.cairo_status(cr));
  const bool ok = drawn && r.cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  r.cairo_destroy(cr);
  return ok;
}

bool render_png(const Renderer& r, RsvgHandle* handle, double svg_width, double svg_height, const ImageSize& size,
                std::string& bytes, std::string& error) {
  double width = 0, height = 0;
  png_size(size, svg_width, svg_height, width, height);
  if (!png_size_drawable(width, height, error)) return false;
  cairo_surface_t* surface =
      r.cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width), static_cast<int>(height));
  bool ok = draw(r, handle, surface, width, height, true, error);
  if (ok) {
    const cairo_status_t status = r.cairo_surface_write_to_png_stream(surface, append_bytes, &bytes);
    ok = status == CAIRO_STATUS_SUCCESS;
    if (!ok) error = r.cairo_status_to_string(status);
  }
  r.cairo_surface_destroy(surface);
  return ok;
}

bool render_pdf(const Renderer& r, RsvgHandle* handle, double svg_width, double svg_height, std::string& bytes,
                std::string& error) {
  const double scale = kPointsPerInch / kUserUnitsPerInch;
  const double width = svg_width * scale, height = svg_height * scale;
  cairo_surface_t* surface = r.cairo_pdf_surface_create_for_stream(append_bytes, &bytes, width, height);
  // A date that is not one leaves the creation date out: the same plot
  // gives the same bytes at any time, as every other output does.
  r.cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, "");
  bool ok = draw(r, handle, surface, width, height, false, error);
  r.cairo_surface_finish(surface);
  if (ok && r.cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    error = r.cairo_status_to_string(r.cairo_surface_status(surface));
    ok = false;
  }
  r.cairo_surface_destroy(surface);
  return ok;
}

}  // namespace

bool svg_rendering_available() { return true; }

bool render_svg(const std::string& svg, ImageFormat format, const ImageSize& size, std::string& bytes,
                std::string& error) {
  bytes.clear();
  if (format == ImageFormat::Svg) {
    bytes = svg;
    return true;
  }
  const Renderer& r = loaded_renderer();
  if (!r.error.empty()) {
    error = r.error;
    return false;
  }
  GError* failure = nullptr;
  RsvgHandle* handle = r.rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &failure);
  if (handle == nullptr) {
    error = failure != nullptr ? failure->message : "the SVG could not be read";
    if (failure != nullptr) r.g_error_free(failure);
    return false;
  }
  double width = 0, height = 0;
  bool ok = r.rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height) != 0 && width > 0 && height > 0;
  if (!ok) error = "the SVG has no size in pixels";
  if (ok && format == ImageFormat::Png) ok = render_png(r, handle, width, height, size, bytes, error);
  if (ok && format == ImageFormat::Pdf) ok = render_pdf(r, handle, width, height, bytes, error);
  r.g_object_unref(handle);
  if (!ok) bytes.clear();
  return ok;
}

}  // namespace quor

#else

namespace quor {

bool svg_rendering_available() { return false; }

bool render_svg(const std::string& svg, ImageFormat format, const ImageSize&, std::string& bytes, std::string& error) {
  bytes.clear();
  if (format == ImageFormat::Svg) {
    bytes = svg;
    return true;
  }
  error = "this program was built without librsvg, so it writes SVG only";
  return false;
}

}  // namespace quor

#endif
