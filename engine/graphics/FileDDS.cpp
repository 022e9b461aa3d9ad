/*
 * Reads DXT1 to DXT5 textures, either passing their blocks on for the device or decoding them to
 * RGBA. Construction parses the header and settles format_, and that value later decides which of
 * the two level readers ReadLevels uses. ReadLevels finds a level by adding up the sizes of those
 * before it, and it turns any FileError into a log entry, a cleared picture and false. The
 * constructors let the same errors reach the caller. The file stays open in file_, whose position
 * the readers move.
 */
#include "engine/graphics/FileDDS.h"

#include <snappy.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/FileError.h"
#include "engine/graphics/GraphicsLog.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/PictureFiles.h"
#include "engine/graphics/PictureSource.h"
#include "engine/graphics/TextureEnvironment.h"

namespace CorvaneEngine {

namespace {

// Snappy expands at most about 21 times (a 64-byte copy in three bytes).
constexpr uint64_t kMaxSnappyRatio = 22;

// Side of a mip level, halved per level and never below 1: 5 gives 2 at level 1 and 1 at level 3.
// Shifting a 32-bit value by 32 or more is undefined in C++, hence the separate case.
uint32_t LevelSide(uint32_t side, uint32_t level) {
    side = level >= 32 ? 0 : side >> level;
    return std::max(side, 1u);
}

uint32_t MakeFourCC(const char* text) {
    return static_cast<uint32_t>(static_cast<uint8_t>(text[0])) |
           static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[3])) << 24;
}

// The device's shared read buffer for compressed payloads, reserved once.
std::vector<char>& ReadBuffer() {
    // One buffer serves all files, so its bytes last only until the next read into it.
    static std::vector<char> buffer(FileDDS::kReadBufferSize);
    return buffer;
}

struct Rgba {
    uint8_t c[4];
};

// The four colours of a colour block (S3TC rules, output red, green, blue, alpha).
void ColourPalette(uint16_t c0, uint16_t c1, Rgba palette[4]) {
    // Widens 5-6-5 colour to 8 bits by repeating the top bits at the bottom, so full scale stays
    // full: 31 becomes 248 | 7 = 255, and 63 becomes 252 | 3 = 255.
    auto expand = [](uint16_t v) {
        const uint32_t r = v >> 11 & 31, g = v >> 5 & 63, b = v & 31;
        return Rgba{{static_cast<uint8_t>(r << 3 | r >> 2), static_cast<uint8_t>(g << 2 | g >> 4),
                     static_cast<uint8_t>(b << 3 | b >> 2), 255}};
    };
    palette[0] = expand(c0);
    palette[1] = expand(c1);
    for (int i = 0; i < 3; ++i) {
        const int a = palette[0].c[i], b = palette[1].c[i];
        // The order of the two raw 16-bit values selects the mode. With c0 greater, two colours
        // lie between the ends (255 and 0 give 170 and 85); otherwise there is one midpoint, and
        // entry 3 is transparent black.
        if (c0 > c1) {
            palette[2].c[i] = static_cast<uint8_t>((2 * a + b) / 3);
            palette[3].c[i] = static_cast<uint8_t>((a + 2 * b) / 3);
        } else {
            palette[2].c[i] = static_cast<uint8_t>((a + b) / 2);
            palette[3].c[i] = 0;
        }
    }
    palette[2].c[3] = 255;
    palette[3].c[3] = c0 > c1 ? 255 : 0;
}

void InterpolatedAlphas(uint8_t a0, uint8_t a1, uint8_t alphas[8]) {
    alphas[0] = a0;
    alphas[1] = a1;
    // The order of the ends selects the mode here too. 70 and 0 give six steps, 60 down to 10; 0
    // and 50 give four steps, 10 to 40, followed by fixed 0 and 255.
    if (a0 > a1) {
        for (int i = 1; i <= 6; ++i) alphas[i + 1] = static_cast<uint8_t>(((7 - i) * a0 + i * a1) / 7);
    } else {
        for (int i = 1; i <= 4; ++i) alphas[i + 1] = static_cast<uint8_t>(((5 - i) * a0 + i * a1) / 5);
        alphas[6] = 0;
        alphas[7] = 255;
    }
}

