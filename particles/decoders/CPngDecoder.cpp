/*
 * Decodes a PNG held in memory through libpng, which pulls its input from a byte cursor. Decode
 * creates and destroys the library structures and owns the buffers; DecodeWith sets up the
 * transformations, reads the whole picture and lets ConvertRow widen each row to RGBA. A libpng
 * error, including the one ReadData raises when bytes run out, jumps to the setjmp in DecodeWith
 * and comes back as false.
 */
#include "particles/decoders/CPngDecoder.h"

#include <png.h>

#include <csetjmp>

#include "particles/decoders/CBitmapLoader.h"
#include "particles/files/CByteCursor.h"

namespace CBitmapIO {

namespace {

void ReadData(png_structp png, png_bytep data, png_size_t count) {
    auto* cursor = static_cast<CByteCursor*>(png_get_io_ptr(png));
    // png_error does not return, so libpng never goes on with a partly filled buffer.
    if (!cursor->Bytes(data, count)) png_error(png, "read Error");
}

void IgnoreWarning(png_structp /*png*/, png_const_charp /*message*/) {}

// Output pixels from one row of the transformed picture; false for a layout not handled.
bool ConvertRow(const png_byte* row, int colourType, png_uint_32 width, uint8_t defaultAlpha, uint8_t* out) {
    for (png_uint_32 x = 0; x < width; ++x, out += 4) {
        switch (colourType) {
            case PNG_COLOR_TYPE_GRAY:
                out[0] = out[1] = out[2] = row[x];
                out[3] = defaultAlpha;
                break;
            case PNG_COLOR_TYPE_GRAY_ALPHA:
                out[0] = out[1] = out[2] = row[x * 2];
                out[3] = row[x * 2 + 1];
                break;
            case PNG_COLOR_TYPE_RGB:
                out[0] = row[x * 3];
                out[1] = row[x * 3 + 1];
                out[2] = row[x * 3 + 2];
                out[3] = defaultAlpha;
                break;
            case PNG_COLOR_TYPE_RGB_ALPHA:
                for (int c = 0; c < 4; ++c) out[c] = row[x * 4 + c];
                break;
            default:
                // Palette pictures do not get here in practice, as the expansion has already
                // turned them into RGB or RGBA.
                return false;
        }
    }
    return true;
}

// Separate from Decode so that no object with a destructor lives across setjmp.
bool DecodeWith(png_structp png, png_infop info, uint8_t defaultAlpha, CBitmapLoader& out, std::vector<png_byte>& rows,
                std::vector<png_bytep>& pointers) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    // The transformations must be requested between reading the info and updating it. The getters
    // below then describe the transformed rows, which is what ConvertRow needs.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int colourType = png_get_color_type(png, info);
    const png_size_t rowBytes = png_get_rowbytes(png, info);
    if (png_get_bit_depth(png, info) != 8 || rowBytes < width) return false;
    // Comes before the row buffer is sized: its pixel limit also bounds rowBytes * height, at no
    // more than four bytes per pixel.
    if (!out.Allocate(width, height)) return false;
    rows.resize(rowBytes * height);
    pointers.resize(height);
    // Interlaced pictures revisit rows in several passes, so all rows must be in memory at once.
    for (png_uint_32 y = 0; y < height; ++y) pointers[y] = &rows[rowBytes * y];
    png_read_image(png, pointers.data());
    for (png_uint_32 y = 0; y < height; ++y) {
        if (!ConvertRow(pointers[y], colourType, width, defaultAlpha, out.GetPixels() + size_t{width} * 4 * y)) {
            return false;
        }
    }
    // Reading ends with the image data; chunks after it are not looked at.
    return true;
}

}  // namespace

bool CPngDecoder::Decode(const std::vector<uint8_t>& bytes, uint8_t defaultAlpha, CBitmapLoader& out) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, IgnoreWarning);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    // Refuse sizes far beyond what the loader accepts before libpng allocates rows.
    png_set_user_limits(png, 1u << 16, 1u << 16);
    // libpng keeps the cursor's address, so it must live until DecodeWith has returned.
    CByteCursor cursor(bytes);
    png_set_read_fn(png, &cursor, ReadData);
    std::vector<png_byte> rows;
    std::vector<png_bytep> pointers;
    const bool decoded = DecodeWith(png, info, defaultAlpha, out, rows, pointers);
    png_destroy_read_struct(&png, &info, nullptr);
    return decoded;
}

}  // namespace CBitmapIO
