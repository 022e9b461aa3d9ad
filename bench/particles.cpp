// A dense particle effect of about 10,000 live particles (turbulence, three-key curves
// over life) stepped and drawn per 1/60 s frame:
//   Simulation   the emitter's Move and Prepare
//   PlainLoop    a plain loop advancing the same particle records by velocity × dt, the
//                floor any simulation of them pays (goal: Simulation within 30 times it)
//   BuildQuads   the kit's drawing of all particles into its staging array and the
//                device's vertex buffer (a device that copies the vertices and draws
//                nothing), the kit's share of a frame's drawing
//   DeviceDraw   the same effect drawn through EmberDevice into the engine's software
//                device on a 1366 × 768 screen (16 × 16 additive quads, one texture)
//   PrebuiltQuads  the software device drawing the same quads already converted
//   DeviceWholePixels  the software device doing pixman's work below: the same picture at
//                the same places, upright on whole pixels, white, one texel a pixel on texel
//                centres, added (one, one); what the device itself costs, apart from the
//                turning, filtering and tinting the effect asks for
//   Pixman       pixman adding the same 16 × 16 picture at the same 10,000 places (no
//                colour modulation); goal: DeviceDraw within 1.5 times it
// The machine may be shared: compare the lowest of several repetitions.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include <pixman.h>

#include "authoring/EmberWriter.h"
#include "engine/core/MessageManager.h"
#include "engine/core/Window.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/CameraManager.h"
#include "engine/graphics/IndexBuffer.h"
#include "engine/graphics/RenderSystem_D3D8.h"
#include "engine/graphics/ShaderManager.h"
#include "engine/graphics/SoftwareGraphicsDevice.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/graphics/Vertex.h"
#include "particles/CEmberFile.h"
#include "particles/CEmberParticleEmitter.h"
#include "particles/CEmberParticleLayer.h"
#include "particles/CEmberParticleLibrary.h"
#include "particles/CEmberRandom.h"
#include "particles/EmberDevice.h"
#include "particles/EmberVertexBuffer.h"
#include "particles/IDevice.h"

namespace {

using namespace EmberParticles;
using namespace EmberParticles::EmberGraphics;

constexpr float kFrame = 1.0f / 60.0f;

class CopyingBuffer : public IVertexBuffer2 {
public:
    explicit CopyingBuffer(int bytes) : bytes_(size_t(bytes)) {}
    int OnDeviceLost() override { return 0; }
    int OnDeviceReset() override { return 0; }
    int SetData(const void* source, int offset, int count, bool) override {
        std::memcpy(bytes_.data() + offset, source, size_t(count));
        return 0;
    }

private:
    std::vector<unsigned char> bytes_;
};

class NullTexture : public ITexture {
public:
    int OnDeviceLost() override { return 0; }
    int OnDeviceReset() override { return 0; }
    void GetMemoryUsage(int*, int*) override {}
};

class NullDevice : public IDevice {
public:
    void SetState(int, int) override {}
    void SetBlendFunc(int, int) override {}
    int CreateVertexBuffer2(IVertexBuffer2** out, int vertexCount, int vertexSize, int, int) override {
        *out = new CopyingBuffer(vertexCount * vertexSize);
        return 0;
    }
    int CreateTexture(ITexture** out, CBitmap*, int) override {
        *out = new NullTexture;
        return 0;
    }
    int CreateBitmap(CBitmap** out, const void* data, int, int, int) override {
        *out = new CBitmap;
        (*out)->pixels = const_cast<void*>(data);
        return 0;
    }
    void SetTransform(const float*) override {}
    void SetTexture(int, ITexture*) override {}
    int RenderQuads2(IVertexBuffer2*, int, int, int) override { return 0; }
    bool UsesRGBAVertexColor() override { return false; }
};

class MemoryStream : public IEmberFileIO {
public:
    explicit MemoryStream(std::string bytes) : bytes_(std::move(bytes)) {}
    int Read(void* buffer, int count) override {
        const int n = std::min(count, int(bytes_.size()) - position_);
        std::memcpy(buffer, bytes_.data() + position_, size_t(n));
        position_ += n;
        return n;
    }
    int Write(const void*, int) override { return 0; }
    int Seek(int offset, int origin) override {
        position_ = (origin == 1 ? position_ : origin == 2 ? int(bytes_.size()) : 0) + offset;
        return 0;
    }
    int Tell() override { return position_; }

private:
    std::string bytes_;
    int position_ = 0;
};

Authoring::EmberCurve ThreeKeys(float a, float b, float c) { return {{{0.0f, a}, {0.5f, b}, {1.0f, c}}, true}; }

constexpr int kScreenWidth = 1366, kScreenHeight = 768;
constexpr int kDot = 16;

// A soft round dot, white, alpha falling to the rim, as straight-alpha RGBA bytes rows
// from the top.
std::vector<uint32_t> DotPixels() {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < kDot; ++y) {
        for (int x = 0; x < kDot; ++x) {
            const float dx = x - 7.5f, dy = y - 7.5f;
            const float fall = 1.0f - (dx * dx + dy * dy) / 64.0f;
            pixels.push_back(uint32_t(fall > 0.0f ? fall * 255.0f : 0.0f) << 24 | 0xFFFFFFu);
        }
    }
    return pixels;
}

