#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "tools/XMLNode.h"

namespace GameTools {

// Reads XML data files into XMLNode trees. pugixml parses the bytes in memory; the
// result is copied into the engine's own nodes. The caller owns the returned root.
// Malformed XML throws CorvaneEngine::FileError "XML format error in file '...' at
// position N: description".
class XMLParser {
public:
    virtual ~XMLParser() = default;

    // Parses a whole file held in memory; `fileName` names it in error messages.
    std::unique_ptr<XMLNode<char>> ParseMemory(const void* data, std::size_t size, std::u16string_view fileName);
    // The same with UTF-16 texts and attribute values (names stay narrow).
    std::unique_ptr<XMLNode<char16_t>> ParseMemoryWide(const void* data, std::size_t size, std::u16string_view fileName);
};

}  // namespace GameTools
