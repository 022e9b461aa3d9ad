#include "tools/XMLNode.h"

#include <algorithm>
#include <type_traits>
#include <vector>

#include "engine/core/StringUtils.h"
#include "tools/NumberLists.h"

namespace GameTools {

namespace {

// A node made by hand holds a few short texts and arrays.
constexpr std::size_t kOwnStoreSize = 256;

// Numbers in wide values are ASCII; other units become a character that ends a number.
std::string NarrowForNumbers(std::u16string_view value) {
    std::string narrow(value.size(), '\0');
    std::transform(value.begin(), value.end(), narrow.begin(),
                   [](char16_t unit) { return unit < 0x80 ? static_cast<char>(unit) : '?'; });
    return narrow;
}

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
    for (Iterator i = begin + (begin != end); i < end; ++i) {
        for (Iterator j = i; j != begin && less(*j, *(j - 1)); --j) std::iter_swap(j, j - 1);
    }
}

template <typename Char>
const Char* CopyOrNull(XMLStore& store, std::optional<std::basic_string_view<Char>> text) {
    return text ? store.CopyText(*text) : nullptr;
}

}  // namespace

template <typename Char>
XMLNode<Char>::XMLNode(std::string_view name, const Char* text)
    : XMLNode(name, text != nullptr ? std::optional<TextView>(text) : std::nullopt) {}

template <typename Char>
XMLNode<Char>::XMLNode(std::string_view name, std::optional<TextView> text)
    : inStore_(false), store_(XMLStore::Create(kOwnStoreSize)) {
    store_->AddUser();
    record_ = {store_->CopyText(name), this};
    text_ = CopyOrNull(*store_, text);
}

template <typename Char>
XMLNode<Char>::XMLNode(XMLStore& store, const char* name, const Char* text)
    : text_(text), record_{name, this}, inStore_(true), store_(&store) {
    store_->AddUser();
}

template <typename Char>
XMLNode<Char>* XMLNode<Char>::CreateInStore(XMLStore& store, const char* name, const Char* text) {
    return new (store.Allocate(sizeof(XMLNode), alignof(XMLNode))) XMLNode(store, name, text);
}

template <typename Char>
XMLNode<Char>::~XMLNode() {
    if (parent_ != nullptr) Detach(parent_, this);
    DeleteChildren();
    // A node in the store is still in use until its memory has been left; the delete
    // operator lets the store go after that.
    if (!inStore_) store_->RemoveUser();
}

template <typename Char>
void XMLNode<Char>::operator delete(XMLNode* node, std::destroying_delete_t) {
    XMLStore* store = node->store_;
    const bool inStore = node->inStore_;
    node->~XMLNode();
    if (inStore) {
        store->RemoveUser();
    } else {
        ::operator delete(node);
    }
}

template <typename Char>
void XMLNode<Char>::DeleteChildren() {
    // Every node handed to delete has already lost its parent and its children, so
    // deep files cannot exhaust the stack.
    std::vector<XMLNode*> pending;
    auto takeChildren = [&pending](XMLNode* node) {
        for (Record* record : node->children_.View()) {
            record->owner->parent_ = nullptr;
            pending.push_back(record->owner);
        }
        node->children_.count = 0;
        node->childrenIndex_.count = 0;
    };
    takeChildren(this);
    while (!pending.empty()) {
        XMLNode* node = pending.back();
        pending.pop_back();
        takeChildren(node);
        delete node;
    }
}

template <typename Char>
void XMLNode<Char>::AttachTo(XMLNode* parent) {
    if (parent_ != nullptr) Detach(parent_, this);
    if (parent == nullptr) return;
    parent->children_.Append(*parent->store_, &record_);
    parent->childrenIndexValid_ = false;
    parent_ = parent;
}

