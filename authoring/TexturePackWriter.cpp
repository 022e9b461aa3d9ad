#include "authoring/TexturePackWriter.h"

#include <cstring>
#include <fstream>
#include <stdexcept>

namespace Authoring {

namespace {

using GameTools::TexturePackFile;
using GameTools::TexturePackFrame;

class Bytes {
public:
    void U8(uint8_t value) { bytes_.push_back(static_cast<char>(value)); }
    void U32(uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
    void F32(float value) {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, 4);
        U32(bits);
    }
    void Raw(std::string_view bytes) { bytes_ += bytes; }
    void ShortString(std::string_view text) {
        if (text.size() > 254) throw std::invalid_argument("layer name too long: " + std::string(text));
        U8(static_cast<uint8_t>(text.size() + 1));
        Raw(text);
        U8(0);
    }
    std::string& Result() { return bytes_; }

private:
    std::string bytes_;
};

void WriteFrame(Bytes& out, const TexturePackFrame& frame, uint32_t version) {
    out.U32(frame.page);
    out.F32(frame.u1);
    out.F32(frame.v1);
    out.F32(frame.u2);
    out.F32(frame.v2);
    if (version >= TexturePackFile::kCurrentVersion) out.U8(frame.rotated ? 1 : 0);
    out.F32(frame.x);
    out.F32(frame.y);
    if (version < TexturePackFile::kFirstVersionWithMasks) return;
    const bool swap = frame.rotated && version >= TexturePackFile::kCurrentVersion;
    out.U32(swap ? frame.maskHeight : frame.maskWidth);
    out.U32(swap ? frame.maskWidth : frame.maskHeight);
    out.U32(static_cast<uint32_t>(frame.mask.size()));
    out.Raw(std::string_view(reinterpret_cast<const char*>(frame.mask.data()), frame.mask.size()));
}

}  // namespace

std::string TexturePackWriter::Build(const std::vector<NamedLayer>& layers, uint32_t version) {
    Bytes out;
    out.U32(0);  // length, patched below
    out.Raw("GFTPF");
    out.U32(version);
    out.U32(static_cast<uint32_t>(layers.size()));
    for (const NamedLayer& named : layers) {
        out.ShortString(named.name);
        if (version >= TexturePackFile::kFirstVersionWithMasks) out.F32(named.layer.frameRate);
        out.U32(static_cast<uint32_t>(named.layer.frames.size()));
        for (const TexturePackFrame& frame : named.layer.frames) WriteFrame(out, frame, version);
    }
    std::string bytes = std::move(out.Result());
    const uint32_t length = static_cast<uint32_t>(bytes.size());
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((length >> (8 * i)) & 0xFF);
    return bytes;
}

void TexturePackWriter::WriteTo(const std::filesystem::path& file, const std::vector<NamedLayer>& layers,
                                uint32_t version) {
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    const std::string bytes = Build(layers, version);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace Authoring
