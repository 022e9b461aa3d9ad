#pragma once

// Effects built in code and run on a device that records every draw: the simulation and
// drawing tests share them.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "authoring/EmberWriter.h"
#include "particles/CEmberFile.h"
#include "particles/CEmberParticleEmitter.h"
#include "particles/CEmberParticleLayer.h"
#include "particles/CEmberRandom.h"
#include "tests/particles/EmberTestSupport.h"

namespace EmberTest {

using Authoring::EmberCurve;
using Authoring::EmberDocument;
using Authoring::EmberEmitter;
using Authoring::EmberLayer;

// A curve of one constant value.
inline EmberCurve Constant(float value) { return EmberCurve{{{0.0f, value}}, false}; }

// One emitter "e" with one point-emitting layer: particles that live `life` curve units,
// fully opaque, size 1, no speed. Callers change what their case needs.
inline EmberDocument OneLayer(float life = 1000.0f) {
    EmberDocument document;
    EmberEmitter emitter;
    emitter.name = "e";
    EmberLayer layer;
    layer.curves[0] = Constant(life);
    layer.curves[2] = Constant(1.0f);
    layer.curves[7] = Constant(1.0f);
    emitter.layers.push_back(layer);
    document.emitters.push_back(emitter);
    return document;
}

// A single-burst layer of `count` particles.
inline EmberDocument Burst(int count, float life = 1000.0f) {
    EmberDocument document = OneLayer(life);
    EmberLayer& layer = document.emitters[0].layers[0];
    layer.flags |= 1;
    layer.burstCount = count;
    return document;
}

struct DrawCall {
    std::string what;  // "data", "draw", "blend", "texture", "state"
    int a = 0, b = 0, c = 0;
};

// A vertex buffer that keeps what the kit writes; `result` is what SetData answers.
class DrawBuffer : public IVertexBuffer2 {
public:
    DrawBuffer(std::vector<DrawCall>& calls, int vertexBytes) : calls_(calls), bytes(size_t(vertexBytes), 0) {}
    int OnDeviceLost() override { return 0; }
    int OnDeviceReset() override { return 0; }
    int SetData(const void* source, int offset, int count, bool discard) override {
        calls_.push_back({"data", offset, count, discard ? 1 : 0});
        if (result < 0) return result;
        std::memcpy(bytes.data() + offset, source, size_t(count));
        return 0;
    }
    std::vector<DrawCall>& calls_;
    std::vector<unsigned char> bytes;
    int result = 0;
};

// Records state, blend, texture, data and draw calls in order.
class DrawingDevice : public RecordingDevice {
public:
    int CreateVertexBuffer2(IVertexBuffer2** out, int vertexCount, int vertexSize, int formatCode, int flags) override {
        requests.push_back({vertexCount, vertexSize, formatCode, flags});
        buffer = new DrawBuffer(calls, vertexCount * vertexSize);
        *out = buffer;
        return 0;
    }
    void SetState(int state, int value) override { calls.push_back({"state", state, value}); }
    void SetBlendFunc(int source, int destination) override { calls.push_back({"blend", source, destination}); }
    void SetTexture(int stage, ITexture* texture) override {
        calls.push_back({"texture", stage, texture == nullptr ? 0 : 1});
    }
    int RenderQuads2(IVertexBuffer2*, int firstQuad, int quadCount, int) override {
        calls.push_back({"draw", firstQuad, quadCount});
        return drawResult;
    }
    bool UsesRGBAVertexColor() override { return rgba; }

    std::vector<DrawCall> Calls(const std::string& what) const {
        std::vector<DrawCall> found;
        for (const DrawCall& call : calls) {
            if (call.what == what) found.push_back(call);
        }
        return found;
    }

    std::vector<DrawCall> calls;
    DrawBuffer* buffer = nullptr;
    int drawResult = 0;
    bool rgba = false;
};

// A 28-byte screen vertex as the kit writes it.
struct ScreenVertex {
    float x, y, z, rhw;
    uint32_t color;
    float u, v;
};
static_assert(sizeof(ScreenVertex) == 28);

// A library on a drawing device, a file and its live emitter "e".
struct Effect {
    explicit Effect(const EmberDocument& document, uint32_t flags = 0)
        : library(NewParticleLibrary(kEmberSdkVersion, flags)) {
        CEmberRandom::Instance().ResetForTesting(1234);
        library->Init(&device, nullptr);
        MemoryStream stream(Authoring::EmberWriter::Write(document));
        file.reset(static_cast<CEmberFile*>(library->LoadEmberFile(&stream)));
        file->CreateTextures();
        emitter.reset(static_cast<CEmberParticleEmitter*>(file->CreateEmitter(document.emitters[0].name.c_str())));
    }
    ~Effect() {
        emitter.reset();
        file.reset();
    }

    CEmberParticleLibrary& Library() { return *static_cast<CEmberParticleLibrary*>(library.get()); }
    CEmberParticleLayer& Layer(int index = 0) { return *emitter->GetLayer(index); }
    // Move then Prepare, as hosts step emitters; returns the time after the slice.
    float Step(float time, float dt, bool emit = true, float x = 0, float y = 0) {
        emitter->Move(time, dt);
        emitter->Prepare(time, dt, x, y, 0.0f, emit);
        return time + dt;
    }
    ScreenVertex Vertex(int index) const {
        ScreenVertex vertex;
        std::memcpy(&vertex, device.buffer->bytes.data() + size_t(index) * sizeof(vertex), sizeof(vertex));
        return vertex;
    }

    DrawingDevice device;
    LibraryPtr library;
    std::unique_ptr<CEmberFile> file;
    std::unique_ptr<CEmberParticleEmitter> emitter;
};

// Particles of a layer, newest first.
inline std::vector<CEmberParticle*> Particles(const CEmberParticleLayer& layer) {
    std::vector<CEmberParticle*> particles;
    for (CEmberParticle* p = layer.first; p != nullptr; p = p->next) particles.push_back(p);
    return particles;
}

}  // namespace EmberTest
