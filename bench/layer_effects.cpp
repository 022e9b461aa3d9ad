// The layer effects' per-request and per-frame work, each against a yardstick on the same
// pixels:
//   (a) the stack blur of a 512 x 256 picture at radius 16 against pixman's separable
//       convolution with a tent of the same width (goal: at least 10x faster), and the blur
//       at radii 4 and 64 (goal: radius 64 at most 1.5x radius 4);
//   (b) a flashlight frame at 1366 x 768 (its 2048 x 1024 overlay copied into the texture
//       picture, the hole cut, the texture refilled through lock and unlock) against a plain
//       copy of the same bytes (goal: within 3x).
// After the runs the lowest real time of each is compared in one table (pin the process to
// one idle core, e.g. `taskset -c 6`, and use repetitions).

#include "bench/LowestTimeReporter.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/TexturePixels.h"
#include "platform/render/RenderAdapter.h"
#include "platform/render/RenderDevice.h"
#include "scene/Flashlight.h"
#include "scene/GaussianBlur.h"

#include <benchmark/benchmark.h>
#include <pixman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kBlurWidth = 512, kBlurHeight = 256;
constexpr uint32_t kOverlayWidth = 2048, kOverlayHeight = 1024;

double Lowest(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

// Noise in every byte, made once.
const std::vector<uint8_t>& Noise(size_t bytes) {
    static std::map<size_t, std::vector<uint8_t>> made;
    auto [at, added] = made.emplace(bytes, std::vector<uint8_t>());
    if (added) {
        std::mt19937 random(12345);
        at->second.resize(bytes);
        for (uint8_t& byte : at->second) byte = static_cast<uint8_t>(random());
    }
    return at->second;
}

// ---------------------------------------------------------------- (a) blur

void BM_StackBlur(benchmark::State& state) {
    const auto radius = static_cast<int32_t>(state.range(0));
    const std::vector<uint8_t>& noise = Noise(size_t{kBlurWidth} * kBlurHeight * 4);
    CorvaneEngine::Image picture;
    picture.Create(kBlurWidth, kBlurHeight, 32);
    std::vector<uint32_t> scratch;
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(picture.GetPixels(), noise.data(), noise.size());
        state.ResumeTiming();
        SceneTools::GaussianBlur::StackBlur(picture, radius, scratch);
        benchmark::DoNotOptimize(picture.GetPixels());
    }
}
BENCHMARK(BM_StackBlur)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Lowest);

// Pixman's separable convolution: a tent (its "linear" kernel) sample filter scaled to the
// blur's width of 33 pixels (tent width 2 x scale 16.5), no reconstruction, composited 1:1.
void BM_PixmanTentConvolution(benchmark::State& state) {
    const std::vector<uint8_t>& noise = Noise(size_t{kBlurWidth} * kBlurHeight * 4);
    std::vector<uint32_t> source(size_t{kBlurWidth} * kBlurHeight), target(source.size());
    std::memcpy(source.data(), noise.data(), noise.size());
    pixman_image_t* from =
        pixman_image_create_bits(PIXMAN_x8r8g8b8, kBlurWidth, kBlurHeight, source.data(), kBlurWidth * 4);
    pixman_image_t* to =
        pixman_image_create_bits(PIXMAN_x8r8g8b8, kBlurWidth, kBlurHeight, target.data(), kBlurWidth * 4);
    int parameterCount = 0;
    pixman_fixed_t* parameters = pixman_filter_create_separable_convolution(
        &parameterCount, pixman_double_to_fixed(16.5), pixman_double_to_fixed(16.5), PIXMAN_KERNEL_IMPULSE,
        PIXMAN_KERNEL_IMPULSE, PIXMAN_KERNEL_LINEAR, PIXMAN_KERNEL_LINEAR, 0, 0);
    pixman_image_set_filter(from, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, parameters, parameterCount);
    pixman_image_set_repeat(from, PIXMAN_REPEAT_PAD);
    state.counters["taps_x"] = parameterCount > 4 ? pixman_fixed_to_int(parameters[0]) : 0;
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, from, nullptr, to, 0, 0, 0, 0, 0, 0, kBlurWidth, kBlurHeight);
        benchmark::DoNotOptimize(target.data());
    }
    free(parameters);
    pixman_image_unref(from);
    pixman_image_unref(to);
}
BENCHMARK(BM_PixmanTentConvolution)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Lowest);

