#include "particles/CEmberParticleShape.h"

namespace EmberParticles {

void CEmberParticleShape::Read(CEmberReader& reader, IEmberImageProvider* provider) {
    const bool oldLayout = reader.Version() < CEmberReader::kVersionShapeFlags;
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

}  // namespace EmberParticles