std::string DotTga() {
    std::string bytes(18, '\0');
    bytes[2] = 2;
    bytes[12] = kDot;
    bytes[14] = kDot;
    bytes[16] = 32;
    bytes[17] = 0x28;
    for (const uint32_t pixel : DotPixels()) {
        for (const int shift : {0, 8, 16, 24}) bytes += char((pixel >> shift) & 0xFF);
    }
    return bytes;
}

Authoring::EmberDocument DenseEffect() {
    Authoring::EmberDocument document;
    document.shapes.push_back({1, "dot", false, "", {{DotTga(), kDot / 2.0f, kDot / 2.0f}}});
    Authoring::EmberEmitter emitter;
    emitter.name = "dense";
    emitter.shapeType = 3;  // disc
    emitter.curves[15] = {{{0.0f, 400.0f}}, false};
    emitter.curves[16] = {{{0.0f, 300.0f}}, false};
    emitter.curves[13] = {{{0.0f, 6.283f}}, false};
    Authoring::EmberLayer layer;
    layer.shape = 1;
    layer.directionMode = 1;
    layer.curves[0] = {{{0.0f, 100.0f}}, false};   // two seconds
    layer.curves[1] = {{{0.0f, 5000.0f}}, false};  // particles per second
    layer.curves[2] = {{{0.0f, 1.0f}}, false};
    layer.curves[6] = {{{0.0f, 60.0f}}, false};
    layer.curves[7] = {{{0.0f, 1.0f}}, false};
    layer.curves[10] = {{{0.0f, 200.0f}}, false};
    layer.curves[30] = ThreeKeys(1.0f, 1.0f, 1.0f);
    layer.curves[32] = ThreeKeys(1.0f, 0.5f, 0.1f);
    layer.curves[39] = ThreeKeys(0.0f, 1.0f, 0.0f);
    layer.gradient.keys = {{0.0f, 1, 0.8f, 0.4f, 1}, {0.5f, 1, 0.5f, 0.2f, 1}, {1.0f, 0.5f, 0.1f, 0.0f, 0}};
    emitter.layers.push_back(layer);
    document.emitters.push_back(emitter);
    return document;
}

