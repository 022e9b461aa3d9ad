/*
 * Reads and writes the small fields that the profile's save files are built from. The list
 * functions are a matching pair: a count, then the strings, with the count checked against the
 * bytes left before the strings are read. The float writer passes the raw bits on, so no value is
 * rounded.
 */
#include "quest/saves/ProfileFields.h"

#include <cstring>

#include "engine/core/BinaryFields.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileError.h"
#include "engine/core/StringUtils.h"

namespace Ostrel {

uint32_t ReadCount(CorvaneEngine::FileBinary& file, uint32_t smallestEntry) {
    const uint32_t count = CorvaneEngine::ReadU32(file);
    const uint64_t left = file.GetSize() - file.GetPosition();
    // Widened to 64 bits so the product cannot wrap: 0x40000001 entries of 4 bytes would come to 4
    // in 32 bits and pass the test.
    if (uint64_t{count} * smallestEntry > left) {
        throw CorvaneEngine::FileError(u"Count " + CorvaneEngine::ToWideString(std::to_string(count)) +
                                       u" does not fit in '" + file.GetName() + u"' file");
    }
    return count;
}

void WriteStringList(CorvaneEngine::FileBinary& file, const std::vector<std::string>& list) {
    CorvaneEngine::WriteU32(file, static_cast<uint32_t>(list.size()));
    for (const std::string& text : list) file.WriteShortString(text);
}

void ReadStringList(CorvaneEngine::FileBinary& file, std::vector<std::string>& list) {
    const uint32_t count = ReadCount(file, kSmallestShortString);
    file.ReadShortStrings(list, count);
}

void WriteU8(CorvaneEngine::FileBinary& file, uint8_t value) { file.Write(&value, 1, 1); }

uint8_t ReadU8(CorvaneEngine::FileBinary& file) {
    uint8_t value = 0;
    file.Read(&value, 1, 1);
    return value;
}

void WriteF32(CorvaneEngine::FileBinary& file, float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    CorvaneEngine::WriteU32(file, bits);
}

}  // namespace Ostrel
