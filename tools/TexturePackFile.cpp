/*
 * Turns the body of a pack file into layers in one forward pass. Read opens the container and
 * learns its version, ReadBody runs a BodyReader over the open file, and the version decides which
 * optional fields are consumed. Fields are taken strictly in file order, so one read too many or
 * too few would shift all that follow.
 */
#include "tools/TexturePackFile.h"

#include "engine/core/BinaryFields.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileError.h"
#include "engine/core/FileFormat.h"
#include "engine/core/StringUtils.h"

namespace GameTools {

namespace {

using CorvaneEngine::FileBinary;
using CorvaneEngine::FileError;

// Smallest records: a layer is an empty name (one length byte) and its frame count; a
// frame's size by version.
constexpr uint32_t kSmallestLayer = 1 + 4;
// Page, four corner values and two offsets make 28 bytes; the mask sizes and byte count bring it
// to 40, the rotation byte to 41.
constexpr uint32_t kFrameSize101 = 4 + 16 + 8;
constexpr uint32_t kFrameSize102 = kFrameSize101 + 8 + 4;
constexpr uint32_t kFrameSize103 = kFrameSize102 + 1;

class BodyReader {
public:
    BodyReader(FileBinary& file, uint32_t version, std::string_view path)
        : file_(file), version_(version), path_(CorvaneEngine::ToWideString(path)) {}

    void Read(TexturePackFile::Layers& layers) {
        const uint32_t layerCount = U32();
        if (layerCount == 0) throw FileError(u"TexturePack ('" + path_ + u"'): No textures in pack");
        RequireRoom(layerCount, kSmallestLayer);
        for (uint32_t i = 0; i < layerCount; ++i) {
            std::string name;
            file_.ReadShortString(name);
            // try_emplace leaves an existing layer alone and reports it, so a repeated name is
            // caught before its frames are read.
            auto [layer, added] = layers.try_emplace(name);
            if (!added) {
                throw FileError(u"TexturePack ('" + path_ + u" '): Layer '" + CorvaneEngine::ToWideString(name) +
                                u"' is dublicated");
            }
            ReadLayer(layer->second);
        }
    }

private:
    bool HasMasks() const { return version_ >= TexturePackFile::kFirstVersionWithMasks; }
    bool HasRotation() const { return version_ >= TexturePackFile::kCurrentVersion; }

    uint32_t U32() { return ReadU32(file_); }
    float F32() { return ReadF32(file_); }

    void RequireRoom(uint64_t count, uint64_t recordSize) {
        const uint64_t left = file_.GetSize() - file_.GetPosition();
        // Comparing with the quotient avoids an overflowing product: with 100 bytes left and
        // 41-byte records, a count of 2 passes and 3 throws.
        if (count > left / recordSize) throw FileError(u"Incorrect '" + path_ + u"' file format");
    }

    void ReadLayer(TexturePackLayer& layer) {
        if (HasMasks()) layer.frameRate = F32();
        const uint32_t frameCount = U32();
        // This is the size of a frame with no mask bytes; ReadFrame checks those separately.
        RequireRoom(frameCount, HasRotation() ? kFrameSize103 : HasMasks() ? kFrameSize102 : kFrameSize101);
        layer.frames.reserve(frameCount);
        for (uint32_t i = 0; i < frameCount; ++i) ReadFrame(layer.frames.emplace_back());
    }

    void ReadFrame(TexturePackFrame& frame) {
        frame.page = U32();
        frame.u1 = F32();
        frame.v1 = F32();
        frame.u2 = F32();
        frame.v2 = F32();
        if (HasRotation()) file_.ReadBool(frame.rotated);
        frame.x = F32();
        frame.y = F32();
        if (!HasMasks()) return;
        frame.maskWidth = U32();
        frame.maskHeight = U32();
        // A turned frame stored as 30 by 20 gets a mask 20 wide and 30 high, the width IsOpaqueAt
        // counts its rows by.
        if (frame.rotated) std::swap(frame.maskWidth, frame.maskHeight);
        const uint32_t maskBytes = U32();
        RequireRoom(maskBytes, 1);
        frame.mask.resize(maskBytes);
        if (maskBytes != 0) file_.Read(frame.mask.data(), 1, maskBytes);
    }

    FileBinary& file_;
    uint32_t version_;
    std::u16string path_;
};

}  // namespace

void TexturePackFile::Read(std::string_view path, Layers& layers) {
    CorvaneEngine::FileFormat format("GFTPF", kCurrentVersion, false);
    uint32_t version = 0;
    auto file = format.OpenRead(path, version);
    ReadBody(*file, version, path, layers);
}

void TexturePackFile::ReadBody(FileBinary& file, uint32_t version, std::string_view path, Layers& layers) {
    // Filled apart and moved over at the end, so a throw midway leaves the caller's layers as they
    // were.
    Layers read;
    BodyReader(file, version, path).Read(read);
    layers = std::move(read);
}

}  // namespace GameTools
