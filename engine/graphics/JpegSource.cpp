/*
 * Feeds libjpeg from a PictureSource by way of a source manager record hung on info->src.
 * JpegSetSource fills in the callbacks and starts with no bytes ready, so the decoder's first read
 * goes to JpegFillInputBuffer. Skipping uses the same refill.
 */
#include "engine/graphics/JpegSource.h"

#include <algorithm>

#include "engine/graphics/PictureSource.h"

namespace CorvaneEngine {

namespace {

constexpr size_t kBufferSize = 4096;

// base must stay the first member, since info->src is cast between the two types.
struct JpegSourceRecord {
    jpeg_source_mgr base;
    PictureSource* file;   // null when reading from memory
    const JOCTET* buffer;  // the read buffer, or the read pointer in memory
    size_t position;
    size_t size;
    JOCTET endOfImage[2];
    bool startOfFile;
};

void JpegTerminateSource(j_decompress_ptr) {}

}  // namespace

void JpegSetSource(j_decompress_ptr info, PictureSource& source) {
    // The record lives in the permanent pool, so a decompressor used for several pictures keeps
    // it; a src that is already set must be such a record.
    if (info->src == nullptr) {
        info->src = static_cast<jpeg_source_mgr*>(
            (*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, sizeof(JpegSourceRecord)));
    }
    auto* record = reinterpret_cast<JpegSourceRecord*>(info->src);
    record->base.init_source = JpegSourceInit;
    record->base.fill_input_buffer = JpegFillInputBuffer;
    record->base.skip_input_data = JpegSkipInputData;
    record->base.resync_to_restart = jpeg_resync_to_restart;
    record->base.term_source = JpegTerminateSource;
    record->base.bytes_in_buffer = 0;
    record->base.next_input_byte = nullptr;
    record->endOfImage[0] = 0xFF;
    record->endOfImage[1] = JPEG_EOI;
    record->startOfFile = true;
    if (source.Data() != nullptr) {
        record->file = nullptr;
        record->position = source.Position();
        record->size = source.Size();
        record->buffer = source.Data() + record->position;
    } else {
        record->file = &source;
        record->position = 0;
        record->size = source.Size();
        record->buffer = static_cast<const JOCTET*>(
            (*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, kBufferSize));
    }
}

void JpegSourceInit(j_decompress_ptr info) { reinterpret_cast<JpegSourceRecord*>(info->src)->startOfFile = true; }

boolean JpegFillInputBuffer(j_decompress_ptr info) {
    auto* record = reinterpret_cast<JpegSourceRecord*>(info->src);
    size_t count = 0;
    if (record->file != nullptr) {
        count = record->file->ReadSome(const_cast<JOCTET*>(record->buffer), kBufferSize);
        record->base.next_input_byte = record->buffer;
    } else {
        // In memory, nothing is copied: 10,000 bytes are handed out as 4096, 4096 and 1808, then
        // the end marker.
        count = std::min(kBufferSize, record->size - record->position);
        record->base.next_input_byte = record->buffer;
        record->buffer += count;
        record->position += count;
    }
    if (count == 0) {
        record->base.next_input_byte = record->endOfImage;
        count = sizeof(record->endOfImage);
    }
    record->base.bytes_in_buffer = count;
    record->startOfFile = false;
    return TRUE;
}

void JpegSkipInputData(j_decompress_ptr info, long count) {
    if (count <= 0) return;
    jpeg_source_mgr* source = info->src;
    // Each refill gives at least two bytes, so the loop ends. Skipping 5000 with 1000 ready leaves
    // 4000, refills 4096 and ends with 96 ready.
    while (static_cast<size_t>(count) > source->bytes_in_buffer) {
        count -= static_cast<long>(source->bytes_in_buffer);
        JpegFillInputBuffer(info);
    }
    source->next_input_byte += count;
    source->bytes_in_buffer -= static_cast<size_t>(count);
}

}  // namespace CorvaneEngine
