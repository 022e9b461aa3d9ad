// Text drawn every frame: 40 labels of 75 characters (3,000 in all) in the sample's "console"
// font (DejaVu Sans, 14 pixels) through the GUI manager's text labels, the model manager and
// the software device, against FreeType laying out the same strings in the same face and
// size and pixman compositing its cached glyph bitmaps at the same places.
//   LabelsStatic / FreeTypePixmanStatic: the text does not change; the labels keep their
//     glyph quads, the yardstick keeps its glyph positions and only composites.
//   LabelsRelaidOut / FreeTypePixmanRelaidOut: every frame the labels lay their text out
//     again and rewrite their quads; the yardstick looks every character up, kerns, advances
//     and composites.
//   LabelsDeviceOnly: the labels' glyph pages drawn straight to the device, without the
//     engine's frame start, the GUI step and the model manager (the device's share).
// Both sides clear a 1024 x 768 frame first; the label side's time is its frame up to the
// finished back buffer (the engine's frame start, the GUI step and the model manager's
// drawing), not the presentation, which waits for the display. The benchmark's own Time
// column therefore includes that wait; lowest_us is what is compared. After the runs the
// lowest times are compared (goals: labels within 1.5 x the yardstick static, 2 x re-laid
// out). Run once on an idle core (e.g. `taskset -c 6`).
// After its frames each side counts the lit pixels of its last frame (outside the timed part):
// both must have drawn the text, in about the same number of pixels, for the ratio to mean
// anything; the table says so where they did not.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <pixman.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/LitPixels.h"
#include "engine/Engine.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextLabel.h"
#include "platform/window/Window.h"
#include "tools/GUIFontTool.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 1024, kHeight = 768;
constexpr int kLabels = 40, kCharacters = 75;
constexpr float kLinePitch = 19.0f;
constexpr uint32_t kPixelHeight = 14;
constexpr char kFace[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr double kStaticGoal = 1.5, kRelaidGoal = 2.0;

// 40 different lines of 75 characters.
std::vector<std::u16string> Lines() {
    const std::u16string words =
        u"The ferry leaves when the lantern burns; bring the key from the moor gate, traveller! "
        u"Mist rolls over quiet water while owls keep watch, and every bell, quill and horseshoe waits. ";
    std::vector<std::u16string> lines;
    for (int i = 0; i < kLabels; ++i) {
        std::u16string line;
        for (size_t at = static_cast<size_t>(i) * 7; line.size() < kCharacters; ++at) line += words[at % words.size()];
        lines.push_back(line);
    }
    return lines;
}

// Lowest time per frame of each benchmark, for the table at the end (a global made before
// the table, so that it outlives it).
std::map<std::string, double> lowestTimes;
// Lit pixels of each side's last frame, for the same table.
std::map<std::string, double> litPixels;

using Clock = std::chrono::steady_clock;

double MicrosecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// Runs the frames; each gives the microseconds of its timed work.
template <typename Frame>
void TimeFrames(benchmark::State& state, const std::string& name, Frame frame) {
    double lowest = 1e30;
    for (auto _ : state) lowest = std::min(lowest, frame());
    lowestTimes[name] = lowest;
    state.counters["lowest_us"] = lowest;
}

// ---------------------------------------------------------------- the engine's labels

class LabelScene {
public:
    LabelScene() {
        const fs::path root = fs::temp_directory_path() / "corvane_bench_text";
        fs::create_directories(root / "run");
        setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // A desktop larger than the window, so that the back buffer is the frame's full size
        // (on a desktop of its own size the window would shrink to 90 % and the text be scaled).
        setenv(Platform::Window::kHeadlessDesktopVariable, "1920x1080", 1);
        CorvaneEngine::EngineSettings settings;
        settings.title = u"Text Bench";
        settings.baseFolder = Wide(fs::path(CORVANE_BINARY_DIR) / "install");
        settings.configurationName = u"Text Bench";
        settings.userFolder = Wide(root);
        settings.configurationFolder = Wide(root);
        settings.logFolder = Wide(root);
        settings.videoMode = std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x32";
        engine_ = std::make_unique<CorvaneEngine::Engine>(settings);
        CorvaneEngine::GUIManager* gui = CorvaneEngine::GUIManager::Instance();
        gui->SetVirtualResolution(kWidth, kHeight);
        fonts_ = std::make_unique<GUITools::GUIFontTool>();
        const std::vector<std::u16string> lines = Lines();
        for (int i = 0; i < kLabels; ++i) {
            CorvaneEngine::GUITextLabel* label =
                gui->CreateTextLabel({10.0f, kHeight - kLinePitch * static_cast<float>(i + 1)},
                                     {kWidth - 20.0f, kLinePitch}, nullptr, nullptr, nullptr);
            label->SetFont("console", label->GetBaseRule());
            label->SetText(lines[i]);
            labels_.push_back(label);
        }
        Frame();
        Frame();
    }
    ~LabelScene() {
        for (CorvaneEngine::GUITextLabel* label : labels_)
            CorvaneEngine::GUIManager::Instance()->DeleteTextLabel(label);
        fonts_.reset();
        engine_.reset();
    }

    // One frame; the time of its drawing (from the frame's start to the finished back buffer),
    // without the presentation, which waits for the display.
    double Frame() {
        const Clock::time_point start = Clock::now();
        engine_->BeginFrame();
        engine_->UpdateSystems();
        engine_->Render();
        const double drawn = MicrosecondsSince(start);
        engine_->EndFrame();
        return drawn;
    }

    // The device alone: the labels' glyph pages (their quads as the last frame left them) drawn
    // straight, without the engine's frame start, the GUI step and the model manager's lists;
    // the clear the last presentation left waiting is filled as in a whole frame.
    double DrawPagesOnly() {
        const Clock::time_point start = Clock::now();
        CorvaneEngine::RenderSystem* renderSystem = CorvaneEngine::RenderSystem::Instance();
        renderSystem->BeginScene();
        for (CorvaneEngine::GUITextLabel* label : labels_) {
            for (CorvaneEngine::Model* page : label->GetPages()) page->Render();
        }
        renderSystem->EndScene();
        const double drawn = MicrosecondsSince(start);
        engine_->EndFrame();
        return drawn;
    }

    void RelayOut() {
        for (CorvaneEngine::GUITextLabel* label : labels_) label->MarkLayoutPending();
    }

    // Pixels of the finished back buffer that are not black.
    size_t CountLitPixels() const { return BenchSupport::LitPixelsOnScreen(); }

    size_t CountCharacters() const {
        size_t count = 0;
        for (const CorvaneEngine::GUITextLabel* label : labels_) count += label->GetCharacters().size();
        return count;
    }

private:
    static std::u16string Wide(const fs::path& path) {
        const std::string narrow = path.string();
        return std::u16string(narrow.begin(), narrow.end());
    }

    std::unique_ptr<CorvaneEngine::Engine> engine_;
    std::unique_ptr<GUITools::GUIFontTool> fonts_;
    std::vector<CorvaneEngine::GUITextLabel*> labels_;
};

LabelScene& Labels() {
    static LabelScene scene;
    return scene;
}

void LabelsStatic(benchmark::State& state) {
    LabelScene& scene = Labels();
    TimeFrames(state, "labels static", [&] { return scene.Frame(); });
    state.counters["characters"] = static_cast<double>(scene.CountCharacters());
    state.counters["lit_pixels"] = litPixels["labels"] = static_cast<double>(scene.CountLitPixels());
}
BENCHMARK(LabelsStatic)->Unit(benchmark::kMicrosecond);

void LabelsDeviceOnly(benchmark::State& state) {
    LabelScene& scene = Labels();
    TimeFrames(state, "labels device only", [&] { return scene.DrawPagesOnly(); });
    state.counters["lit_pixels"] = static_cast<double>(scene.CountLitPixels());
}
BENCHMARK(LabelsDeviceOnly)->Unit(benchmark::kMicrosecond);

void LabelsRelaidOut(benchmark::State& state) {
    LabelScene& scene = Labels();
    TimeFrames(state, "labels re-laid out", [&] {
        const Clock::time_point start = Clock::now();
        scene.RelayOut();
        const double marked = MicrosecondsSince(start);
        return marked + scene.Frame();
    });
}
BENCHMARK(LabelsRelaidOut)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------- FreeType and pixman

class FreeTypeScene {
public:
    FreeTypeScene() : lines_(Lines()) {
        FT_Init_FreeType(&library_);
        if (FT_New_Face(library_, kFace, 0, &face_) != 0) {
            std::fprintf(stderr, "cannot read %s\n", kFace);
            std::exit(1);
        }
        // The same scale as the font program: the ascender-to-descender span is the pixel height.
        const double span = static_cast<double>(face_->ascender) - face_->descender;
        FT_Set_Char_Size(
            face_, 0, static_cast<FT_F26Dot6>(std::lround(kPixelHeight * 64.0 * face_->units_per_EM / span)), 72, 72);
        frame_ = pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight, nullptr, 0);
        white_ = pixman_image_create_solid_fill(&kWhite);
        cache_ = pixman_glyph_cache_create();
        pixman_glyph_cache_freeze(cache_);
        for (const std::u16string& line : lines_) {
            for (char16_t code : line) CacheGlyph(FT_Get_Char_Index(face_, code));
        }
        pixman_glyph_cache_thaw(cache_);
        LayOut();
    }
    ~FreeTypeScene() {
        pixman_glyph_cache_destroy(cache_);
        pixman_image_unref(white_);
        pixman_image_unref(frame_);
        FT_Done_Face(face_);
        FT_Done_FreeType(library_);
    }

    // Every character looked up, kerned and advanced from its cached metrics.
    void LayOut() {
        placed_.clear();
        const bool kerning = FT_HAS_KERNING(face_);
        for (int i = 0; i < kLabels; ++i) {
            const int baseline = static_cast<int>(kLinePitch * static_cast<float>(i + 1)) - 4;
            FT_Pos pen = 10 * 64;
            FT_UInt previous = 0;
            for (char16_t code : lines_[i]) {
                const FT_UInt index = FT_Get_Char_Index(face_, code);
                if (kerning && previous != 0) {
                    FT_Vector delta;
                    FT_Get_Kerning(face_, previous, index, FT_KERNING_DEFAULT, &delta);
                    pen += delta.x;
                }
                const Glyph& glyph = glyphs_[index];
                if (glyph.image != nullptr) placed_.push_back({static_cast<int>(pen >> 6), baseline, glyph.image});
                pen += glyph.advance;
                previous = index;
            }
        }
    }

    void Frame() {
        pixman_image_fill_boxes(PIXMAN_OP_SRC, frame_, &kBlack, 1, &kWholeFrame);
        pixman_composite_glyphs_no_mask(PIXMAN_OP_OVER, white_, frame_, 0, 0, 0, 0, cache_,
                                        static_cast<int>(placed_.size()), placed_.data());
    }

    size_t CountPlaced() const { return placed_.size(); }

    size_t CountLitPixels() const {
        const auto* pixels = pixman_image_get_data(frame_);
        const int stride = pixman_image_get_stride(frame_) / 4;
        size_t lit = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if ((pixels[static_cast<ptrdiff_t>(y) * stride + x] & 0xFFFFFFu) != 0) ++lit;
            }
        }
        return lit;
    }

