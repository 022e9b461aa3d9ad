// Arbitrary bytes as an XML data file, parsed from disk into narrow and wide trees,
// then walked and searched. Malformed input must end in a FileError, never a crash or
// a leak.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/FileError.h"
#include "fuzz/FuzzFile.h"
#include "tools/XMLParser.h"

namespace {

template <typename Char>
void Walk(GameTools::XMLNode<Char>* root) {
    std::vector<GameTools::XMLNode<Char>*> pending = {root};
    while (!pending.empty()) {
        GameTools::XMLNode<Char>* node = pending.back();
        pending.pop_back();
        for (std::size_t i = 0; i < node->GetChildCount(); ++i) {
            GameTools::XMLNode<Char>* child = node->GetChild(i);
            if (node->FindChild(child->GetName()) == nullptr) std::abort();
            pending.push_back(child);
        }
        for (std::size_t i = 0; i < node->GetAttributeCount(); ++i) {
            const std::string name = node->GetAttributeAt(i).name;
            if (!node->HasAttribute(name)) std::abort();
            float x = 0, y = 0;
            bool flag = false;
            node->ReadPointAttribute(name, x, y);
            node->ReadBoolAttribute(name, flag);
        }
    }
}

template <typename Parse>
void Try(Parse parse) {
    try {
        auto root = parse();
        if (root) Walk(root.get());
    } catch (const CorvaneEngine::FileError&) {}
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzFolder folder;
    const std::u16string path = folder.Write("fuzz.xml", data, size);
    GameTools::XMLParser parser;
    Try([&] { return parser.ParseDiskFile(path); });
    Try([&] { return parser.ParseFileWide("fuzz.xml"); });
    return 0;
}
