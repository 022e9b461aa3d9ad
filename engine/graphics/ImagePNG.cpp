// PNG pictures through libpng: every colour type, read as 24-bit RGB or 32-bit RGBA.
#include <csetjmp>
#include <cstring>
#include <vector>

#include <png.h>

#include "engine/core/StringUtils.h"
#include "engine/graphics/GraphicsLog.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/PictureSource.h"

namespace CorvaneEngine {

namespace {

// Deflate expands at most about 1032 times, and a 1-bit palette picture becomes 32 bits
// per pixel: the largest size ratio between decoded pixels and the file.
constexpr uint64_t kMaxPngRatio = 1032 * 32;

// Shared with the library's callbacks, which get it as error pointer or as I/O pointer; reading
// sets source and writing sets output.
struct PngContext {
    PictureSource* source = nullptr;
    std::vector<uint8_t>* output = nullptr;
    char message[128] = {};
};

PngContext& ContextOf(png_structp png) { return *static_cast<PngContext*>(png_get_error_ptr(png)); }

void PngError(png_structp png, png_const_charp message) {
    // Copies at most 127 characters into a buffer filled with zeros, so the text stays terminated
    // however long it is.
    std::strncpy(ContextOf(png).message, message, sizeof(ContextOf(png).message) - 1);
    // libpng requires that an error handler does not return.
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

void PngWriteCallback(png_structp png, png_bytep data, png_size_t length) {
    auto* output = static_cast<PngContext*>(png_get_io_ptr(png))->output;
    output->insert(output->end(), data, data + length);
}

void PngFlushCallback(png_structp) {}

// Brings every colour type to 8-bit RGB or RGBA. A 1-bit palette picture with transparency, for
// example, is widened to RGB and gains alpha, giving 4 channels and so 32 bits.
void SetReadTransformations(png_structp png, png_infop info) {
    const int colourType = png_get_color_type(png, info);
    png_set_strip_16(png);
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8) {
        png_set_expand_gray_1_2_4_to_8(png);
    }
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        // Grey is spread over three channels, so a grey file gives 24 bits, or 32 with alpha, and
        // not an 8-bit image.
        png_set_gray_to_rgb(png);
    }
    // Lets png_read_image run all passes of an interlaced file.
    png_set_interlace_handling(png);
    // Applies the requests above to the info structure. ReadPNG takes the channel count from it,
    // which would otherwise still describe the file's own layout.
    png_read_update_info(png, info);
}

}  // namespace

// Reads through the picture; a short read is the library error "Read Error".
void PngReadCallback(png_structp png, png_bytep data, png_size_t length) {
    auto* context = static_cast<PngContext*>(png_get_io_ptr(png));
    if (context->source->ReadSome(data, length) < length) png_error(png, "Read Error");
}

bool Image::ReadPNG(PictureSource& source, bool loadPixels) {
    PngContext context;
    context.source = &source;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &context, PngError, PngWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    // Declared before setjmp so that a jump back finds the vector alive and it is still released
    // on return.
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_read_struct(&png, &info, nullptr);
        LogError(u"Incorrect '" + source.Name() + u"' file format (" + ToWideString(context.message) + u")");
        return false;
    }
    png_set_read_fn(png, &context, PngReadCallback);
    png_read_info(png, info);
    SetReadTransformations(png, info);

    const uint32_t width = png_get_image_width(png, info);
    const uint32_t height = png_get_image_height(png, info);
    const uint32_t bits = png_get_channels(png, info) * 8u;
    const uint64_t pixelBytes = uint64_t{width} * height * (bits / 8);
    if ((loadPixels && !IsPlausibleSize(pixelBytes, source.Size(), kMaxPngRatio)) ||
        !Create(width, height, bits, loadPixels)) {
        // Jumps to the setjmp branch above, which cleans up and logs, so nothing below runs.
        png_error(png, "Image is too large for its file");
    }
    if (loadPixels) {
        rows.resize(height);
        // PNG stores the top row first, so with a height of 3 the pointers go to rows 2, 1 and 0.
        for (uint32_t k = 0; k < height; ++k) rows[k] = Row(height - 1 - k);
        png_read_image(png, rows.data());
        // Reads on to the end marker, so a file cut off after its pixel data fails as well.
        png_read_end(png, nullptr);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

bool Image::EncodePNG(std::vector<uint8_t>& out) const {
    // These three depths map directly to PNG colour types, so unlike EncodeJPEG no conversion is
    // made and other depths are refused.
    if (!HasPixels() || (bits_ != 8 && bits_ != 24 && bits_ != 32)) return false;
    PngContext context;
    context.output = &out;
    out.clear();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &context, PngError, PngWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png)) != 0) {
        // out may already hold part of the file here; Save writes nothing when it gets false.
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &context, PngWriteCallback, PngFlushCallback);
    png_color_8 significant = {};
    significant.gray = 8;
    significant.red = significant.green = significant.blue = 8;
    significant.alpha = bits_ == 32 ? 8 : 0;
    png_set_sBIT(png, info, &significant);
    const int colourType = bits_ == 8    ? PNG_COLOR_TYPE_GRAY
                           : bits_ == 32 ? PNG_COLOR_TYPE_RGB_ALPHA
                                         : PNG_COLOR_TYPE_RGB;
    png_set_IHDR(png, info, width_, height_, 8, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Testing before decrementing lets the unsigned counter run from height_ - 1 down to 0 and
    // then stop, which writes the top row first.
    for (uint32_t y = height_; y-- > 0;) png_write_row(png, const_cast<png_bytep>(Row(y)));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace CorvaneEngine
