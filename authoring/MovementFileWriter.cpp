/*
 * Writes the position track and then the size track, each with its own count, and finally stamps
 * the file size over the first four bytes. That has to come last, as the size is known only once
 * all bytes exist.
 */
#include "authoring/MovementFileWriter.h"

#include "authoring/ByteWriter.h"
#include "authoring/WriteFile.h"

namespace Authoring {
namespace {

void WriteTrack(ByteWriter& out, const std::vector<CorvaneEngine::Vector2>& points) {
    out.U32(static_cast<uint32_t>(points.size()));
    for (const CorvaneEngine::Vector2& point : points) {
        out.F32(point.x);
        out.F32(point.y);
    }
}

}  // namespace

std::string MovementFileWriter::Build(const Tracks& tracks, uint32_t version, int32_t sizeError) {
    ByteWriter out;
    out.BeginFile("CVMVF", version);
    WriteTrack(out, tracks.positions);
    WriteTrack(out, tracks.sizes);
    std::string bytes = out.TakeFile();
    // Unsigned wrap-around makes negative corrections work: -1 stores one less than the real size.
    const uint32_t stored = static_cast<uint32_t>(bytes.size()) + static_cast<uint32_t>(sizeError);
    // Lowest byte first: 300 is stored as 2C 01 00 00.
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((stored >> (8 * i)) & 0xFF);
    return bytes;
}

void MovementFileWriter::WriteTo(const std::filesystem::path& file, const Tracks& tracks) {
    WriteFile(file, Build(tracks));
}

}  // namespace Authoring