private:
    struct Glyph {
        const void* image = nullptr;
        FT_Pos advance = 0;
    };

    void CacheGlyph(FT_UInt index) {
        if (glyphs_.count(index) != 0) return;
        FT_Load_Glyph(face_, index, FT_LOAD_RENDER);
        const FT_GlyphSlot slot = face_->glyph;
        Glyph& glyph = glyphs_[index];
        glyph.advance = slot->advance.x;
        if (slot->bitmap.width == 0 || slot->bitmap.rows == 0) return;
        pixman_image_t* mask = pixman_image_create_bits(PIXMAN_a8, static_cast<int>(slot->bitmap.width),
                                                        static_cast<int>(slot->bitmap.rows), nullptr, 0);
        auto* bits = reinterpret_cast<uint8_t*>(pixman_image_get_data(mask));
        const int stride = pixman_image_get_stride(mask);
        for (unsigned row = 0; row < slot->bitmap.rows; ++row) {
            std::copy_n(slot->bitmap.buffer + static_cast<ptrdiff_t>(row) * slot->bitmap.pitch, slot->bitmap.width,
                        bits + static_cast<ptrdiff_t>(row) * stride);
        }
        glyph.image = pixman_glyph_cache_insert(cache_, reinterpret_cast<void*>(static_cast<uintptr_t>(index + 1)),
                                                nullptr, -slot->bitmap_left, slot->bitmap_top, mask);
        pixman_image_unref(mask);
    }

    static constexpr pixman_color_t kWhite{0xffff, 0xffff, 0xffff, 0xffff};
    static constexpr pixman_color_t kBlack{0, 0, 0, 0xffff};
    static constexpr pixman_box32_t kWholeFrame{0, 0, kWidth, kHeight};

    std::vector<std::u16string> lines_;
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    pixman_image_t* frame_ = nullptr;
    pixman_image_t* white_ = nullptr;
    pixman_glyph_cache_t* cache_ = nullptr;
    std::map<FT_UInt, Glyph> glyphs_;
    std::vector<pixman_glyph_t> placed_;
};

