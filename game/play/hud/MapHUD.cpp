/*
 * Runs the map as a scene of its own and exchanges data with its scripts through scene variables.
 * Init() builds the window, the scene, the slots and the scroll, each needing the one before, and
 * has to precede every other call except the destructor. Open() computes the per-location strings
 * and then tells the script; Update() steps the scene and reads back the close button and the
 * hovered slot. locations_, slots_ and the characters of those strings share one index, the order
 * of the names file.
 */
#include "game/play/hud/MapHUD.h"

#include <algorithm>

#include "engine/core/EngineLog.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Transform.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/graphics/Shader.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "game/play/hud/MapLocationList.h"
#include "game/play/script/SceneLayerControl.h"
#include "game/play/script/ScenePauseControl.h"
#include "game/shell/DifficultySettings.h"
#include "game/shell/Profile.h"
#include "quest/LocationNode.h"
#include "quest/NavigationGraph.h"
#include "quest/QuestGraph.h"
#include "quest/hints/HintSystem.h"
#include "scene/SceneLayer.h"
#include "scene/SceneLayerContainer.h"
#include "scene/ScenePlayer.h"
#include "scene/SceneScriptManager.h"
#include "scene/SceneVariableManager.h"
#include "tools/DataKeeper.h"
#include "tools/GUITextTool.h"
#include "tools/Sprite2D.h"

