#include "tools/XMLParser.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <string>
#include <type_traits>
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

std::u16string AsciiToWide(std::string_view text) { return std::u16string(text.begin(), text.end()); }

// pugixml keeps every string as UTF-8 (a file in another encoding is converted on
// load into memory of its own). Narrow trees point into the file's text where pugixml
// left the string there, and copy it into the arena otherwise; wide trees convert it to
// UTF-16 in the arena.
class NarrowText {
public:
    NarrowText(XMLArena& arena, const char* fileText, std::size_t size)
        : arena_(arena), fileText_(fileText), fileTextEnd_(fileText + size) {}

    XMLText<char> operator()(const char* text) const {
        // pugixml leaves every string it did not convert zero-terminated inside the buffer.
        if (text >= fileText_ && text < fileTextEnd_) return XMLText<char>::Borrowed(text);
        const std::size_t size = std::strlen(text);
        auto* copy = static_cast<char*>(arena_.Allocate(size + 1));
        std::memcpy(copy, text, size + 1);
        return XMLText<char>::Borrowed(copy, size);
    }

private:
    XMLArena& arena_;
    const char* fileText_;
    const char* fileTextEnd_;
};

class WideText {
public:
    explicit WideText(XMLArena& arena) : arena_(arena) {}

    XMLText<char16_t> operator()(const char* text) {
        scratch_ = Platform::FromUtf8(text);
        auto* copy = static_cast<char16_t*>(arena_.Allocate((scratch_.size() + 1) * sizeof(char16_t)));
        std::char_traits<char16_t>::copy(copy, scratch_.c_str(), scratch_.size() + 1);
        return XMLText<char16_t>::Borrowed(copy, scratch_.size());
    }

private:
    XMLArena& arena_;
    std::u16string scratch_;
};

}  // namespace

// Whether a pugixml handle names a node or attribute. A handle is one pointer, null for
// none; reading it spares a call into the library at every step of a walk.
template <typename Handle>
bool Exists(const Handle& handle) {
    static_assert(sizeof(Handle) == sizeof(const void*) && std::is_trivially_copyable_v<Handle>);
    return std::bit_cast<const void*>(handle) != nullptr;
}

// Builds the nodes of a parsed file in its arena. Each pugixml node's children and
// attributes are walked once: the walks are calls into the library, which outweigh the
// copying.
template <typename Char>
class XMLTreeBuilder {
public:
    using Node = XMLNode<Char>;

    XMLTreeBuilder(XMLArena& arena, const NarrowText& names) : arena_(arena), names_(names) {}