FreeTypeScene& FreeTypeText() {
    static FreeTypeScene scene;
    return scene;
}

void FreeTypePixmanStatic(benchmark::State& state) {
    FreeTypeScene& scene = FreeTypeText();
    TimeFrames(state, "freetype static", [&] {
        const Clock::time_point start = Clock::now();
        scene.Frame();
        return MicrosecondsSince(start);
    });
    state.counters["glyphs"] = static_cast<double>(scene.CountPlaced());
    state.counters["lit_pixels"] = litPixels["freetype"] = static_cast<double>(scene.CountLitPixels());
}
BENCHMARK(FreeTypePixmanStatic)->Unit(benchmark::kMicrosecond);

void FreeTypePixmanRelaidOut(benchmark::State& state) {
    FreeTypeScene& scene = FreeTypeText();
    TimeFrames(state, "freetype re-laid out", [&] {
        const Clock::time_point start = Clock::now();
        scene.LayOut();
        scene.Frame();
        return MicrosecondsSince(start);
    });
}
BENCHMARK(FreeTypePixmanRelaidOut)->Unit(benchmark::kMicrosecond);

// The table of ratios, printed when the program ends.
struct RatioTable {
    ~RatioTable() {
        const auto& lowest = lowestTimes;
        auto ratio = [&](const char* labels, const char* yardstick, double goal) {
            const auto a = lowest.find(labels), b = lowest.find(yardstick);
            if (a == lowest.end() || b == lowest.end() || b->second <= 0.0) return;
            std::printf("%-20s %9.1f us  yardstick %9.1f us  ratio %5.2f  goal %.1f  %s\n", labels, a->second,
                        b->second, a->second / b->second, goal, a->second / b->second <= goal ? "met" : "missed");
        };
        const auto labels = litPixels.find("labels"), freetype = litPixels.find("freetype");
        if (labels != litPixels.end() && freetype != litPixels.end()) {
            const bool alike = labels->second > 0.5 * freetype->second && labels->second < 2.0 * freetype->second;
            std::printf("lit pixels: labels %.0f, yardstick %.0f%s\n", labels->second, freetype->second,
                        alike ? "" : "  (not alike: the ratios below compare different work)");
        }
        ratio("labels static", "freetype static", kStaticGoal);
        if (const auto device = lowest.find("labels device only"), whole = lowest.find("labels static");
            device != lowest.end() && whole != lowest.end()) {
            std::printf("%-20s %9.1f us  (the device's share of the static frame: %.0f %%)\n", "labels device only",
                        device->second, 100.0 * device->second / whole->second);
        }
        ratio("labels re-laid out", "freetype re-laid out", kRelaidGoal);
    }
} ratioTable;

}  // namespace
