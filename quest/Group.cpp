/*
 * Gathers the items, display attributes and blocked layers of one list entry from item elements,
 * and turns the number of items still to find into a title. Load runs once per element and
 * accumulates, so several elements can feed the same group. The found flags live in the items;
 * counts are recomputed from them on demand, and the title is cached against the last count.
 */
#include "quest/Group.h"

#include <algorithm>

#include "engine/core/ParseNumbers.h"
#include "engine/core/StringUtils.h"
#include "quest/Item.h"
#include "quest/QuestLog.h"
#include "tools/GUITextTool.h"
#include "tools/NumberLists.h"

namespace Ostrel {

Group::Group(const GUITools::GUITextTool* texts, const CorvaneEngine::Color& defaultColor, std::string sceneName,
             std::string groupName)
    : texts_(texts), defaultColor_(defaultColor), sceneName_(std::move(sceneName)), name_(std::move(groupName)) {}

Group::~Group() = default;

void Group::Load(Element& element, const std::string& filePath) {
    // A repeated tag keeps the first item, yet its group attributes and blocked layers below are
    // still taken.
    if (itemMap_.find(element.GetName()) == itemMap_.end()) {
        items_.push_back(std::make_unique<Item>(element));
        // The map borrows the pointer; the item stays at its address when the vector grows.
        itemMap_.emplace(element.GetName(), items_.back().get());
    }
    ReadGroupAttributes(element);
    ReadBlockedLayers(element, filePath);
}

void Group::ReadGroupAttributes(Element& element) {
    element.ReadStringAttribute("group_font", groupFont_);
    // Colour and list id change only when the attribute is present, so the last element of the
    // group that carries one decides it.
    if (const char* color = element.GetAttribute("color")) color_ = ParseColor(color);
    element.ReadStringAttribute("revert_color_condition", revertColorCondition_);
    element.ReadStringAttribute("silhouette_shader", silhouetteMaterial_);
    if (const char* listId = element.GetAttribute("list_id")) listId_ = CorvaneEngine::UIntFromToken(listId);
}

void Group::ReadBlockedLayers(Element& element, const std::string& filePath) {
    for (size_t i = 0; i < element.GetChildCount(); ++i) {
        Element& child = *element.GetChild(i);
        // Text runs between elements have no tag.
        if (child.GetName().empty()) continue;
        const char* layer = child.GetAttribute("layer");
        if (layer == nullptr) {
            LogQuestWarning("Item '" + element.GetName() + "' in " + filePath + " has a '" + child.GetName() +
                            "' element without 'layer'; it is skipped");
            continue;
        }
        blockedLayers_.emplace_back(layer);
    }
}

CorvaneEngine::Color Group::ParseColor(const char* text) {
    float components[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    GameTools::ParseFloatList(text, components);
    return CorvaneEngine::Color{components[0], components[1], components[2], components[3]};
}

int32_t Group::GetRemainingCount() const {
    return static_cast<int32_t>(
        std::count_if(items_.begin(), items_.end(), [](const auto& item) { return !item->IsFound(); }));
}

const std::u16string& Group::GetTitleText() {
    const int32_t remaining = GetRemainingCount();
    // The cache starts at -1, which no count can equal, so the first call builds the title.
    if (remaining == cachedRemainingCount_) return titleText_;
    cachedRemainingCount_ = remaining;
    titleText_ = BuildTitle(remaining);
    return titleText_;
}

std::u16string Group::BuildTitle(int32_t remaining) const {
    const std::string prefix = "gameplay/ho_items/" + sceneName_ + "/" + name_ + "/_";
    const int32_t total = static_cast<int32_t>(items_.size());
    std::string key;
    // With three items, two of them unfound, the key ends in "_2"; once all are found it ends in
    // "_0".
    if (remaining == 0) {
        key = prefix + "0";
    } else if (total == 1) {
        key = prefix + "1";
    } else {
        key = prefix + CorvaneEngine::IntToString(remaining);
    }
    if (texts_->HasText(key)) return texts_->GetText(key);
    std::u16string title = texts_->GetText(prefix + "1");
    // Fallback when that exact key has no text: the "_1" title plus a count. Three items with two
    // left give " x2"; with none left the total is shown, " x3". A single item gets no count.
    if (total >= 2)
        title += u" x" + CorvaneEngine::ToWideString(CorvaneEngine::IntToString(remaining == 0 ? total : remaining));
    return title;
}

Item* Group::FindItem(const std::string& name) const {
    const auto found = itemMap_.find(name);
    return found != itemMap_.end() ? found->second : nullptr;
}

}  // namespace Ostrel
