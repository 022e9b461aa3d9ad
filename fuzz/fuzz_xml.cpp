// Arbitrary bytes as an XML data file: parsed into narrow and wide trees, walked and
// searched. Malformed input must end in a FileError, never a crash or a leak.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/FileError.h"
#include "tools/XMLParser.h"

namespace {

template <typename Char>
void Walk(GameTools::XMLNode<Char>* node) {
    for (std::size_t i = 0; i < node->GetChildCount(); ++i) {
        GameTools::XMLNode<Char>* child = node->GetChild(i);
        node->FindChild(child->GetName());
        Walk(child);
    }
    for (std::size_t i = 0; i < node->GetAttributeCount(); ++i) {
        const std::string name = node->GetAttributeAt(i).name;
        node->GetAttribute(name);
        float x = 0, y = 0;
        bool flag = false;
        node->ReadPointAttribute(name, x, y);
        node->ReadBoolAttribute(name, flag);
    }
}

template <typename Parse>
void Try(Parse parse) {
    try {
        auto root = parse();
        if (root) Walk(root.get());
    } catch (const CorvaneEngine::FileError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GameTools::XMLParser parser;
    Try([&] { return parser.ParseMemory(data, size, u"fuzz.xml"); });
    Try([&] { return parser.ParseMemoryWide(data, size, u"fuzz.xml"); });
    return 0;
}