namespace Ostrel {

namespace {

using CorvaneEngine::Vector2;

constexpr char kScroll[] = "map/scroll";
constexpr char kTitleFont[] = "map_location_title";
constexpr char kTitlePrefix[] = "gameplay/map/location_titles/";
constexpr Vector2 kScrollPosition{50.0f, 90.0f};
constexpr int32_t kScrollLayer = 500;
constexpr float kTitleScale = 0.6f;
constexpr Vector2 kTitleSize{490.0f, 29.0f};
// x is minus half the title's width of 490, which centres the title on the scroll's origin.
constexpr Vector2 kTitlePosition{-245.0f, 7.0f};
// The scroll model's frame for a title of zero width; ShowTitle() adds to it.
constexpr float kScrollFirstFrame = 5.0f;
constexpr float kScrollWidthUnit = 512.0f;

bool IsBonusChapter(const TheGame::Profile& profile) { return profile.GetGameplayType() == ProfileHOG::kBonusChapter; }

void SetShown(CorvaneEngine::GUIWindow* window, bool shown) {
    if (window == nullptr) return;
    window->visible = shown;
    window->UpdateVisible();
}

}  // namespace

MapHUD::MapHUD() = default;

// Children go before their parents: the label hangs on the scroll, the scroll on a window inside
// the scene, and the scene on window_. The label and the window are deleted only if the manager
// still listed them. Without Init() the members are null and nothing happens.
MapHUD::~MapHUD() {
    CorvaneEngine::GUIManager* gui = CorvaneEngine::GUIManager::Instance();
    if (gui != nullptr && titleLabel_ != nullptr && gui->GetTextLabels().Remove(titleLabel_)) delete titleLabel_;
    scroll_.reset();
    scene_.reset();
    if (gui != nullptr && window_ != nullptr && gui->GetWindows().Remove(window_)) delete window_;
}

void MapHUD::Init(GameTools::SoundLibrary* sounds, GameTools::DataKeeper* resources, TheGame::Profile* profile,
                  GUITools::GUITextTool* texts, HintSystem* hints, TheGame::DifficultySettings* difficulty,
                  SceneTools::SceneVariableManager* variables, CorvaneEngine::GUIWindow* parent) {
    sounds_ = sounds;
    resources_ = resources;
    profile_ = profile;
    texts_ = texts;
    hints_ = hints;
    difficulty_ = difficulty;
    window_ = CorvaneEngine::GUIManager::Instance()->CreateWindow(parent);
    // One flag picks both files, because the slots named in the names file are looked up in the
    // scene file.
    const bool bonus = IsBonusChapter(*profile_);
    scene_ =
        std::make_unique<SceneTools::ScenePlayer>(bonus ? "data\\map\\scene_ce.xml" : "data\\map\\scene.xml", resources,
                                                  window_, texts, sounds, variables, nullptr, nullptr, false);
    scene_->Start();
    CreateSlots(bonus ? "data\\map\\scenes_names_ce.xml" : "data\\map\\scenes_names.xml");
    SceneTools::SceneVariableManager& sceneVariables = *scene_->GetVariables();
    // These pointers lead straight to the variables' strings, so an assignment through them is
    // what the scripts read. They hold only while the scene's variables live and stay in place.
    state_ = &sceneVariables.GetOrCreateVariable("_map_state");
    closeButton_ = &sceneVariables.GetOrCreateVariable("_map_close_button_pressed");
    goToPlace_ = &sceneVariables.GetOrCreateVariable("_map_go_to_place");
    *state_ = "closed";
    CreateScroll();
}

void MapHUD::CreateSlots(const std::string& namesFile) {
    for (const MapLocationList::Entry& entry : MapLocationList::ReadFile(namesFile)) {
        // Pushed once per entry, as is the slot below, which keeps both lists on the same index.
        locations_.push_back(entry.place);
        // An entry with slot "a1" looks for "root_container/a1/slot/opened_picture" and
        // "root_container/a1/slot/scene_name_label".
        const std::string base = "root_container/" + entry.slot + "/slot/";
        Slot slot;
        slot.openedPicture = scene_->GetLayer(base + "opened_picture");
        if (slot.openedPicture == nullptr) {
            CorvaneEngine::RaiseFatalError(u"Map: Cannot find layer for icon '" +
                                           CorvaneEngine::ToWideString(base + "opened_picture") + u"'");
        }
        const SceneTools::SceneLayer* label = scene_->GetLayer(base + "scene_name_label");
        if (label == nullptr) {
            CorvaneEngine::RaiseFatalError(u"Map: Cannot find scroll parent layer '" +
                                           CorvaneEngine::ToWideString(base + "scene_name_label") + u"'");
        }
        slot.labelControl = TheGame::SceneLayerControl::Of(*label);
        slot.title = texts_->GetText(kTitlePrefix + entry.place);
        slots_.push_back(std::move(slot));
    }
}

// The model and the shader share one name, and lacking either ends the game with the same message.
// The scroll starts hidden under the scene's root window and moves to a slot at the first hover.
void MapHUD::CreateScroll() {
    if (!resources_->HasModel(kScroll) || !resources_->HasShader(kScroll)) {
        CorvaneEngine::RaiseFatalError(u"Map: Cannot find model 'map/scroll'");
    }
    scroll_ =
        std::make_unique<GameTools::Sprite2D>(Vector2{}, resources_->GetModel(kScroll), resources_->GetShader(kScroll));
    scroll_->SetParent(scene_->GetLayerContainer()->GetRootWindow());
    // ShowTitle() sets the frame by hand to fit the title; a playing animation would run on from
    // it.
    if (CorvaneEngine::AnimationControl* animation = scroll_->GetModelAnimation()) animation->playing = false;
    SetScrollShown(false);
    CorvaneEngine::GUIManager& gui = *CorvaneEngine::GUIManager::Instance();
    // As a child of the scroll's control, the label moves and hides with it.
    titleLabel_ = gui.CreateTextLabel(kTitlePosition, kTitleSize, nullptr, nullptr, scroll_->GetControl());
    titleLabel_->SetFont(kTitleFont, titleLabel_->GetBaseRule());
    titleLabel_->SetAutoFit(false);
    titleLabel_->SetMultiLine(false);
    titleLabel_->SetAlignment(CorvaneEngine::GUITextLabel::kCentreX | CorvaneEngine::GUITextLabel::kCentreY);
}

void MapHUD::SetScrollShown(bool shown) { SetShown(scroll_->GetControl(), shown); }

void MapHUD::Update(bool paused) {
    TheGame::ScenePauseControl::Apply(*scene_, paused);
    // A closed map lies over the place and must not take its pointer; an open one takes it.
    if (window_->enabled != opened_) {
        window_->enabled = opened_;
        window_->UpdateEnabled();
    }
    scene_->GetLayerContainer()->input = opened_;
    scene_->Update();
    // Read after the scene's step, so a press made in that step counts at once. Any text at all
    // means pressed, and clearing it keeps the request up for a single Update().
    closeRequested_ = !closeButton_->empty();
    closeButton_->clear();
    bool anyHovered = false;
    for (size_t i = 0; i < slots_.size(); ++i) {
        if (!TheGame::SceneLayerControl::IsHovered(*slots_[i].openedPicture)) continue;
        anyHovered = true;
        // The title is laid out only when the hover moves to another slot. If two slots are
        // hovered at once, the later one wins.
        if (hoveredSlot_ != static_cast<int32_t>(i)) ShowTitle(i);
    }
    // Forgetting the slot makes a return to the same one lay its title out again.
    if (!anyHovered) hoveredSlot_ = -1;
    SetScrollShown(anyHovered);
}

// Hangs the scroll on the slot's label control and unrolls it just far enough for the title. Text,
// scale and size are set before the label is measured, since the frame depends on the measured
// width.
void MapHUD::ShowTitle(size_t index) {
    const Slot& slot = slots_[index];
    scroll_->SetParent(slot.labelControl);
    scroll_->SetPosition(kScrollPosition);
    scroll_->GetControl()->SetLayer(kScrollLayer);
    SetScrollShown(true);
    titleLabel_->SetText(slot.title);
    titleLabel_->SetRuleScale(titleLabel_->GetBaseRule(), kTitleScale);
    titleLabel_->SetSize(kTitleSize);
    titleLabel_->SetPosition(kTitlePosition);
    if (CorvaneEngine::AnimationControl* animation = scroll_->GetModelAnimation()) {
        const CorvaneEngine::Transform& bounds = titleLabel_->Refresh();
        // Bounds that come out inverted count as zero width.
        const float width = std::max(bounds.localMax.x - bounds.localMin.x, 0.0f);
        const float frames = static_cast<float>(animation->frameCount);
        // With 60 frames, a title 128 wide gives 5 + 60 * 2 * 128 / 512 = frame 35; one 256 wide
        // would give 65 and is held at 60.
        animation->time = std::min(frames, kScrollFirstFrame + frames * 2.0f * width / kScrollWidthUnit);
    }
    hoveredSlot_ = static_cast<int32_t>(index);
}

// The scene's script functions are optional: one that is not defined is skipped without an error.
void MapHUD::CallIfDefined(const char* function) {
    SceneTools::SceneScriptManager* scripts = scene_->GetScriptManager();
    if (scripts->IsFunctionExist(function)) scripts->CallFunction(function);
}

void MapHUD::Open() {
    if (opened_) return;
    // Availability comes first because UpdateMarks() copies its result, and both come before
    // ON_OPEN so that the script finds fresh values. The state still reads "closed" while ON_OPEN
    // runs.
    UpdateAvailability();
    UpdateMarks();
    opened_ = true;
    CallIfDefined("ON_OPEN");
    *state_ = "opened";
}

void MapHUD::Close() {
    if (!opened_) return;
    opened_ = false;
    CallIfDefined("ON_CLOSE");
    *state_ = "closed";
}

void MapHUD::Start() { CallIfDefined("manual_startup"); }

// The scene variable "_current_place" holds the location's name, which has to match a node of the
// graph exactly.
LocationNode* MapHUD::CurrentLocation() const {
    const std::string name = scene_->GetVariable("_current_place");
    LocationNode* location = hints_->GetMainNavigationGraph().FindLocation(name);
    if (location == nullptr) {
        CorvaneEngine::RaiseFatalError(u"Map: Cannot find location '" + CorvaneEngine::ToWideString(name) +
                                       u"' in navigation graph!");
    }
    return location;
}

std::vector<LocationNode*> MapHUD::ReachableNow(LocationNode*& current) const {
    current = CurrentLocation();
    hints_->GetMainQuestGraph().UpdateQuestStates();
    std::vector<LocationNode*> reachable;
    hints_->GetMainNavigationGraph().GetReachableLocations(current, reachable);
    return reachable;
}

bool MapHUD::IsReachable(const std::vector<LocationNode*>& reachable, const std::string& place) const {
    return std::any_of(reachable.begin(), reachable.end(),
                       [&](const LocationNode* location) { return location->GetName() == place; });
}

// Writes one digit per location: 1 if reachable now, 2 if only reachable before, 0 if not yet
// reachable. The variable is its own memory: with "120" stored and only the third location
// reachable now, the result is "221".
void MapHUD::UpdateAvailability() {
    LocationNode* current = nullptr;
    const std::vector<LocationNode*> reachable = ReachableNow(current);
    SceneTools::SceneVariableManager& variables = *scene_->GetVariables();
    const std::string previous = variables.GetVariable(kAvailabilityVariable);
    std::string availability;
    for (size_t i = 0; i < locations_.size(); ++i) {
        if (IsReachable(reachable, locations_[i])) {
            availability += '1';
        } else {
            // On the first call, or after the list has grown, the old string is too short and the
            // location counts as 0.
            const char before = i < previous.size() ? previous[i] : '0';
            availability += before == '1' || before == '2' ? '2' : '0';
        }
    }
    variables.SetVariable(kAvailabilityVariable, availability);
}

// Publishes the current place, a copy of the availability string and one quest digit per location.
// ReachableNow() has updated the quest states by the time HasOpenQuestOnScene() is asked.
void MapHUD::UpdateMarks() {
    LocationNode* current = nullptr;
    const std::vector<LocationNode*> reachable = ReachableNow(current);
    const QuestGraph& quests = hints_->GetMainQuestGraph();
    std::string questMarks;
    size_t currentPosition = 0;
    for (size_t i = 0; i < locations_.size(); ++i) {
        // With hints switched off every digit is 0; otherwise an open quest is marked only where
        // the player can go now.
        const bool open =
            difficulty_->hintsOn && IsReachable(reachable, locations_[i]) && quests.HasOpenQuestOnScene(locations_[i]);
        questMarks += open ? '1' : '0';
        // Counted from 1, so 0 tells the script that the current place is not on the map. The
        // first match is kept.
        if (currentPosition == 0 && locations_[i] == current->GetName()) currentPosition = i + 1;
    }
    SceneTools::SceneVariableManager& variables = *scene_->GetVariables();
    variables.SetVariable("_engine_map_current_place", std::to_string(currentPosition));
    variables.SetVariable("_engine_map_availabled_scenes", variables.GetVariable(kAvailabilityVariable));
    variables.SetVariable("_engine_map_active_quests", questMarks);
}

}  // namespace Ostrel
