/*
 * Supplies the colour packing and the vertex format call that the base class leaves open, and
 * converts between the two vertex layouts on construction. Both constructors fill the base's byte
 * array through Lock or SetDiffuse, and Use merely announces the layout, so it has to precede the
 * draw.
 */
#include "engine/graphics/VertexBuffer_D3D8.h"

#include "engine/graphics/GraphicsDevice.h"
#include "engine/graphics/LogDirect3DError.h"

#include <cmath>
#include <cstring>

namespace CorvaneEngine {

VertexBuffer_D3D8::VertexBuffer_D3D8(bool dynamic, bool coloured, uint32_t vertexCount, GraphicsDevice* device)
    : VertexBuffer(dynamic, coloured, vertexCount), device_(device) {
    // The base has zeroed the bytes, which would be transparent black. The virtual calls inside
    // reach this class's packing because its constructor is already running; a plain buffer
    // returns at once.
    SetDiffuse(Color{1, 1, 1, 1});
}

VertexBuffer_D3D8::VertexBuffer_D3D8(bool dynamic, bool coloured, const VertexBuffer& source, GraphicsDevice* device)
    : VertexBuffer(dynamic, coloured, source.GetVertexCount()), device_(device) {
    uint32_t count = source.GetVertexCount();
    uint8_t* target = Lock(0, count);
    const uint8_t* from = source.GetData();
    if (coloured == source.IsColoured()) {
        // An empty buffer may have null data pointers, which memcpy must not be given even for
        // zero bytes.
        if (count > 0) std::memcpy(target, from, static_cast<size_t>(count) * GetStride());
    } else {
        // Position and normal, then u and v on either side of the colour slot.
        constexpr size_t kPositionAndNormal = 24;
        constexpr size_t kTextureCoordinates = 8;
        // The packed colour takes bytes 24 to 27, which moves u and v from 24 to 28.
        size_t sourceUv = source.IsColoured() ? 28 : 24;
        size_t targetUv = coloured ? 28 : 24;
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* in = from + static_cast<size_t>(i) * source.GetStride();
            uint8_t* out = target + static_cast<size_t>(i) * GetStride();
            std::memcpy(out, in, kPositionAndNormal);
            std::memcpy(out + targetUv, in + sourceUv, kTextureCoordinates);
        }
    }
    Unlock();
    // The loop skipped the colour slot, so it is still zero and has to be filled. SetDiffuse locks
    // for itself and therefore follows Unlock.
    if (coloured && !source.IsColoured()) SetDiffuse(Color{1, 1, 1, 1});
}

void VertexBuffer_D3D8::Use() {
    if (device_ == nullptr) return;
    Platform::VertexFormat format = IsColoured() ? Platform::VertexFormat::PositionNormalColorTexture
                                                 : Platform::VertexFormat::PositionNormalTexture;
    LogDirect3DError("VertexBuffer_D3D8::Use", device_->SetVertexFormat(format));
}

uint8_t VertexBuffer_D3D8::ComponentToByte(float component) {
    if (component >= 1.0f) return 255;
    // NaN fails both comparisons, and converting it to an integer is undefined, so it is caught by
    // name. Further down, 0.5 gives 127.5 + 0.5, which is 128.
    if (component <= 0.0f || std::isnan(component)) return 0;
    // NOLINTNEXTLINE(bugprone-incorrect-roundings): the component is positive here, so adding a half rounds.
    return static_cast<uint8_t>(component * 255.0f + 0.5f);
}

// Alpha sits in the top byte but comes out last: 0x80FF0000 gives 1, 0, 0 and about 0.502.
void VertexBuffer_D3D8::ColorToFloats(float out[4], uint32_t color) const {
    constexpr float kByteScale = 1.0f / 255.0f;
    out[0] = static_cast<float>((color >> 16) & 0xFF) * kByteScale;
    out[1] = static_cast<float>((color >> 8) & 0xFF) * kByteScale;
    out[2] = static_cast<float>(color & 0xFF) * kByteScale;
    out[3] = static_cast<float>(color >> 24) * kByteScale;
}

// Each byte is widened to unsigned before its shift, since 255 << 24 does not fit a signed int.
// Red 1, green 0.5, blue 0 and alpha 1 give 0xFFFF8000.
uint32_t VertexBuffer_D3D8::FloatsToColor(float r, float g, float b, float a) const {
    return static_cast<uint32_t>(ComponentToByte(a)) << 24 | static_cast<uint32_t>(ComponentToByte(r)) << 16 |
           static_cast<uint32_t>(ComponentToByte(g)) << 8 | ComponentToByte(b);
}

uint32_t VertexBuffer_D3D8::SetColorAlpha(uint32_t color, float alpha) const {
    return (color & 0x00FFFFFFu) | static_cast<uint32_t>(ComponentToByte(alpha)) << 24;
}

}  // namespace CorvaneEngine
