/*
 * Turns PNG bytes into samples and samples into PNG bytes, with libpng doing the coding. Decoding
 * and plain encoding go through a png_image, where each step returns zero on failure and check
 * turns that into an exception. Interlaced files take the full write API instead, whose callback
 * appends each piece to the returned buffer.
 */
#include "tests/gridkit/libpng_images.h"

#include <png.h>

#include <stdexcept>
#include <string>

namespace gridkit::testing {

namespace {

// The exception leaves the caller's frame, so what libpng still holds for the image is freed
// first.
void check(int succeeded, png_image& image) {
  if (succeeded == 0) {
    const std::string message = image.message;
    png_image_free(&image);
    throw std::runtime_error("libpng: " + message);
  }
}

bool is_linear(std::uint32_t format) { return (format & PNG_FORMAT_FLAG_LINEAR) != 0; }

}  // namespace

DecodedPng decode_with_libpng(const Bytes& png) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  check(png_image_begin_read_from_memory(&image, png.data(), png.size()), image);
  const bool sixteen_bits = (image.format & PNG_FORMAT_FLAG_LINEAR) != 0;
  const std::uint32_t channels = PNG_IMAGE_SAMPLE_CHANNELS(image.format);
  DecodedPng decoded{image.width, image.height, channels, {}};
  if (sixteen_bits) {
    // PNG_IMAGE_SIZE counts bytes and a sample here takes two: a 4 x 3 grey image gives 24 bytes,
    // so 12 samples.
    decoded.samples.resize(PNG_IMAGE_SIZE(image) / 2);
    check(png_image_finish_read(&image, nullptr, decoded.samples.data(), 0, nullptr), image);
  } else {
    std::vector<std::uint8_t> bytes(PNG_IMAGE_SIZE(image));
    check(png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr), image);
    decoded.samples.assign(bytes.begin(), bytes.end());
  }
  return decoded;
}

Bytes encode_with_libpng(std::uint32_t width, std::uint32_t height, std::uint32_t format,
                         const std::vector<std::uint16_t>& pixels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = format;
  // The formats that are not linear need one byte a sample, so each value is cut to its low 8
  // bits: 300 would become 44.
  const std::vector<std::uint8_t> bytes(pixels.begin(), pixels.end());
  const void* buffer = is_linear(format) ? static_cast<const void*>(pixels.data()) : bytes.data();
  png_alloc_size_t size = 0;
  // This pass has no output buffer and only measures, so that the next one has room for the whole
  // file.
  check(png_image_write_get_memory_size(image, size, 0, buffer, 0, nullptr), image);
  Bytes png(size);
  check(png_image_write_to_memory(&image, png.data(), &size, 0, buffer, 0, nullptr), image);
  png.resize(size);
  return png;
}

Bytes encode_interlaced_with_libpng(std::uint32_t width, std::uint32_t height,
                                    const std::vector<std::uint16_t>& pixels) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  Bytes file;
  png_set_write_fn(
      png, &file,
      [](png_structp writer, png_bytep data, png_size_t length) {
        auto* out = static_cast<Bytes*>(png_get_io_ptr(writer));
        out->insert(out->end(), data, data + length);
      },
      nullptr);
  png_set_IHDR(png, info, width, height, 16, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_ADAM7,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_set_swap(png);  // the samples are in the machine's (little-endian) order
  // Adam7 sends the image in seven passes, and png_write_image goes through the rows once for
  // each.
  png_set_interlace_handling(png);
  std::vector<png_bytep> rows(height);
  for (std::uint32_t row = 0; row < height; ++row) {
    rows[row] = reinterpret_cast<png_bytep>(const_cast<std::uint16_t*>(&pixels[row * width]));
  }
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return file;
}

}  // namespace gridkit::testing
