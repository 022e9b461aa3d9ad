/*
 * Implements the tree node behind parsed and hand-made XML: ownership, teardown and lookups by
 * name. Adding children or attributes only appends and clears a flag; the next lookup by name does
 * the sorting, so lookups modify the node and are not const. Changes to a node of a parsed file
 * also mark its arena as changed, which decides how the tree dies: an untouched one is given up in
 * a single step, a changed one is taken apart node by node. The typed readers at the end all go
 * through the same attribute lookup.
 */
#include "tools/XMLNode.h"

#include <algorithm>
#include <type_traits>

#include "engine/core/StringUtils.h"
#include "tools/NumberLists.h"

namespace GameTools {

namespace {

// Numbers in wide values are ASCII; other units become a character that ends a number.
std::string NarrowForNumbers(std::u16string_view value) {
    std::string narrow(value.size(), '\0');
    std::transform(value.begin(), value.end(), narrow.begin(),
                   [](char16_t unit) { return unit < 0x80 ? static_cast<char>(unit) : '?'; });
    return narrow;
}

// The result views either `value` itself or `scratch`, so both must outlive its use.
template <typename Char>
std::string_view NumberText(std::basic_string_view<Char> value, std::string& scratch) {
    if constexpr (std::is_same_v<Char, char>) {
        return value;
    } else {
        scratch = NarrowForNumbers(value);
        return scratch;
    }
}

// Stable: equal names keep their order, so lookups find the first in document order.
// Most nodes hold a handful of attributes or children, which insertion sorts without
// the buffer a merge sort takes.
template <typename Iterator, typename Less>
void StableSortByName(Iterator begin, Iterator end, Less less) {
    if (end - begin > 16) {
        std::stable_sort(begin, end, less);
        return;
    }
    // Starting at `begin + 1` only for a non-empty range keeps the iterator valid. Swapping only
    // on a strict less leaves equal names in place: b, a1, a2 becomes a1, a2, b.
    for (Iterator i = begin + (begin != end); i < end; ++i) {
        for (Iterator j = i; j != begin && less(*j, *(j - 1)); --j) std::iter_swap(j, j - 1);
    }
}

}  // namespace

// A view cannot be built from a null pointer, so null becomes an empty optional here.
template <typename Char>
XMLNode<Char>::XMLNode(std::string_view name, const Char* text)
    : XMLNode(name, text != nullptr ? std::optional<TextView>(text) : std::nullopt) {}

// `record_` points into `name_` and at the node itself, so `name_` has to be declared before it
// and the node must stay at its address.
template <typename Char>
XMLNode<Char>::XMLNode(std::string_view name, std::optional<TextView> text)
    : name_(name), text_(XMLText<Char>::Copy(text)), record_{name_.c_str(), this} {}

template <typename Char>
XMLNode<Char>::~XMLNode() {
    // Detaching marks the arena as changed, so a node deleted from under a parent takes the slow
    // path below.
    if (parent_ != nullptr) Detach(parent_, this);
    if (ReleaseUntouchedTree()) return;
    // Deletes the subtree without recursion, so deep files cannot exhaust the stack:
    // every node handed to delete has already lost its parent and its children.
    // A node's parent is cleared only when its turn comes, so each node is touched once.
    std::vector<XMLNode*> pending;
    auto takeChildren = [&pending](XMLNode* node) {
        for (Record* record : node->children_) pending.push_back(record->owner);
        node->children_.clear();
        node->childrenIndex_.clear();
    };
    takeChildren(this);
    XMLArena* arena = nullptr;
    std::size_t released = 0;
    while (!pending.empty()) {
        XMLNode* node = pending.back();
        pending.pop_back();
        // The parent may already be destroyed by now; with the pointer cleared, the node's
        // destructor does not try to detach from it.
        node->parent_ = nullptr;
        takeChildren(node);
        Destroy(node, arena, released);
    }
    if (arena != nullptr) arena->Release(released);
}

template <typename Char>
bool XMLNode<Char>::ReleaseUntouchedTree() {
    // The shortcut runs no destructor for the nodes below the root, so whatever makes a node hold
    // something outside the arena must mark the arena changed first.
    if (arena_ == nullptr || arena_->Changed() || arena_->Root() != this) return false;
    // Every other node's memory, arrays and texts are in the arena; this node's
    // reference goes when its own memory does.
    arena_->Release(arena_->Nodes() - 1);
    children_.clear();
    childrenIndex_.clear();
    return true;
}

// A destroying delete receives the node with its destructor not yet run, so Destroy has to run it.
template <typename Char>
void XMLNode<Char>::operator delete(XMLNode* node, std::destroying_delete_t) {
    XMLArena* arena = nullptr;
    std::size_t released = 0;
    Destroy(node, arena, released);
    if (arena != nullptr) arena->Release(released);
}

template <typename Char>
void XMLNode<Char>::Destroy(XMLNode* node, XMLArena*& arena, std::size_t& released) {
    // Read before the destructor runs, because the member is gone afterwards.
    XMLArena* nodeArena = node->arena_;
    node->~XMLNode();
    if (nodeArena == nullptr) {
        ::operator delete(node);
        return;
    }
    // References are given back in runs: for nodes from arenas A, A, B, reaching B releases 2 to
    // A, and the caller releases the last 1 to B.
    if (nodeArena != arena) {
        if (arena != nullptr) arena->Release(released);
        arena = nodeArena;
        released = 0;
    }
    ++released;
}

template <typename Char>
void XMLNode<Char>::AttachTo(XMLNode* parent) {
    MarkChanged();
    if (parent != nullptr) parent->MarkChanged();
    // Attaching to the current parent again therefore moves the node to the end of its children. A
    // null `parent` just detaches it.
    if (parent_ != nullptr) Detach(parent_, this);
    if (parent == nullptr) return;
    parent->children_.push_back(&record_);
    parent->childrenIndexValid_ = false;
    parent_ = parent;
}

template <typename Char>
void XMLNode<Char>::Detach(XMLNode* parent, XMLNode* child) {
    parent->MarkChanged();
    child->MarkChanged();
    auto& children = parent->children_;
    auto it = std::find(children.begin(), children.end(), &child->record_);
    if (it != children.end()) children.erase(it);
    // The index may still point at the child, whatever its length.
    parent->childrenIndexValid_ = false;
    if (child->parent_ == parent) child->parent_ = nullptr;
}

// Sorts a copy of the record pointers, so `children_` keeps document order.
template <typename Char>
void XMLNode<Char>::RebuildChildrenIndex() {
    childrenIndex_ = children_;
    StableSortByName(childrenIndex_.begin(), childrenIndex_.end(), [](const Record* a, const Record* b) {
        return std::string_view(a->name) < std::string_view(b->name);
    });
    childrenIndexValid_ = true;
}

template <typename Char>
XMLNode<Char>* XMLNode<Char>::FindChild(std::string_view name) {
    if (!childrenIndexValid_ || childrenIndex_.size() != children_.size()) RebuildChildrenIndex();
    std::size_t index = 0;
    return CorvaneEngine::FindByName(childrenIndex_, name, &index) ? childrenIndex_[index]->owner : nullptr;
}

template <typename Char>
void XMLNode<Char>::SetAttribute(std::string_view name, const Char* value, bool replace) {
    SetAttribute(name, value != nullptr ? std::optional<TextView>(value) : std::nullopt, replace);
}

template <typename Char>
void XMLNode<Char>::SetAttribute(std::string_view name, std::optional<TextView> value, bool replace) {
    std::size_t index = 0;
    MarkChanged();
    // Without `replace` no lookup is made, so the stored order is not disturbed. The index is the
    // position after sorting.
    if (replace && FindAttribute(name, &index)) {
        attributes_[index].value = XMLText<Char>::Copy(value);
        return;
    }
    AddAttribute(name, value);
}

template <typename Char>
void XMLNode<Char>::AddAttribute(std::string_view name, std::optional<TextView> value) {
    MarkChanged();
    attributes_.push_back({XMLText<char>::Copy(name), XMLText<Char>::Copy(value)});
    // A single attribute is sorted by itself; from the second on, the flag is cleared even if the
    // new name happens to fit the order.
    if (attributes_.size() >= 2) attributesSorted_ = false;
}

template <typename Char>
void XMLNode<Char>::SortAttributes() {
    StableSortByName(attributes_.begin(), attributes_.end(),
                     [](const Attribute& a, const Attribute& b) { return a.name < b.name; });
    attributesSorted_ = true;
}

// Sorting moves attributes, so positions taken earlier may no longer hold: with b, a stored,
// looking up b yields 1, not 0. An index is good until the next lookup that follows an addition.
template <typename Char>
bool XMLNode<Char>::FindAttribute(std::string_view name, std::size_t* index) {
    if (!attributesSorted_) SortAttributes();
    return CorvaneEngine::FindByName(attributes_, name, index);
}

template <typename Char>
const Char* XMLNode<Char>::GetAttribute(std::string_view name) {
    std::size_t index = 0;
    if (!FindAttribute(name, &index) || !attributes_[index].value) return nullptr;
    return attributes_[index].value.c_str();
}

template <typename Char>
void XMLNode<Char>::ReadStringAttribute(std::string_view name, Text& out) {
    // An attribute that exists without a value also leaves `out` alone, as in the readers below.
    if (const Char* value = GetAttribute(name)) out = value;
}

template <typename Char>
void XMLNode<Char>::ReadBoolAttribute(std::string_view name, bool& out) {
    const Char* value = GetAttribute(name);
    if (value == nullptr) return;
    std::string scratch;
    out = CorvaneEngine::ParseBool(NumberText(TextView(value), scratch));
}

template <typename Char>
void XMLNode<Char>::ReadPointAttribute(std::string_view name, float& x, float& y) {
    const Char* value = GetAttribute(name);
    if (value == nullptr) return;
    // Starts at zero so that a value with one number still defines both coordinates: "5" gives x =
    // 5, y = 0.
    float point[2] = {0.0f, 0.0f};
    std::string scratch;
    ParseFloatList(NumberText(TextView(value), scratch), point);
    x = point[0];
    y = point[1];
}

// The member definitions live in this file, so another character type needs its own line here and
// a matching extern declaration in the header.
template class XMLNode<char>;
template class XMLNode<char16_t>;

}  // namespace GameTools
