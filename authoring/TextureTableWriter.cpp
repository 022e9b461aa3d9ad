/*
 * Builds the texture information table and can gather its entries from a folder of PNG pictures.
 * ScanPictures reads each picture's header, derives the entry's name from its path and sorts the
 * result; Build then serialises entries exactly as ordered, so entries from elsewhere need Sort
 * first.
 */
#include "authoring/TextureTableWriter.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <stdexcept>

#include "authoring/ByteWriter.h"

namespace Authoring {
namespace {

constexpr uint32_t kVersion = 100;

uint32_t BigEndian32(const unsigned char* bytes) {
    // Each byte is widened before its shift, as a value of 0x80 or more shifted by 24 would
    // overflow a signed int. Bytes 0, 0, 1, 0 give 256.
    return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
}

// Width, height and bits from a PNG file's signature and first (IHDR) chunk.
TextureTableWriter::Entry ReadPngHeader(const std::filesystem::path& file) {
    static constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 26 bytes reach just past the colour type: signature 8, chunk length 4, chunk type 4, width
    // 4, height 4, bit depth 1, colour type 1. A missing or shorter file fails the read and is
    // rejected below.
    std::array<unsigned char, 26> header{};
    std::ifstream in(file, std::ios::binary);
    in.read(reinterpret_cast<char*>(header.data()), header.size());
    if (!in || !std::equal(std::begin(kSignature), std::end(kSignature), header.begin()) ||
        std::string(header.begin() + 12, header.begin() + 16) != "IHDR") {
        throw std::runtime_error(file.string() + ": not a PNG picture");
    }
    TextureTableWriter::Entry entry;
    entry.colourSuffix = ".png";
    entry.width = BigEndian32(&header[16]);
    entry.height = BigEndian32(&header[20]);
    const unsigned colourType = header[25];
    // Types 4 (grey) and 6 (RGB) carry an alpha channel. The others, palette pictures included,
    // are entered as 24-bit.
    const bool alpha = colourType == 4 || colourType == 6;
    entry.bits = alpha ? 32 : 24;
    entry.format = alpha ? 3 : 1;
    return entry;
}

}  // namespace

std::string TextureTableWriter::Build(const std::vector<Entry>& entries) {
    ByteWriter out;
    out.BeginFile("CVSTF", kVersion);
    out.U32(static_cast<uint32_t>(entries.size()));
    for (const Entry& entry : entries) {
        out.ShortString(entry.name);
        out.ShortString(entry.colourSuffix);
        out.ShortString(entry.alphaSuffix);
        out.U32(entry.width);
        out.U32(entry.height);
        out.U32(entry.bits);
        out.U32(entry.format);
        out.U8(entry.flag);
    }
    return out.TakeFile();
}

void TextureTableWriter::Sort(std::vector<Entry>& entries) {
    // Stable, so entries with equal names keep their given order.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return std::lexicographical_compare(
            a.name.begin(), a.name.end(), b.name.begin(), b.name.end(),
            [](char x, char y) { return static_cast<unsigned char>(x) < static_cast<unsigned char>(y); });
    });
}

std::vector<TextureTableWriter::Entry> TextureTableWriter::ScanPictures(const std::filesystem::path& folder,
                                                                        const std::string& prefix) {
    std::vector<Entry> entries;
    // Directory order is unspecified; the final Sort makes the result repeatable. The extension
    // test is case-sensitive, so ".PNG" is skipped.
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder)) {
        if (!item.is_regular_file() || item.path().extension() != ".png") continue;
        Entry entry = ReadPngHeader(item.path());
        std::string name = std::filesystem::relative(item.path(), folder).replace_extension().generic_string();
        std::replace(name.begin(), name.end(), '/', '\\');
        entry.name = prefix.empty() ? name : prefix + "\\" + name;
        entries.push_back(std::move(entry));
    }
    Sort(entries);
    return entries;
}

}  // namespace Authoring
