#include "tools/XMLParser.h"

#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "engine/core/File.h"
#include "engine/core/FileError.h"
#include "engine/core/FileManager.h"
#include "engine/core/FileTextual.h"
#include "platform/system/Utf8.h"
#include "tools/XMLArena.h"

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

}  // namespace

// Builds the nodes of a parsed file in its arena. Each pugixml node's children and
// attributes are walked once: the walks are calls into the library, which outweigh the
// copying.
template <typename Char>
class XMLTreeBuilder {
public:
    using Node = XMLNode<Char>;

    explicit XMLTreeBuilder(XMLArena& arena) : arena_(arena) {}

    // Copies the document's nodes in document order under each parent, depth first.
    // Works from an explicit list instead of recursion, so nesting depth is bounded only
    // by memory. Later top-level nodes go under the first one.
    template <typename Convert>
    Node* Build(const pugi::xml_document& document, Convert& convert) {
        pending_.emplace_back(document, nullptr);
        while (!pending_.empty()) {
            auto [source, parent] = pending_.back();
            pending_.pop_back();
            children_.clear();
            for (pugi::xml_node child = source.first_child(); child; child = child.next_sibling()) children_.push_back(child);
            if (parent != nullptr) parent->children_.reserve(children_.size());
            bool hasText = false;
            for (const pugi::xml_node& child : children_) {
                const pugi::xml_node_type type = child.type();
                const bool isText = type == pugi::node_pcdata || type == pugi::node_cdata;
                // A node's text is that of its first own text or CDATA child.
                if (isText && parent != nullptr && !hasText) {
                    parent->text_->assign(convert(child.value()));
                    hasText = true;
                }
                Node* made = parent != nullptr ? MakeUnder(*parent, child) : root_ == nullptr ? MakeRoot(child) : MakeUnder(*root_, child);
                if (!isText) CopyAttributes(child, *made, convert);
                if (type == pugi::node_element) pending_.emplace_back(child, made);
            }
        }
        return root_;
    }

    // The root made so far, or null; it holds every other node made.
    Node* Root() const { return root_; }
    // Nodes made so far, each of which holds a reference to the arena.
    std::size_t Made() const { return made_; }

private:
    Node* Make(const pugi::xml_node& source) {
        Node* node = new (arena_.Allocate(sizeof(Node))) Node(&arena_, source.name());
        ++made_;
        return node;
    }

    Node* MakeRoot(const pugi::xml_node& source) { return root_ = Make(source); }

    // The slot comes first, so a node is never left without an owner.
    Node* MakeUnder(Node& parent, const pugi::xml_node& source) {
        parent.children_.push_back(nullptr);
        Node* child = nullptr;
        try {
            child = Make(source);
        } catch (...) {
            parent.children_.pop_back();
            throw;
        }
        parent.children_.back() = &child->record_;
        parent.childrenIndexValid_ = false;
        child->parent_ = &parent;
        return child;
    }

    template <typename Convert>
    void CopyAttributes(const pugi::xml_node& source, Node& node, Convert& convert) {
        attributes_.clear();
        for (pugi::xml_attribute attribute = source.first_attribute(); attribute; attribute = attribute.next_attribute()) {
            attributes_.emplace_back(attribute.name(), attribute.value());
        }
        if (attributes_.empty()) return;
        node.attributes_.reserve(attributes_.size());
        for (const auto& [name, value] : attributes_) {
            auto& made = node.attributes_.emplace_back();
            made.name.assign(name);
            made.value.emplace(convert(value));
        }
        node.attributesSorted_ = attributes_.size() < 2;
    }

    XMLArena& arena_;
    Node* root_ = nullptr;
    std::size_t made_ = 0;
    std::vector<std::pair<pugi::xml_node, Node*>> pending_;
    std::vector<pugi::xml_node> children_;
    std::vector<std::pair<const char*, const char*>> attributes_;
};

namespace {

// The tree of a parsed document, in an arena of its own; null for a document without nodes.
template <typename Char, typename Convert>
std::unique_ptr<XMLNode<Char>> ConvertTree(const pugi::xml_document& document, Convert convert) {
    XMLArena* arena = XMLArena::Create();
    XMLTreeBuilder<Char> builder(*arena);
    try {
        builder.Build(document, convert);
    } catch (...) {
        // The nodes made so far hang under the root, if there is one yet.
        arena->Retain(builder.Made());
        delete builder.Root();
        arena->Release();
        throw;
    }
    arena->Retain(builder.Made());
    arena->Release();
    return std::unique_ptr<XMLNode<Char>>(builder.Root());
}

// pugixml parses a copy of the bytes in place. The copy goes into a buffer each thread
// keeps between files, so that its pages stay mapped instead of being handed back to the
// system and faulted in again for every file; an unusually large one is let go.
constexpr std::size_t kKeptParseBuffer = 4 * 1024 * 1024;

std::vector<char>& ParseBuffer() {
    thread_local std::vector<char> buffer;
    return buffer;
}

void Load(pugi::xml_document& document, const void* data, std::size_t size, std::u16string_view fileName) {
    std::vector<char>& buffer = ParseBuffer();
    if (data == nullptr) size = 0;
    buffer.resize(size + 1);  // never empty, so the buffer always has an address
    if (size > 0) std::memcpy(buffer.data(), data, size);
    const pugi::xml_parse_result result = document.load_buffer_inplace(buffer.data(), size);
    if (!result) {
        throw CorvaneEngine::FileError(u"XML format error in file '" + std::u16string(fileName) + u"' at position " +
                                       AsciiToWide(std::to_string(result.offset)) + u": " +
                                       AsciiToWide(result.description()));
    }
}

// Lets an unusually large parse buffer go once the document made from it is gone.
struct KeptParseBuffer {
    ~KeptParseBuffer() {
        std::vector<char>& buffer = ParseBuffer();
        if (buffer.capacity() > kKeptParseBuffer) std::vector<char>().swap(buffer);
    }
};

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
    const KeptParseBuffer kept;
    pugi::xml_document document;
    Load(document, data, size, fileName);
    return ConvertTree<char>(document, NarrowText{});
}

std::unique_ptr<XMLNode<char16_t>> XMLParser::ParseMemoryWide(const void* data, std::size_t size, std::u16string_view fileName) {
    const KeptParseBuffer kept;
    pugi::xml_document document;
    Load(document, data, size, fileName);
    return ConvertTree<char16_t>(document, WideText{});
}

}  // namespace GameTools
