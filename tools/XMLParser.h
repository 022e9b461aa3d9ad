#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "tools/XMLNode.h"

namespace CorvaneEngine {
class FileTextual;
}

namespace GameTools {

// Reads XML data files into XMLNode trees. pugixml parses the bytes in memory; the
// result is copied into the engine's own nodes. The caller owns the returned root.
// Malformed XML throws CorvaneEngine::FileError "XML format error in file '...' at
// position N: description".
class XMLParser {
public:
    // Files up to these sizes are read whole when opened.
    static constexpr uint32_t kFileLoadThreshold = 2 * 1024 * 1024;
    static constexpr uint32_t kDiskFileLoadThreshold = 1024 * 1024;

    virtual ~XMLParser() = default;

    // A data file by its path under the install folder: the loose file, else the packs.
    std::unique_ptr<XMLNode<char>> ParseFile(std::string_view path);
    // A file on disk only (absolute, or under the install folder).
    std::unique_ptr<XMLNode<char>> ParseDiskFile(std::u16string_view path);
    // As ParseFile, with UTF-16 texts and attribute values.
    std::unique_ptr<XMLNode<char16_t>> ParseFileWide(std::string_view path);

    // The whole file behind an open text file; errors name the binary file.
    std::unique_ptr<XMLNode<char>> Parse(CorvaneEngine::FileTextual& file);
    std::unique_ptr<XMLNode<char16_t>> ParseWide(CorvaneEngine::FileTextual& file);

    // Parses a whole file held in memory; `fileName` names it in error messages.
    std::unique_ptr<XMLNode<char>> ParseMemory(const void* data, std::size_t size, std::u16string_view fileName);
    // The same with UTF-16 texts and attribute values (names stay narrow).
    std::unique_ptr<XMLNode<char16_t>> ParseMemoryWide(const void* data, std::size_t size,
                                                       std::u16string_view fileName);
};

}  // namespace GameTools