// The effect on a device, warmed up to its steady state of about 10,000 live particles.
template <typename Device>
struct Dense {
    template <typename... Arguments>
    explicit Dense(Arguments... arguments)
        : device(arguments...), library(static_cast<CEmberParticleLibrary*>(NewParticleLibrary(kEmberSdkVersion, 0))) {
        CEmberRandom::Instance().ResetForTesting(7);
        library->Init(&device, nullptr);
        MemoryStream stream(Authoring::EmberWriter::Write(DenseEffect()));
        file.reset(static_cast<CEmberFile*>(library->LoadEmberFile(&stream)));
        file->CreateTextures();
        emitter.reset(static_cast<CEmberParticleEmitter*>(file->CreateEmitter("dense")));
        while (time < 2.5f) Step();
    }
    ~Dense() {
        emitter.reset();
        file->DestroyTextures();
        file.reset();
        library->Done();
        DeleteParticleLibrary(library);
    }
    void Step() {
        emitter->Move(time, kFrame);
        emitter->Prepare(time, kFrame, 683.0f, -384.0f, 0.0f, true);
        time += kFrame;
    }

    Device device;
    CEmberParticleLibrary* library;
    std::unique_ptr<CEmberFile> file;
    std::unique_ptr<CEmberParticleEmitter> emitter;
    float time = 0.0f;
};

void Simulation(benchmark::State& state) {
    Dense<NullDevice> dense;
    for (auto _ : state) dense.Step();
    state.counters["particles"] = dense.emitter->GetNumParticles();
}
BENCHMARK(Simulation)->Unit(benchmark::kMicrosecond);

void PlainLoop(benchmark::State& state) {
    Dense<NullDevice> dense;
    CEmberParticleLayer& layer = *dense.emitter->GetLayer(0);
    for (auto _ : state) {
        for (CEmberParticle* p = layer.first; p != nullptr; p = p->next) {
            for (int axis = 0; axis < 3; ++axis) p->position[axis] += p->speed * p->direction[axis] * kFrame;
        }
        benchmark::ClobberMemory();
    }
    state.counters["particles"] = layer.particleCount;
}
BENCHMARK(PlainLoop)->Unit(benchmark::kMicrosecond);

void BuildQuads(benchmark::State& state) {
    Dense<NullDevice> dense;
    int drawn = 0;
    for (auto _ : state) drawn = dense.emitter->Render();
    state.counters["quads"] = drawn;
}
BENCHMARK(BuildQuads)->Unit(benchmark::kMicrosecond);

// The engine's window, render system on the software device, cameras and shaders, and a
// GUI-style orthographic camera of one unit per pixel.
class BenchWindow : public CorvaneEngine::Window {
public:
    BenchWindow() : Window(u"Bench", kScreenWidth, kScreenHeight, true, 0, 0, false) {}
    void SetCursor(uint32_t) override {}
    std::pair<uint32_t, uint32_t> GetDesktopSize() const override { return {1920, 1080}; }
};

CorvaneEngine::Camera& Screen() {
    using namespace CorvaneEngine;
    static Camera* camera = [] {
        MessageManager::Instance(new MessageManager(u"Bench", u"", false, false, u""));
        Window::Instance(new BenchWindow);
        RenderSystem::Instance(new RenderSystem_D3D8(false, false));
        CameraManager::Instance(new CameraManager);
        ShaderManager::Instance(new ShaderManager);
        Camera* made = CameraManager::Instance()->CreateCamera(Camera::kOrthographic);
        made->viewWidth = kScreenWidth;
        made->viewHeight = kScreenHeight;
        made->nearDistance = 500.0f;
        made->farDistance = -500.0f;
        made->UpdateProjection();
        return made;
    }();
    return *camera;
}

// Triangles the software device drew by its fast span loops and by its reference
// rasterizer, as counters of the benchmark.
void CountTriangles(benchmark::State& state) {
    auto* renderSystem = static_cast<CorvaneEngine::RenderSystem_D3D8*>(CorvaneEngine::RenderSystem::Instance());
    auto* device = dynamic_cast<CorvaneEngine::SoftwareGraphicsDevice*>(renderSystem->GetDevice());
    if (device == nullptr) return;
    const auto& statistics = device->Device().DrawStatistics();
    state.counters["fast_triangles"] = double(statistics.fastTriangles);
    state.counters["reference_triangles"] = double(statistics.referenceTriangles);
    state.counters["aligned_quads"] = double(statistics.alignedQuads);
}

