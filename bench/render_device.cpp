// The software render device against pixman on the same pixels, and the machine's memory-copy
// rate as the limit both are bound by.
//   (a) full-screen 1366 x 768 alpha-blended textured layers drawn 1:1
//   (b) the same scaled by 0.9 with bilinear filtering
//   (c) 2,000 additive 32 x 32 particles
//   (d) a hidden-object frame: opaque background, four full-screen alpha layers, 120 object
//       sprites, 60 glyph quads and 2,000 particles
// The device runs with its AVX-512 loops (argument 2), its AVX2 loops (1) and its SSE2 loops
// (0). Pixman is given premultiplied pictures and does no colour modulation or depth test.
// After the runs, the lowest time of each is compared with pixman's and the frame budgets in one
// table (pin the process to one idle core, e.g. `taskset -c 6`, and use repetitions).

#include "bench/DeviceHiddenObjectScene.h"
#include "bench/LowestTimeReporter.h"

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

using namespace BenchDevice;

// The lowest of the repetitions: on a shared machine the run least disturbed by others.
double Lowest(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

// The scene is built before the loop, so its setup is not timed; clearing down to End is. Handing
// the back buffer's pointer to DoNotOptimize keeps the finished frame observable to the compiler.
void BM_Device_A_Layer1to1(benchmark::State& state) {
    DeviceScene scene(SimdOf(state));
    for (auto _ : state) {
        scene.Begin();
        scene.Layer(1.0f, true);
        scene.End();
        benchmark::DoNotOptimize(scene.Device().BackBufferPixels());
    }
    // The pixman run of the same letter must pass the same count, or the two reports stop being
    // comparable.
    Report(state, &scene.Device(), kWidth * kHeight);
}

void BM_Device_B_LayerScaledBilinear(benchmark::State& state) {
    DeviceScene scene(SimdOf(state));
    for (auto _ : state) {
        scene.Begin();
        scene.Layer(0.9f, true);
        scene.End();
        benchmark::DoNotOptimize(scene.Device().BackBufferPixels());
    }
    // Scaling both sides by 0.9 leaves 0.81 of the screen: about 849,761 of 1,049,088 pixels.
    Report(state, &scene.Device(), kWidth * 0.9 * kHeight * 0.9);
}

void BM_Device_C_Particles(benchmark::State& state) {
    DeviceScene scene(SimdOf(state));
    for (auto _ : state) {
        scene.Begin();
        scene.Particles();
        scene.End();
        benchmark::DoNotOptimize(scene.Device().BackBufferPixels());
    }
    // Overlapping particles count each time they are drawn: 2,000 x 1,024 is 2,048,000 pixels,
    // nearly two full screens.
    Report(state, &scene.Device(), kParticles * 32.0 * 32.0);
}

// The argument becomes part of the benchmark's name, as in BM_Device_A_Layer1to1/2, and
// PrintRatios looks results up by that name. Renaming a function or changing its arguments empties
// cells in the table.
BENCHMARK(BM_Device_A_Layer1to1)
    ->Arg(2)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Lowest);
BENCHMARK(BM_Device_B_LayerScaledBilinear)
    ->Arg(2)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Lowest);
BENCHMARK(BM_Device_C_Particles)
    ->Arg(2)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Lowest);
// The budget line under the table reads the runs with arguments 2 and 1 of this benchmark.
BENCHMARK(BM_Device_D_HiddenObjectFrame)
    ->Arg(2)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Lowest);

// ---------------------------------------------------------------- pixman doing the same work

