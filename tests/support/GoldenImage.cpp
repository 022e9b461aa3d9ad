/*
 * Reads and writes pictures through libpng's simplified API and compares a picture with a stored
 * one. CompareWithGolden loads the expected picture, notes the first difference as a text and, if
 * there is one, either replaces the golden file or saves the actual picture for inspection. An
 * empty text stands for success throughout.
 */
#include "tests/support/GoldenImage.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <system_error>

namespace TestSupport {

namespace {

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// Set to 1 in the environment, a mismatching or missing golden picture is replaced by the actual one.
bool UpdatingGoldens() {
    const char* value = std::getenv("CORVANE_UPDATE_GOLDEN");
    return value != nullptr && std::string(value) == "1";
}

// The new picture is written beside the golden file and renamed over it, so a failed write leaves
// the old one whole. If the rename fails, the temporary file is removed.
bool ReplaceGolden(const std::filesystem::path& golden, const Picture& actual) {
    std::filesystem::path temporary = golden;
    temporary += ".new";
    if (!SavePng(temporary, actual)) return false;
    std::error_code error;
    std::filesystem::rename(temporary, golden, error);
    if (!error) return true;
    std::filesystem::remove(temporary, error);
    return false;
}

}  // namespace

bool LoadPng(const std::filesystem::path& path, Picture& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.string().c_str())) return false;
    // Bytes in the order blue, green, red, alpha read as 0xAARRGGBB in a little-endian uint32_t.
    image.format = PNG_FORMAT_BGRA;
    // The cast widens the product to size_t before it can overflow 32 bits.
    std::vector<uint32_t> pixels(static_cast<size_t>(image.width) * image.height);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), static_cast<png_int_32>(image.width * 4), nullptr)) {
        png_image_free(&image);
        return false;
    }
    // The caller's picture is changed only from here on, after every step that can fail.
    picture.width = image.width;
    picture.height = image.height;
    picture.pixels = std::move(pixels);
    return true;
}

bool SavePng(const std::filesystem::path& path, const Picture& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = picture.width;
    image.height = picture.height;
    image.format = PNG_FORMAT_BGRA;
    return png_image_write_to_file(&image, path.string().c_str(), 0, picture.pixels.data(),
                                   static_cast<png_int_32>(picture.width * 4), nullptr) != 0;
}

std::string CompareWithGolden(const std::filesystem::path& golden, const Picture& actual, int tolerance) {
    Picture expected;
    std::string problem;
    if (!LoadPng(golden, expected)) {
        problem = "cannot read golden picture " + golden.string();
    } else if (expected.width != actual.width || expected.height != actual.height) {
        problem = "size differs from " + golden.string();
    } else {
        for (size_t i = 0; i < actual.pixels.size() && problem.empty(); ++i) {
            // Takes the four channels from blue (shift 0) to alpha (shift 24). They are compared
            // as signed ints, so the difference may be negative: with a tolerance of 2, 100
            // against 103 fails and 100 against 102 passes.
            for (int shift = 0; shift < 32; shift += 8) {
                int a = static_cast<int>((actual.pixels[i] >> shift) & 255);
                int e = static_cast<int>((expected.pixels[i] >> shift) & 255);
                if (std::abs(a - e) > tolerance) {
                    // Rows lie one after another, so in a picture 64 wide index 130 is pixel (2,
                    // 2).
                    problem = "pixel (" + std::to_string(i % actual.width) + ", " + std::to_string(i / actual.width) +
                              ") differs from " + golden.string();
                    break;
                }
            }
        }
    }
    if (problem.empty()) return problem;
    if (UpdatingGoldens()) {
        if (ReplaceGolden(golden, actual)) return "";
        problem += "; cannot replace it";
    }
    std::filesystem::path written =
        std::filesystem::path(CORVANE_BINARY_DIR) / (golden.stem().string() + ".actual.png");
    SavePng(written, actual);
    return problem + "; actual picture written to " + written.string();
}

}  // namespace TestSupport
