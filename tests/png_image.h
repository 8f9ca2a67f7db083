// PNG files read back as RGB pixels, for tests that check what a renderer
// drew.
#ifndef QUOR_TESTS_PNG_IMAGE_H_
#define QUOR_TESTS_PNG_IMAGE_H_

#include <png.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace quor {

struct Image {
  unsigned width = 0, height = 0;
  std::vector<unsigned char> rgb;
};

inline bool read_png(const std::string& path, Image& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
  png.format = PNG_FORMAT_RGB;
  image.width = png.width;
  image.height = png.height;
  image.rgb.resize(PNG_IMAGE_SIZE(png));
  return png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr) != 0;
}

// Pixels within `tolerance` of the colour in every channel.
inline long count_near(const Image& image, int r, int g, int b, int tolerance) {
  long count = 0;
  for (std::size_t i = 0; i + 2 < image.rgb.size(); i += 3) {
    count += std::abs(image.rgb[i] - r) <= tolerance && std::abs(image.rgb[i + 1] - g) <= tolerance &&
             std::abs(image.rgb[i + 2] - b) <= tolerance;
  }
  return count;
}

}  // namespace quor

#endif  // QUOR_TESTS_PNG_IMAGE_H_
