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
//   DeviceWholePixels  the software device doing PixmanUpright's work: the same picture at
//                the same places, upright on whole pixels, white, one texel a pixel on texel
//                centres, added (one, one); what the device itself costs, apart from the
//                turning, filtering and tinting the effect asks for
//   PixmanSameQuads  pixman drawing the quads DeviceDraw draws: each turned and scaled through
//                its corners, filtered bilinearly, tinted and added (goal: DeviceDraw within
//                1.5 times it)
//   PixmanUpright  pixman adding the 16 × 16 picture upright at each particle's whole pixel,
//                untinted: less work than the effect asks for, DeviceWholePixels' yardstick
// DeviceDraw and PixmanSameQuads count the lit pixels of their last frame: both must have drawn
// the same quads for their ratio to mean anything. The ratios are printed after the runs.
// The machine may be shared: compare the lowest of several repetitions.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <pixman.h>

#include "bench/LitPixels.h"
#include "bench/LowestTimeReporter.h"

#include "authoring/EmberWriter.h"
#include "engine/core/MessageManager.h"
#include "engine/core/Window.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/CameraManager.h"
#include "engine/graphics/IndexBuffer.h"
#include "engine/graphics/RenderSystem_D3D8.h"
#include "engine/graphics/ShaderManager.h"
#include "engine/graphics/SoftwareGraphicsDevice.h"
#include "engine/graphics/Vertex.h"
#include "engine/graphics/VertexBuffer.h"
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
constexpr double kSimulationGoal = 30.0, kDrawingGoal = 1.5;

double Lowest(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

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
BENCHMARK(Simulation)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Lowest);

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
BENCHMARK(PlainLoop)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Lowest);

void BuildQuads(benchmark::State& state) {
    Dense<NullDevice> dense;
    int drawn = 0;
    for (auto _ : state) drawn = dense.emitter->Render();
    state.counters["quads"] = drawn;
}
BENCHMARK(BuildQuads)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Lowest);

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
    state.counters["upright_quads"] = double(statistics.uprightQuads);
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
    state.counters["lit_pixels"] = double(BenchSupport::LitPixelsOnScreen());
    CountTriangles(state);
}
BENCHMARK(DeviceDraw)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Lowest);

// Every quad of the effect converted once into `all`, an engine buffer of the effect's size,
// collected batch by batch through a device that keeps them; leaves the dot's shader as the
// current texture.
void CollectQuads(Dense<SceneTools::EmberDevice>& dense, SceneTools::EmberVertexBuffer& all) {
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
    all.ConvertVertices(0, all.GetVertexCount() / 4, 1.0f);
    library.Done();
    library.Init(&dense.device, nullptr);
    dense.emitter->Render();
}

// The effect on the software device with all its quads converted into one engine buffer.
struct CollectedEffect {
    CollectedEffect()
        : count(dense.emitter->GetNumParticles()),
          all(count * 4, CEmberParticleLibrary::kScreenVertexSize, CEmberParticleLibrary::kScreenVertexFormat) {
        CollectQuads(dense, all);
    }
    Dense<SceneTools::EmberDevice> dense{nullptr};
    int count;
    SceneTools::EmberVertexBuffer all;
};

// The effect's quads already converted, then only drawn.
void PrebuiltQuads(benchmark::State& state) {
    Screen();
    CollectedEffect effect;
    const int quads = effect.count;
    SceneTools::EmberVertexBuffer& all = effect.all;
    for (auto _ : state) {
        DrawFrame([&] {
            CorvaneEngine::RenderSystem::Instance()->DrawIndexedPrimitive(false, all.GetEngineIndices(),
                                                                          all.GetEngineVertices(), uint32_t(quads) * 2);
        });
    }
    state.counters["quads"] = quads;
}
BENCHMARK(PrebuiltQuads)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Lowest);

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
    auto* vertices =
        reinterpret_cast<CorvaneEngine::ColoredVertex*>(all.GetEngineVertices()->Lock(0, uint32_t(quads) * 4));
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
    dense.emitter->Render();           // leaves the dot's shader as the current texture
    constexpr uint32_t kBlendOne = 1;  // the render system's code for a factor of one
    for (auto _ : state) {
        DrawFrame([&] {
            CorvaneEngine::RenderSystem& renderSystem = *CorvaneEngine::RenderSystem::Instance();
            renderSystem.SetAlphaBlend(true);
            renderSystem.SetBlend(kBlendOne, kBlendOne);
            renderSystem.DrawIndexedPrimitive(false, all.GetEngineIndices(), all.GetEngineVertices(),
                                              uint32_t(quads) * 2);
        });
    }
    state.counters["quads"] = quads;
    CountTriangles(state);
}
BENCHMARK(DeviceWholePixels)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Lowest);

