// JPEG pictures through libjpeg (6b interface): grey and colour files.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <jpeglib.h>

#include "engine/core/StringUtils.h"
#include "engine/graphics/GraphicsLog.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/JpegSource.h"
#include "engine/graphics/PictureSource.h"

namespace CorvaneEngine {

namespace {

// Largest size ratio between decoded pixels and the file that the codec accepts; a
// progressive file of one flat colour comes near it.
constexpr uint64_t kMaxJpegRatio = 4096;
constexpr int kQuality = 85;

// libjpeg's standard error manager whose fatal exit returns to the reader or writer
// instead of ending the program. Warnings (corrupt but decodable data) stay silent.
struct JpegErrorManager {
    // Must stay the first member: libjpeg knows only this part, and JpegErrorExit casts its
    // address back to the whole struct.
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that this function does not return. The text is formatted before the jump
// because the codec object is destroyed after it.
[[noreturn]] void JpegErrorExit(j_common_ptr info) {
    auto* manager = reinterpret_cast<JpegErrorManager*>(info->err);
    (*info->err->format_message)(info, manager->message);
    std::longjmp(manager->jump, 1);
}

void JpegOutputMessage(j_common_ptr) {}

void InstallErrorManager(jpeg_error_mgr*& slot, JpegErrorManager& manager) {
    // Fills in all standard handlers, so the replacements have to come after it. This must run
    // before the codec object is created, as creation can already report errors.
    slot = jpeg_std_error(&manager.base);
    manager.base.error_exit = JpegErrorExit;
    manager.base.output_message = JpegOutputMessage;
    manager.message[0] = '\0';
}

}  // namespace

bool Image::ReadJPEG(PictureSource& source, bool loadPixels) {
    jpeg_decompress_struct info;
    JpegErrorManager errors;
    InstallErrorManager(info.err, errors);
    // Gives 0 at first and 1 when JpegErrorExit jumps back, so a fatal error in the library calls
    // below continues in this branch.
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_decompress(&info);
        LogError(u"Incorrect '" + source.Name() + u"' file format (" + ToWideString(errors.message) + u")");
        return false;
    }
    jpeg_create_decompress(&info);
    JpegSetSource(&info, source);
    jpeg_read_header(&info, TRUE);

    const uint32_t width = info.image_width;
    const uint32_t height = info.image_height;
    const int components = info.num_components;
    const uint64_t pixelBytes = uint64_t{width} * height * 3;
    // Only files with one or three components pass, and empty pictures are refused. The ratio is
    // tested only when pixels will be allocated; pixelBytes counts 3 bytes even for grey.
    const bool sizeOk = uint64_t{width} * height != 0 && (components == 1 || components == 3) &&
                        (!loadPixels || IsPlausibleSize(pixelBytes, source.Size(), kMaxJpegRatio));
    if (!sizeOk || !Create(width, height, 8 * components, loadPixels)) {
        LogError(u"Incorrect '" + source.Name() + u"' file format");
        jpeg_destroy_decompress(&info);
        return false;
    }
    if (loadPixels) {
        info.out_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
        jpeg_start_decompress(&info);
        while (info.output_scanline < height) {
            // JPEG starts with the top row and the image with the bottom one: in a picture 100
            // high, scanline 0 goes to row 99.
            JSAMPROW row = Row(height - 1 - info.output_scanline);
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
    }
    jpeg_destroy_decompress(&info);
    return true;
}

bool Image::EncodeJPEG(std::vector<uint8_t>& out) const {
    if (bits_ != 8 && bits_ != 24) {
        // Other depths go through a 24-bit copy, which has no alpha. The call below recurses only
        // once, since the copy already has an accepted depth.
        Image colour;
        ConvertInto(24, colour);
        return colour.HasPixels() && colour.EncodeJPEG(out);
    }
    if (!HasPixels()) return false;
    struct Output {
        unsigned char* bytes = nullptr;
        unsigned long size = 0;
    } output;
    jpeg_compress_struct info;
    JpegErrorManager errors;
    InstallErrorManager(info.err, errors);
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_compress(&info);
        std::free(output.bytes);
        return false;
    }
    jpeg_create_compress(&info);
    // Given a null pointer, the library allocates the block itself and may replace it while
    // growing. Pointer and size are final only after jpeg_finish_compress, and the block has to be
    // released with free.
    jpeg_mem_dest(&info, &output.bytes, &output.size);
    info.image_width = width_;
    info.image_height = height_;
    info.input_components = static_cast<int>(bits_ / 8);
    info.in_color_space = bits_ == 8 ? JCS_GRAYSCALE : JCS_RGB;
    // Needs in_color_space to be set already; it also resets the quantisation tables, so the
    // quality must follow it.
    jpeg_set_defaults(&info);
    info.input_gamma = 1.0;
    info.data_precision = 8;
    jpeg_set_quality(&info, kQuality, FALSE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < height_) {
        JSAMPROW row = const_cast<JSAMPROW>(Row(height_ - 1 - info.next_scanline));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    out.assign(output.bytes, output.bytes + output.size);
    std::free(output.bytes);
    return true;
}

}  // namespace CorvaneEngine
