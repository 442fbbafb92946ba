#include "png_shot.h"

#include <png.h>

#include <vector>

namespace pipelink {

namespace {

void Append(png_structp png, png_bytep data, png_size_t size) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
}

void Flush(png_structp) {}

}  // namespace

std::string EncodePng(const Graphics& gfx) {
  std::string bytes;
  std::vector<std::uint32_t> rgb(Graphics::kWidth * Graphics::kHeight);
  gfx.ToRgb(rgb.data());
  std::vector<png_byte> row(Graphics::kWidth * 3);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &bytes, Append, Flush);
  png_set_IHDR(png, info, Graphics::kWidth, Graphics::kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < Graphics::kHeight; ++y) {
    for (int x = 0; x < Graphics::kWidth; ++x) {
      const std::uint32_t c = rgb[y * Graphics::kWidth + x];
      row[3 * x] = static_cast<png_byte>(c >> 16);
      row[3 * x + 1] = static_cast<png_byte>(c >> 8);
      row[3 * x + 2] = static_cast<png_byte>(c);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

}  // namespace pipelink
