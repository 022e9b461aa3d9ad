#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace CorvaneEngine {

// The CVPAK archive layout shared by the reader and the pack writer. All integers are
// little-endian u32. A pack starts with its total size, the magic, the version and
// the index size, then the index (the root folder record), then the entry data.
// Entry offsets count from the start of the host file, not from the pack start.
namespace PackFormat {

inline constexpr std::string_view kMagic = "CVPAK";
inline constexpr uint32_t kVersion = 201;

inline constexpr size_t kTotalSizeAt = 0;
inline constexpr size_t kMagicAt = 4;
inline constexpr size_t kVersionAt = 9;
inline constexpr size_t kIndexSizeAt = 13;
inline constexpr size_t kHeaderSize = 17;

// A pack appended to a host file is followed by its size (u32) and these three letters.
inline constexpr std::string_view kTrailerTag = "APC";
inline constexpr size_t kTrailerSize = 7;

// A name record is one length byte counting the name and its terminating zero.
inline constexpr size_t kMaxNameLength = 254;

inline uint32_t ReadU32(const unsigned char* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

}  // namespace PackFormat
}  // namespace CorvaneEngine
