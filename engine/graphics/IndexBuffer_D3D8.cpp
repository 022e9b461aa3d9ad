/*
 * Builds a buffer either by index count or empty, for CopyFrom to size and fill.
 */
#include "engine/graphics/IndexBuffer_D3D8.h"

namespace CorvaneEngine {

IndexBuffer_D3D8::IndexBuffer_D3D8(bool dynamic, uint32_t indexCount) : IndexBuffer(dynamic, indexCount) {}

IndexBuffer_D3D8::IndexBuffer_D3D8(bool dynamic, const IndexBuffer& source) : IndexBuffer(dynamic, 0) {
    CopyFrom(source);
}

}  // namespace CorvaneEngine