// Decodes one block (8 or 16 bytes) of the given DXT variant into 16 pixels, row by row.
void DecodeBlock(const uint8_t* block, uint32_t variant, Rgba pixels[16]) {
    // In the 16-byte variants the alpha data fills the first 8 bytes and the colour half follows.
    const uint8_t* colour = variant == 1 ? block : block + 8;
    Rgba palette[4];
    ColourPalette(static_cast<uint16_t>(colour[0] | colour[1] << 8), static_cast<uint16_t>(colour[2] | colour[3] << 8),
                  palette);
    // Sixteen 2-bit palette indices, assembled low byte first so that pixel 0 sits in the lowest
    // bits.
    uint32_t indices = static_cast<uint32_t>(colour[4]) | static_cast<uint32_t>(colour[5]) << 8 |
                       static_cast<uint32_t>(colour[6]) << 16 | static_cast<uint32_t>(colour[7]) << 24;
    for (int i = 0; i < 16; ++i, indices >>= 2) pixels[i] = palette[indices & 3];
    // Explicit alpha holds 4 bits per pixel, the even pixel in the low half of each byte.
    // Multiplying by 17 spreads 0 to 15 over 0 to 255. It replaces the alpha from the palette.
    if (variant == 2 || variant == 3) {
        for (int i = 0; i < 16; ++i) pixels[i].c[3] = static_cast<uint8_t>(((block[i / 2] >> (4 * (i % 2))) & 15) * 17);
    } else if (variant == 4 || variant == 5) {
        uint8_t alphas[8];
        InterpolatedAlphas(block[0], block[1], alphas);
        // Six bytes hold sixteen 3-bit indices, 48 bits in all, too many for a 32-bit value.
        uint64_t bits = 0;
        for (int i = 0; i < 6; ++i) bits |= static_cast<uint64_t>(block[2 + i]) << (8 * i);
        for (int i = 0; i < 16; ++i, bits >>= 3) pixels[i].c[3] = alphas[bits & 7];
    }
}

}  // namespace

FileDDS::FileDDS(const std::string& fileName) : FileDDS(OpenPicture(fileName, kLoadThreshold)) {}

FileDDS::FileDDS(std::unique_ptr<PictureSource> file) : file_(std::move(file)) { ReadHeader(); }

// Defined here because unique_ptr needs the complete PictureSource, which the header only
// declares.
FileDDS::~FileDDS() = default;

void FileDDS::ReadHeader() {
    file_->ReadU32();  // magic
    file_->ReadU32();  // header size
    flags_ = file_->ReadU32();
    height_ = file_->ReadU32();
    width_ = file_->ReadU32();
    file_->ReadU32();  // pitch or linear size
    file_->ReadU32();  // depth
    mipCount_ = file_->ReadU32();
    file_->Skip(44);
    file_->ReadU32();  // pixel format size
    pixelFormatFlags_ = file_->ReadU32();
    fourCC_ = file_->ReadU32();
    // The fields up to here take 88 bytes, so this skip leaves the position at the first payload
    // byte.
    file_->Skip(kHeaderSize - 88);
    if ((pixelFormatFlags_ & kFourCCPresent) == 0) throw FileError(u"DDS format not supported (only DXTn)!");
    const uint32_t variant = Variant();
    const TextureEnvironment environment = CurrentTextureEnvironment();
    if (environment.hasRenderSystem && variant != 0) {
        // Variants 1 to 5 become codes 7 to 11, the range IsDeviceForm tests.
        const uint32_t code = 6 + variant;
        if (!environment.SupportsFormat(code)) throw FileError(u"Video card not supported DXTn!");
        format_ = code;
    } else {
        // An unknown four-character code also ends up here. Opening such a file succeeds, and
        // ReadPlainLevel refuses it later.
        format_ = 3;
    }
}

uint32_t FileDDS::Variant() const {
    const char* names[] = {"DXT1", "DXT2", "DXT3", "DXT4", "DXT5"};
    // The position in the table gives the variant number, so the order of the names matters.
    for (uint32_t i = 0; i < 5; ++i) {
        if (fourCC_ == MakeFourCC(names[i])) return i + 1;
    }
    return 0;
}

// The maximum covers a header that flags its mip count as valid but stores 0.
uint32_t FileDDS::GetReadableLevels() const { return IsDeviceForm() ? 1 : std::max(GetMipCount(), 1u); }

uint64_t FileDDS::GetLevelSize(uint32_t level) const {
    const uint32_t variant = Variant();
    if (variant == 0) return 0;
    // Partial blocks count as whole ones: a 10 by 5 DXT1 level has 3 by 2 blocks, 48 bytes.
    // Widening comes before the addition so that a side near the 32-bit limit does not wrap.
    const uint64_t blocksWide = (uint64_t{LevelSide(GetWidth(), level)} + 3) / 4;
    const uint64_t blocksHigh = (uint64_t{LevelSide(GetHeight(), level)} + 3) / 4;
    return blocksWide * blocksHigh * (variant == 1 ? 8 : 16);
}

