/*
 * Loads a table of texture records once, at construction, and answers name lookups from it,
 * turning to the picture files on disk for names it does not list. ReadTable checks the header,
 * parses the records into a local list and hands them to records_ at the very end. FindTexture
 * bisects records_, so the table must hold its names in ascending unsigned byte order.
 */
#include "engine/graphics/TextureInfoBox.h"

#include <algorithm>
#include <cstring>

#include "engine/core/FileError.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/GraphicsLog.h"
#include "engine/graphics/PictureFiles.h"
#include "engine/graphics/PictureSource.h"

namespace CorvaneEngine {

namespace {

// There is no closing zero, so the magic is compared by memcmp over exactly these five bytes.
constexpr char kMagic[5] = {'C', 'V', 'S', 'T', 'F'};
// The smallest record: three empty short strings (two bytes each) and 17 fixed bytes.
constexpr size_t kSmallestRecord = 3 * 2 + 17;

// A short string at the cursor: length byte L, then L bytes of which the text is the part
// before the first zero. Throws when it runs past the end.
std::string ShortStringAt(const std::vector<uint8_t>& block, size_t& cursor, const FileError& malformed) {
    if (cursor >= block.size()) throw malformed;
    const size_t length = block[cursor++];
    // The cursor is at most the block size here, so the subtraction cannot wrap. With 10 bytes, a
    // length byte at 6 and a length of 4, only 3 bytes are left and the record is refused.
    if (length > block.size() - cursor) throw malformed;
    const char* text = reinterpret_cast<const char*>(block.data() + cursor);
    // The cursor passes all L bytes even when a zero ends the text early, because the next field
    // starts after the full length.
    cursor += length;
    return std::string(text, strnlen(text, length));
}

// Little-endian: bytes 0, 1, 0, 0 give 256. There is no range check, so the caller must make sure
// that four bytes are left.
uint32_t U32At(const std::vector<uint8_t>& block, size_t at) {
    return static_cast<uint32_t>(block[at]) | static_cast<uint32_t>(block[at + 1]) << 8 |
           static_cast<uint32_t>(block[at + 2]) << 16 | static_cast<uint32_t>(block[at + 3]) << 24;
}

// Plain char may be signed; the casts make byte 0xE9 sort after 'z' on every platform, which is
// the order the bisection relies on.
bool ByteLess(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

// The first of the candidate files (name + suffix) that exists, or "".
std::string FirstExisting(const std::string& name, std::initializer_list<const char*> suffixes) {
    for (const char* suffix : suffixes) {
        if (PictureFileExists(name + suffix)) return name + suffix;
    }
    return std::string();
}

}  // namespace

TextureInfoBox::TextureInfoBox() {
    try {
        auto file = OpenPicture(kTableFile, 0);
        ReadTable(*file);
    } catch (const Error& error) {
        // A bad or absent table is not fatal: with no records, each lookup goes on to probing.
        records_.clear();
        LogError(error.GetMessage());
    }
}

void TextureInfoBox::ReadTable(PictureSource& file) {
    const std::u16string name = ToWideString(kTableFile);
    const FileError malformed(u"Incorrect '" + name + u"' file format");
    const uint32_t length = file.ReadU32();
    char magic[5];
    file.Read(magic, 1, sizeof(magic));
    const uint32_t version = file.ReadU32();
    // The first field counts the whole file, itself included, so a cut or padded file fails here.
    // The version is tested afterwards, so a file of another kind is reported as a wrong format
    // and not as a wrong version.
    if (std::memcmp(magic, kMagic, sizeof(kMagic)) != 0 || length != file.Size()) throw malformed;
    if (version != kVersion) {
        throw FileError(u"Incorrect '" + name + u"' format version, current is " + UIntToWString(kVersion));
    }
    const uint32_t count = file.ReadU32();
    std::vector<uint8_t> block(file.Remaining());
    file.Read(block.data(), 1, block.size());
    // Every record takes at least kSmallestRecord bytes: the count is checked before use.
    if (count > block.size() / kSmallestRecord) throw malformed;

    std::vector<Record> records;
    // The count is bounded by now: a 100-byte block admits at most 4 records of 23 bytes, so a
    // false count cannot cause a huge reservation.
    records.reserve(count);
    size_t cursor = 0;
    for (uint32_t i = 0; i < count; ++i) {
        Record record;
        record.name = ShortStringAt(block, cursor, malformed);
        record.colourSuffix = ShortStringAt(block, cursor, malformed);
        record.alphaSuffix = ShortStringAt(block, cursor, malformed);
        // Four 32-bit numbers and the flag byte must be present before the unchecked reads below.
        if (block.size() - cursor < 17) throw malformed;
        record.width = U32At(block, cursor);
        record.height = U32At(block, cursor + 4);
        record.bits = U32At(block, cursor + 8);
        record.format = U32At(block, cursor + 12);
        record.flag = block[cursor + 16];
        cursor += 17;
        records.push_back(std::move(record));
    }
    // Reached only when every record parsed, so an exception on the way leaves the previous
    // records in place.
    records_ = std::move(records);
}

// The result points into records_ and goes stale when ReadTable replaces them. Null means that the
// name is unlisted, not that no file was found.
const TextureInfoBox::Record* TextureInfoBox::FindTexture(const std::string& name, std::string* colourFile,
                                                          std::string* alphaFile) const {
    // The table is searched by bisection as stored, never sorted.
    size_t low = 0, high = records_.size();
    // Names before low are smaller than the wanted one, and names from high on are not. For "c" in
    // a, c, e: middle 1 sets high to 1, middle 0 sets low to 1, and the search ends at 1.
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (ByteLess(records_[middle].name, name)) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    const auto it = records_.begin() + static_cast<std::ptrdiff_t>(low);
    // The bisection may stop at the end or at the next greater name, hence both tests.
    if (it != records_.end() && it->name == name) {
        if (colourFile != nullptr) *colourFile = name + it->colourSuffix;
        if (alphaFile != nullptr) *alphaFile = it->alphaSuffix.empty() ? std::string() : name + it->alphaSuffix;
        return &*it;
    }
    if (colourFile != nullptr) ProbeFiles(name, *colourFile, alphaFile);
    return nullptr;
}

void TextureInfoBox::ProbeFiles(const std::string& name, std::string& colourFile, std::string* alphaFile) {
    const std::string found = FirstExisting(name, {".dds", ".jpg", ".tga", ".png", ".bmp"});
    // The fallback name is not put into found, so a name without any picture does not look for an
    // alpha file either.
    colourFile = found.empty() ? name + ".bmp" : found;
    if (alphaFile != nullptr) {
        // Only JPEG and BMP pictures take their alpha from a companion file.
        const bool needsAlpha = found == name + ".jpg" || found == name + ".bmp";
        *alphaFile = needsAlpha ? FirstExisting(name + "_alpha", {".tga", ".jpg", ".bmp"}) : std::string();
    }
}

}  // namespace CorvaneEngine
