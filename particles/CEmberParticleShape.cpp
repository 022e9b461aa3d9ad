/*
 * Loads a shape's animation frames and timing, makes the frame textures and works out which frame
 * to show at a given age. Read either takes embedded pictures from the record or opens a source at
 * the image provider. CreateTextures later chooses its path by whether that source is set, so a
 * provider's source must stay open until the textures exist.
 */
#include "particles/CEmberParticleShape.h"

#include <algorithm>
#include <cmath>

#include "particles/CEmberFile.h"
#include "particles/CEmberGraphicsException.h"
#include "particles/CEmberParticleLibrary.h"

namespace EmberParticles {

void CEmberParticleShape::Read(CEmberReader& reader, IEmberImageProvider* provider) {
    const bool oldLayout = reader.Version() < CEmberReader::kVersionShapeFlags;
    // The older record stores the frame count ahead of the name, so it must be read here to keep
    // the reader in step.
    const int32_t oldFrameCount = oldLayout ? reader.Count() : 0;
    name = reader.String();
    id = reader.Int();
    if (oldLayout) {
        ReadFrames(reader, oldFrameCount);
    } else if ((reader.Int() & kProviderFrames) != 0) {
        OpenSource(reader.String(), provider);
    } else {
        ReadFrames(reader, reader.Count());
    }
    loopCount = reader.Int();
    framesPerSecond = reader.Float();
    reverse = reader.ByteFlag();
    pingPong = reader.ByteFlag();
    if (reader.Version() >= CEmberReader::kVersionSecondPointCount) randomStart = reader.ByteFlag();
}

void CEmberParticleShape::ReadFrames(CEmberReader& reader, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        CEmberParticleShapeFrame& frame = frames.emplace_back();
        // Frames point back at their shape, so the shape must keep its address while they exist.
        frame.shape = this;
        reader.Bytes(frame.bytes);
        frame.baseWidth = reader.Float();
        frame.baseHeight = reader.Float();
    }
}

void CEmberParticleShape::OpenSource(const Engine::CString& sourceName, IEmberImageProvider* provider) {
    if (provider == nullptr) return;
    frameSource = provider->OpenSource(sourceName.IsEmpty() ? nullptr : sourceName.GetString(), NameOrNull());
    if (frameSource == nullptr) return;
    const int count = frameSource->GetFrameCount(NameOrNull());
    if (count > 0) frames.resize(static_cast<size_t>(count));
    for (CEmberParticleShapeFrame& frame : frames) frame.shape = this;
}

void CEmberParticleShape::CloseSource(IEmberImageProvider* provider) {
    if (frameSource != nullptr && provider != nullptr) provider->CloseSource(frameSource);
    frameSource = nullptr;
}

void CEmberParticleShape::CreateTextures() {
    for (size_t i = 0; i < frames.size(); ++i) CreateFrameTexture(static_cast<int>(i));
}

void CEmberParticleShape::CreateFrameTexture(int index) {
    CEmberParticleShapeFrame& frame = frames[static_cast<size_t>(index)];
    if (frame.texture != nullptr) return;
    if (frameSource != nullptr) {
        CreateProviderTexture(frame, index);
    } else {
        CreateEmbeddedTexture(frame);
    }
}

void CEmberParticleShape::CreateProviderTexture(CEmberParticleShapeFrame& frame, int index) {
    int width = 0;
    int height = 0;
    frame.texture.reset(frameSource->CreateFrameTexture(NameOrNull(), index, &width, &height, &frame.left, &frame.top,
                                                        &frame.right, &frame.bottom));
    // Without a positive size the base size stays as it was, which also avoids dividing by zero.
    // Otherwise the longer side becomes 64: 256 by 128 gives 64 by 32.
    if (width <= 0 || height <= 0) return;
    if (width > height) {
        frame.baseWidth = 64.0f;
        frame.baseHeight = 64.0f * static_cast<float>(height) / static_cast<float>(width);
    } else {
        frame.baseWidth = 64.0f * static_cast<float>(width) / static_cast<float>(height);
        frame.baseHeight = 64.0f;
    }
}

void CEmberParticleShape::CreateEmbeddedTexture(CEmberParticleShapeFrame& frame) {
    static const char* const kFailure = "Can't create shape texture";
    CEmberParticleLibrary* library = file->GetLibrary();
    EmberGraphics::CBitmap* bitmap = nullptr;
    int result = library->LoadBitmap(&bitmap, frame.bytes);
    if (result < 0) throw EmberGraphics::CEmberGraphicsException(kFailure, result);
    EmberGraphics::ITexture* texture = nullptr;
    result = library->GetDevice()->CreateTexture(&texture, bitmap, 0);
    // The bitmap is released before the result is checked, so a refused texture does not leak it.
    ReleaseBitmap(bitmap, frame.bytes.data());
    if (result < 0) throw EmberGraphics::CEmberGraphicsException(kFailure, result);
    frame.texture.reset(texture);
}

int CEmberParticleShape::GetFrameIndex(float age, int startFrame) const {
    const int count = static_cast<int>(frames.size());
    // Returning here for a single frame also keeps the ping-pong cycle below from being 0.
    if (count <= 1) return 0;
    const int start = std::clamp(startFrame, 0, count - 1);
    const float steps = framesPerSecond * age;
    if (framesPerSecond == 0.0f || !std::isfinite(steps)) return start;
    // Beyond 2^53 frames the position is meaningless anyway; keeping it there keeps the
    // integer arithmetic defined.
    constexpr double kLimit = 9007199254740992.0;
    const auto whole = static_cast<int64_t>(std::clamp(std::trunc(static_cast<double>(steps)), -kLimit, kLimit));
    // Ping-pong passes share their end frames, hence a cycle one shorter. Four frames run 0 1 2 3
    // 2 1 0: position 4 is pass 1, index 1, mirrored to 4 - 1 - 1 = 2.
    const int64_t cycle = pingPong ? count - 1 : count;
    const int64_t position = start + whole;
    int64_t pass = position / cycle;
    int64_t index = position % cycle;
    // Integer division truncates toward zero, so a negative position is moved into the pass
    // before: with a cycle of 3, -1 becomes pass -1, index 2.
    if (index < 0) {
        index += cycle;
        --pass;
    }
    // A ping-pong loop is one pass forward and one back. The start frame counts towards the loops,
    // and a finished animation shows frame 0, reversed or not.
    const int64_t passes = pingPong ? pass / 2 : pass;
    if (loopCount != 0 && passes >= loopCount) return 0;
    if (pingPong && pass % 2 != 0) index = count - 1 - index;
    return static_cast<int>(reverse ? count - 1 - index : index);
}

}  // namespace EmberParticles