class PixmanScene {
public:
    PixmanScene() : target_(static_cast<size_t>(kWidth) * kHeight, 0xFF000000u) {
        const Pictures& p = SharedPictures();
        layerBits_ = Pictures::Premultiplied(p.layer);
        spriteBits_ = Pictures::Premultiplied(p.sprite);
        glyphBits_ = Pictures::Premultiplied(p.glyphs);
        particleBits_ = Pictures::Premultiplied(p.particle);
        // The x8 format has no alpha channel, so the target counts as opaque whatever its top byte
        // holds. Pixman takes the row stride in bytes, hence kWidth * 4.
        destination_ = pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight, target_.data(), kWidth * 4);
        layer_ = Image(layerBits_, kTextureWidth, kTextureHeight);
        sprite_ = Image(spriteBits_, 128, 128);
        glyphs_ = Image(glyphBits_, 256, 256);
        particle_ = Image(particleBits_, 32, 32);
        // The fixed seed gives the same positions in every run. Each particle uses five draws, the
        // first for x and the third for y; the discarded ones still advance the generator, so
        // removing one moves the particles that follow. The ranges keep a particle wholly on
        // screen: x is at most 1333, so its last column is 1364.
        std::mt19937 random(11);
        for (int i = 0; i < kParticles; ++i) {
            int x = static_cast<int>(random() % (kWidth - 32));
            random();
            int y = static_cast<int>(random() % (kHeight - 32));
            random();
            random();
            particleAt_.push_back({x, y});
        }
    }
    // Pixman does not free pixel memory that the caller supplied, so this releases only the image
    // objects. The destructor's body runs before the members are destroyed, so the vectors are
    // still alive here.
    ~PixmanScene() {
        for (pixman_image_t* image : {destination_, layer_, sprite_, glyphs_, particle_}) pixman_image_unref(image);
    }

    void Clear() { std::fill(target_.begin(), target_.end(), 0xFF000000u); }

    // Filter and transform stay set on the image between calls, so both branches set both of them.
    // Otherwise a 1:1 layer drawn after a scaled one would still be scaled. The exact comparison
    // with 1.0f works because callers pass that literal.
    void Layer(float scale, pixman_op_t op) {
        if (scale == 1.0f) {
            pixman_image_set_filter(layer_, PIXMAN_FILTER_NEAREST, nullptr, 0);
            pixman_image_set_transform(layer_, nullptr);
            pixman_image_composite32(op, layer_, nullptr, destination_, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
            return;
        }
        pixman_transform_t transform;
        // Pixman's transform maps destination to source, so it takes the inverse of the scale: at
        // 0.9 each target pixel steps about 1.11 texels through the layer.
        pixman_transform_init_scale(&transform, pixman_double_to_fixed(1.0 / scale),
                                    pixman_double_to_fixed(1.0 / scale));
        pixman_image_set_transform(layer_, &transform);
        pixman_image_set_filter(layer_, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        // The size is rounded down and the rest split to centre the layer: at 0.9 it is 1229 x
        // 691, placed at (68, 38).
        int w = static_cast<int>(kWidth * scale), h = static_cast<int>(kHeight * scale);
        pixman_image_composite32(op, layer_, nullptr, destination_, 0, 0, 0, 0, (kWidth - w) / 2, (kHeight - h) / 2, w,
                                 h);
    }

    // Each sprite is the top left 96 x 96 of the 128 x 128 picture, unscaled. The remainders
    // spread the sprites without crossing an edge: sprite 7 lands at 1477 % 1270 = 207 across and
    // 679 % 672 = 7 down.
    void Sprites() {
        for (int i = 0; i < kSprites; ++i) {
            pixman_image_composite32(PIXMAN_OP_OVER, sprite_, nullptr, destination_, 0, 0, 0, 0,
                                     (i * 211) % (kWidth - 96), (i * 97) % (kHeight - 96), 96, 96);
        }
    }

    // The source is a grid of 16 x 24 cells, sixteen to a row, and the target has thirty glyphs to
    // a line. Glyph 35 is read from (48, 48) and drawn at (285, 626).
    void Glyphs() {
        for (int i = 0; i < kGlyphs; ++i) {
            pixman_image_composite32(PIXMAN_OP_OVER, glyphs_, nullptr, destination_, (i % 16) * 16, (i / 16) * 24, 0, 0,
                                     200 + (i % 30) * 17, 600 + (i / 30) * 26, 16, 24);
        }
    }

    // PIXMAN_OP_ADD sums the channels and clamps them at their maximum, so overlapping particles
    // brighten up to white instead of wrapping round.
    void Particles() {
        for (const auto& [x, y] : particleAt_) {
            pixman_image_composite32(PIXMAN_OP_ADD, particle_, nullptr, destination_, 0, 0, 0, 0, x, y, 32, 32);
        }
    }

    const uint32_t* Pixels() const { return target_.data(); }

private:
    // The bits come by non-const reference because pixman keeps the pointer rather than a copy.
    // They must already be premultiplied, as pixman's operators expect of a8r8g8b8.
    static pixman_image_t* Image(std::vector<uint32_t>& bits, int w, int h) {
        return pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, bits.data(), w * 4);
    }

    // The images point straight into these vectors, so none may be resized or reassigned once the
    // constructor has created its image. Clear only overwrites values in place.
    std::vector<uint32_t> target_, layerBits_, spriteBits_, glyphBits_, particleBits_;
    pixman_image_t *destination_, *layer_, *sprite_, *glyphs_, *particle_;
    std::vector<std::pair<int, int>> particleAt_;
};