// One frame's drawing as a model does it: camera, identity world, no depth, then `draw`.
template <typename Draw>
void DrawFrame(Draw draw) {
    using namespace CorvaneEngine;
    RenderSystem& renderSystem = *RenderSystem::Instance();
    renderSystem.BeginScene();
    Screen().Apply();
    renderSystem.SetWorldMatrix(Matrix4::Identity());
    renderSystem.SetLighting(false);
    renderSystem.SetZ(false);
    renderSystem.SetZWrite(false);
    draw();
    renderSystem.EndScene();
}

void DeviceDraw(benchmark::State& state) {
    Screen();
    Dense<SceneTools::EmberDevice> dense(nullptr);
    int drawn = 0;
    for (auto _ : state) DrawFrame([&] { drawn = dense.emitter->Render(); });
    state.counters["quads"] = drawn;
    CountTriangles(state);
}
BENCHMARK(DeviceDraw)->Unit(benchmark::kMicrosecond);

// Every quad of the effect converted once into one engine buffer, then only drawn.
void PrebuiltQuads(benchmark::State& state) {
    Screen();
    Dense<SceneTools::EmberDevice> dense(nullptr);
    const int quads = dense.emitter->GetNumParticles();
    SceneTools::EmberVertexBuffer all(quads * 4, CEmberParticleLibrary::kScreenVertexSize,
                                      CEmberParticleLibrary::kScreenVertexFormat);
    // Collect the kit's vertices batch by batch through a device that keeps them.
    struct Collector : SceneTools::EmberDevice {
        Collector(SceneTools::EmberVertexBuffer& into) : EmberDevice(nullptr), into_(into) {}
        int RenderQuads(IVertexBuffer* buffer, int firstQuad, int quadCount, int) override {
            const size_t bytes = size_t(quadCount) * 4 * CEmberParticleLibrary::kScreenVertexSize;
            const auto* from = static_cast<unsigned char*>(buffer->GetData()) +
                               size_t(firstQuad) * 4 * CEmberParticleLibrary::kScreenVertexSize;
            if (written_ + bytes <= size_t(into_.GetVertexCount()) * CEmberParticleLibrary::kScreenVertexSize) {
                std::memcpy(static_cast<unsigned char*>(into_.GetData()) + written_, from, bytes);
                written_ += bytes;
            }
            return 0;
        }
        SceneTools::EmberVertexBuffer& into_;
        size_t written_ = 0;
    };
    Collector collector(all);
    CEmberParticleLibrary& library = *dense.library;
    library.Done();
    library.Init(&collector, nullptr);
    dense.emitter->Render();
    all.ConvertVertices(0, quads, 1.0f);
    library.Done();
    library.Init(&dense.device, nullptr);
    dense.emitter->Render();  // leaves the dot's shader as the current texture
    for (auto _ : state) {
        DrawFrame([&] {
            CorvaneEngine::RenderSystem::Instance()->DrawIndexedPrimitive(false, all.GetEngineIndices(),
                                                                          all.GetEngineVertices(), uint32_t(quads) * 2);
        });
    }
    state.counters["quads"] = quads;
}
BENCHMARK(PrebuiltQuads)->Unit(benchmark::kMicrosecond);

// The places pixman adds the picture at: each particle's pixel, less half the picture.
std::vector<std::pair<int, int>> PixmanPlaces(const Dense<NullDevice>& dense) {
    std::vector<std::pair<int, int>> places;
    for (const CEmberParticle* p = dense.emitter->GetLayer(0)->first; p != nullptr; p = p->next) {
        places.emplace_back(int(p->position[0]) - kDot / 2, kScreenHeight + int(p->position[1]) - kDot / 2);
    }
    return places;
}

