#include "tools/XMLParser.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "engine/core/File.h"
#include "engine/core/FileError.h"
#include "engine/core/FileManager.h"
#include "engine/core/FileTextual.h"
#include "platform/system/Utf8.h"

namespace GameTools {

namespace {

std::u16string AsciiToWide(std::string_view text) {
    return std::u16string(text.begin(), text.end());
}

// pugixml keeps every string as UTF-8 (a file in another encoding is converted on
// load); narrow trees point at the document's texts, wide trees at UTF-16 copies of them.
struct NarrowText {
    const char* operator()(XMLStore&, const char* text) const { return text; }
};

struct WideText {
    const char16_t* operator()(XMLStore& store, const char* text) const { return store.CopyUtf8AsUtf16(text); }
};

// How many children a node has, and the value of its first own text or CDATA child (the
// empty text when there is none), in one walk over the children.
struct ChildrenFacts {
    std::size_t count = 0;
    const char* text = "";
};

ChildrenFacts ScanChildren(const pugi::xml_node& node) {
    ChildrenFacts facts;
    bool textFound = false;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        ++facts.count;
        if (textFound) continue;
        const pugi::xml_node_type type = child.type();
        if (type == pugi::node_pcdata || type == pugi::node_cdata) {
            facts.text = child.value();
            textFound = true;
        }
    }
    return facts;
}

// Builds the engine's nodes over the document's nodes in document order, depth first by
// parent. Works from an explicit list instead of recursion, so nesting depth is bounded
// only by memory.
template <typename Char, typename Convert>
std::unique_ptr<XMLNode<Char>> ConvertTree(const pugi::xml_document& document, XMLStore& store, Convert convert) {
    std::unique_ptr<XMLNode<Char>> root;
    std::vector<std::pair<pugi::xml_node, XMLNode<Char>*>> pending = {{document, nullptr}};
    std::vector<typename XMLNode<Char>::Attribute> attributes;  // of one node, gathered before they are stored
    while (!pending.empty()) {
        auto [source, parent] = pending.back();
        pending.pop_back();
        for (pugi::xml_node child = source.first_child(); child; child = child.next_sibling()) {
            const ChildrenFacts children = ScanChildren(child);
            XMLNode<Char>* made = XMLNode<Char>::CreateInStore(store, child.name(), convert(store, children.text));
            if (parent != nullptr) {
                made->AttachTo(parent);
            } else if (!root) {
                root.reset(made);
            } else {  // later top-level nodes go under the first one
                made->AttachTo(root.get());
            }
            made->ReserveChildren(children.count);
            attributes.clear();
            for (pugi::xml_attribute attribute = child.first_attribute(); attribute; attribute = attribute.next_attribute()) {
                attributes.push_back({attribute.name(), convert(store, attribute.value())});
            }
            made->AddAttributesInStore(attributes);
            if (children.count > 0) pending.emplace_back(child, made);
        }
    }
    return root;
}

void Load(pugi::xml_document& document, const void* data, std::size_t size, std::u16string_view fileName) {
    static const char empty = 0;
    const pugi::xml_parse_result result = document.load_buffer(data != nullptr ? data : &empty, data != nullptr ? size : 0);
    if (!result) {
        throw CorvaneEngine::FileError(u"XML format error in file '" + std::u16string(fileName) + u"' at position " +
                                       AsciiToWide(std::to_string(result.offset)) + u": " +
                                       AsciiToWide(result.description()));
    }
}

// The whole file's bytes: in memory already (a pack entry, or a file read whole at
// open), or read now from a file too large to have been loaded.
struct WholeFile {
    explicit WholeFile(CorvaneEngine::FileBinary& file) : size(file.GetSize()), data(file.GetData()) {
        if (data != nullptr) return;
        copy.resize(size);
        file.Seek(CorvaneEngine::File::kBegin, 0);
        file.Read(copy.data(), 1, size);
        data = copy.data();
    }

    uint32_t size;
    const unsigned char* data;
    std::vector<unsigned char> copy;
};

std::unique_ptr<CorvaneEngine::FileTextual> TextFile(std::unique_ptr<CorvaneEngine::FileBinary> file) {
    return std::make_unique<CorvaneEngine::FileTextual>(std::move(file), CorvaneEngine::FileTextual::kRead,
                                                        CorvaneEngine::FileTextual::kAnsi);
}

std::unique_ptr<CorvaneEngine::FileTextual> OpenDataFile(std::string_view path) {
    CorvaneEngine::FileManager* manager = CorvaneEngine::FileManager::Instance();
    return TextFile(manager != nullptr ? manager->OpenRead(path, XMLParser::kFileLoadThreshold)
                                       : std::make_unique<CorvaneEngine::FileBinary>(path, XMLParser::kFileLoadThreshold));
}

std::unique_ptr<CorvaneEngine::FileTextual> OpenDiskFile(std::u16string_view path) {
    CorvaneEngine::FileManager* manager = CorvaneEngine::FileManager::Instance();
    return TextFile(manager != nullptr ? manager->Open(false, path, XMLParser::kDiskFileLoadThreshold)
                                       : std::make_unique<CorvaneEngine::FileBinary>(path, false, XMLParser::kDiskFileLoadThreshold));
}

template <typename Char, typename Convert>
std::unique_ptr<XMLNode<Char>> ParseInStore(const void* data, std::size_t size, std::u16string_view fileName, Convert convert) {
    // The nodes, their arrays and the document they point into take about twice the file.
    const XMLStore::Use store(XMLStore::Create(size * 2));
    auto document = std::make_unique<pugi::xml_document>();
    Load(*document, data, size, fileName);
    return ConvertTree<Char>(store->KeepDocument(std::move(document)), *store, convert);
}

}  // namespace

std::unique_ptr<XMLNode<char>> XMLParser::ParseFile(std::string_view path) { return Parse(*OpenDataFile(path)); }

std::unique_ptr<XMLNode<char>> XMLParser::ParseDiskFile(std::u16string_view path) { return Parse(*OpenDiskFile(path)); }

std::unique_ptr<XMLNode<char16_t>> XMLParser::ParseFileWide(std::string_view path) { return ParseWide(*OpenDataFile(path)); }

std::unique_ptr<XMLNode<char>> XMLParser::Parse(CorvaneEngine::FileTextual& file) {
    const WholeFile bytes(file.GetBinary());
    return ParseMemory(bytes.data, bytes.size, file.GetBinary().GetName());
}

std::unique_ptr<XMLNode<char16_t>> XMLParser::ParseWide(CorvaneEngine::FileTextual& file) {
    const WholeFile bytes(file.GetBinary());
    return ParseMemoryWide(bytes.data, bytes.size, file.GetBinary().GetName());
}

std::unique_ptr<XMLNode<char>> XMLParser::ParseMemory(const void* data, std::size_t size, std::u16string_view fileName) {
    return ParseInStore<char>(data, size, fileName, NarrowText{});
}

std::unique_ptr<XMLNode<char16_t>> XMLParser::ParseMemoryWide(const void* data, std::size_t size, std::u16string_view fileName) {
    return ParseInStore<char16_t>(data, size, fileName, WideText{});
}

}  // namespace GameTools
