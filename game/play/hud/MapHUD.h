#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace CorvaneEngine {
class GUITextLabel;
class GUIWindow;
}  // namespace CorvaneEngine
namespace GameTools {
class DataKeeper;
class SoundLibrary;
class Sprite2D;
}  // namespace GameTools
namespace GUITools {
class GUITextTool;
}
namespace SceneTools {
class SceneLayer;
class ScenePlayer;
class SceneVariableManager;
}  // namespace SceneTools
namespace TheGame {
struct DifficultySettings;
class Profile;
}  // namespace TheGame

namespace Ostrel {

class HintSystem;
class LocationNode;

// The map of the places: one slot per location of the names file. It tells the map's
// scripts which locations can be entered now, which could earlier, which hold open quests
// and which one is current, and unrolls a scroll with the location's title under the
// hovered slot.
class MapHUD {
public:
    struct Slot {
        SceneTools::SceneLayer* openedPicture = nullptr;
        CorvaneEngine::GUIWindow* labelControl = nullptr;
        std::u16string title;
    };

    static constexpr const char* kAvailabilityVariable = "_engine_map_per_scene_enter_availabled_scenes";

    MapHUD();
    ~MapHUD();
    MapHUD(const MapHUD&) = delete;
    MapHUD& operator=(const MapHUD&) = delete;

    // Missing slot layers end the game.
    void Init(GameTools::SoundLibrary* sounds, GameTools::DataKeeper* resources, TheGame::Profile* profile,
              GUITools::GUITextTool* texts, HintSystem* hints, TheGame::DifficultySettings* difficulty,
              SceneTools::SceneVariableManager* variables, CorvaneEngine::GUIWindow* parent);
    void Update(bool paused);
    void Open();
    void Close();
    void Start();
    // A current place the navigation graph lacks ends the game.
    void UpdateAvailability();
    void UpdateMarks();

    bool IsOpened() const { return opened_; }
    bool IsCloseRequested() const { return closeRequested_; }
    const std::vector<std::string>& GetLocations() const { return locations_; }
    const std::vector<Slot>& GetSlots() const { return slots_; }
    int32_t GetHoveredSlot() const { return hoveredSlot_; }
    const std::string& GetGoToPlace() const { return *goToPlace_; }
    SceneTools::ScenePlayer* GetScene() const { return scene_.get(); }
    GameTools::Sprite2D* GetScroll() const { return scroll_.get(); }
    CorvaneEngine::GUITextLabel* GetTitleLabel() const { return titleLabel_; }

private:
    void CreateSlots(const std::string& namesFile);
    void CreateScroll();
    void ShowTitle(size_t slot);
    void SetScrollShown(bool shown);
    LocationNode* CurrentLocation() const;
    // The current location's reachable places, after the quest states are brought up to date.
    std::vector<LocationNode*> ReachableNow(LocationNode*& current) const;
    bool IsReachable(const std::vector<LocationNode*>& reachable, const std::string& place) const;
    void CallIfDefined(const char* function);

    GameTools::DataKeeper* resources_ = nullptr;
    GameTools::SoundLibrary* sounds_ = nullptr;
    TheGame::Profile* profile_ = nullptr;
    GUITools::GUITextTool* texts_ = nullptr;
    HintSystem* hints_ = nullptr;
    TheGame::DifficultySettings* difficulty_ = nullptr;
    CorvaneEngine::GUIWindow* window_ = nullptr;
    std::unique_ptr<SceneTools::ScenePlayer> scene_;
    std::vector<std::string> locations_;
    std::vector<Slot> slots_;
    int32_t hoveredSlot_ = -1;
    std::string* state_ = nullptr;
    std::string* closeButton_ = nullptr;
    std::string* goToPlace_ = nullptr;
    bool opened_ = false;
    bool closeRequested_ = false;
    std::unique_ptr<GameTools::Sprite2D> scroll_;
    CorvaneEngine::GUITextLabel* titleLabel_ = nullptr;
};

}  // namespace Ostrel
