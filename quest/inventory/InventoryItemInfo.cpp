/*
 * Turns one item element into the lookups the inventory makes during play: which material to show,
 * which drop zones accept the item and which uses remain. The constructor does all the reading;
 * afterwards only the zones' used flags and the all-used flag change. Icon choice and zone checks
 * share one evaluator, Holds, which takes the variables' values at the moment of the call. Zone
 * lookups go through FindDropZone, where null means the item does not list the zone. Material and
 * sound getters return references into members, so a result must not outlive the object.
 */
#include "quest/inventory/InventoryItemInfo.h"

#include <algorithm>
#include <span>

#include "quest/QuestLog.h"
#include "scene/SceneVariableManager.h"
#include "tools/GUITextTool.h"
#include "tools/LogicalExpression.h"
#include "tools/NumberLists.h"
#include "tools/ParseVector2.h"

namespace Ostrel {

namespace {

using Element = GameTools::XMLNode<char>;

// Text between the elements of a list comes as a child without a tag: no entry of the list.
bool IsTextRun(const Element& child) { return child.GetName().empty(); }

// A missing attribute and an empty one both give empty text; callers that must tell them apart ask
// HasAttribute first.
std::string StringAttribute(Element& element, std::string_view name) {
    const char* value = element.GetAttribute(name);
    return value != nullptr ? std::string(value) : std::string();
}

// A missing attribute, or one without a number, keeps the value.
void ReadFloat(Element& element, std::string_view name, float& value) {
    // The span covers the single float of the caller, so the parser has room for one number and
    // writes it in place.
    if (const char* text = element.GetAttribute(name)) GameTools::ParseFloatList(text, std::span<float>(&value, 1));
}

void ReadPoint(Element& element, std::string_view name, CorvaneEngine::Vector2& point) {
    if (const char* text = element.GetAttribute(name)) point = GameTools::ParseVector2(text);
}

bool ReadFlag(Element& element, std::string_view name) {
    bool flag = false;
    element.ReadBoolAttribute(name, flag);
    return flag;
}

}  // namespace

// The name must be set before the readers run, because their error messages and the default text
// key are built from it.
InventoryItemInfo::InventoryItemInfo(const GUITools::GUITextTool* texts, Element& element) : name_(element.GetName()) {
    ReadAttributes(texts, element);
    ReadDropZones(element);
    ReadParts(element);
    ReadIcons(element);
}

InventoryItemInfo::~InventoryItemInfo() = default;

void InventoryItemInfo::ReadAttributes(const GUITools::GUITextTool* texts, Element& element) {
    if (!element.HasAttribute("shader")) {
        RaiseQuestFatalError("Item '" + name_ + "' in inventory.xml has no 'shader' attribute!");
    }
    material_ = StringAttribute(element, "shader");
    // A "shader" of "items/rope" gives the big material "items/rope_big"; the suffix is added
    // without checking that such a material exists.
    bigMaterial_ = material_ + "_big";
    ReadFloat(element, "icon_animation_speed", iconAnimationSpeed_);
    ReadFloat(element, "big_item_animation_speed", bigItemAnimationSpeed_);
    interactive_ = ReadFlag(element, "interactive");
    // Assigned only when the attribute is present, so that kDefaultModel survives a missing one;
    // an attribute that is present but empty replaces the default with empty text.
    if (element.HasAttribute("model")) model_ = StringAttribute(element, "model");
    ReadPoint(element, "offset_point", offsetPoint_);
    sound_ = StringAttribute(element, "sound");
    ReadPoint(element, "gears_offset", gearsOffset_);
    // An item named "rope" without a "text" attribute looks up "gameplay/inventory_items/rope".
    const std::string textKey =
        element.HasAttribute("text") ? StringAttribute(element, "text") : kDefaultTextPrefix + name_;
    if (texts != nullptr) displayName_ = texts->GetText(textKey);
}

void InventoryItemInfo::ReadDropZones(Element& element) {
    Element* zones = element.FindChild("drop_zones");
    if (zones == nullptr) return;
    for (size_t i = 0; i < zones->GetChildCount(); ++i) {
        Element& child = *zones->GetChild(i);
        if (IsTextRun(child)) continue;
        if (FindDropZone(child.GetName()) != nullptr) {
            // Uses are marked by name: a second zone of a name could never be used.
            LogQuestWarning("Item '" + name_ + "' in inventory.xml names drop zone '" + child.GetName() +
                            "' twice; the second is skipped");
            continue;
        }
        // Each zone has its own allocation, so a pointer from FindDropZone stays valid while the
        // vector grows. Appending keeps the file order that GetRemainingDropZones reports.
        auto zone = std::make_unique<DropZone>();
        zone->name = child.GetName();
        zone->animatedApplication = ReadFlag(child, "animated_application");
        zone->optional = ReadFlag(child, "optional");
        zone->sound = StringAttribute(child, "sound");
        zone->condition = StringAttribute(child, "condition");
        dropZones_.push_back(std::move(zone));
    }
}

void InventoryItemInfo::ReadParts(Element& element) {
    Element* parts = element.FindChild("parts");
    // Without a "parts" element the count keeps its initial 1, the same result as an empty list.
    if (parts == nullptr) return;
    uint32_t count = 0;
    for (size_t i = 0; i < parts->GetChildCount(); ++i) {
        Element& child = *parts->GetChild(i);
        if (IsTextRun(child)) continue;
        parts_.emplace(child.GetName(), StringAttribute(child, "shader"));
        ++count;
    }
    // A list without pieces still describes one item.
    partCount_ = std::max<uint32_t>(1, count);
}

void InventoryItemInfo::ReadIcons(Element& element) {
    Element* icons = element.FindChild("icon");
    Element* conditions = element.FindChild("icon_by_condition");
    if (icons != nullptr && conditions != nullptr) {
        RaiseQuestFatalError("Item '" + name_ +
                             "' in inventory.xml contains both 'icon' and 'icon_by_condition' nodes!");
    }
    if (icons != nullptr) {
        for (size_t i = 0; i < icons->GetChildCount(); ++i) {
            Element& child = *icons->GetChild(i);
            if (IsTextRun(child)) continue;
            // An entry without a "count" attribute stands for a collected count of 1.
            uint32_t count = 1;
            if (const char* text = child.GetAttribute("count")) {
                GameTools::ParseUIntList(text, std::span<uint32_t>(&count, 1));
            }
            // emplace keeps the entry already there, so of two entries with the same count the
            // first in the file wins.
            icons_.emplace(count, StringAttribute(child, "shader"));
        }
    }
    if (conditions != nullptr) {
        for (size_t i = 0; i < conditions->GetChildCount(); ++i) {
            Element& child = *conditions->GetChild(i);
            if (IsTextRun(child)) continue;
            // The map sorts by condition text, so file order is lost here. When several conditions
            // can hold at once, their spelling decides which picture GetIconMaterial reaches
            // first.
            iconConditions_.emplace(StringAttribute(child, "condition"), StringAttribute(child, "shader"));
        }
    }
}

// A filled icon list settles the choice alone, and the variables are not looked at. With entries
// for counts 1 and 3, a count of 2 gives the item's own material.
const std::string& InventoryItemInfo::GetIconMaterial(uint32_t count,
                                                      const SceneTools::SceneVariableManager* variables) const {
    if (!icons_.empty()) {
        // A count the list does not name shows the item's own picture.
        const auto icon = icons_.find(count);
        return icon != icons_.end() ? icon->second : material_;
    }
    for (const auto& [condition, material] : iconConditions_) {
        if (Holds(condition, variables)) return material;
    }
    return material_;
}

// The expression is parsed anew for each call and filled with the current values, so no result
// goes stale when a scene changes a variable. Without a variable manager each variable reads as
// empty text.
bool InventoryItemInfo::Holds(const std::string& condition, const SceneTools::SceneVariableManager* variables) {
    GameTools::LogicalExpression expression(condition);
    for (size_t i = 0; i < expression.GetVariableCount(); ++i) {
        const std::string& name = expression.GetVariable(i).name;
        expression.SetVariable(i, variables != nullptr ? variables->GetVariable(name) : std::string());
    }
    return expression.Evaluate();
}

InventoryItemInfo::DropZone* InventoryItemInfo::FindDropZone(const std::string& zone) const {
    for (const auto& entry : dropZones_) {
        if (entry->name == zone) return entry.get();
    }
    return nullptr;
}

// The used flag plays no part here: a zone already used still accepts the item when its condition
// holds.
bool InventoryItemInfo::CheckDropZoneCondition(const std::string& zone,
                                               const SceneTools::SceneVariableManager* variables) const {
    const DropZone* entry = FindDropZone(zone);
    if (entry == nullptr || entry->condition.empty()) return true;
    return Holds(entry->condition, variables);
}

void InventoryItemInfo::MarkDropZoneUsed(const std::string& zone, bool& animated) {
    animated = false;
    if (DropZone* entry = FindDropZone(zone)) {
        entry->used = true;
        animated = entry->animatedApplication;
    }
    // Optional zones do not hold the item back: with zones A and B required and C optional,
    // marking A and B is enough. all_of is true for an empty list, so an item without zones counts
    // as fully used after the first call, whatever zone was named.
    allUsed_ = std::all_of(dropZones_.begin(), dropZones_.end(),
                           [](const auto& entry) { return entry->used || entry->optional; });
}

const std::string& InventoryItemInfo::GetDropZoneSound(const std::string& zone) const {
    const DropZone* entry = FindDropZone(zone);
    // The empty answer is a member, not a temporary, because the function returns a reference.
    return entry != nullptr ? entry->sound : none_;
}

void InventoryItemInfo::GetRemainingDropZones(std::vector<std::string>& names) const {
    names.clear();
    for (const auto& entry : dropZones_) {
        if (!entry->used) names.push_back(entry->name);
    }
}

// Names the item does not list are skipped. With zones A, B and C, the names B and X leave A and C
// used and B open.
void InventoryItemInfo::SetRemainingDropZones(const std::vector<std::string>& names) {
    for (const auto& entry : dropZones_) entry->used = true;
    for (const std::string& name : names) {
        if (DropZone* entry = FindDropZone(name)) entry->used = false;
    }
}

const std::string& InventoryItemInfo::GetPartMaterial(const std::string& partName) const {
    // The item's own name is tested before the piece list, so a piece that shares the name gets
    // the big material.
    if (partName.empty() || partName == name_) return bigMaterial_;
    const auto part = parts_.find(partName);
    return part != parts_.end() ? part->second : none_;
}

}  // namespace Ostrel
