/*
 * Turns a place element into a location record: the base class reads the scene's part, then the
 * place name, item files and subscreens are added. Item files come directly from the element or
 * through a second XML file listing them.
 */
#include "quest/LocationInfo.h"

#include <memory>

#include "engine/core/EngineLog.h"
#include "engine/core/FileError.h"
#include "tools/XMLParser.h"

namespace Ostrel {

namespace {

// Elements only: text runs between them have no tag.
template <typename Visit>
void ForEachElementChild(GameTools::XMLNode<char>& parent, Visit visit) {
    for (size_t i = 0; i < parent.GetChildCount(); ++i) {
        GameTools::XMLNode<char>* child = parent.GetChild(i);
        if (!child->GetName().empty()) visit(*child);
    }
}

}  // namespace

LocationInfo::LocationInfo() = default;

LocationInfo::~LocationInfo() = default;

void LocationInfo::Load(GameTools::XMLNode<char>& element) {
    // The lists below are appended to, so a second Load would otherwise mix two places.
    placeName_.clear();
    itemsFile_.clear();
    itemFiles_.clear();
    subscreens_.clear();
    SceneInfoBase::Load(element);
    placeName_ = RequiredAttribute(element, "place");
    if (const char* items = element.GetAttribute("items_file")) {
        itemsFile_ = FolderPath(items);
        itemFiles_.push_back(itemsFile_);
    } else if (const char* groups = element.GetAttribute("item_groups_file")) {
        LoadItemGroups(FolderPath(groups));
    }
    if (GameTools::XMLNode<char>* subscreens = element.FindChild("subscreens")) LoadSubscreens(*subscreens);
}

void LocationInfo::LoadItemGroups(const std::string& groupsFile) {
    std::unique_ptr<GameTools::XMLNode<char>> root;
    try {
        root = GameTools::XMLParser().ParseFile(groupsFile);
    } catch (const CorvaneEngine::FileError& error) {
        CorvaneEngine::RaiseFatalError(error.GetMessage());
    }
    // Without a root the place ends up with no item files and so does not count as a hidden-object
    // place.
    if (!root) return;
    ForEachElementChild(*root, [this](GameTools::XMLNode<char>& group) {
        // Groups without the attribute are passed over silently.
        if (const char* items = group.GetAttribute("items_file")) itemFiles_.push_back(FolderPath(items));
    });
}

void LocationInfo::LoadSubscreens(GameTools::XMLNode<char>& element) {
    ForEachElementChild(element, [this](GameTools::XMLNode<char>& subscreen) {
        subscreens_.push_back(std::make_unique<SubscreenInfo>(subscreen));
    });
}

}  // namespace Ostrel
