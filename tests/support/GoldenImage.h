#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace TestSupport {

// A picture as packed 0xAARRGGBB pixels, rows top-down.
struct Picture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint32_t> pixels;
};

// PNG files through libpng: 8-bit RGBA written, any 8-bit PNG read (grey, palette and RGB
// come back with alpha 255).
bool LoadPng(const std::filesystem::path& path, Picture& picture);
bool SavePng(const std::filesystem::path& path, const Picture& picture);

// Compares a picture with a golden PNG: same size, every channel within `tolerance`.
// On a mismatch the actual picture is written to the build folder as "<name>.actual.png"
// and the message says where; an empty message means the pictures match. With the environment
// variable CORVANE_UPDATE_GOLDEN=1 a mismatching or missing golden picture is replaced by the
// actual one instead and the comparison passes.
std::string CompareWithGolden(const std::filesystem::path& golden, const Picture& actual, int tolerance);

}  // namespace TestSupport