// ---------------------------------------------------------------- (b) flashlight

void BM_FlashlightFrame(benchmark::State& state) {
    Platform::DeviceOptions options;
    Platform::PresentParameters parameters;
    parameters.backBufferWidth = 1366;
    parameters.backBufferHeight = 768;
    std::unique_ptr<Platform::RenderDevice> device;
    Platform::RenderAdapter(options).CreateDevice(nullptr, Platform::VertexProcessing::Hardware, parameters, device);
    std::shared_ptr<Platform::DeviceTexture> texture;
    device->CreateTexture(kOverlayWidth, kOverlayHeight, 1, Platform::TextureFormat::A8R8G8B8, texture);

    const std::vector<uint8_t>& noise = Noise(size_t{kOverlayWidth} * kOverlayHeight * 4);
    CorvaneEngine::Image overlay, picture, hole;
    overlay.Create(kOverlayWidth, kOverlayHeight, 32);
    std::memcpy(overlay.GetPixels(), noise.data(), noise.size());
    picture.Create(kOverlayWidth, kOverlayHeight, 32, true, 0, CorvaneEngine::TexturePixels::kPixelFormatBGRA);
    SceneTools::Flashlight::MakeRoundHole(127.0f, hole);
    for (auto _ : state) {
        std::memcpy(picture.GetPixels(), overlay.GetPixels(), static_cast<size_t>(overlay.GetByteSize()));
        SceneTools::Flashlight::CutHole(hole, 683.0f, 384.0f, picture);
        Platform::LockedRect locked;
        texture->LockRect(0, locked);
        CorvaneEngine::TexturePixels::WriteLevel(picture, nullptr, static_cast<uint8_t*>(locked.bits));
        texture->UnlockRect(0);
        benchmark::DoNotOptimize(locked.bits);
    }
}
BENCHMARK(BM_FlashlightFrame)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Lowest);

void BM_PlainCopy(benchmark::State& state) {
    const std::vector<uint8_t>& noise = Noise(size_t{kOverlayWidth} * kOverlayHeight * 4);
    std::vector<uint8_t> target(noise.size());
    for (auto _ : state) {
        std::memcpy(target.data(), noise.data(), noise.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Lowest);

// ---------------------------------------------------------------- the ratios

class RatioReporter : public LowestTimeReporter {
public:
    void PrintRatios() const {
        const double blur4 = Find("BM_StackBlur/4"), blur16 = Find("BM_StackBlur/16"), blur64 = Find("BM_StackBlur/64");
        const double pixman = Find("BM_PixmanTentConvolution");
        const double frame = Find("BM_FlashlightFrame"), copy = Find("BM_PlainCopy");
        std::printf("\nLowest real time of the repetitions, ms\n");
        Line("stack blur r16 vs pixman tent", blur16, pixman, pixman / blur16, ">= 10x faster", pixman >= 10 * blur16);
        Line("stack blur r64 vs r4", blur64, blur4, blur64 / blur4, "<= 1.5x", blur64 <= 1.5 * blur4);
        Line("flashlight frame vs plain copy", frame, copy, frame / copy, "<= 3x", frame <= 3 * copy);
    }

private:
    static void Line(const char* work, double measured, double yardstick, double ratio, const char* goal, bool met) {
        if (measured <= 0 || yardstick <= 0) {
            std::printf("%-32s not run\n", work);
            return;
        }
        std::printf("%-32s %9.3f vs %9.3f: %7.2fx (goal %s: %s)\n", work, measured, yardstick, ratio, goal,
                    met ? "met" : "missed");
    }
};

}  // namespace

int main(int argc, char** argv) { return RunAndPrintRatios<RatioReporter>(argc, argv); }
