// Loading a 2048 x 1024 PNG and JPEG by texture name into a software-device texture
// through the texture manager (file system, decoding, texture preparation, device texture
// and upload, release), beside libpng's and libjpeg's own decoding of the same files from
// memory.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/NativePath.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Window.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/PictureSource.h"
#include "engine/graphics/RenderSystem_D3D8.h"
#include "engine/graphics/Texture2D.h"
#include "engine/graphics/TextureManager.h"

namespace {

// The generator, the two library output buffers and the pixel counts all use these two constants,
// so a changed size carries through to each of them.
constexpr uint32_t kWidth = 2048;
constexpr uint32_t kHeight = 1024;

// A picture with smooth areas and fine detail, so neither codec has it easy.
void MakePicture(CorvaneEngine::Image& image) {
    image.Create(kWidth, kHeight, 24);
    uint32_t seed = 1235;
    for (uint32_t y = 0; y < kHeight; ++y) {
        uint8_t* p = image.Row(y);
        for (uint32_t x = 0; x < kWidth; ++x, p += 3) {
            // A linear congruential step that wraps modulo 2^32. With the fixed start seed, every
            // run encodes the same pixels. The noise comes from bits 16 to 19 because the lowest
            // bits of such a generator repeat after very few steps.
            seed = seed * 1664525u + 1013904223u;
            const uint32_t noise = (seed >> 16) & 15;
            // The mask lets the sum wrap: at x = 2047 the ramp gives 255, and with noise 15 the
            // sum 270 is stored as 14.
            p[0] = static_cast<uint8_t>((x / 8 + noise) & 255);
            p[1] = static_cast<uint8_t>((y / 4 + (x * y) / 4096 + noise) & 255);
            p[2] = static_cast<uint8_t>(((x ^ y) / 16 + noise) & 255);
        }
    }
}

// A window without a system window, which the render system sizes its device from.
class BenchWindow : public CorvaneEngine::Window {
public:
    BenchWindow() : Window(u"Bench", 800, 600, true, 0, 0, false) {}
    void SetCursor(uint32_t) override {}
    std::pair<uint32_t, uint32_t> GetDesktopSize() const override { return {1920, 1080}; }
};

struct Pictures {
    std::filesystem::path folder;
    std::vector<uint8_t> png;
    std::vector<uint8_t> jpeg;

    Pictures() {
        folder = std::filesystem::temp_directory_path() / ("corvane-bench-" + std::to_string(::getpid()));
        // This subfolder must exist before the saves below, whose names begin with it.
        std::filesystem::create_directories(folder / "bench");
        CorvaneEngine::MessageManager::Instance(new CorvaneEngine::MessageManager(u"Bench", u"", false, false, u""));
        CorvaneEngine::FileManager::Instance(
            new CorvaneEngine::FileManager(CorvaneEngine::FromNativePath(folder.string()),
                                           CorvaneEngine::FromNativePath((folder / "user").string()), false));
        CorvaneEngine::Image picture;
        MakePicture(picture);
        // The encoded copies in memory feed the four decode benchmarks, while the saved files
        // serve the two that load by name.
        picture.EncodePNG(png);
        picture.EncodeJPEG(jpeg);
        picture.Save(u"bench\\png_picture.png");
        picture.Save(u"bench\\jpeg_picture.jpg");
        // The window must be installed before the render system, which takes the device's size
        // from it.
        CorvaneEngine::Window::Instance(new BenchWindow);
        CorvaneEngine::RenderSystem::Instance(new CorvaneEngine::RenderSystem_D3D8(false, false));
    }
    // Passing an error code keeps a failed removal from throwing out of the destructor.
    ~Pictures() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

// The folder, pictures and managers are made once, on the first call, and are shared by all
// benchmarks here. Callers reach this before their timing loop, so the setup is not measured.
Pictures& Files() {
    static Pictures pictures;
    return pictures;
}

// A texture loaded by name, made on the device and deleted again.
void LoadIntoDeviceTexture(benchmark::State& state, const char* name) {
    // Called only for its side effects: the managers and files have to be in place before the
    // texture manager is used.
    Files();
    CorvaneEngine::TextureManager textures;
    for (auto _ : state) {
        CorvaneEngine::Texture2D* texture = textures.LoadTexture(name, false, false, false, -1);
        benchmark::DoNotOptimize(texture->GetMemorySize());
        // Releasing inside the loop counts the cost of deletion and keeps textures from piling up
        // over the iterations.
        textures.ReleaseTexture(texture);
    }
    // Items are pixels, 2,097,152 per iteration, so the reported rate is pixels per second.
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_EnginePngIntoDeviceTexture(benchmark::State& state) { LoadIntoDeviceTexture(state, "bench\\png_picture"); }
void BM_EngineJpegIntoDeviceTexture(benchmark::State& state) { LoadIntoDeviceTexture(state, "bench\\jpeg_picture"); }

// The engine's decoders alone, from the same bytes in memory.
template <typename Reader>
void EngineDecode(benchmark::State& state, const std::vector<uint8_t>& bytes, Reader reader) {
    for (auto _ : state) {
        // A new source each time makes every pass start at the first byte.
        CorvaneEngine::MemoryPictureSource source(bytes.data(), bytes.size(), u"bench");
        CorvaneEngine::Image image;
        (image.*reader)(source, true);
        benchmark::DoNotOptimize(image.GetPixels());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_EnginePngDecode(benchmark::State& state) { EngineDecode(state, Files().png, &CorvaneEngine::Image::ReadPNG); }
void BM_EngineJpegDecode(benchmark::State& state) {
    EngineDecode(state, Files().jpeg, &CorvaneEngine::Image::ReadJPEG);
}

// libpng's simplified reader: the same file to RGB in memory.
void BM_LibpngDecode(benchmark::State& state) {
    const auto& bytes = Files().png;
    // Three bytes per pixel make 6,291,456 bytes, allocated once outside the loop and overwritten
    // by each pass.
    std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 3);
    for (auto _ : state) {
        // libpng requires the structure to be zeroed and its version set before reading begins.
        png_image image = {};
        image.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_memory(&image, bytes.data(), bytes.size());
        // Beginning the read fills in the file's own format, so the wanted one is set afterwards
        // and before the finish.
        image.format = PNG_FORMAT_RGB;
        // A row stride of 0 means tightly packed rows, here 6144 bytes each. Finishing also frees
        // libpng's internal state, so no separate free call follows.
        png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

// libjpeg with its own memory source: the same file to RGB scanlines.
void BM_LibjpegDecode(benchmark::State& state) {
    const auto& bytes = Files().jpeg;
    std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 3);
    for (auto _ : state) {
        jpeg_decompress_struct info;
        jpeg_error_mgr errors;
        // The error handler must be set before the create call, which may already report through
        // it. The standard handler ends the process on a fatal error.
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, bytes.data(), bytes.size());
        jpeg_read_header(&info, TRUE);
        jpeg_start_decompress(&info);
        // Each read advances output_scanline, which therefore serves as both loop counter and row
        // index: scanline 2 is written at byte 2 * 2048 * 3 = 12288.
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = pixels.data() + static_cast<size_t>(info.output_scanline) * kWidth * 3;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        // The decompressor is created and destroyed in every pass, so its setup and teardown are
        // part of the measured time.
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

}  // namespace

BENCHMARK(BM_EnginePngIntoDeviceTexture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnginePngDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibpngDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineJpegIntoDeviceTexture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineJpegDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibjpegDecode)->Unit(benchmark::kMillisecond);
