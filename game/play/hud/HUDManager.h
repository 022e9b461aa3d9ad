#pragma once

#include <cstdint>
#include <memory>

#include "engine/graphics/ShaderDescriptor.h"
#include "game/shell/DifficultySettings.h"
#include "game/shell/GameFwd.h"
#include "game/shell/HUDManagerBase.h"
#include "quest/QuestFwd.h"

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
class SceneVariableManager;
}

namespace TheGame {

// Everything drawn over a level: the interface panel, the inventory bar, the diary and the
// map, dialogs and comments, hint arrows, the score objects and a full-screen fade sprite,
// on the active gameplay's records (the profile's gameplay type 1 selects the bonus
// chapter's). Built once per level run; the game logic reaches into its members.
class HUDManager : public HUDManagerBase {
public:
    static constexpr int32_t kDiaryWindowLayer = 500;
    static constexpr int32_t kHintWindowLayer = 500;
    static constexpr int32_t kVideoWindowLayer = 600;
    static constexpr int32_t kUpperWindowLayer = 610;
    static constexpr int32_t kMapWindowLayer = 200;
    static constexpr int32_t kBaseWindowLayer = 0;
    static constexpr const char* kSceneNameLabel = "scene_name_parrent/off_set_parrent/scene_name_text";

    HUDManager(GUIGameUI* gameInterface, GameTools::SoundLibrary* sounds, GUIGameCursor* cursor,
               GameTools::DataKeeper* resources, GUITools::GUITextTool* texts, CorvaneEngine::GUIWindow* parent,
               Profile* profile);
    ~HUDManager() override;
    HUDManager(const HUDManager&) = delete;
    HUDManager& operator=(const HUDManager&) = delete;

    // Builds the parts that restore saved state; called once, right after construction.
    void Load() override;

    GUIGameUI* gameInterface;
    GameTools::SoundLibrary* sounds;
    GUIGameCursor* cursor;
    GameTools::DataKeeper* resources;
    GUITools::GUITextTool* texts;
    CorvaneEngine::GUIWindow* parentWindow;
    Profile* profile;
    CorvaneEngine::GUIWindow* diaryWindow = nullptr;
    CorvaneEngine::GUIWindow* hintWindow = nullptr;
    CorvaneEngine::GUIWindow* videoWindow = nullptr;
    CorvaneEngine::GUIWindow* upperWindow = nullptr;
    CorvaneEngine::GUIWindow* mapWindow = nullptr;
    CorvaneEngine::GUIWindow* baseWindow = nullptr;
    std::unique_ptr<GameTools::Sprite2D> fadeSprite;
    std::unique_ptr<Ostrel::DiaryHUD> diary;
    std::unique_ptr<Ostrel::MapHUD> map;
    std::unique_ptr<UI> ui;
    std::unique_ptr<Inventory> inventory;
    Ostrel::ProfileInventoryState* savedInventory = nullptr;
    std::unique_ptr<HintArrowsManager> hintArrows;
    std::unique_ptr<CompassHintSystem> compass;
    SceneTools::SceneVariableManager* variables = nullptr;
    DifficultySettings difficulty;
    Ostrel::HintSystem* hintSystem = nullptr;
    std::unique_ptr<Dialog> dialog;
    std::unique_ptr<Ostrel::CommentManager> comments;
    std::unique_ptr<ScoreManager> scoreManager;
    std::unique_ptr<BonusPlateList> bonusPlates;
    std::unique_ptr<PuzzlePieceCollector> pieces;
    std::unique_ptr<VideoManager> videoManager;
    CorvaneEngine::GUITextLabel* sceneNameLabel = nullptr;

private:
    void CreateWindows();
    void CreatePieceSet();
    void CreateVideoManager();
    void CreateFadeSprite();
    void SetBuildVariables();
    void CreateInventory();
    void CreateDiary();
    void CreateMap();
    void FindSceneNameLabel();
    void CreateDialog();
    void RestoreScores();

    CorvaneEngine::ShaderDescriptor fadeMaterial_;
};

}  // namespace TheGame
