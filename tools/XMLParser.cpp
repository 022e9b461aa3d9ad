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
// load); narrow trees take the bytes as they are, wide trees convert them to UTF-16.
struct NarrowText {
    std::string_view operator()(const char* text) const { return text; }
};

struct WideText {
    std::u16string scratch;
    std::u16string_view operator()(const char* text) {
        scratch = Platform::FromUtf8(text);
        return scratch;
    }
};

// The value of the node's first own text or CDATA child, or the empty text.
const char* OwnText(const pugi::xml_node& node) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) return child.value();
    }
    return "";
}

std::size_t CountChildren(const pugi::xml_node& node) {
    std::size_t count = 0;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) ++count;
    return count;
}

std::size_t CountAttributes(const pugi::xml_node& node) {
    std::size_t count = 0;
    for (pugi::xml_attribute attribute = node.first_attribute(); attribute; attribute = attribute.next_attribute()) ++count;
    return count;
}

// Copies the document's nodes in document order, depth first by parent. Works from an
// explicit list instead of recursion, so nesting depth is bounded only by memory.
template <typename Char, typename Convert>
std::unique_ptr<XMLNode<Char>> ConvertTree(const pugi::xml_document& document, Convert convert) {
    std::unique_ptr<XMLNode<Char>> root;
    std::vector<std::pair<pugi::xml_node, XMLNode<Char>*>> pending = {{document, nullptr}};
    while (!pending.empty()) {
        auto [source, parent] = pending.back();
        pending.pop_back();
        if (parent != nullptr) parent->ReserveChildren(CountChildren(source));
        for (pugi::xml_node child = source.first_child(); child; child = child.next_sibling()) {
            auto node = std::make_unique<XMLNode<Char>>(child.name(), std::optional(convert(OwnText(child))));
            XMLNode<Char>* made = node.get();
            if (parent != nullptr) {
                made->AttachTo(parent);
                node.release();  // owned by its parent now
            } else if (!root) {
                root = std::move(node);
            } else {  // later top-level nodes go under the first one
                made->AttachTo(root.get());
                node.release();
            }
            made->ReserveAttributes(CountAttributes(child));
            for (pugi::xml_attribute attribute = child.first_attribute(); attribute; attribute = attribute.next_attribute()) {
                made->AddAttribute(attribute.name(), std::optional(convert(attribute.value())));
            }
            if (child.first_child()) pending.emplace_back(child, made);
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
    pugi::xml_document document;
    Load(document, data, size, fileName);
    return ConvertTree<char>(document, NarrowText{});
}

std::unique_ptr<XMLNode<char16_t>> XMLParser::ParseMemoryWide(const void* data, std::size_t size, std::u16string_view fileName) {
    pugi::xml_document document;
    Load(document, data, size, fileName);
    return ConvertTree<char16_t>(document, WideText{});
}

}  // namespace GameTools
