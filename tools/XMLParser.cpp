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
    const char16_t* operator()(XMLStore& store, const char* text) const {
        return *text == '\0' ? u"" : store.CopyUtf8AsUtf16(text);
    }
};

bool IsText(const pugi::xml_node& node) {
    const pugi::xml_node_type type = node.type();
    return type == pugi::node_pcdata || type == pugi::node_cdata;
}

// A node for `source` with its attributes, its text still empty.
template <typename Char, typename Convert>
XMLNode<Char>* MakeNode(const pugi::xml_node& source, XMLStore& store, Convert& convert,
                        std::vector<typename XMLNode<Char>::Attribute>& attributes) {
    XMLNode<Char>* made = XMLNode<Char>::CreateInStore(store, source.name(), convert(store, ""));
    attributes.clear();
    for (pugi::xml_attribute attribute = source.first_attribute(); attribute; attribute = attribute.next_attribute()) {
        attributes.push_back({attribute.name(), convert(store, attribute.value())});
    }
    made->AddAttributesInStore(attributes);
    return made;
}

// Builds the nodes below `target` over the children of `source`, in document order (the
// order pugixml laid them out in memory). Works from an explicit list instead of
// recursion, so nesting depth is bounded only by memory. A node's text is the value of
// its first own text or CDATA child.
template <typename Char, typename Convert>
void ConvertChildren(const pugi::xml_node& source, XMLNode<Char>* target, XMLStore& store, Convert& convert,
                     std::vector<typename XMLNode<Char>::Attribute>& attributes) {
    struct Open {
        pugi::xml_node next;  // the next child to convert
        XMLNode<Char>* node;
        bool hasText;
    };
    std::vector<Open> open = {{source.first_child(), target, false}};
    while (!open.empty()) {
        Open& top = open.back();
        if (!top.next) {
            open.pop_back();
            continue;
        }
        const pugi::xml_node child = top.next;
        top.next = child.next_sibling();
        XMLNode<Char>* parent = top.node;
        if (!top.hasText && IsText(child)) {
            parent->SetTextInStore(convert(store, child.value()));
            top.hasText = true;
        }
        XMLNode<Char>* made = MakeNode<Char>(child, store, convert, attributes);
        made->AttachTo(parent);
        if (pugi::xml_node first = child.first_child()) open.push_back({first, made, false});
    }
}

// The document's first top-level node becomes the root; with pugixml's default options
// there is no other, and any other would go under the root, before the root's own children.
template <typename Char, typename Convert>
std::unique_ptr<XMLNode<Char>> ConvertTree(const pugi::xml_document& document, XMLStore& store, Convert convert) {
    std::vector<typename XMLNode<Char>::Attribute> attributes;  // of one node, gathered before they are stored
    const pugi::xml_node first = document.first_child();
    if (!first) return nullptr;
    std::unique_ptr<XMLNode<Char>> root(MakeNode<Char>(first, store, convert, attributes));
    std::vector<std::pair<pugi::xml_node, XMLNode<Char>*>> others;
    for (pugi::xml_node other = first.next_sibling(); other; other = other.next_sibling()) {
        XMLNode<Char>* made = MakeNode<Char>(other, store, convert, attributes);
        made->AttachTo(root.get());
        others.emplace_back(other, made);
    }
    for (auto& [source, made] : others) ConvertChildren(source, made, store, convert, attributes);
    ConvertChildren(first, root.get(), store, convert, attributes);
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
    // The nodes and their arrays take about twice the file; a small file needs a small block.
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
