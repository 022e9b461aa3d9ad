#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/FindByName.h"
#include "tools/XMLStore.h"

namespace GameTools {

// One element (or text run) of a parsed XML file. Names and attribute names are narrow;
// the text and attribute values are narrow (XMLNode<char>) or UTF-16 (XMLNode<char16_t>,
// for texts shown to the player).
//
// A parent owns its children. Children are kept in document order; lookups by name go
// through a sorted index that is rebuilt lazily after children are added or removed.
// Attributes are sorted in place, by name, on the first lookup after an addition, so
// their stored order is lost once a lookup has been made.
//
// Names, texts and arrays live in an XMLStore shared by the nodes of one parsed file
// (a node made by hand has a store of its own); parsed nodes point straight at the texts
// of the parsed document, which the store keeps.
template <typename Char>
class XMLNode {
public:
    using Text = std::basic_string<Char>;
    using TextView = std::basic_string_view<Char>;
    using Record = CorvaneEngine::NameRecord<XMLNode>;

    struct Attribute {
        std::string_view name;  // zero-terminated
        const Char* value;      // null: an attribute without value
    };

    // A null text gives a node without text; converted files always give one, maybe empty.
    XMLNode(std::string_view name, const Char* text);
    XMLNode(std::string_view name, std::optional<TextView> text);
    // Detaches the node from its parent and deletes its children.
    virtual ~XMLNode();
    // Nodes made in a store are destroyed without freeing their memory, which the store owns.
    static void operator delete(XMLNode* node, std::destroying_delete_t);

    XMLNode(const XMLNode&) = delete;
    XMLNode& operator=(const XMLNode&) = delete;

    // A node made in `store`, pointing at `name` and `text`, which the store must keep
    // alive (texts of the store's document, or copies in it). Owned like any other node.
    static XMLNode* CreateInStore(XMLStore& store, const char* name, const Char* text);

    std::string_view GetName() const { return record_.name; }
    // The text, or null for a node made without one.
    const Char* GetText() const { return text_; }
    XMLNode* GetParent() const { return parent_; }

    std::size_t GetChildCount() const { return children_.count; }
    // Children in document order.
    XMLNode* GetChild(std::size_t index) const { return children_.items[index]->owner; }

    std::size_t GetAttributeCount() const { return attributes_.count; }
    // Attributes in their stored order (document order until the first lookup).
    const Attribute& GetAttributeAt(std::size_t index) const { return attributes_.items[index]; }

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
    // Sets the text without copying it: it must live as long as the node's store.
    void SetTextInStore(const Char* text) { text_ = text; }
    // Appends attributes without copying their texts: names (zero-terminated) and values
    // must live as long as the node's store.
    void AddAttributesInStore(std::span<const Attribute> attributes);
    // Makes room for `count` attributes in all, so that adding them moves nothing.
    void ReserveAttributes(std::size_t count) { attributes_.Reserve(*store_, count); }
    // The same for children.
    void ReserveChildren(std::size_t count) { children_.Reserve(*store_, count); }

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
    // A growable array in the node's store; growing leaves the old items to the store.
    template <typename Item>
    struct StoreArray {
        Item* items = nullptr;
        uint32_t count = 0;
        uint32_t capacity = 0;

        std::span<Item> View() const { return {items, count}; }
        void Reserve(XMLStore& store, std::size_t wanted) {
            static_assert(std::is_trivially_copyable_v<Item> && std::is_trivially_destructible_v<Item>);
            if (wanted <= capacity) return;
            Item* grown = store.AllocateArray<Item>(wanted);
            std::copy(items, items + count, grown);
            items = grown;
            capacity = static_cast<uint32_t>(wanted);
        }
        void Append(XMLStore& store, const Item& item) {
            if (count == capacity) Reserve(store, capacity == 0 ? 4 : capacity * std::size_t{2});
            items[count++] = item;
        }
    };

    XMLNode(XMLStore& store, const char* name, const Char* text);

    void SortAttributes();
    void RebuildChildrenIndex();
    // Deletes the children and their subtrees, without recursion.
    void DeleteChildren();

    const Char* text_;
    Record record_;  // its name is the node's name
    bool attributesSorted_ = true;
    bool childrenIndexValid_ = true;
    bool inStore_;  // the node's own memory is in the store
    StoreArray<Attribute> attributes_;
    StoreArray<Record*> children_;
    StoreArray<Record*> childrenIndex_;
    XMLNode* parent_ = nullptr;
    XMLStore* store_;
};

extern template class XMLNode<char>;
extern template class XMLNode<char16_t>;

}  // namespace GameTools
