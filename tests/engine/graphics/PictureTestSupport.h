#pragma once

// Helpers shared by the graphics tests: picture bytes, fixture files and log lines.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <snappy.h>

#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/PictureSource.h"
#include "tests/support/TempDir.h"

namespace PictureTest {

using Bytes = std::vector<uint8_t>;

inline Bytes PixelOf(const CorvaneEngine::Image& image, uint32_t x, uint32_t y) {
    const uint8_t* p = image.Row(y) + x * image.GetBytesPerPixel();
    return Bytes(p, p + image.GetBytesPerPixel());
}

inline void SetPixel(CorvaneEngine::Image& image, uint32_t x, uint32_t y, const Bytes& bytes) {
    std::memcpy(image.Row(y) + x * image.GetBytesPerPixel(), bytes.data(), bytes.size());
}

// An image whose bytes count up from a seed, so neighbouring pixels differ.
inline void MakeCounting(CorvaneEngine::Image& image, uint32_t width, uint32_t height, uint32_t bits,
                         uint8_t seed = 1) {
    image.Create(width, height, bits);
    for (int32_t i = 0; i < image.GetByteSize(); ++i) image.GetPixels()[i] = static_cast<uint8_t>(seed + i * 7);
}

inline bool SamePixels(const CorvaneEngine::Image& a, const CorvaneEngine::Image& b) {
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() && a.GetBits() == b.GetBits() &&
           a.HasPixels() && b.HasPixels() &&
           std::memcmp(a.GetPixels(), b.GetPixels(), a.RowBytes() * a.GetHeight()) == 0;
}

inline std::filesystem::path FixtureFolder() {
    return std::filesystem::path(CORVANE_BINARY_DIR) / "tests/engine/graphics/fixtures";
}

inline Bytes ReadBytes(const std::filesystem::path& path) {
    const std::string text = TestSupport::ReadFileBytes(path);
    return Bytes(text.begin(), text.end());
}

// A native path as the engine writes it: '/' becomes '\'.
inline std::u16string EnginePath(const std::filesystem::path& path) {
    std::u16string text = CorvaneEngine::ToWideString(path.string());
    for (auto& c : text) {
        if (c == u'/') c = u'\\';
    }
    return text;
}

inline std::string NarrowEnginePath(const std::filesystem::path& path) {
    return CorvaneEngine::ToNarrowString(EnginePath(path));
}

// Reads a picture held in memory with one of the image's readers.
template <typename Reader>
bool ReadFromBytes(CorvaneEngine::Image& image, const Bytes& bytes, Reader reader, bool loadPixels = true,
                   std::u16string name = u"picture") {
    CorvaneEngine::MemoryPictureSource source(bytes.data(), bytes.size(), std::move(name));
    return (image.*reader)(source, loadPixels);
}

// Gives the test a fresh engine log that writes no file; its messages are read back.
inline void ClearLog() {
    CorvaneEngine::MessageManager::Instance(new CorvaneEngine::MessageManager(u"Test", u"", false, false, u""));
    CorvaneEngine::MessageManager::Instance()->ClearMessageList();
}

inline const std::vector<CorvaneEngine::MessageManager::Message>& LogLines() {
    return CorvaneEngine::MessageManager::Instance()->GetMessages();
}

inline bool Logged(int kind, const std::u16string& text) {
    for (const auto& line : LogLines()) {
        if (line.kind == kind && line.text == text) return true;
    }
    return false;
}

inline std::u16string AsError(const std::u16string& text) { return u"\n" + text + u"!"; }

// Little-endian byte building for hand-made files.
inline void PutU8(Bytes& out, uint32_t v) { out.push_back(static_cast<uint8_t>(v)); }
inline void PutU16(Bytes& out, uint32_t v) {
    PutU8(out, v);
    PutU8(out, v >> 8);
}
inline void PutU32(Bytes& out, uint32_t v) {
    PutU16(out, v & 0xffff);
    PutU16(out, v >> 16);
}

}  // namespace PictureTest

namespace PictureTest {

// Gives the engine a file manager over a folder as install folder (no packs), for the
// life of the object. Needs the test's log (ClearLog) and leaves its message list empty.
class InstallFolder {
public:
    explicit InstallFolder(const std::filesystem::path& folder) {
        CorvaneEngine::FileManager::Instance(
            new CorvaneEngine::FileManager(EnginePath(folder), EnginePath(folder / "user"), false));
        CorvaneEngine::MessageManager::Instance()->ClearMessageList();
    }
    ~InstallFolder() { CorvaneEngine::FileManager::Reset(); }
    InstallFolder(const InstallFolder&) = delete;
    InstallFolder& operator=(const InstallFolder&) = delete;
};

// A DDS header (flags: height, width and mip count valid; pixel format flags: four-character code).
constexpr uint32_t kAllFlags = 0x2 | 0x4 | 0x20000;

inline Bytes DdsHeader(uint32_t width, uint32_t height, const char* fourCC, uint32_t mipCount = 1,
                       uint32_t flags = kAllFlags, uint32_t pixelFlags = 0x4) {
    Bytes out;
    out.insert(out.end(), {'D', 'D', 'S', ' '});
    PutU32(out, 124);
    PutU32(out, flags);
    PutU32(out, height);
    PutU32(out, width);
    PutU32(out, 0);
    PutU32(out, 0);
    PutU32(out, mipCount);
    out.resize(76, 0);
    PutU32(out, 32);
    PutU32(out, pixelFlags);
    out.insert(out.end(), fourCC, fourCC + 4);
    out.resize(128, 0);
    return out;
}

// The device form of a DDS file: the header and the blocks of level 0, snappy-compressed.
inline Bytes DeviceForm(Bytes header, const Bytes& blocks) {
    std::string packed;
    snappy::Compress(reinterpret_cast<const char*>(blocks.data()), blocks.size(), &packed);
    header.insert(header.end(), packed.begin(), packed.end());
    return header;
}

inline void PutShortString(Bytes& out, const std::string& text) {
    out.push_back(static_cast<uint8_t>(text.size() + 1));
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

}  // namespace PictureTest
