#pragma once

#include <cstddef>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FindByName.h"
#include "tools/XMLArena.h"
#include "tools/XMLText.h"

namespace GameTools {

template <typename Char>
class XMLTreeBuilder;

// One element (or text run) of a parsed XML file. Names and attribute names are narrow;
// the text and attribute values are narrow (XMLNode<char>) or UTF-16 (XMLNode<char16_t>,
// for texts shown to the player).
//
// A parent owns its children. Children are kept in document order; lookups by name go
// through a sorted index that is rebuilt lazily after children are added or removed.
// Attributes are sorted in place, by name, on the first lookup after an addition, so
// their stored order is lost once a lookup has been made.
//
// Parsed trees keep their nodes, arrays and texts in one XMLArena per file (texts point
// into the file's own bytes, parsed in place); nodes made by hand live on the heap with
// copies of their texts. Both are deleted the same way.
template <typename Char>
class XMLNode {
public:
    using Text = std::basic_string<Char>;
    using TextView = std::basic_string_view<Char>;
    using Record = CorvaneEngine::NameRecord<XMLNode>;

    struct Attribute {
        XMLText<char> name;
        XMLText<Char> value;  // tests false for an attribute without value
    };

    // A null text gives a node without text; converted files always give one, maybe empty.
    XMLNode(std::string_view name, const Char* text);
    XMLNode(std::string_view name, std::optional<TextView> text);
    // Detaches the node from its parent and deletes its children.
    virtual ~XMLNode();
    // Frees a heap node's memory, or gives an arena node's reference back to its arena.
    static void operator delete(XMLNode* node, std::destroying_delete_t);

    XMLNode(const XMLNode&) = delete;
    XMLNode& operator=(const XMLNode&) = delete;

    const std::string& GetName() const { return name_; }
    // The text, or null for a node made without one.
    const Char* GetText() const { return text_.c_str(); }
    XMLNode* GetParent() const { return parent_; }

    std::size_t GetChildCount() const { return children_.size(); }
    // Children in document order.
    XMLNode* GetChild(std::size_t index) const { return children_[index]->owner; }

    std::size_t GetAttributeCount() const { return attributes_.size(); }
    // Attributes in their stored order (document order until the first lookup).
    const Attribute& GetAttributeAt(std::size_t index) const { return attributes_[index]; }

    // Moves the node under `parent`, after its existing children.
    void AttachTo(XMLNode* parent);
    // Takes `child` out of `parent`'s children (order kept); the child is no longer owned.
    static void Detach(XMLNode* parent, XMLNode* child);

    // A child of that name, or null; with several, the first in document order.
    XMLNode* FindChild(std::string_view name);

    // With `replace`, an existing attribute of that name takes the value; otherwise (or
    // when none exists) a new attribute is appended, so duplicates are possible. A null
    // value gives an attribute without value.
    void SetAttribute(std::string_view name, const Char* value, bool replace);
    void SetAttribute(std::string_view name, std::optional<TextView> value, bool replace);
    // Appends an attribute without looking for an existing one.
    void AddAttribute(std::string_view name, std::optional<TextView> value);
    // Makes room for `count` attributes in all, so that adding them moves nothing.
    void ReserveAttributes(std::size_t count) { attributes_.reserve(count); }
    // The same for children.
    void ReserveChildren(std::size_t count) { children_.reserve(count); }

    // The attribute's value, or null when the attribute is missing or has no value.
    const Char* GetAttribute(std::string_view name);
    // Whether the attribute exists; `index` receives its position in the sorted attributes.
    bool FindAttribute(std::string_view name, std::size_t* index = nullptr);
    bool HasAttribute(std::string_view name) { return FindAttribute(name); }

    // Each leaves `out` alone when the attribute is missing.
    void ReadStringAttribute(std::string_view name, Text& out);
    // True when the value read as a decimal integer is not 0.
    void ReadBoolAttribute(std::string_view name, bool& out);
    // Both set to 0, then up to two floats scanned from the value.
    void ReadPointAttribute(std::string_view name, float& x, float& y);

private:
    friend class XMLTreeBuilder<Char>;
    template <typename Item>
    using Array = std::vector<Item, XMLArenaAllocator<Item>>;

    // A node of a parsed file, in `arena`, with an empty text.
    XMLNode(XMLArena* arena, std::string_view name);

    // Runs the destructor and frees the memory; arena references are counted in
    // `released` while they stay with `arena`, and given back in one go by the caller.
    static void Destroy(XMLNode* node, XMLArena*& arena, std::size_t& released);
    // Gives up the fast deletion of the node's parsed tree, if it has one.
    void MarkChanged() {
        if (arena_ != nullptr) arena_->MarkChanged();
    }
    // Deletes the parsed tree this node is the untouched root of in one step.
    bool ReleaseUntouchedTree();
    void SortAttributes();
    void RebuildChildrenIndex();

    static constexpr Char kEmptyText[1] = {};

    std::string name_;
    XMLText<Char> text_;
    Record record_;
    bool attributesSorted_ = true;
    bool childrenIndexValid_ = true;
    Array<Attribute> attributes_;
    Array<Record*> children_;
    Array<Record*> childrenIndex_;
    XMLNode* parent_ = nullptr;
    XMLArena* arena_ = nullptr;  // null for a node on the heap or the stack
};

// Inline: the parser makes every node of a file through it.
template <typename Char>
inline XMLNode<Char>::XMLNode(XMLArena* arena, std::string_view name)
    : name_(name),
      text_(XMLText<Char>::Borrowed(kEmptyText, 0)),
      record_{name_.c_str(), this},
      attributes_(XMLArenaAllocator<Attribute>(arena)),
      children_(XMLArenaAllocator<Record*>(arena)),
      childrenIndex_(XMLArenaAllocator<Record*>(arena)),
      arena_(arena) {
    // A name too long to be held inside the string owns memory the arena does not hold.
    if (name_.capacity() > std::string().capacity()) MarkChanged();
}

extern template class XMLNode<char>;
extern template class XMLNode<char16_t>;

}  // namespace GameTools