// A straight-alpha 0xAARRGGBB colour premultiplied, as pixman takes its pictures.
uint32_t Premultiplied(uint32_t pixel) {
    const uint32_t a = pixel >> 24;
    uint32_t premultiplied = a << 24;
    for (int shift = 0; shift < 24; shift += 8) premultiplied |= ((((pixel >> shift) & 255) * a + 127) / 255) << shift;
    return premultiplied;
}

std::vector<uint32_t> PremultipliedDot() {
    std::vector<uint32_t> dot = DotPixels();
    for (uint32_t& pixel : dot) pixel = Premultiplied(pixel);
    return dot;
}

void PixmanUpright(benchmark::State& state) {
    Dense<NullDevice> dense;
    std::vector<uint32_t> dot = PremultipliedDot();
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
BENCHMARK(PixmanUpright)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Lowest);

// One of the effect's quads as pixman draws it: the pixels its corners cover, and the map
// from a pixel's centre to a point of the 16 x 16 picture.
struct PixmanQuad {
    pixman_box32_t box;
    pixman_transform_t toPicture;
    uint32_t color;  // premultiplied
};

// The affine map through three corners from pixman's pixel space (y down from the top of the
// screen) to picture texels; false for corners on one line.
bool PictureMap(const CorvaneEngine::ColoredVertex* corner, pixman_transform_t& map) {
    double x[3], y[3];
    for (int i = 0; i < 3; ++i) {
        x[i] = corner[i].x;
        y[i] = kScreenHeight - double(corner[i].y);
    }
    const double det = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
    if (std::fabs(det) < 1e-9) return false;
    const auto row = [&](double a0, double a1, double a2, pixman_fixed_t out[3]) {
        // a(x, y) = a0 + gx (x - x0) + gy (y - y0), in texels
        const double gx = ((a1 - a0) * (y[2] - y[0]) - (a2 - a0) * (y[1] - y[0])) / det;
        const double gy = ((a2 - a0) * (x[1] - x[0]) - (a1 - a0) * (x[2] - x[0])) / det;
        out[0] = pixman_double_to_fixed(gx);
        out[1] = pixman_double_to_fixed(gy);
        out[2] = pixman_double_to_fixed(a0 - gx * x[0] - gy * y[0]);
    };
    row(corner[0].u * kDot, corner[1].u * kDot, corner[2].u * kDot, map.matrix[0]);
    row(corner[0].v * kDot, corner[1].v * kDot, corner[2].v * kDot, map.matrix[1]);
    map.matrix[2][0] = 0;
    map.matrix[2][1] = 0;
    map.matrix[2][2] = pixman_fixed_1;
    return true;
}

std::vector<PixmanQuad> PixmanQuads(const CorvaneEngine::ColoredVertex* vertices, int quads) {
    std::vector<PixmanQuad> made;
    for (int q = 0; q < quads; ++q) {
        const CorvaneEngine::ColoredVertex* corner = vertices + size_t(q) * 4;
        PixmanQuad quad;
        if (!PictureMap(corner, quad.toPicture)) continue;
        float left = corner[0].x, right = left, top = corner[0].y, bottom = top;
        for (int i = 1; i < 4; ++i) {
            left = std::min(left, corner[i].x);
            right = std::max(right, corner[i].x);
            top = std::max(top, corner[i].y);
            bottom = std::min(bottom, corner[i].y);
        }
        quad.box = {std::max(0, int(std::floor(left))), std::max(0, int(std::floor(kScreenHeight - top))),
                    std::min(kScreenWidth, int(std::ceil(right))),
                    std::min(kScreenHeight, int(std::ceil(kScreenHeight - bottom)))};
        if (quad.box.x1 >= quad.box.x2 || quad.box.y1 >= quad.box.y2) continue;
        quad.color = Premultiplied(corner[0].color);
        made.push_back(quad);
    }
    return made;
}