void BM_Pixman_A_Layer1to1(benchmark::State& state) {
    PixmanScene scene;
    for (auto _ : state) {
        scene.Clear();
        scene.Layer(1.0f, PIXMAN_OP_OVER);
        benchmark::DoNotOptimize(scene.Pixels());
    }
    Report(state, nullptr, kWidth * kHeight);
}

void BM_Pixman_B_LayerScaledBilinear(benchmark::State& state) {
    PixmanScene scene;
    for (auto _ : state) {
        scene.Clear();
        scene.Layer(0.9f, PIXMAN_OP_OVER);
        benchmark::DoNotOptimize(scene.Pixels());
    }
    Report(state, nullptr, kWidth * 0.9 * kHeight * 0.9);
}

void BM_Pixman_C_Particles(benchmark::State& state) {
    PixmanScene scene;
    for (auto _ : state) {
        scene.Clear();
        scene.Particles();
        benchmark::DoNotOptimize(scene.Pixels());
    }
    Report(state, nullptr, kParticles * 32.0 * 32.0);
}

void BM_Pixman_D_HiddenObjectFrame(benchmark::State& state) {
    PixmanScene scene;
    for (auto _ : state) {
        scene.Clear();
        // The same layer picture serves as background: SRC replaces the target without blending,
        // then four OVER passes blend on top of it.
        scene.Layer(1.0f, PIXMAN_OP_SRC);
        for (int i = 0; i < 4; ++i) scene.Layer(1.0f, PIXMAN_OP_OVER);
        scene.Sprites();
        scene.Glyphs();
        scene.Particles();
        benchmark::DoNotOptimize(scene.Pixels());
    }
    // Five full-screen passes, the sprites, the glyphs and the particles: 5,245,440 + 1,105,920 +
    // 23,040 + 2,048,000 = 8,422,400 pixels.
    Report(state, nullptr, kWidth * kHeight * 5.0 + kSprites * 96 * 96 + kGlyphs * 16 * 24 + kParticles * 1024.0);
}

// These take no argument, so their names carry no suffix, and one pixman time serves all three
// device columns.
BENCHMARK(BM_Pixman_A_Layer1to1)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Lowest);
BENCHMARK(BM_Pixman_B_LayerScaledBilinear)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Lowest);
BENCHMARK(BM_Pixman_C_Particles)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Lowest);
BENCHMARK(BM_Pixman_D_HiddenObjectFrame)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Lowest);

// ---------------------------------------------------------------- the limit

// Copying a full-screen layer's worth of texels (reads one picture, writes the target): the
// least a 1:1 layer costs on this machine.
void BM_MemoryCopy_FullScreen(benchmark::State& state) {
    const Pictures& p = SharedPictures();
    std::vector<uint32_t> target(static_cast<size_t>(kWidth) * kHeight);
    for (auto _ : state) {
        // Copied row by row because the picture's rows lie kTextureWidth texels apart and the
        // target's kWidth.
        for (int y = 0; y < kHeight; ++y) {
            std::memcpy(target.data() + static_cast<size_t>(y) * kWidth,
                        p.layer.data() + static_cast<size_t>(y) * kTextureWidth, kWidth * 4);
        }
        benchmark::DoNotOptimize(target.data());
        // Together with the escaped pointer above, this makes the compiler treat the copied bytes
        // as read, so it cannot drop the copy.
        benchmark::ClobberMemory();
    }
    // Each copied byte counts once, not as a read and a write. The cast comes first so that the
    // product is formed in 64 bits.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight * 4);
    Report(state, nullptr, kWidth * kHeight);
}