// The software device doing pixman's work: the same 16 x 16 picture at the same whole-pixel
// places, upright, white, one texel a pixel on texel centres, added (one, one). What the
// device costs of DeviceDraw's time, apart from what the effect asks for (turning, filtering,
// tinting).
void DeviceWholePixels(benchmark::State& state) {
    Screen();
    std::vector<std::pair<int, int>> places;
    {
        Dense<NullDevice> same;
        places = PixmanPlaces(same);
    }
    Dense<SceneTools::EmberDevice> dense(nullptr);
    const int quads = int(places.size());
    SceneTools::EmberVertexBuffer all(quads * 4, CEmberParticleLibrary::kScreenVertexSize,
                                      CEmberParticleLibrary::kScreenVertexFormat);
    auto* vertices = reinterpret_cast<CorvaneEngine::ColoredVertex*>(all.GetEngineVertices()->Lock(0, uint32_t(quads) * 4));
    for (const auto& [x, y] : places) {
        // Engine x runs with the pixel columns, engine y up from the bottom; corners on whole
        // units put the texel centres on the pixel centres. Corners in the engine's order:
        // top-left, bottom-left, top-right, bottom-right.
        const float left = float(x), right = left + kDot;
        const float top = float(kScreenHeight - y), bottom = top - kDot;
        *vertices++ = {left, top, 0, 0, 0, 1, 0xFFFFFFFFu, 0, 0};
        *vertices++ = {left, bottom, 0, 0, 0, 1, 0xFFFFFFFFu, 0, 1};
        *vertices++ = {right, top, 0, 0, 0, 1, 0xFFFFFFFFu, 1, 0};
        *vertices++ = {right, bottom, 0, 0, 0, 1, 0xFFFFFFFFu, 1, 1};
    }
    all.GetEngineVertices()->Unlock();
    dense.emitter->Render();  // leaves the dot's shader as the current texture
    constexpr uint32_t kBlendOne = 1;  // the render system's code for a factor of one
    for (auto _ : state) {
        DrawFrame([&] {
            CorvaneEngine::RenderSystem& renderSystem = *CorvaneEngine::RenderSystem::Instance();
            renderSystem.SetAlphaBlend(true);
            renderSystem.SetBlend(kBlendOne, kBlendOne);
            renderSystem.DrawIndexedPrimitive(false, all.GetEngineIndices(), all.GetEngineVertices(), uint32_t(quads) * 2);
        });
    }
    state.counters["quads"] = quads;
    CountTriangles(state);
}
BENCHMARK(DeviceWholePixels)->Unit(benchmark::kMicrosecond);

void Pixman(benchmark::State& state) {
    Dense<NullDevice> dense;
    std::vector<uint32_t> dot = DotPixels();
    for (uint32_t& pixel : dot) {  // premultiplied, as pixman takes it
        const uint32_t a = pixel >> 24;
        uint32_t premultiplied = a << 24;
        for (int shift = 0; shift < 24; shift += 8) premultiplied |= ((((pixel >> shift) & 255) * a + 127) / 255) << shift;
        pixel = premultiplied;
    }
    std::vector<uint32_t> target(size_t(kScreenWidth) * kScreenHeight, 0);
    pixman_image_t* source = pixman_image_create_bits(PIXMAN_a8r8g8b8, kDot, kDot, dot.data(), kDot * 4);
    pixman_image_t* destination =
        pixman_image_create_bits(PIXMAN_x8r8g8b8, kScreenWidth, kScreenHeight, target.data(), kScreenWidth * 4);
    const std::vector<std::pair<int, int>> places = PixmanPlaces(dense);
    for (auto _ : state) {
        for (const auto& [x, y] : places) {
            pixman_image_composite32(PIXMAN_OP_ADD, source, nullptr, destination, 0, 0, 0, 0, x, y, kDot, kDot);
        }
        benchmark::ClobberMemory();
    }
    pixman_image_unref(destination);
    pixman_image_unref(source);
    state.counters["quads"] = double(places.size());
}
BENCHMARK(Pixman)->Unit(benchmark::kMicrosecond);

}  // namespace
