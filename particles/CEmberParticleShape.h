#pragma once

#include <cstdint>
#include <vector>

#include "particles/CEmberParticleShapeFrame.h"
#include "particles/CEmberReader.h"
#include "particles/CString.h"
#include "particles/IEmberImageProvider.h"

namespace EmberParticles {

class CEmberFile;

// The sprite animation a particle layer draws.
class CEmberParticleShape {
public:
    static constexpr int32_t kProviderFrames = 1;  // shape flag: frames from the image provider

    // Reads the shape record of the reader's version. A shape whose frames come from the
    // image provider opens its frame source there and takes the source's frame count;
    // without a provider it gets no frames.
    void Read(CEmberReader& reader, IEmberImageProvider* provider);
    // Frees the frames (file bytes, textures and the frame array).
    void FreeFrames() { frames.clear(); }
    // Returns the frame source to the provider that opened it.
    void CloseSource(IEmberImageProvider* provider);

    CEmberFile* file = nullptr;
    int32_t id = -1;
    Engine::CString name;
    float framesPerSecond = 5.0f;
    bool pingPong = false;
    bool reverse = false;
    bool randomStart = false;
    int32_t loopCount = 0;  // 0: endless
    std::vector<CEmberParticleShapeFrame> frames;
    IEmberFrameSource* frameSource = nullptr;

private:
    void ReadFrames(CEmberReader& reader, int32_t count);
    void OpenSource(const Engine::CString& sourceName, IEmberImageProvider* provider);
    const char* NameOrNull() const { return name.IsEmpty() ? nullptr : name.GetString(); }
};

}  // namespace EmberParticles
