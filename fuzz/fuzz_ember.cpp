// Arbitrary bytes as a particle effect file, read from a host stream by libraries on a
// recording device, with and without an image provider; whatever loads gets textures for
// its frames and a live emitter for every named record, stepped for a few slices and
// drawn alone and together with a twin. Reading must fail cleanly (CEmberException) and
// never allocate for a count or size the data cannot hold; curves of NaN, infinity or
// huge values must neither hang the simulation nor flood memory.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "particles/CEmberException.h"
#include "particles/CEmberGraphicsException.h"
#include "particles/CEmberParticleLibrary.h"
#include "particles/IDevice.h"

namespace {

using namespace EmberParticles;
using namespace EmberParticles::EmberGraphics;

class BytesStream : public IEmberFileIO {
public:
    BytesStream(const uint8_t* data, size_t size) : data_(data), size_(static_cast<int>(size)) {}
    int Read(void* buffer, int count) override {
        const int n = std::max(0, std::min(count, size_ - position_));
        if (n > 0) std::memcpy(buffer, data_ + position_, static_cast<size_t>(n));
        position_ += n;
        return n;
    }
    int Write(const void*, int) override { return 0; }
    int Seek(int offset, int origin) override {
        const long long base = origin == 1 ? position_ : origin == 2 ? size_ : 0;
        if (base + offset < 0 || base + offset > size_) return -1;
        position_ = static_cast<int>(base + offset);
        return 0;
    }
    int Tell() override { return position_; }

private:
    const uint8_t* data_;
    int size_;
    int position_ = 0;
};

class Buffer : public IVertexBuffer2 {
public:
    explicit Buffer(int bytes) : bytes_(bytes) {}
    int OnDeviceLost() override { return 0; }
    int OnDeviceReset() override { return 0; }
    int SetData(const void*, int offset, int count, bool) override {
        if (offset < 0 || count <= 0 || offset + count > bytes_) std::abort();
        return 0;
    }

private:
    int bytes_;
};

class Device : public IDevice {
public:
    void SetState(int, int) override {}
    void SetBlendFunc(int, int) override {}
    int CreateVertexBuffer2(IVertexBuffer2** out, int vertexCount, int vertexSize, int, int) override {
        *out = new Buffer(vertexCount * vertexSize);
        return 0;
    }
    int CreateTexture(ITexture**, CBitmap*, int) override { return -1; }
    // Bitmaps are made (so decoded pictures reach the device); textures are refused.
    int CreateBitmap(CBitmap** out, const void* data, int, int, int isFile) override {
        auto* bitmap = new CBitmap;
        bitmap->pixels = isFile != 0 ? nullptr : const_cast<void*>(data);
        *out = bitmap;
        return 0;
    }
    void SetTransform(const float*) override {}
    void SetTexture(int, ITexture*) override {}
    int RenderQuads2(IVertexBuffer2*, int firstQuad, int quadCount, int) override {
        if (firstQuad < 0 || quadCount <= 0 || firstQuad + quadCount > 512) std::abort();
        return 0;
    }
    bool UsesRGBAVertexColor() override { return false; }
};

class Pair : public IEmberEmitterList {
public:
    Pair(IEmberParticleEmitter* a, IEmberParticleEmitter* b) : emitters_{a, b} {}
    int GetCount() override { return 2; }
    IEmberParticleEmitter* Get(int index) override { return emitters_[index]; }

private:
    IEmberParticleEmitter* emitters_[2];
};

constexpr int kSlices = 12;
constexpr int kParticleLimit = 50000;  // no more stepping once an effect has this many

// Steps the emitter in 0.02 s slices and draws it after each.
void Play(IEmberFile& file, const char* name) {
    std::unique_ptr<IEmberParticleEmitter> emitter(file.CreateEmitter(name));
    std::unique_ptr<IEmberParticleEmitter> twin(file.CreateEmitter(name));
    Pair pair(emitter.get(), twin.get());
    float time = 0.0f;
    for (int slice = 0; slice < kSlices && emitter->GetNumParticles() < kParticleLimit; ++slice) {
        for (IEmberParticleEmitter* live : {emitter.get(), twin.get()}) {
            live->Move(time, 0.02f);
            live->Prepare(time, 0.02f, 3.0f * slice, 1.0f, 0.0f, slice < kSlices / 2);
        }
        time += 0.02f;
        emitter->Render();
        emitter->RenderParticles(7, true);
        file.RenderEmitters(&pair);
    }
    emitter->Restart();
    if (emitter->GetNumParticles() != 0) std::abort();
}

class Source : public IEmberFrameSource {
public:
    int GetFrameCount(const char*) override { return 2; }
    ITexture* CreateFrameTexture(const char*, int, int*, int*, float*, float*, float*, float*) override {
        return nullptr;
    }
};

class Provider : public IEmberImageProvider {
public:
    IEmberFrameSource* OpenSource(const char*, const char*) override { return &source_; }
    void CloseSource(IEmberFrameSource*) override {}

private:
    Source source_;
};

void LoadWith(uint32_t flags, IEmberImageProvider* provider, const uint8_t* data, size_t size) {
    Device device;
    IEmberParticleLibrary* library = NewParticleLibrary(kEmberSdkVersion, flags);
    library->Init(&device, provider);
    try {
        BytesStream stream(data, size);
        std::unique_ptr<IEmberFile> file(library->LoadEmberFile(&stream));
        try {
            file->CreateTextures();
        } catch (const EmberGraphics::CEmberGraphicsException&) {}
        for (int i = 0; i < file->GetNumEmitters(); ++i) {
            const char* name = file->GetEmitter(i)->GetName();
            if (name != nullptr) Play(*file, name);
        }
        int a = 0, b = 0;
        file->GetTextureMemory(&a, &b);
        file->DestroyTextures();
    } catch (const CEmberException&) {}
    library->Done();
    DeleteParticleLibrary(library);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Provider provider;
    LoadWith(0, nullptr, data, size);
    LoadWith(CEmberParticleLibrary::kKeepUnusedShapes | CEmberParticleLibrary::kUntransformedVertices, &provider, data,
             size);
    return 0;
}