bool FileDDS::ReadLevels(Image& picture, uint32_t level) {
    try {
        const uint32_t width = LevelSide(GetWidth(), level);
        const uint32_t height = LevelSide(GetHeight(), level);
        uint64_t offset = kHeaderSize;
        // Stops once the offset passes the end of the file, so a large level number does not add
        // up sizes needlessly.
        for (uint32_t k = 0; k < level && offset <= file_->Size(); ++k) offset += GetLevelSize(k);
        if (offset > file_->Size()) throw file_->ShortReadError(GetLevelSize(level));
        file_->Seek(static_cast<size_t>(offset));
        if (IsDeviceForm()) {
            ReadDeviceLevel(picture, width, height, GetLevelSize(level));
        } else {
            ReadPlainLevel(picture, width, height, GetLevelSize(level));
        }
        return true;
    } catch (const FileError& error) {
        LogError(error.GetMessage());
        picture.Clear();
        return false;
    }
}

void FileDDS::ReadDeviceLevel(Image& picture, uint32_t width, uint32_t height, uint64_t size) {
    const FileError corrupt(u"Incorrect '" + file_->Name() + u"' file format");
    const size_t payload = file_->Size() - kHeaderSize;
    if (payload > kReadBufferSize) throw corrupt;
    // The payload is everything after the header, so this holds only when reading starts right
    // there, at level 0.
    if (file_->Remaining() < payload) throw file_->ShortReadError(payload);
    const char* data = reinterpret_cast<const char*>(file_->Data());
    // A source that exposes its bytes is read in place; otherwise they are copied to the shared
    // buffer, which the size check above keeps large enough.
    if (data != nullptr) {
        data += file_->Position();
    } else {
        file_->Read(ReadBuffer().data(), 1, payload);
        data = ReadBuffer().data();
    }
    size_t declared = 0;
    // RawUncompress writes as many bytes as the stream declares, so that length must equal the
    // level size the picture is created with. The checks run left to right, and the picture is
    // created last.
    if (!snappy::GetUncompressedLength(data, payload, &declared) || declared != size ||
        !Image::IsPlausibleSize(size, payload, kMaxSnappyRatio) ||
        !picture.Create(width, height, 32, true, static_cast<int32_t>(std::min<uint64_t>(size, Image::kMaxByteSize)))) {
        throw corrupt;
    }
    if (!snappy::RawUncompress(data, payload, reinterpret_cast<char*>(picture.GetPixels()))) throw corrupt;
}

void FileDDS::ReadPlainLevel(Image& picture, uint32_t width, uint32_t height, uint64_t size) {
    // Another four-character code has no blocks to decode: nothing to make a picture of.
    const uint32_t variant = Variant();
    if (variant == 0) throw FileError(u"DDS format not supported (only DXTn)!");
    // Checked before the picture is created, so a truncated level fails without allocating pixels.
    if (size > file_->Remaining()) throw file_->ShortReadError(size);
    // At least one full 4 by 4 block of RGBA, 64 bytes, even for a 1 by 1 level.
    const uint64_t pixelBytes = std::max<uint64_t>(uint64_t{width} * 4 * height, 64);
    if (pixelBytes > Image::kMaxByteSize ||
        !picture.Create(width, height, 32, true, static_cast<int32_t>(pixelBytes))) {
        throw FileError(u"Incorrect '" + file_->Name() + u"' file format");
    }
    const size_t blockBytes = variant == 1 ? 8 : 16;
    uint8_t block[16];
    Rgba pixels[16];
    for (uint32_t r = 0; r < (height + 3) / 4; ++r) {
        for (uint32_t c = 0; c < (width + 3) / 4; ++c) {
            file_->Read(block, 1, blockBytes);
            DecodeBlock(block, variant, pixels);
            // The bounds on i and j drop the padding pixels of blocks that reach past the right or
            // bottom edge.
            for (uint32_t i = 0; i < 4 && 4 * r + i < height; ++i) {
                // Rows are stored in reverse order: with height 8, file row 6 (r = 1, i = 2) goes
                // to row 1.
                uint8_t* row = picture.Row(height - 1 - 4 * r - i);
                for (uint32_t j = 0; j < 4 && 4 * c + j < width; ++j) {
                    std::memcpy(row + (4 * c + j) * 4, pixels[i * 4 + j].c, 4);
                }
            }
        }
    }
}

}  // namespace CorvaneEngine