template <typename Char>
void XMLNode<Char>::Detach(XMLNode* parent, XMLNode* child) {
    const std::span<Record*> children = parent->children_.View();
    auto it = std::find(children.begin(), children.end(), &child->record_);
    if (it != children.end()) {
        std::copy(it + 1, children.end(), it);
        --parent->children_.count;
    }
    // The index may still point at the child, whatever its length.
    parent->childrenIndexValid_ = false;
    if (child->parent_ == parent) child->parent_ = nullptr;
}

template <typename Char>
void XMLNode<Char>::RebuildChildrenIndex() {
    childrenIndex_.Reserve(*store_, children_.count);
    std::copy(children_.items, children_.items + children_.count, childrenIndex_.items);
    childrenIndex_.count = children_.count;
    const std::span<Record*> index = childrenIndex_.View();
    StableSortByName(index.begin(), index.end(),
                     [](const Record* a, const Record* b) { return std::string_view(a->name) < std::string_view(b->name); });
    childrenIndexValid_ = true;
}

template <typename Char>
XMLNode<Char>* XMLNode<Char>::FindChild(std::string_view name) {
    if (!childrenIndexValid_ || childrenIndex_.count != children_.count) RebuildChildrenIndex();
    std::size_t index = 0;
    const std::span<Record*> records = childrenIndex_.View();
    return CorvaneEngine::FindByName(records, name, &index) ? records[index]->owner : nullptr;
}

template <typename Char>
void XMLNode<Char>::SetAttribute(std::string_view name, const Char* value, bool replace) {
    SetAttribute(name, value != nullptr ? std::optional<TextView>(value) : std::nullopt, replace);
}

template <typename Char>
void XMLNode<Char>::SetAttribute(std::string_view name, std::optional<TextView> value, bool replace) {
    std::size_t index = 0;
    if (replace && FindAttribute(name, &index)) {
        attributes_.items[index].value = CopyOrNull(*store_, value);
        return;
    }
    AddAttribute(name, value);
}

template <typename Char>
void XMLNode<Char>::AddAttribute(std::string_view name, std::optional<TextView> value) {
    const Attribute attribute{std::string_view(store_->CopyText(name), name.size()), CopyOrNull(*store_, value)};
    AddAttributesInStore({&attribute, 1});
}

template <typename Char>
void XMLNode<Char>::AddAttributesInStore(std::span<const Attribute> attributes) {
    if (attributes.empty()) return;
    if (attributes_.count + attributes.size() > attributes_.capacity) {
        attributes_.Reserve(*store_, std::max<std::size_t>(attributes_.count + attributes.size(), attributes_.capacity * 2));
    }
    std::copy(attributes.begin(), attributes.end(), attributes_.items + attributes_.count);
    attributes_.count += static_cast<uint32_t>(attributes.size());
    if (attributes_.count >= 2) attributesSorted_ = false;
}

template <typename Char>
void XMLNode<Char>::SortAttributes() {
    const std::span<Attribute> attributes = attributes_.View();
    StableSortByName(attributes.begin(), attributes.end(),
                     [](const Attribute& a, const Attribute& b) { return a.name < b.name; });
    attributesSorted_ = true;
}

template <typename Char>
bool XMLNode<Char>::FindAttribute(std::string_view name, std::size_t* index) {
    if (!attributesSorted_) SortAttributes();
    return CorvaneEngine::FindByName(attributes_.View(), name, index);
}

template <typename Char>
const Char* XMLNode<Char>::GetAttribute(std::string_view name) {
    std::size_t index = 0;
    return FindAttribute(name, &index) ? attributes_.items[index].value : nullptr;
}

template <typename Char>
void XMLNode<Char>::ReadStringAttribute(std::string_view name, Text& out) {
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
    float point[2] = {0.0f, 0.0f};
    std::string scratch;
    ParseFloatList(NumberText(TextView(value), scratch), point);
    x = point[0];
    y = point[1];
}

template class XMLNode<char>;
template class XMLNode<char16_t>;

}  // namespace GameTools
