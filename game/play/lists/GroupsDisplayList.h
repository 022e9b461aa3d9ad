#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Vector2.h"
#include "scene/SceneFwd.h"

namespace CorvaneEngine {
class GUITextLabel;
class GUIWindow;
}  // namespace CorvaneEngine
namespace GameTools {
class DataKeeper;
class SoundLibrary;
}  // namespace GameTools
namespace GUITools {
class GUITextTool;
}
namespace Ostrel {
class Group;
class GroupManager;
}  // namespace Ostrel

namespace TheGame {

class GameLogicStateStore;
class GroupTitleBase;

// The panel that lists what to find in a hidden-object scene: one title per group of its
// group manager in a grid of a layout scene, as text or as silhouettes. Titles beyond the
// grid wait and move in as titles on view are completed; the panel slides in while it is
// shown and out while it is not, and keeps an items-left counter.
class GroupsDisplayList {
public:
    enum SlideState : int32_t { kSlidingIn = 0, kOnView = 1, kSlidingOut = 2, kOffView = 3 };

    static constexpr const char* kListLayout = "data\\ingame_ui\\ui_ho_list.xml";
    static constexpr const char* kSilhouetteLayout = "data\\ingame_ui\\ui_ho_silhouettes.xml";
    static constexpr const char* kSlideLayer = "parent/slide_parent";
    static constexpr const char* kCounterLayer = "parent/slide_parent/background/items_list_label";
    static constexpr const char* kTitlesLayer = "parent/slide_parent/background/titles_parent";
    static constexpr const char* kSelectionLayer = "parent/selection";
    static constexpr const char* kDefaultCounterKey = "gameplay/ui/items_list";

    // The interface registry gives the layout scene and the cross-out pictures, the level
    // registry the silhouettes; nothing is owned or loaded yet.
    GroupsDisplayList(GameTools::SoundLibrary* sounds, SceneTools::SceneEventManager* events,
                      GameTools::DataKeeper* interfaceData, GameTools::DataKeeper* levelData,
                      Ostrel::GroupManager* groups, SceneTools::SceneVariableManager* variables,
                      GUITools::GUITextTool* texts);
    virtual ~GroupsDisplayList();
    GroupsDisplayList(const GroupsDisplayList&) = delete;
    GroupsDisplayList& operator=(const GroupsDisplayList&) = delete;

    virtual void Update(bool interfaceHidden);
    // Reads the layout and builds the titles; after OpenLayoutFile, LoadState and presets.
    // A layout without the slide window, the titles area or the counter label ends the game.
    virtual void Load(CorvaneEngine::GUIWindow* parent, uint32_t listIndex);
    virtual void OpenLayoutFile(CorvaneEngine::GUIWindow* parent);
    virtual void SaveState(GameLogicStateStore& store, uint32_t listIndex, const std::string& sceneRecordName);
    virtual void LoadState(GameLogicStateStore& store, uint32_t listIndex, const std::string& sceneRecordName);

    bool IsSelectionHovered() const;
    GroupTitleBase* FindEntryByGroup(const Ostrel::Group* group) const;
    Ostrel::Group* PickRandomUnfinishedGroup() const;
    void UpdateItemsCounter();

    // Presets of the game logic, read before Load.
    void SetRows(uint32_t rows) { rows_ = rows; }
    void SetColumns(uint32_t columns) { columns_ = columns; }
    void SetTitlesArea(const CorvaneEngine::Vector2& size, const CorvaneEngine::Vector2& position) {
        titlesSize_ = size;
        titlesPosition_ = position;
    }
    // Written by the interface panel: set for the list that is to be on screen.
    void SetShown(bool shown) { shown_ = shown ? 1 : 0; }
    bool IsShown() const { return shown_ != 0; }

    // The slide offset at a progress: 0 at 0, a peak of 5 at 1/6, -120 at 1, -600 at 2.
    float SlideOffset(float progress) const { return curveA_ * progress * progress + curveB_ * progress; }