    // Copies the document's nodes in document order under each parent, depth first.
    // A node's children are made together, each with its attributes, so siblings lie
    // side by side in the arena for the lookups that run along them. Works from an
    // explicit list instead of recursion, so nesting depth is bounded only by memory.
    // Later top-level nodes go under the first one.
    template <typename Convert>
    Node* Build(const pugi::xml_document& document, Convert& convert) {
        pending_.emplace_back(document, nullptr);
        while (!pending_.empty()) {
            auto [source, parent] = pending_.back();
            pending_.pop_back();
            children_.clear();
            for (pugi::xml_node child = source.first_child(); Exists(child); child = child.next_sibling())
                children_.push_back(child);
            if (parent != nullptr) parent->children_.reserve(children_.size());
            bool hasText = false;
            const std::size_t firstPending = pending_.size();
            for (const pugi::xml_node& child : children_) {
                const pugi::xml_node_type type = child.type();
                const bool isText = type == pugi::node_pcdata || type == pugi::node_cdata;
                // A node's text is that of its first own text or CDATA child.
                if (isText && parent != nullptr && !hasText) {
                    parent->text_ = convert(child.value());
                    hasText = true;
                }
                Node* made = parent != nullptr  ? MakeUnder(*parent, child)
                             : root_ == nullptr ? MakeRoot(child)
                                                : MakeUnder(*root_, child);
                if (!isText) CopyAttributes(child, *made, convert);
                if (type == pugi::node_element) pending_.emplace_back(child, made);
            }
            // Taken in document order, so the nodes are made in the order pugixml laid them out.
            std::reverse(pending_.begin() + static_cast<std::ptrdiff_t>(firstPending), pending_.end());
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
        for (pugi::xml_attribute attribute = source.first_attribute(); Exists(attribute);
             attribute = attribute.next_attribute()) {
            attributes_.emplace_back(attribute.name(), attribute.value());
        }
        if (attributes_.empty()) return;
        node.attributes_.reserve(attributes_.size());
        for (const auto& [name, value] : attributes_) node.attributes_.push_back({names_(name), convert(value)});
        node.attributesSorted_ = attributes_.size() < 2;
    }

    XMLArena& arena_;
    const NarrowText& names_;
    Node* root_ = nullptr;
    std::size_t made_ = 0;
    std::vector<std::pair<pugi::xml_node, Node*>> pending_;
    std::vector<pugi::xml_node> children_;
    std::vector<std::pair<const char*, const char*>> attributes_;
};

namespace {

void Load(pugi::xml_document& document, char* text, std::size_t size, std::u16string_view fileName) {
    const pugi::xml_parse_result result = document.load_buffer_inplace(text, size);
    if (!result) {
        throw CorvaneEngine::FileError(u"XML format error in file '" + std::u16string(fileName) + u"' at position " +
                                       AsciiToWide(std::to_string(result.offset)) + u": " +
                                       AsciiToWide(result.description()));
    }
}

// Parses a copy of the bytes in place, in the arena that will hold the tree, and builds
// the tree; null for a document without nodes.
template <typename Char>
std::unique_ptr<XMLNode<Char>> ParseTree(const void* data, std::size_t size, std::u16string_view fileName) {
    if (data == nullptr) size = 0;
    XMLArena* arena = XMLArena::Create();
    pugi::xml_document document;
    char* text = nullptr;
    try {
        text = arena->AllocateFileText(size + 1);  // never empty, so it always has an address
        if (size > 0) std::memcpy(text, data, size);
        text[size] = '\0';
        Load(document, text, size, fileName);
    } catch (...) {
        arena->Release();
        throw;
    }
    const NarrowText names(*arena, text, size + 1);
    XMLTreeBuilder<Char> builder(*arena, names);
    try {
        if constexpr (std::is_same_v<Char, char>) {
            builder.Build(document, names);
        } else {
            WideText values(*arena);
            builder.Build(document, values);
        }
    } catch (...) {
        // The nodes made so far hang under the root, if there is one yet.
        arena->Retain(builder.Made());
        delete builder.Root();
        arena->Release();
        throw;
    }
    arena->Retain(builder.Made());
    arena->SetTree(builder.Root(), builder.Made());
    arena->Release();
    return std::unique_ptr<XMLNode<Char>>(builder.Root());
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
    return TextFile(manager != nullptr
                        ? manager->OpenRead(path, XMLParser::kFileLoadThreshold)
                        : std::make_unique<CorvaneEngine::FileBinary>(path, XMLParser::kFileLoadThreshold));
}

std::unique_ptr<CorvaneEngine::FileTextual> OpenDiskFile(std::u16string_view path) {
    CorvaneEngine::FileManager* manager = CorvaneEngine::FileManager::Instance();
    return TextFile(manager != nullptr
                        ? manager->Open(false, path, XMLParser::kDiskFileLoadThreshold)
                        : std::make_unique<CorvaneEngine::FileBinary>(path, false, XMLParser::kDiskFileLoadThreshold));
}

}  // namespace

std::unique_ptr<XMLNode<char>> XMLParser::ParseFile(std::string_view path) { return Parse(*OpenDataFile(path)); }

std::unique_ptr<XMLNode<char>> XMLParser::ParseDiskFile(std::u16string_view path) { return Parse(*OpenDiskFile(path)); }

std::unique_ptr<XMLNode<char16_t>> XMLParser::ParseFileWide(std::string_view path) {
    return ParseWide(*OpenDataFile(path));
}

std::unique_ptr<XMLNode<char>> XMLParser::Parse(CorvaneEngine::FileTextual& file) {
    const WholeFile bytes(file.GetBinary());
    return ParseMemory(bytes.data, bytes.size, file.GetBinary().GetName());
}

std::unique_ptr<XMLNode<char16_t>> XMLParser::ParseWide(CorvaneEngine::FileTextual& file) {
    const WholeFile bytes(file.GetBinary());
    return ParseMemoryWide(bytes.data, bytes.size, file.GetBinary().GetName());
}

std::unique_ptr<XMLNode<char>> XMLParser::ParseMemory(const void* data, std::size_t size,
                                                      std::u16string_view fileName) {
    return ParseTree<char>(data, size, fileName);
}

std::unique_ptr<XMLNode<char16_t>> XMLParser::ParseMemoryWide(const void* data, std::size_t size,
                                                              std::u16string_view fileName) {
    return ParseTree<char16_t>(data, size, fileName);
}

}  // namespace GameTools
