/*
 * Carries out what scripts and the HUD's buttons ask of the game logic: hints and skips, dialogs,
 * comments, received items, videos, camera animations, score and achievements. Most requests
 * arrive as text in variable slots; an update method acts on a filled slot and empties it, so that
 * a request is served once. Some slots also carry answers back, such as the video state, the
 * playing flag of the camera animation, the next score plate and the total score. The methods
 * share the HUD, the hint system and the variables, and several start effects that end in a later
 * call, which is why members such as dialogRunning, rapidClickPending and pieceFlight remember
 * what is under way.
 */
#include "game/play/GameLogic.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "engine/core/EngineLog.h"
#include "engine/core/FileBinary.h"
#include "engine/core/MessageManager.h"
#include "engine/core/Random.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Timer.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Model.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "game/play/FrameClock.h"
#include "game/play/GameLogicVariableManager.h"
#include "game/play/hud/BonusPlateList.h"
#include "game/play/hud/CommentBox.h"
#include "game/play/hud/Dialog.h"
#include "game/play/hud/HUDManager.h"
#include "game/play/hud/HintArrowsManager.h"
#include "game/play/hud/PopupItemsManager.h"
#include "game/play/hud/RapidClickPenalty.h"
#include "game/play/hud/ScoreItem.h"
#include "game/play/hud/ScoreManager.h"
#include "game/play/hud/UI.h"
#include "game/play/inventory/GiveItemPopUpWindow.h"
#include "game/play/inventory/Inventory.h"
#include "game/play/inventory/InventorySlot.h"
#include "game/play/inventory/InventorySubscreenManager.h"
#include "game/play/inventory/ItemFlight.h"
#include "game/shell/GUIGameUI.h"
#include "game/shell/GameData.h"
#include "game/shell/PlateRecord.h"
#include "game/shell/Profile.h"
#include "game/shell/VideoManager.h"
#include "quest/CommentManager.h"
#include "quest/DialogQuest.h"
#include "quest/QuestGraph.h"
#include "quest/QuestItem.h"
#include "quest/RapidClickManager.h"
#include "quest/SubscreenManager.h"
#include "quest/hints/HiddenObjectsHintManager.h"
#include "quest/hints/HintResult.h"
#include "quest/hints/HintSystem.h"
#include "quest/inventory/InventoryItemInfo.h"
#include "quest/inventory/InventoryItemRecord.h"
#include "quest/minigames/HoAlternativeMinigame.h"
#include "quest/minigames/MiniGameBase.h"
#include "quest/minigames/MiniGamesManager.h"
#include "quest/saves/Achievement.h"
#include "quest/saves/AchievementManager.h"
#include "scene/SceneCameraAnimation.h"
#include "scene/SceneLayer.h"
#include "scene/SceneLayerContainer.h"
#include "scene/ScenePlayer.h"
#include "scene/ScenePlayersGroup.h"
#include "scene/SceneVariableManager.h"
#include "tools/GUITextTool.h"
#include "tools/ParseVector2.h"
#include "tools/ScriptLimits.h"
#include "tools/SoundLibrary.h"
#include "tools/Sprite2D.h"
#include "tools/VideoPlayer.h"