    uint32_t GetRows() const { return rows_; }
    uint32_t GetColumns() const { return columns_; }
    uint32_t GetCapacity() const { return capacity_; }
    float GetRowHeight() const { return rowHeight_; }
    float GetColumnWidth() const { return columnWidth_; }
    float GetSlideSpeed() const { return slideSpeed_; }
    float GetFadeSpeed() const { return fadeSpeed_; }
    float GetSlideProgress() const { return slideProgress_; }
    int32_t GetSlideState() const { return slideState_; }
    const CorvaneEngine::Vector2& GetSingleGroupPosition() const { return singleGroupPosition_; }
    const CorvaneEngine::Vector2& GetTitlesSize() const { return titlesSize_; }
    const CorvaneEngine::Vector2& GetTitlesPosition() const { return titlesPosition_; }
    const std::vector<std::unique_ptr<GroupTitleBase>>& GetTitlesOnView() const { return onView_; }
    const std::vector<std::unique_ptr<GroupTitleBase>>& GetWaitingTitles() const { return waiting_; }
    const std::vector<std::unique_ptr<GroupTitleBase>>& GetDoneTitles() const { return done_; }
    SceneTools::ScenePlayer* GetLayoutScene() const { return layout_.get(); }
    CorvaneEngine::GUITextLabel* GetCounterLabel() const { return counterLabel_; }
    CorvaneEngine::GUIWindow* GetSlideWindow() const { return slideWindow_; }
    Ostrel::GroupManager* GetGroupManager() const { return groups_; }

protected:
    // The layout's "info/ho_list" and "info/item_title" over the given cell defaults; rows
    // and columns only where not preset. Without "info/item_title" the default grid applies.
    void ReadListSettings(const CorvaneEngine::Vector2& defaultCell, uint32_t defaultRows);
    void ReadSingleGroupPosition();
    void ComputeCapacity();
    void TakeSlideWindow();
    void ReadCounterTemplate();
    void TakeCounterLabel();
    // The slide curve's coefficients from its overshoot and travel.
    void DeriveSlideCurve();
    // The layer at the path, or the game ends with the message.
    SceneTools::SceneLayer& RequireLayer(const std::string& path, const std::string& message) const;
    // The layer's window; a missing layer or window ends the game naming the layout.
    CorvaneEngine::GUIWindow& RequireLayerWindow(const std::string& path) const;
    SceneTools::SceneLayer* FindLayer(const std::string& path) const;
    // The attribute of the layer's element; null without the layer or the attribute.
    static const char* LayerAttribute(SceneTools::SceneLayer* layer, const char* name);
    // An unsigned decimal attribute into the value, which keeps its value without it.
    static void ReadUIntAttribute(SceneTools::SceneLayer* layer, const char* name, uint32_t& value);
    static void ReadFloatAttribute(SceneTools::SceneLayer* layer, const char* name, float& value);
    // Drives the slide state from the shown flag and advances the progress; the off-view
    // state holds the progress at offViewProgress.
    void UpdateSlide(float offViewProgress);
    void PositionSlideWindow();
    void ShowCounter(bool interfaceHidden);
    void UpdateTitles(std::vector<std::unique_ptr<GroupTitleBase>>& titles, bool interfaceHidden);
    static float FrameTime();

    float rowHeight_ = 0.0f;
    float columnWidth_ = 0.0f;
    float slideSpeed_ = 3.0f;
    float fadeSpeed_ = 1.0f;
    uint32_t rows_ = 0;
    uint32_t columns_ = 0;
    CorvaneEngine::Vector2 titlesSize_;
    CorvaneEngine::Vector2 titlesPosition_;
    CorvaneEngine::Vector2 singleGroupPosition_;
    GameTools::DataKeeper* interfaceData_;
    GameTools::DataKeeper* levelData_;
    GameTools::SoundLibrary* sounds_;
    SceneTools::SceneEventManager* events_;
    SceneTools::SceneVariableManager* variables_;
    GUITools::GUITextTool* texts_;
    Ostrel::GroupManager* groups_;
    std::unique_ptr<SceneTools::ScenePlayer> layout_;
    std::string layoutFile_;
    CorvaneEngine::GUIWindow* slideWindow_ = nullptr;
    CorvaneEngine::GUITextLabel* counterLabel_ = nullptr;
    std::u16string counterTemplate_;
    int32_t slideState_ = kOffView;
    uint32_t capacity_ = 0;
    std::vector<std::unique_ptr<GroupTitleBase>> onView_;
    std::vector<std::unique_ptr<GroupTitleBase>> waiting_;
    std::vector<std::unique_ptr<GroupTitleBase>> done_;
    float slideProgress_ = 1.0f;
    float slideOvershoot_ = 5.0f;
    float slideTravel_ = -120.0f;
    float curveA_ = 0.0f;
    float curveB_ = 0.0f;
    uint8_t shown_ = 0;

private:
    void ReadTitlesArea();
    void CreateTitles();
    void CreateSingleGroupTitle();
    void CreateSilhouetteTitles();
    void CreateTextTitles();
    // Places the title on view, waiting (hidden from the list) or done.
    void PlaceTitle(std::unique_ptr<GroupTitleBase> title, bool onView, bool done);
    float SilhouetteSpacing() const;
    CorvaneEngine::Vector2 SilhouetteCell(size_t index) const;
    CorvaneEngine::Vector2 TextCell(size_t index) const;
    // Replaces a completed title on view by a waiting one (silhouettes take the first, text
    // lists the last); a completed silhouette with none waiting just disappears.
    void ReplaceCompletedTitles(bool interfaceHidden);
    bool IsSilhouetteMode() const;

    CorvaneEngine::GUIWindow* titlesArea_ = nullptr;
};

}  // namespace TheGame
