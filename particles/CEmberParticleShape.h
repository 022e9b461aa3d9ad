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
    // Makes the device texture of every frame that has none, in frame order. Throws
    // CEmberGraphicsException "Unable to load bitmap" (-1) for a picture that cannot be
    // decoded and "Can't create shape texture" with the device's code when the device
    // refuses the bitmap or the texture.
    void CreateTextures();
    // The frame a particle shows at `age` seconds, always within the frames (0 without
    // frames). A start frame past the end means the last frame; an age or rate that is
    // not finite, or a rate of 0, keeps the start frame.
    int GetFrameIndex(float age, int startFrame) const;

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
    void CreateFrameTexture(int index);
    void CreateProviderTexture(CEmberParticleShapeFrame& frame, int index);
    void CreateEmbeddedTexture(CEmberParticleShapeFrame& frame);
    void OpenSource(const Engine::CString& sourceName, IEmberImageProvider* provider);
    const char* NameOrNull() const { return name.IsEmpty() ? nullptr : name.GetString(); }
};

}  // namespace EmberParticles
