/*
 * Decodes a JPEG held in memory through libjpeg, one scanline at a time, widening each to RGBA.
 * Decode owns the library state and the row buffer, while DecodeWith does the work that can fail.
 * Fatal library errors jump back to the setjmp in DecodeWith, which returns false, so the cleanup
 * in Decode runs on both outcomes.
 */
#include "particles/decoders/CJpegDecoder.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "particles/decoders/CBitmapLoader.h"

namespace CBitmapIO {

namespace {

// The library's structure must stay the first member, because ExitToDecoder casts a pointer to it
// back to the whole.
struct CErrorManager {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg requires that this handler does not return, hence the jump.
void ExitToDecoder(j_common_ptr info) { std::longjmp(reinterpret_cast<CErrorManager*>(info->err)->jump, 1); }

void IgnoreMessage(j_common_ptr /*info*/) {}

// Separate from Decode so that no object with a destructor lives across setjmp.
bool DecodeWith(jpeg_decompress_struct& info, CErrorManager& errors, const std::vector<uint8_t>& bytes,
                uint8_t defaultAlpha, CBitmapLoader& out, std::vector<JSAMPLE>& row) {
    // Set before the first library call, since even creating the decompressor can report an error.
    if (setjmp(errors.jump)) return false;
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    const int components = info.output_components;
    // Four-component output, such as CMYK, is refused here.
    if ((components != 1 && components != 3) || !out.Allocate(info.output_width, info.output_height)) return false;
    row.resize(size_t{info.output_width} * static_cast<size_t>(components));
    while (info.output_scanline < info.output_height) {
        // Computed before the read, which advances output_scanline.
        uint8_t* target = out.GetPixels() + size_t{info.output_scanline} * info.output_width * 4;
        JSAMPROW rows[1] = {row.data()};
        if (jpeg_read_scanlines(&info, rows, 1) != 1) return false;
        for (JDIMENSION x = 0; x < info.output_width; ++x, target += 4) {
            const JSAMPLE* source = &row[size_t{x} * static_cast<size_t>(components)];
            target[0] = source[0];
            target[1] = source[components == 3 ? 1 : 0];
            target[2] = source[components == 3 ? 2 : 0];
            target[3] = defaultAlpha;
        }
    }
    jpeg_finish_decompress(&info);
    return true;
}

}  // namespace

bool CJpegDecoder::Decode(const std::vector<uint8_t>& bytes, uint8_t defaultAlpha, CBitmapLoader& out) {
    if (bytes.empty()) return false;
    // Zeroed so that destroying it is valid even if creation failed early.
    jpeg_decompress_struct info{};
    CErrorManager errors{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = ExitToDecoder;
    errors.manager.output_message = IgnoreMessage;
    std::vector<JSAMPLE> row;
    const bool decoded = DecodeWith(info, errors, bytes, defaultAlpha, out, row);
    jpeg_destroy_decompress(&info);
    return decoded;
}

}  // namespace CBitmapIO