// pixman drawing the quads DeviceDraw draws: each turned and scaled through its corners,
// filtered bilinearly, tinted by its colour (a component-alpha mask: the colour times its
// alpha per channel) and added. Goal: DeviceDraw within 1.5 times it.
void PixmanSameQuads(benchmark::State& state) {
    Screen();
    const CollectedEffect effect;
    const std::vector<PixmanQuad> quads = PixmanQuads(
        reinterpret_cast<const CorvaneEngine::ColoredVertex*>(effect.all.GetEngineVertices()->GetData()), effect.count);
    std::vector<uint32_t> dot = PremultipliedDot();
    std::vector<uint32_t> target(size_t(kScreenWidth) * kScreenHeight, 0);
    uint32_t tint = 0;
    pixman_image_t* source = pixman_image_create_bits(PIXMAN_a8r8g8b8, kDot, kDot, dot.data(), kDot * 4);
    pixman_image_set_filter(source, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_t* mask = pixman_image_create_bits(PIXMAN_a8r8g8b8, 1, 1, &tint, 4);
    pixman_image_set_component_alpha(mask, 1);
    pixman_image_t* destination =
        pixman_image_create_bits(PIXMAN_x8r8g8b8, kScreenWidth, kScreenHeight, target.data(), kScreenWidth * 4);
    for (auto _ : state) {
        for (const PixmanQuad& quad : quads) {
            tint = quad.color;
            pixman_image_set_repeat(mask, PIXMAN_REPEAT_NORMAL);  // also tells pixman its pixel changed
            pixman_image_set_transform(source, &quad.toPicture);
            const int width = quad.box.x2 - quad.box.x1, height = quad.box.y2 - quad.box.y1;
            pixman_image_composite32(PIXMAN_OP_ADD, source, mask, destination, quad.box.x1, quad.box.y1, 0, 0,
                                     quad.box.x1, quad.box.y1, width, height);
        }
        benchmark::ClobberMemory();
    }
    for (pixman_image_t* image : {destination, mask, source}) pixman_image_unref(image);
    state.counters["quads"] = double(quads.size());
    state.counters["lit_pixels"] =
        double(std::count_if(target.begin(), target.end(), [](uint32_t pixel) { return (pixel & 0xFFFFFFu) != 0; }));
}
BENCHMARK(PixmanSameQuads)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Lowest);

// After the runs: the lowest times against the goals.
class RatioReporter : public LowestTimeReporter {
public:
    void PrintRatios() const {
        std::printf("\nLowest real time of the repetitions, us\n");
        Ratio("simulation against the plain loop", "Simulation", "PlainLoop", kSimulationGoal);
        Ratio("drawing against pixman, the same quads", "DeviceDraw", "PixmanSameQuads", kDrawingGoal);
        Ratio("upright whole-pixel copies against pixman's", "DeviceWholePixels", "PixmanUpright", 0);
    }

private:
    void Ratio(const char* what, const char* ours, const char* yardstick, double goal) const {
        const double time = Find(ours), against = Find(yardstick);
        if (time <= 0 || against <= 0) return;
        std::printf("%-46s %10.1f %10.1f  ratio %6.2f", what, time, against, time / against);
        if (goal > 0) std::printf("  goal at most %.1f: %s", goal, time <= goal * against ? "met" : "missed");
        std::printf("\n");
    }
};

}  // namespace

int main(int argc, char** argv) { return RunAndPrintRatios<RatioReporter>(argc, argv); }
