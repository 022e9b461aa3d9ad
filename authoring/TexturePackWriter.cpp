/*
 * Serialises texture pack layers into one byte string and saves it. Build writes the header and
 * layer count, then each layer's fields followed by its frames through WriteFrame. The version
 * passed down decides which fields appear, so a reader has to branch at the same version limits.
 */
#include "authoring/TexturePackWriter.h"

#include "authoring/ByteWriter.h"
#include "authoring/WriteFile.h"

namespace Authoring {

namespace {

using GameTools::TexturePackFile;
using GameTools::TexturePackFrame;

void WriteFrame(ByteWriter& out, const TexturePackFrame& frame, uint32_t version) {
    out.U32(frame.page);
    out.F32(frame.u1);
    out.F32(frame.v1);
    out.F32(frame.u2);
    out.F32(frame.v2);
    if (version >= TexturePackFile::kCurrentVersion) out.U8(frame.rotated ? 1 : 0);
    out.F32(frame.x);
    out.F32(frame.y);
    if (version < TexturePackFile::kFirstVersionWithMasks) return;
    // A rotated frame shown as 20 by 10 stores 10, then 20. Versions without the rotated byte
    // store 20, then 10, as nothing in them would mark the swap. The mask bytes are written
    // unchanged either way.
    const bool swap = frame.rotated && version >= TexturePackFile::kCurrentVersion;
    out.U32(swap ? frame.maskHeight : frame.maskWidth);
    out.U32(swap ? frame.maskWidth : frame.maskHeight);
    out.U32(static_cast<uint32_t>(frame.mask.size()));
    out.Bytes(std::string_view(reinterpret_cast<const char*>(frame.mask.data()), frame.mask.size()));
}

}  // namespace

std::string TexturePackWriter::Build(const std::vector<NamedLayer>& layers, uint32_t version) {
    ByteWriter out;
    out.BeginFile("GFTPF", version);
    out.U32(static_cast<uint32_t>(layers.size()));
    for (const NamedLayer& named : layers) {
        out.ShortString(named.name);
        if (version >= TexturePackFile::kFirstVersionWithMasks) out.F32(named.layer.frameRate);
        out.U32(static_cast<uint32_t>(named.layer.frames.size()));
        for (const TexturePackFrame& frame : named.layer.frames) WriteFrame(out, frame, version);
    }
    return out.TakeFile();
}

void TexturePackWriter::WriteTo(const std::filesystem::path& file, const std::vector<NamedLayer>& layers,
                                uint32_t version) {
    WriteFile(file, Build(layers, version));
}

}  // namespace Authoring
