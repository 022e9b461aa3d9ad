#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Vector2.h"
#include "tools/XMLNode.h"

namespace GUITools {
class GUITextTool;
}
namespace SceneTools {
class SceneVariableManager;
}

namespace Ostrel {

// The description of one carried item, read from its element in inventory.xml (the
// element's tag is the item name): its materials and model, its pieces, its icon pictures
// by collected count or by condition, and the drop zones it can be used on with their use
// state. Conditions are logical expressions over the scene variables of the same names.
class InventoryItemInfo {
public:
    static constexpr float kDefaultAnimationSpeed = 10.0f;
    static constexpr const char* kDefaultModel = "inventory/models/default_animation";
    static constexpr const char* kDefaultTextPrefix = "gameplay/inventory_items/";

    struct DropZone {
        std::string name;
        bool used = false;
        bool animatedApplication = false;
        bool optional = false;
        std::string sound;
        std::string condition;
    };

    // Broken data (no "shader", both "icon" and "icon_by_condition") ends the game. The
    // display name is looked up in the text database when one is given.
    InventoryItemInfo(const GUITools::GUITextTool* texts, GameTools::XMLNode<char>& element);
    virtual ~InventoryItemInfo();
    InventoryItemInfo(const InventoryItemInfo&) = delete;
    InventoryItemInfo& operator=(const InventoryItemInfo&) = delete;

    // The icon's material for the collected count: from the icon list when there is one,
    // else the first condition that holds (in ascending condition text), else "shader".
    const std::string& GetIconMaterial(uint32_t count, const SceneTools::SceneVariableManager* variables) const;
    // A zone the item does not list, or one without a condition, accepts the item.
    bool CheckDropZoneCondition(const std::string& zone, const SceneTools::SceneVariableManager* variables) const;
    // Marks the zone used (animated receives its animated-application flag, false for a
    // zone not listed) and recomputes the all-used flag.
    void MarkDropZoneUsed(const std::string& zone, bool& animated);
    // The zone's sound; empty for a zone not listed.
    const std::string& GetDropZoneSound(const std::string& zone) const;
    // The saved form of the use state: the names of the zones not yet used, in file order.
    void GetRemainingDropZones(std::vector<std::string>& names) const;
    // Every zone used, then each zone named in the list not used.
    void SetRemainingDropZones(const std::vector<std::string>& names);

    // The material of a piece while it is held: the big material for an empty name or the
    // item's own name, the piece's material for a listed piece, else the empty text.
    const std::string& GetPartMaterial(const std::string& partName) const;

    const std::string& GetName() const { return name_; }
    const std::u16string& GetDisplayName() const { return displayName_; }
    uint32_t GetPartCount() const { return partCount_; }
    const std::string& GetMaterial() const { return material_; }
    float GetIconAnimationSpeed() const { return iconAnimationSpeed_; }
    const std::string& GetBigMaterial() const { return bigMaterial_; }
    float GetBigItemAnimationSpeed() const { return bigItemAnimationSpeed_; }
    const std::string& GetModel() const { return model_; }
    const CorvaneEngine::Vector2& GetOffsetPoint() const { return offsetPoint_; }
    const std::vector<std::unique_ptr<DropZone>>& GetDropZones() const { return dropZones_; }
    bool AreAllDropZonesUsed() const { return allUsed_; }
    const std::map<std::string, std::string>& GetParts() const { return parts_; }
    const std::map<uint32_t, std::string>& GetIcons() const { return icons_; }
    const std::map<std::string, std::string>& GetIconConditions() const { return iconConditions_; }
    const std::string& GetSound() const { return sound_; }
    bool IsInteractive() const { return interactive_; }
    const CorvaneEngine::Vector2& GetGearsOffset() const { return gearsOffset_; }

private:
    void ReadAttributes(const GUITools::GUITextTool* texts, GameTools::XMLNode<char>& element);
    void ReadDropZones(GameTools::XMLNode<char>& element);
    void ReadParts(GameTools::XMLNode<char>& element);
    void ReadIcons(GameTools::XMLNode<char>& element);
    DropZone* FindDropZone(const std::string& zone) const;
    static bool Holds(const std::string& condition, const SceneTools::SceneVariableManager* variables);

    std::string name_;
    std::u16string displayName_;
    uint32_t partCount_ = 1;
    std::string material_;
    float iconAnimationSpeed_ = kDefaultAnimationSpeed;
    std::string bigMaterial_;
    float bigItemAnimationSpeed_ = kDefaultAnimationSpeed;
    std::string model_ = kDefaultModel;
    CorvaneEngine::Vector2 offsetPoint_;
    std::vector<std::unique_ptr<DropZone>> dropZones_;
    bool allUsed_ = false;
    std::map<std::string, std::string> parts_;
    std::map<uint32_t, std::string> icons_;
    std::map<std::string, std::string> iconConditions_;
    std::string sound_;
    // The material and sound of what the item does not have.
    std::string none_;
    bool interactive_ = false;
    CorvaneEngine::Vector2 gearsOffset_;
};

}  // namespace Ostrel