// A large copy that no cache holds: the machine's memory bandwidth.
void BM_MemoryCopy_64MiB(benchmark::State& state) {
    const size_t bytes = size_t{64} << 20;
    // Filling both vectors touches their pages before timing starts, so first-use page faults stay
    // out of the measured copy.
    std::vector<uint8_t> from(bytes, 1), to(bytes, 0);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

BENCHMARK(BM_MemoryCopy_FullScreen)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Lowest);
BENCHMARK(BM_MemoryCopy_64MiB)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Lowest);

// ---------------------------------------------------------------- the ratios

class RatioReporter : public LowestTimeReporter {
public:
    // A time of zero or less stands for a benchmark that did not run, for example one filtered
    // out, and prints as a dash. Times are printed as milliseconds, the unit these benchmarks are
    // registered with.
    void PrintRatios() const {
        struct Line {
            const char* work;
            const char* name;
        };
        // Each name is the part shared by the BM_Device_ and BM_Pixman_ functions and must match
        // them exactly.
        static const Line kLines[] = {
            {"(a) full-screen layer 1:1", "A_Layer1to1"},
            {"(b) layer scaled, bilinear", "B_LayerScaledBilinear"},
            {"(c) 2,000 additive particles", "C_Particles"},
            {"(d) hidden-object frame", "D_HiddenObjectFrame"},
        };
        std::printf("\nLowest real time of the repetitions, ms (pixman / device: how many times faster)\n");
        std::printf("%-30s %10s %16s %16s %16s\n", "work", "pixman", "avx512", "avx2", "sse2");
        for (const Line& line : kLines) {
            const double pixman = Find(std::string("BM_Pixman_") + line.name);
            std::printf("%-30s %10s", line.work, Milliseconds(pixman).c_str());
            // This order must follow the header's columns: avx512, avx2, sse2.
            for (int simd : {2, 1, 0}) {
                const double device = Find(std::string("BM_Device_") + line.name + "/" + std::to_string(simd));
                std::string cell = Milliseconds(device);
                // Above 1 the device is faster: pixman at 6 ms against a device at 3 ms gives
                // "3.00 (2.00x)".
                if (device > 0 && pixman > 0) cell += " (" + Fixed(pixman / device, 2) + "x)";
                std::printf(" %16s", cell.c_str());
            }
            std::printf("\n");
        }
        const double frame512 = Find("BM_Device_D_HiddenObjectFrame/2"),
                     frame2 = Find("BM_Device_D_HiddenObjectFrame/1");
        const double pixmanFrame = Find("BM_Pixman_D_HiddenObjectFrame");
        // The pixman verdict passes the product of both times, which is zero if either is, so one
        // absent run gives "not run". With avx2 at 3.5 ms, pixman must take at least 5.95 ms for
        // the goal to be met.
        std::printf("\nFrame (d) budgets: avx2 %s ms of 4.0 (%s), %sx pixman of 1.7 (%s); avx512 %s ms of 3.0 (%s)\n",
                    Milliseconds(frame2).c_str(), Verdict(frame2 > 0 && frame2 <= 4.0, frame2),
                    frame2 > 0 && pixmanFrame > 0 ? Fixed(pixmanFrame / frame2, 2).c_str() : "-",
                    Verdict(frame2 > 0 && pixmanFrame >= 1.7 * frame2, frame2 * pixmanFrame),
                    Milliseconds(frame512).c_str(), Verdict(frame512 > 0 && frame512 <= 3.0, frame512));
    }

private:
    static std::string Fixed(double value, int digits) {
        char text[32];
        std::snprintf(text, sizeof text, "%.*f", digits, value);
        return text;
    }
    static std::string Milliseconds(double ms) { return ms > 0 ? Fixed(ms, 2) : "-"; }
    // The measured value is tested first, so a run that never happened is not called missed.
    static const char* Verdict(bool met, double measured) {
        return measured <= 0 ? "not run" : (met ? "met" : "missed");
    }
};

}  // namespace

int main(int argc, char** argv) { return RunAndPrintRatios<RatioReporter>(argc, argv); }
