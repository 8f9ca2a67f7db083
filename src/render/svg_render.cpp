// Without librsvg (QUOR_HAVE_RSVG unset) only SVG can be written, and
// render_svg says so.
#include "render/svg_render.h"

#ifdef QUOR_HAVE_RSVG

#include <cairo-pdf.h>
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>

#include "core/shortest_number.h"

namespace quor {
namespace {

constexpr double kUserUnitsPerInch = 96, kPointsPerInch = 72;
constexpr double kBytesPerPixel = 4, kMebibyte = 1024 * 1024;  // cairo's ARGB32

cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// A side in whole pixels, at least one; as a double, so that any
// resolution gives a size that can be checked before it becomes an int.
double pixels(double side) { return std::max(1.0, std::round(side)); }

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
bool draw(RsvgHandle* handle, cairo_surface_t* surface, double width, double height, bool white,
          std::string& error) {
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    error = cairo_status_to_string(cairo_surface_status(surface));
    return false;
  }
  cairo_t* cr = cairo_create(surface);
  if (white) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
  }
  const RsvgRectangle viewport = {0, 0, width, height};
  GError* failure = nullptr;
  const bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &failure) != 0;
  if (!drawn) error = failure != nullptr ? failure->message : "the SVG could not be drawn";
  if (failure != nullptr) g_error_free(failure);
  if (drawn && cairo_status(cr) != CAIRO_STATUS_SUCCESS) error = cairo_status_to_string(cairo_status(cr));
  const bool ok = drawn && cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  return ok;
}

bool render_png(RsvgHandle* handle, double svg_width, double svg_height, const ImageSize& size, std::string& bytes,
                std::string& error) {
  double width = 0, height = 0;
  png_size(size, svg_width, svg_height, width, height);
  if (!png_size_drawable(width, height, error)) return false;
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width), static_cast<int>(height));
  bool ok = draw(handle, surface, width, height, true, error);
  if (ok) {
    const cairo_status_t status = cairo_surface_write_to_png_stream(surface, append_bytes, &bytes);
    ok = status == CAIRO_STATUS_SUCCESS;
    if (!ok) error = cairo_status_to_string(status);
  }
  cairo_surface_destroy(surface);
  return ok;
}

bool render_pdf(RsvgHandle* handle, double svg_width, double svg_height, std::string& bytes, std::string& error) {
  const double scale = kPointsPerInch / kUserUnitsPerInch;
  const double width = svg_width * scale, height = svg_height * scale;
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(append_bytes, &bytes, width, height);
  bool ok = draw(handle, surface, width, height, false, error);
  cairo_surface_finish(surface);
  if (ok && cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    error = cairo_status_to_string(cairo_surface_status(surface));
    ok = false;
  }
  cairo_surface_destroy(surface);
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
  GError* failure = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &failure);
  if (handle == nullptr) {
    error = failure != nullptr ? failure->message : "the SVG could not be read";
    if (failure != nullptr) g_error_free(failure);
    return false;
  }
  double width = 0, height = 0;
  bool ok = rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height) != 0 && width > 0 && height > 0;
  if (!ok) error = "the SVG has no size in pixels";
  if (ok && format == ImageFormat::Png) ok = render_png(handle, width, height, size, bytes, error);
  if (ok && format == ImageFormat::Pdf) ok = render_pdf(handle, width, height, bytes, error);
  g_object_unref(handle);
  if (!ok) bytes.clear();
  return ok;
}

}  // namespace quor

#else

namespace quor {

bool svg_rendering_available() { return false; }

bool render_svg(const std::string& svg, ImageFormat format, const ImageSize&, std::string& bytes,
                std::string& error) {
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