namespace TheGame {

namespace {

using CorvaneEngine::Vector2;
using Slot = GameLogicVariableManager::Slot;

constexpr float kMessageSeconds = 3.0f;
constexpr char kHintUnavailable[] = "gameplay/ui/hint_unavailable";
constexpr char kSkipUnavailable[] = "gameplay/ui/skip_unavailable";
constexpr float kSlotHintY = 45.0f;
constexpr float kSlotHintRadius = 30.0f;
constexpr float kSlotHighlightSeconds = 3.0f;
// Used for the "arrow_back" cursor, whose runes are drawn as a large ring far above the arrow
// instead of around the layer.
constexpr float kArrowBackDrop = 50.0f;
constexpr float kArrowBackRise = 400.0f;
constexpr float kArrowBackRadius = 650.0f;
constexpr float kRuneMargin = 8.0f;
constexpr float kDialogVolume = 0.75f;
constexpr float kSoundFadeSeconds = 0.5f;
// Slightly below 1, so that a fade that ends a rounding error short of full alpha still counts as
// covering the scene.
constexpr float kOpaqueVideo = 0.9999f;
constexpr const char* kRapidClickTexts = "gameplay/comments/rapid_clicks";
// The longest text a saved file holds (a short string).
constexpr uint32_t kMaxRecordedName = CorvaneEngine::FileBinary::kMaxShortStringLength;
constexpr const char* kSceneComments = "gameplay/comments/scenes/";
constexpr const char* kPlayingText = "playing";
constexpr const char* kStoppedText = "stopped";
// The game logic's own sound for an item handed over through the pop-up; the inventory
// plays its pop-up sound beside it.
constexpr const char* kGiveItemPopUpSound = "sounds/show_give_item_pop_up";

// The four bonus tables run in parallel: entry n of each belongs to the same request.
// ShowScorePopup takes the count from this one, so the others must not be shorter.
constexpr Slot kBonusItems[] = {Slot::kAddBonus0, Slot::kAddBonus1, Slot::kAddBonus2, Slot::kAddBonus3,
                                Slot::kAddBonus4};
constexpr Slot kBonusLayers[] = {Slot::kAddBonusLayer0, Slot::kAddBonusLayer1, Slot::kAddBonusLayer2,
                                 Slot::kAddBonusLayer3, Slot::kAddBonusLayer4};
constexpr Slot kBonusPositions[] = {Slot::kAddBonusPos0, Slot::kAddBonusPos1, Slot::kAddBonusPos2, Slot::kAddBonusPos3,
                                    Slot::kAddBonusPos4};
constexpr Slot kBonusIds[] = {Slot::kAddBonus0Id, Slot::kAddBonus1Id, Slot::kAddBonus2Id, Slot::kAddBonus3Id,
                              Slot::kAddBonus4Id};
// Parallel to kPlateIds in the same way; UpdateScoreChanges indexes both with one counter.
constexpr Slot kPlateItems[] = {Slot::kAddPlateBonus0, Slot::kAddPlateBonus1, Slot::kAddPlateBonus2,
                                Slot::kAddPlateBonus3, Slot::kAddPlateBonus4};
constexpr Slot kPlateIds[] = {Slot::kAddPlateBonus0Id, Slot::kAddPlateBonus1Id, Slot::kAddPlateBonus2Id,
                              Slot::kAddPlateBonus3Id, Slot::kAddPlateBonus4Id};
// Number 04 is absent because it is counted through the morphing-object slot. The spelling
// "achievment" used with these numbers is part of the variable and achievement names and has to
// stay as it is.
constexpr const char* kCountedAchievements[] = {"01", "02", "03", "05", "06", "07", "08", "09", "11", "12"};
constexpr const char* kMorphingAchievement = "achievment_04";
constexpr const char* kMorphingAchievementKey = "_achievment_04_id";

bool Contains(const std::string& text, std::string_view word) { return text.find(word) != std::string::npos; }

// The leading decimal number of the text; the fallback for an empty text.
float NumberOr(const std::string& text, float fallback) {
    // The fallback is for an empty text alone: "2.5s" gives 2.5, but a text without a leading
    // number, such as "abc", gives 0.
    return text.empty() ? fallback : std::strtof(text.c_str(), nullptr);
}

// Whether a saved file can hold each text (as a short string).
bool FitSavedTexts(std::initializer_list<std::string_view> texts) {
    for (std::string_view text : texts) {
        // A text of exactly the limit still fits.
        if (text.size() > kMaxRecordedName) return false;
    }
    return true;
}

std::u16string LongerThanSavedTexts() {
    return u"longer than " + CorvaneEngine::UIntToWString(kMaxRecordedName) + u" characters";
}

// The awarded ids and the plates are saved with the profile: together they stay within the
// bound on what scripts keep. Logs the refusal of `what` when the bytes would pass it.
bool ScoreMayHold(size_t heldBefore, size_t heldAfter, std::u16string_view what) {
    if (GameTools::ScriptLimits::MayKeep(heldBefore, heldAfter)) return true;
    CorvaneEngine::LogError(std::u16string(what) +
                            u": the score's awarded ids and plates would grow past their bound of " +
                            CorvaneEngine::ToWideString(GameTools::ScriptLimits::DescribeKeptBound().text));
    return false;
}

// The '|'-separated names in list order, empty ones kept: a list whose first name is empty
// adds to the runes already shown instead of replacing them.
std::vector<std::string> HintLayerNames(std::string_view list) {
    // The result has at least one entry: "" gives one empty name, "lamp" gives one name, and
    // "|lamp" gives an empty name followed by "lamp".
    std::vector<std::string> names;
    size_t start = 0;
    for (size_t bar = list.find('|'); bar != std::string_view::npos; bar = list.find('|', start)) {
        names.emplace_back(list.substr(start, bar - start));
        start = bar + 1;
    }
    names.emplace_back(list.substr(start));
    return names;
}

// The radius of the circle through the corners of a rectangle, so the runes enclose it: a 60 by 80
// picture gives 100 / 2 = 50.
float HalfDiagonal(const Vector2& size) { return std::sqrt(size.x * size.x + size.y * size.y) / 2.0f; }

// A picture at (100, 40) with a size of 60 by 80 has its centre at (130, 80).
Vector2 WindowCentre(const GameTools::Sprite2D& sprite) {
    const Vector2 position = sprite.GetAbsolutePosition();
    const Vector2& size = sprite.GetControl()->GetSize();
    return Vector2{position.x + size.x / 2.0f, position.y + size.y / 2.0f};
}

void SetVisible(SceneTools::ScenePlayersGroup* group, bool visible) {
    if (group != nullptr) group->SetVisible(visible);
}

}  // namespace

// --- hints and skips ---

void GameLogic::UpdateHintAndSkip() {
    UI& panel = *hud->ui;
    // While a mini-game that offers a skip is running, the skip button is handled and the method
    // returns, so the hint button is not looked at.
    if (currentMiniGame != nullptr && !currentMiniGame->IsCompleted() && currentMiniGame->IsSkipOffered()) {
        if (panel.IsSkipButtonPushed()) {
            SkipMiniGame();
        } else if (panel.IsSkipButtonClickedWhileGreyed()) {
            ShowMessage(kSkipUnavailable);
        }
        return;
    }
    // A click on the greyed button is answered with a message and costs nothing.
    if (panel.IsHintButtonClickedWhileGreyed()) {
        ShowMessage(kHintUnavailable);
        return;
    }
    if (!panel.IsHintButtonPushed()) return;
    // The kind of hint depends on the place: a quest hint without item groups, otherwise one from
    // the alternative mini-game or, failing that, from the hidden-object hints. A place whose
    // lists are finished gives none.
    if (!hud->difficulty.hintsOn) {
        ShowMessage(kHintUnavailable);
    } else if (!hasItemGroups) {
        ShowQuestHint();
    } else if (allListsDone) {
        return;
    } else if (hoAlternative != nullptr) {
        ShowAlternativeHint();
    } else if (hoHints != nullptr) {
        ShowHiddenObjectHint();
    }
}

// True when nothing else claims the player's attention or a script has not switched hints off. A
// missing inventory or dialog counts as not in the way.
bool GameLogic::HintButtonsActive() const {
    return !(hud->inventory != nullptr && hud->inventory->IsItemPicked()) && (*vars)[Slot::kShowBlackStripes].empty() &&
           !(hud->dialog != nullptr && hud->dialog->IsActive()) && !diaryOpen && !mapOpen &&
           (*vars)[Slot::kDisableHint].empty() && !(hud->inventory != nullptr && hud->inventory->GetPopUp().IsOpen());
}

// Expects a current mini-game, as its name is read at the end; UpdateHintAndSkip calls this after
// checking that there is one.
void GameLogic::SkipMiniGame() {
    if (!hud->difficulty.skipsOn) {
        ShowMessage(kSkipUnavailable);
        return;
    }
    if (Ostrel::MiniGameBase* running = miniGames != nullptr ? miniGames->GetCurrentMiniGame() : nullptr) {
        // The skipped mark is set before the game completes, so that whatever reacts to the
        // completion can already see it.
        miniGames->GetSkippedValue() = "1";
        running->Complete(true);
    }
    hud->ui->OnSkipUsed();
    if (hintSystem != nullptr) hintSystem->OnMiniGameCompleted(currentMiniGame->GetName());
}

void GameLogic::ShowMessage(const std::string& key) {
    hud->ui->GetCommentBox().SetText(textTool->GetText(key), kMessageSeconds, true);
}

void GameLogic::ShowQuestHint() {
    Ostrel::HintResult hint;
    hintSystem->GetHint(activeSceneName, hint);
    // Set as soon as a quest hint is asked for, even when none of its layers can be shown.
    variables->SetVariable("_hint_used_on_quest_scene", "1");
    const std::vector<std::string> names = HintLayerNames(hint.layers);
    for (size_t i = 0; i < names.size(); ++i) {
        // Empty names are passed over but keep their position, which the test for the first name
        // below depends on.
        if (names[i].empty()) continue;
        SceneTools::SceneLayer* layer = activePlayer->GetLayer(names[i]);
        if (layer == nullptr || layer->GetSprite() == nullptr) {
            // A name without a drawable layer in the active scene may stand for an inventory
            // subscreen, in which case the item it belongs to is marked.
            ShowInventorySubscreenHint(names[i]);
            CorvaneEngine::LogError(u"Vadara: Cannot find layer '" + CorvaneEngine::ToWideString(names[i]) +
                                    u"' to highlight!");
            continue;
        }
        // Kind 1 uses up the hint and removes old runes at the first name, so "lamp|key" leaves
        // runes on both layers and "|lamp" adds to those already shown. Other kinds remove the
        // runes before each layer and do not use up the hint, so "lamp|key" ends with those of
        // "key".
        if (hint.kind == 1) {
            hud->ui->OnHintUsed(hud->difficulty.questHintTime);
            if (i == 0) hud->ui->DeleteHintRunes();
        } else {
            hud->ui->DeleteHintRunes();
        }
        ShowLayerHint(*layer);
        // Comes after the removal of old runes, so the item's runes are shown together with the
        // layer's.
        if (!hint.inventoryItem.empty()) ShowItemHint(hint.inventoryItem);
    }
}

// The layer must have a sprite, which ShowQuestHint checks. The runes start out around the
// picture, and the "cursor" attribute may add an arrow that changes their place or size.
void GameLogic::ShowLayerHint(SceneTools::SceneLayer& layer) {
    const GameTools::Sprite2D& sprite = *layer.GetSprite();
    Vector2 centre = WindowCentre(sprite);
    // A 60 by 80 picture gives 50 + 8 = 58.
    float radius = HalfDiagonal(sprite.GetControl()->GetSize()) + kRuneMargin;
    SceneTools::SceneLayer::Node* element = layer.GetElement();
    const char* cursorKind = element != nullptr ? element->GetAttribute("cursor") : nullptr;
    if (cursorKind != nullptr && hud->hintArrows != nullptr) {
        const std::string kind = cursorKind;
        if (kind == "arrow_back") {
            // With the layer's centre at y = 700 the arrow appears at 750, while the runes move to
            // 300 with a radius of 650. If no arrow can be shown, the runes stay around the layer.
            if (hud->hintArrows->ShowArrow(kind, Vector2{centre.x, centre.y + kArrowBackDrop}) != nullptr) {
                centre.y -= kArrowBackRise;
                radius = kArrowBackRadius;
            }
        } else if (GameTools::Sprite2D* arrow = hud->hintArrows->ShowArrow(kind, centre)) {
            // The runes keep the layer's centre but take their size from the arrow, without the
            // margin.
            radius = HalfDiagonal(arrow->GetControl()->GetSize());
        }
    }
    hud->ui->ShowHintRunes(centre, radius, HintRuneParent());
}

CorvaneEngine::GUIWindow* GameLogic::HintRuneParent() const {
    // An active player other than the main one means that a subscreen is open. Its runes belong to
    // that subscreen's root window; otherwise they go to the general hint window.
    const bool subscreenOpen = activePlayer != mainPlayer;
    return subscreenOpen ? activePlayer->GetLayerContainer()->GetRootWindow() : hud->hintWindow;
}

void GameLogic::ShowItemHint(const std::string& item) {
    Inventory& inventory = *hud->inventory;
    // The bar is scrolled first, because the slot's centre is read below and has to match where
    // the item now stands.
    inventory.ScrollToItem(item);
    for (size_t i = 0; i < inventory.GetSlots().size(); ++i) {
        InventorySlot& slot = inventory.GetSlot(i);
        // Empty slots are passed over, and the search stops at the first slot whose item has the
        // name.
        if (slot.GetItem() == nullptr || slot.GetItem()->descriptor->GetName() != item) continue;
        slot.Highlight(kSlotHighlightSeconds);
        break;
    }
    const Vector2 slotCentre = inventory.GetItemSlotCenter(item);
    // Just the x comes from the slot; the height in the hint window is fixed.
    hud->ui->ShowHintRunes(Vector2{slotCentre.x, kSlotHintY}, kSlotHintRadius, hud->hintWindow);
}

void GameLogic::ShowInventorySubscreenHint(const std::string& name) {
    if (inventorySubscreens == nullptr || inventorySubscreens->FindSubscreen(name) == nullptr) return;
    const std::string_view prefix = kInventorySubscreenPrefix;
    // The prefix is cut off by length, which leaves the item's name. A name no longer than the
    // prefix gives an empty one, since substr past the end would throw.
    ShowItemHint(name.size() > prefix.size() ? name.substr(prefix.size()) : std::string());
}

void GameLogic::ShowAlternativeHint() {
    std::vector<Ostrel::HoAlternativeMinigame::HintRectangle> rectangles;
    hoAlternative->ShowHint(rectangles);
    for (const auto& r : rectangles) {
        // A rectangle at (10, 20) with a size of 60 by 80 gets its runes at (40, 60) with a radius
        // of 50.
        hud->ui->ShowHintRunes(Vector2{r.x + r.width / 2.0f, r.y + r.height / 2.0f},
                               HalfDiagonal(Vector2{r.width, r.height}), hud->hintWindow);
    }
    // The hint is used up only if there was something to show.
    if (!rectangles.empty()) hud->ui->OnHintUsed(hud->difficulty.hintTime);
}

void GameLogic::ShowHiddenObjectHint() {
    const auto marks = hoHints->GetHint(activeSceneName);
    // Without marks the hint is neither used up nor held against the no-hint achievement.
    if (!marks) return;
    for (const auto& mark : *marks) {
        hud->ui->ShowHintRunes(Vector2{mark.x, mark.y}, mark.radius,
                               activePlayer->GetLayerContainer()->GetRootWindow());
    }
    hud->ui->OnHintUsed(hud->difficulty.hintTime);
    // CompletePlace reads this variable when it decides on the no-hint achievement.
    variables->SetVariable("_hint_used_on-" + placeName, "1");
}

// --- dialogs, the menu button, rapid clicks, comments and received items ---

void GameLogic::UpdateDialogs() {
    Dialog& dialog = *hud->dialog;
    // dialogRunning is the game logic's own record, while IsActive is the dialog's. When the
    // record says running but the dialog is no longer active, the dialog has ended by itself or by
    // the stop request above, and EndDialog runs once.
    if (dialogRunning) {
        if (!(*vars)[Slot::kStopDialog].empty()) {
            dialog.Close();
            ClearDialogRequests();
            vars->ClearValue(Slot::kStopDialog);
        }
        if (!dialog.IsActive()) EndDialog();
    } else if (!dialog.IsActive()) {
        if (!(*vars)[Slot::kStartDialog].empty()) {
            // An ordinary dialog goes before a modal one when both are requested. The start slots
            // stay filled while the dialog runs and are emptied by EndDialog, so a start requested
            // in the meantime is dropped with them.
            StartDialog((*vars)[Slot::kStartDialog], false);
        } else if (!(*vars)[Slot::kStartDialogModal].empty()) {
            StartDialog((*vars)[Slot::kStartDialogModal], true);
        }
    }
    if (!paused) dialog.Update();
}

void GameLogic::StartDialog(const std::string& name, bool modal) {
    hud->dialog->StartDialog(name, modal);
    // Music and sounds are lowered to three quarters for the dialog; EndDialog raises them to full
    // again.
    FadeSoundGroups(kDialogVolume);
    dialogRunning = true;
    CorvaneEngine::LogMessage(
        CorvaneEngine::ToWideString((modal ? "Starting modal dialog " : "Starting dialog ") + hud->dialog->GetName()));
}

void GameLogic::EndDialog() {
    const std::string& name = hud->dialog->GetName();
    if (hintSystem != nullptr) {
        // The dialog may be a quest in the main graph, the alternative one or both, so both are
        // searched. A graph's progress is updated after the quest is marked done, as it could not
        // count the quest before.
        for (Ostrel::QuestGraph* graph : {&hintSystem->GetMainQuestGraph(), &hintSystem->GetAlternativeQuestGraph()}) {
            if (Ostrel::DialogQuest* quest = graph->FindDialogQuest(name)) {
                quest->SetDone(true);
                graph->UpdateProgress();
            }
        }
    }
    ClearDialogRequests();
    FadeSoundGroups(1.0f);
    dialogRunning = false;
    CorvaneEngine::LogMessage(CorvaneEngine::ToWideString("Stopping dialog " + name));
}

void GameLogic::ClearDialogRequests() {
    vars->ClearValue(Slot::kStartDialog);
    vars->ClearValue(Slot::kStartDialogModal);
}

void GameLogic::FadeSoundGroups(float volume) {
    if (soundLibrary == nullptr) return;
    soundLibrary->FadeGroupVolume("music", volume, kSoundFadeSeconds);
    soundLibrary->FadeGroupVolume("sounds", volume, kSoundFadeSeconds);
}

void GameLogic::UpdateMenuButton() {
    if (gameUI == nullptr) return;
    const bool hide = (hud->dialog != nullptr && hud->dialog->IsActive()) ||
                      (*vars)[Slot::kFullscreenVideoState] == kPlayingText || !(*vars)[Slot::kHideUi].empty();
    // The two sides are equal when the button is already in the wanted state: hide true and button
    // disabled, or hide false and button enabled. The game UI is thus called on a change only.
    if (hide == !gameUI->IsMenuButtonEnabled()) return;
    gameUI->UpdateMenuButton(hide);
}

void GameLogic::UpdateRapidClicks() {
    if (rapidClicks == nullptr) return;
    rapidClicks->Update(paused);
    // The manager reports rapid clicking for one frame only: a report that arrives while
    // the penalty cannot be shown waits here until it can.
    if (rapidClicks->IsRapid()) rapidClickPending = true;
    // With the penalty switched off, a waiting report is dropped, so it cannot fire after the
    // setting is turned on later.
    if (!hud->difficulty.rapidClickPenaltyOn) rapidClickPending = false;
    if (!rapidClickPending) return;
    Inventory* inventory = hud->inventory.get();
    const bool blocked = (inventory != nullptr && (inventory->IsItemPicked() || inventory->GetPopUp().IsOpen())) ||
                         diaryOpen || hoAlternative != nullptr;
    // The report stays pending while an item is in hand, the give-item pop-up or the diary is
    // open, or the alternative mini-game is in use.
    if (blocked) return;
    rapidClickPending = false;
    ShowRapidClickComment();
    RapidClickPenalty& penalty = hud->ui->GetPenalty();
    // A penalty that is already running is not restarted, though the comment is shown again.
    if (!penalty.IsActive()) penalty.Start(true);
    rapidClicks->ClearRapid();
    // The misses that led to this penalty are forgotten, so they do not count towards the next
    // one.
    rapidClicks->clickTimes.clear();
}

void GameLogic::ShowRapidClickComment() {
    std::vector<std::string> keys;
    textTool->GetTextKeys(kRapidClickTexts, keys);
    if (keys.empty()) {
        // The warning is printed once, however often the penalty starts without a text.
        if (!rapidClickTextsMissingReported) {
            CorvaneEngine::MessageManager::Instance()->PrintWarning(
                u"No text under 'gameplay/comments/rapid_clicks': the penalty starts without a comment");
            rapidClickTextsMissingReported = true;
        }
        return;
    }
    // The early return above guarantees at least one key, which indexing with a random number
    // below the count needs.
    const std::string& key = keys[CorvaneEngine::Random(static_cast<uint32_t>(keys.size()))];
    // The last argument is the skippable flag, so this comment cannot be clicked away.
    hud->ui->GetCommentBox().SetText(textTool->GetText(std::string(kRapidClickTexts) + "/" + key), kMessageSeconds,
                                     false);
}

void GameLogic::UpdateComments() {
    CommentBox& box = hud->ui->GetCommentBox();
    if (!(*vars)[Slot::kShowComment].empty()) {
        // The settings are consumed when taken. If both comment slots are filled, the first
        // comment gets them and the random one below falls back to three seconds and skippable.
        const CommentSettings settings = TakeCommentSettings();
        box.SetText(textTool->GetText(kSceneComments + (*vars)[Slot::kShowComment]), settings.seconds,
                    settings.skippable);
        vars->ClearValue(Slot::kShowComment);
    }
    if (!(*vars)[Slot::kShowRandomComment].empty()) {
        const CommentSettings settings = TakeCommentSettings();
        // Here the slot names a group of texts, one of which is picked, whereas the slot above
        // names a single text.
        box.SetText(hud->comments->GetRandomText(kSceneComments + (*vars)[Slot::kShowRandomComment]), settings.seconds,
                    settings.skippable);
        vars->ClearValue(Slot::kShowRandomComment);
    }
    Inventory* inventory = hud->inventory.get();
    if (inventory != nullptr && !inventory->commentText.empty()) {
        // The inventory's own remark comes last, so it is set after any scene comment of the same
        // call.
        box.SetText(inventory->commentText, kMessageSeconds, true);
        inventory->commentText.clear();
    }
}

GameLogic::CommentSettings GameLogic::TakeCommentSettings() {
    // Both values are copied before the variables are cleared. A stored time of "5" gives 5
    // seconds, an empty one the usual 3, and any text in the other variable makes the comment
    // unskippable.
    const std::string disableSkip = variables->GetVariable("_disable_comment_skip");
    const std::string time = variables->GetVariable("_set_comment_time");
    ClearStoredVariable("_disable_comment_skip");
    ClearStoredVariable("_set_comment_time");
    return CommentSettings{NumberOr(time, kMessageSeconds), disableSkip.empty()};
}

void GameLogic::ClearStoredVariable(std::string_view name) {
    // Variables that are already empty are not written.
    if (!variables->GetVariable(name).empty()) variables->SetVariable(name, "");
}

void GameLogic::UpdateCollectItemRequests() {
    Inventory& inventory = *hud->inventory;
    const std::string item = (*vars)[Slot::kCollectItem];
    if (!item.empty()) {
        // Collecting an unknown item is a fatal content error, while removing an unknown one
        // further down is quietly ignored.
        if (inventory.FindItemNode(item) == nullptr) {
            CorvaneEngine::RaiseFatalError(u"Cannot find item '" + CorvaneEngine::ToWideString(item) + u"'");
        }
        const Vector2 start = GameTools::ParseVector2((*vars)[Slot::kCollectPosition]);
        // A script can suppress the pop-up; the item then flies from the given position into its
        // slot instead. The wish is cleared after one item.
        if (!variables->GetVariable("_collect_not_show_popup").empty()) {
            FlyReceivedItem(item, start);
            ClearStoredVariable("_collect_not_show_popup");
        } else {
            inventory.GiveItem(item);
            inventory.ShowGiveItemPopUp();
            PlayGameSound(kGiveItemPopUpSound);
        }
        // The name has the same form as the one CollectedVariable builds, with the item's name in
        // place of the layer path.
        variables->SetVariable("_collected-" + placeName + "-" + item, "1");
        if (hintSystem != nullptr) hintSystem->OnItemCollected(item);
        vars->ClearValue(Slot::kCollectPosition);
        vars->ClearValue(Slot::kCollectItem);
    }
    const std::string removed = (*vars)[Slot::kRemoveItem];
    if (!removed.empty()) {
        if (inventory.FindItemNode(removed) != nullptr) inventory.RemoveItem(removed);
        vars->ClearValue(Slot::kRemoveItem);
    }
}

void GameLogic::FlyReceivedItem(const std::string& item, const Vector2& start) {
    Inventory& inventory = *hud->inventory;
    // The item is added first because the flight needs the slot it will land in.
    InventorySlot& slot = inventory.GetSlot(static_cast<size_t>(inventory.AddItem(item)));
    Ostrel::InventoryItemRecord& record = *slot.GetItem();
    // The slot's record may carry another name than the item that was asked for. In that case the
    // asked-for name goes along with the flight; otherwise the text is empty.
    const std::string part = record.descriptor->GetName() != item ? item : "";
    inventory.FlyItemToSlot(record, part, start, inventory.GetSlotPosition(slot), inventory.GetHeldItemWindow());
    inventory.arriving = true;
}

// --- full-screen videos and the camera animation ---

VideoManager* GameLogic::FullscreenVideoManager() const { return hud != nullptr ? hud->videoManager.get() : nullptr; }

void GameLogic::UpdateFullScreenVideo() {
    if (FullscreenVideoManager() == nullptr) return;
    VideoManager& videos = *FullscreenVideoManager();
    // A reference into the slot, so the assignments below are what the scripts read back. Commands
    // are recognised by the words they contain: "start_loop_fade" starts a video with both
    // options.
    std::string& state = (*vars)[Slot::kFullscreenVideoState];
    const std::string& fileName = variables->GetVariable("_full_screen_video_file_name");
    const std::string& soundName = variables->GetVariable("_full_screen_video_sound_name");
    if (Contains(state, "start") && !FitSavedTexts({fileName, soundName})) {
        CorvaneEngine::LogError(u"A full-screen video whose file or sound name is longer than " +
                                CorvaneEngine::UIntToWString(kMaxRecordedName) +
                                u" characters is not played: the place's state could not be saved with it");
        // The refusal is reported as "stopped", so a script that waits for the video's end goes
        // on.
        state = kStoppedText;
    } else if (Contains(state, "start")) {
        VideoManager::Options options;
        options.loop = Contains(state, "loop");
        options.fade = Contains(state, "fade");
        options.size = NumberOr(variables->GetVariable("_full_screen_video_size"), VideoManager::kDefaultSize);
        options.position =
            NumberOr(variables->GetVariable("_full_screen_video_position"), VideoManager::kDefaultPosition);
        videos.Play(fileName, soundName, options);
        // Replaces the command, which keeps the video from being started again on the next call.
        state = kPlayingText;
    } else if (Contains(state, "stop") && state != kStoppedText) {
        videos.SetFadingIn(false);
        // Without "fade" the window is made transparent at once; with it, turning off the fade-in
        // above leaves the rest to UpdateFade.
        if (!Contains(state, "fade") && videos.GetPlayer() != nullptr) {
            CorvaneEngine::GUIWindow& window = *videos.GetPlayer()->GetWindow();
            window.SetAlpha(0.0f);
            window.UpdateAlpha();
        }
        state = kStoppedText;
    }
    GameTools::VideoPlayer* player = videos.GetPlayer();
    // The clock is touched only when the pause state changes, so a pause is matched by one resume.
    if (player != nullptr && player->suspended != paused) {
        player->suspended = paused;
        if (CorvaneEngine::Timer* clock = player->GetClock()) paused ? clock->Pause() : clock->Resume();
    }
    if (!paused) videos.UpdateFade();
    // The player is fetched again because updating the fade may have changed it.
    player = videos.GetPlayer();
    // The scenes are hidden only behind an opaque video. During a fade they stay visible, as they
    // show through.
    const bool covered = player != nullptr && player->GetWindow()->GetAlpha() >= kOpaqueVideo;
    SetVisible(players.get(), !covered);
    if (inventorySubscreens != nullptr) SetVisible(&inventorySubscreens->GetGroup(), !covered);
    // A paused player is still running: only a missing or stopped one has ended.
    if (player == nullptr || player->GetState() == GameTools::VideoPlayer::kStopped) state = kStoppedText;
}

void GameLogic::UpdateSceneAnimation() {
    if (cameraAnimation == nullptr) return;
    SceneTools::SceneCameraAnimation& animation = *cameraAnimation;
    // Model, command and speed are applied in this order, so one set of requests can choose a
    // model and start it in the same call.
    if (!(*vars)[Slot::kSceneAnimation].empty()) {
        animation.SetModel((*vars)[Slot::kSceneAnimation]);
        vars->ClearValue(Slot::kSceneAnimation);
    }
    if (!(*vars)[Slot::kSceneAnimationState].empty()) {
        animation.RunCommand((*vars)[Slot::kSceneAnimationState]);
        vars->ClearValue(Slot::kSceneAnimationState);
    }
    if (!(*vars)[Slot::kSceneAnimationSpeed].empty()) {
        const float speed = NumberOr((*vars)[Slot::kSceneAnimationSpeed], animation.speed);
        if (speed != animation.speed) {
            animation.speed = speed;
            // The speed is kept in the animation and also passed to the running control, if there
            // is one, so that it takes effect at once.
            if (CorvaneEngine::AnimationControl* control = animation.GetAnimationControl()) control->speed = speed;
        }
        vars->ClearValue(Slot::kSceneAnimationSpeed);
    }
    (*vars)[Slot::kSceneAnimationPlaying] = IsCameraAnimationPlaying() ? kPlayingText : "";
    if (paused) return;
    if (CorvaneEngine::AnimationControl* control = animation.GetAnimationControl()) {
        control->paused = !IsCameraAnimationPlaying();
    }
    CorvaneEngine::Model* model = animation.GetModel();
    if (model != nullptr && model->animatedCameraTransform && camera != nullptr) {
        // The model is updated first, so that the camera gets the matrix of this frame. An
        // identity matrix means no movement, and the camera is then treated as not animated.
        model->Update(false);
        camera->animationMatrix = *model->animatedCameraTransform;
        camera->animated = !SceneTools::IsIdentityMatrix(camera->animationMatrix);
    }
    if (IsCameraAnimationPlaying()) ApplyCamera(AllScenes(), camera);
}

// The control's own state decides when there is one. Without it, the last command stands in:
// "start" and "loop" count as playing.
bool GameLogic::IsCameraAnimationPlaying() const {
    if (const CorvaneEngine::AnimationControl* control = cameraAnimation->GetAnimationControl()) {
        return control->playing;
    }
    const std::string& command = cameraAnimation->GetCommand();
    return command == "start" || command == "loop";
}

// --- achievements, score and collection pieces ---

void GameLogic::UpdateCollectionPieces() {
    std::string& layerName = (*vars)[Slot::kCollectCollectionPieceLayerName];
    // One piece flies at a time. A further layer name waits in its slot until the current flight
    // is over.
    if (pieceFlight == nullptr && !layerName.empty()) {
        SceneTools::SceneLayer* layer = activePlayer->GetLayer(layerName);
        if (layer == nullptr || layer->GetSprite() == nullptr) {
            CorvaneEngine::RaiseFatalError(u"Collecting collection piece: Cannot find layer " +
                                           CorvaneEngine::ToWideString(layerName));
        }
        pieceFlight.reset(new ItemFlight(*layer, *hud->resources, activePlayer->GetLayerContainer()->GetRootWindow()));
        // Cleared once the flight exists, so the same piece is not launched a second time.
        layerName.clear();
    }
    if (pieceFlight == nullptr) return;
    pieceFlight->Update();
    if (!pieceFlight->IsFinished()) return;
    // The piece's index is published as newly found after the landing, not when the flight starts.
    FinishCollectionPieceFlight();
    (*vars)[Slot::kCollectionNewPieceFound] = (*vars)[Slot::kCollectCollectionPieceIndex];
    vars->ClearValue(Slot::kCollectCollectionPieceIndex);
}

// Kept here because ItemFlight is a complete type at this point, as deleting it requires.
void CollectionPieceFlyDeleter::operator()(ItemFlight* flight) const { delete flight; }

void GameLogic::FinishCollectionPieceFlight() { pieceFlight.reset(); }

void GameLogic::ShowScorePopup() {
    ScoreManager& scores = *hud->scoreManager;
    for (size_t n = 0; n < std::size(kBonusItems); ++n) {
        // The pop-up starts at the pointer plus an offset; a named layer overrides that, and an
        // explicit position overrides both. Layer and position are consumed even when no bonus is
        // named.
        Vector2 position = PopupStart();
        std::string& layerName = (*vars)[kBonusLayers[n]];
        if (!layerName.empty()) {
            position = BonusLayerPoint(layerName);
            layerName.clear();
        }
        std::string& point = (*vars)[kBonusPositions[n]];
        if (!point.empty()) {
            position = GameTools::ParseVector2(point);
            point.clear();
        }
        std::string& itemName = (*vars)[kBonusItems[n]];
        if (itemName.empty()) continue;
        const std::string& id = (*vars)[kBonusIds[n]];
        // An id is awarded once. It is recorded even when the item has no points, so the same id
        // is not tried again.
        if (!scores.HasName(id) && MayAwardBonus(id)) {
            const ScoreItem& item = scores.GetItem(itemName);
            if (HasPoints(item, itemName)) {
                // An item that does not count towards the total still shows its pop-up.
                if (item.addScore) AddToTotalScore(item.points);
                hud->ui->GetPopups().ShowPopupLayer(*hud->ui->GetScene(), position, item.points);
            }
            scores.AddName(id);
        }
        itemName.clear();
    }
    PublishTotalScore();
}

Vector2 GameLogic::PopupStart() const {
    const Vector2& offset = hud->scoreManager->GetPopupDisplacement();
    const Vector2 pointer = CorvaneEngine::GUIManager::Instance()->GetMousePosition();
    return Vector2{offset.x + pointer.x, offset.y + pointer.y};
}

Vector2 GameLogic::BonusLayerPoint(const std::string& layerName) const {
    SceneTools::SceneLayerContainer::Layers found;
    activePlayer->GetLayerContainer()->FindLayersByName(layerName, found);
    if (found.empty() || found.front()->GetSprite() == nullptr) {
        CorvaneEngine::RaiseFatalError(u"Score popup layer not found:" + CorvaneEngine::ToWideString(layerName));
    }
    const GameTools::Sprite2D& picture = *found.front()->GetSprite();
    const Vector2 position = picture.GetAbsolutePosition();
    const Vector2& size = picture.GetControl()->GetSize();
    // The middle of the lower edge: a picture at (100, 40) with a size of 60 by 80 gives (130,
    // 120).
    return Vector2{position.x + size.x / 2.0f, position.y + size.y};
}

// An id the profile could not save is refused before anything is awarded for it.
bool GameLogic::MayAwardBonus(const std::string& id) const {
    if (!FitSavedTexts({id})) {
        CorvaneEngine::LogError(u"A bonus whose id is " + LongerThanSavedTexts() +
                                u" is not awarded: the profile could not be saved with it");
        return false;
    }
    // Ids and plates share one bound, so the bytes of both are added up before the new id is
    // counted.
    const size_t held = hud->scoreManager->GetHeldBytes() + hud->bonusPlates->GetHeldBytes();
    return ScoreMayHold(held, held + ScoreManager::HeldBytesOf(id), u"A bonus is not awarded");
}

// The score table lives only in memory: a plate is where its item's texts reach the profile.
bool GameLogic::MayQueuePlate(const std::string& name, const std::string& icon, const std::string& id) const {
    if (!FitSavedTexts({name, icon, id})) {
        CorvaneEngine::LogError(u"A bonus plate whose name, icon or id is " + LongerThanSavedTexts() +
                                u" is not queued: the profile could not be saved with it");
        return false;
    }
    // The ids enter both sums, before and after, because the plate is measured against the bound
    // they share.
    const size_t ids = hud->scoreManager->GetHeldBytes();
    return ScoreMayHold(ids + hud->bonusPlates->GetHeldBytes(),
                        ids + hud->bonusPlates->GetHeldBytesAfterAdding(name, icon, id),
                        u"A bonus plate is not queued");
}

bool GameLogic::MayDefineScoreItem(const std::string& name, const std::string& icon) const {
    const ScoreManager& scores = *hud->scoreManager;
    // Item definitions are measured on their own, apart from the ids and plates.
    if (GameTools::ScriptLimits::MayKeep(scores.GetItemBytes(), scores.GetItemBytesAfterDefining(name, icon))) {
        return true;
    }
    CorvaneEngine::LogError(u"A score item is not defined: the score's items would grow past their bound of " +
                            CorvaneEngine::ToWideString(GameTools::ScriptLimits::DescribeKeptBound().text));
    return false;
}

bool GameLogic::HasPoints(const ScoreItem& item, const std::string& name) const {
    if (item.points != ScoreItem::kNoPoints) return true;
    CorvaneEngine::LogError(u"Score item '" + CorvaneEngine::ToWideString(name) +
                            u"' has no points: nothing is awarded");
    return false;
}

void GameLogic::AddToTotalScore(uint32_t points) {
    // The sum is formed unsigned, where overflow wraps instead of being undefined. From
    // 2147483647, one more point is stored as a negative number, and PublishTotalScore converts it
    // back to 2147483648.
    const uint32_t total = static_cast<uint32_t>(profile->GetTotalScore()) + points;
    profile->SetTotalScore(static_cast<int32_t>(total));
}

void GameLogic::PublishTotalScore() {
    variables->SetVariable("TOTAL_SCORE", CorvaneEngine::UIntToString(static_cast<uint32_t>(profile->GetTotalScore())));
}

void GameLogic::UpdateScoreChanges() {
    ScoreManager& scores = *hud->scoreManager;
    // A reference into the slot, so the slots may be cleared only after the item has been defined.
    // Definitions come before plates, which lets a plate use an item defined in the same call.
    const std::string& definedName = (*vars)[Slot::kChangeScoreName];
    if (!definedName.empty()) {
        if (MayDefineScoreItem(definedName, (*vars)[Slot::kChangeScoreIcon])) {
            scores.DefineItem(definedName, (*vars)[Slot::kChangeScorePoints], (*vars)[Slot::kChangeScoreType],
                              (*vars)[Slot::kChangeScoreIcon], (*vars)[Slot::kChangeScoreFlag]);
        }
        // A refused definition is cleared as well; otherwise it would be tried and logged again on
        // the next call.
        for (Slot slot : {Slot::kChangeScoreName, Slot::kChangeScorePoints, Slot::kChangeScoreType,
                          Slot::kChangeScoreIcon, Slot::kChangeScoreFlag}) {
            vars->ClearValue(slot);
        }
    }
    BonusPlateList& plates = *hud->bonusPlates;
    for (size_t n = 0; n < std::size(kPlateItems); ++n) {
        std::string& itemName = (*vars)[kPlateItems[n]];
        if (itemName.empty()) continue;
        const std::string& id = (*vars)[kPlateIds[n]];
        // An id that was already granted empties its slot without queuing a second plate.
        if (!plates.IsGranted(id)) {
            const ScoreItem& item = scores.GetItem(itemName);
            if (HasPoints(item, itemName) && MayQueuePlate(itemName, item.iconName, id)) {
                plates.AddPlate(itemName, item.iconName, item.points, item.addScore, id);
            }
        }
        itemName.clear();
    }
    // One plate is handed out at a time: the next is taken when the name slot has been emptied.
    // Its points join the total now, not when it was queued.
    if ((*vars)[Slot::kBonusPlateName].empty()) {
        if (std::unique_ptr<PlateRecord> plate = plates.TakeNext()) {
            if (plate->addScore) AddToTotalScore(plate->points);
            (*vars)[Slot::kBonusPlateName] = plate->name;
            (*vars)[Slot::kBonusPlateIcon] = plate->icon;
            (*vars)[Slot::kBonusPlateScore] = CorvaneEngine::UIntToString(plate->points);
        }
    }
    PublishTotalScore();
}

void GameLogic::UpdateAchievements() {
    for (const char* suffix : kCountedAchievements) {
        const std::string name = std::string("achievment_") + suffix;
        const std::string idVariable = "_" + name + "_id";
        const std::string key = variables->GetVariable(idVariable);
        if (key.empty()) continue;
        if (achievements != nullptr) {
            const Ostrel::Achievement* achievement = achievements->FindAchievement(name);
            // A negative target marks an achievement that is received in one go; others advance by
            // one step for the given key.
            if (achievement != nullptr && achievement->target < 0) {
                achievements->ReceiveAchievement(name, key);
            } else {
                achievements->IncrementProgress(name, key);
            }
        }
        // Cleared even without an achievement manager, so old requests do not pile up.
        variables->SetVariable(idVariable, "");
    }
    if (!(*vars)[Slot::kMorphingObjectCollected].empty()) {
        if (achievements != nullptr) {
            achievements->IncrementProgress(kMorphingAchievement, variables->GetVariable(kMorphingAchievementKey));
        }
        vars->ClearValue(Slot::kMorphingObjectCollected);
        UpdateAchievementsState();
    }
    // The clock that OnHiddenObjectFound reads to time the finds.
    findClock += FrameTime();
}

void GameLogic::UpdateAchievementsState() {
    if (achievements != nullptr) variables->SetVariable("_new_achievements_state", achievements->GetStateText());
}

}  // namespace TheGame
