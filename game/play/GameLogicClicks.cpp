// The scene click of a place (finds, misses, item use on drop zones, pick-ups, comments,
// exits and layer scripts), the closing of finished hidden-object lists, the found-item
// flights, the inventory drag and the concept-art copy.
#include <algorithm>
#include <string>

#include "engine/core/Controls.h"
#include "engine/core/EngineLog.h"
#include "engine/core/FatalError.h"
#include "engine/core/FileManager.h"
#include "engine/core/KeyNames.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/Camera.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "game/play/ConceptArtCopy.h"
#include "game/play/EffectsFactory.h"
#include "game/play/GameLogic.h"
#include "game/play/GameLogicVariableManager.h"
#include "game/play/hud/CommentBox.h"
#include "game/play/hud/Dialog.h"
#include "game/play/hud/DiaryHUD.h"
#include "game/play/hud/HUDManager.h"
#include "game/play/hud/HintArrowsManager.h"
#include "game/play/hud/MapHUD.h"
#include "game/play/hud/UI.h"
#include "game/play/inventory/GiveItemPopUpWindow.h"
#include "game/play/inventory/Inventory.h"
#include "game/play/lists/FoundItemFly.h"
#include "game/play/lists/GroupTitleBase.h"
#include "game/play/lists/GroupsDisplayList.h"
#include "game/play/script/ScriptCalls.h"
#include "game/shell/GUIGameCursor.h"
#include "game/shell/GameData.h"
#include "game/shell/GameLogicData.h"
#include "quest/CommentManager.h"
#include "quest/Group.h"
#include "quest/GroupManager.h"
#include "quest/Item.h"
#include "quest/RapidClickManager.h"
#include "quest/SubscreenManager.h"
#include "quest/hints/HintSystem.h"
#include "quest/inventory/DropZone.h"
#include "quest/inventory/InventoryItem.h"
#include "quest/inventory/InventoryItemInfo.h"
#include "quest/inventory/InventoryItemRecord.h"
#include "quest/inventory/InventorySlotBase.h"
#include "quest/minigames/MiniGameBase.h"
#include "quest/saves/AchievementManager.h"
#include "quest/saves/ProfileScene.h"
#include "scene/SceneAnimationContainer.h"
#include "scene/SceneLayer.h"
#include "scene/SceneLayerContainer.h"
#include "scene/ScenePlayer.h"
#include "scene/SceneScriptManager.h"
#include "scene/SceneVariableManager.h"
#include "tools/GUITextTool.h"
#include "tools/ScriptLimits.h"
#include "tools/SoundLibrary.h"
#include "tools/Sprite2D.h"

namespace TheGame {

namespace {

using Vars = GameLogicVariableManager;

constexpr float kSoundFadeTime = 0.2f;
constexpr float kCommentSeconds = 3.0f;
// UpdateInventoryDrag calls SetBarOpen again on each frame in which a reason to open or close
// persists, so the timer that goes with this delay keeps restarting at zero until the reason is
// gone.
constexpr float kBarCloseDelay = 1.5f;
constexpr const char* kGoodClickSound = "sounds/ho_good_click";
constexpr const char* kBadClickSound = "sounds/ho_bad_click";
constexpr const char* kUsedOnZoneSound = "sounds/ho_puzzle_solved";
constexpr const char* kLandFunction = "ON_ITEM_ANIMATION_COMPLETE";

// Script function names write every "/" of a path as "___".
std::string ScriptFunctionName(const std::string& text) {
    // Other characters pass through unchanged, so "ON_CLICK_desk/drawer" becomes
    // "ON_CLICK_desk___drawer". A path that already holds "___" cannot be told apart from one with
    // a slash there.
    std::string name;
    for (const char letter : text) name += letter == '/' ? std::string("___") : std::string(1, letter);
    return name;
}

// A layer without an element, a missing attribute and an empty attribute all give an empty string.
// Callers that must tell a missing attribute from an empty one ask HasAttribute first.
std::string Attribute(SceneTools::SceneLayer& layer, const char* name) {
    SceneTools::SceneLayer::Node* element = layer.GetElement();
    const char* value = element != nullptr ? element->GetAttribute(name) : nullptr;
    return value != nullptr ? std::string(value) : std::string();
}

// True for an attribute that is present but empty. ClickPlace and RunLayerActions rely on this to
// react to the attribute itself before they look at its value.
bool HasAttribute(SceneTools::SceneLayer& layer, const char* name) {
    SceneTools::SceneLayer::Node* element = layer.GetElement();
    return element != nullptr && element->GetAttribute(name) != nullptr;
}

// The cast drops the fraction, so a title at x = 412.8 is handed to the scripts as "412". The
// title must have a window.
std::string TitleX(const GroupTitleBase& title) {
    return std::to_string(static_cast<int32_t>(title.GetWindow()->GetAbsolutePosition().x));
}

}  // namespace

// The deletion sits here because FoundItemFly is a complete type at this point. Code that merely
// holds the owning pointers can do with a forward declaration.
void FoundItemFlyDeleter::operator()(FoundItemFly* flight) const { delete flight; }

// The factory receives the address of the difficulty settings inside the HUD, so the HUD has to
// outlive whatever the factory does with that pointer.
std::unique_ptr<SceneTools::SceneEffectsFactoryBase> GameLogic::CreateEffectsFactory() {
    return std::make_unique<EffectsFactory>(levelData, variables, gameData, &hud->difficulty);
}

// --- the scene click ---

void GameLogic::UpdateSceneClick(SceneTools::ScenePlayer* scene) {
    if (scene == nullptr) return;
    // The hovered layer is read once, before the click is handled. A layer that PickUpItem then
    // hides and disables still gets its script call and hint notice from RunLayerActions below. A
    // null layer is passed on too, because a click on nothing can be a miss or can send a held
    // item back.
    SceneTools::SceneLayer* top = scene->GetTopHoveredLayer();
    if (hasItemGroups) {
        ClickHiddenObjectPlace(scene, top);
    } else {
        ClickPlace(scene, top);
    }
    RunLayerActions(scene, top);
}

// Sorts the click into a find, a miss or neither. A layer that belongs to a listed item with a
// title is not a miss even when the item was found before; such a click just clears the
// rapid-click history.
void GameLogic::ClickHiddenObjectPlace(SceneTools::ScenePlayer* scene, SceneTools::SceneLayer* top) {
    if (top != nullptr) CorvaneEngine::LogMessage(CorvaneEngine::ToWideString(top->GetPath()));
    // The pieces may occur anywhere in the path, so child layers of a close control are exempt
    // from the miss test as well.
    const bool onCloseControl = top != nullptr && (top->GetPath().find(kCloseButtonPathPiece) != std::string::npos ||
                                                   top->GetPath().find(kDarkveilPathPiece) != std::string::npos);
    Ostrel::GroupManager* list = CurrentHoList();
    GroupsDisplayList* panel = CurrentListPanel();
    Ostrel::Item* item = top != nullptr && list != nullptr ? list->FindItem(top->GetName()) : nullptr;
    Ostrel::Group* group = top != nullptr && list != nullptr ? list->FindGroupOfItem(top->GetName()) : nullptr;
    // An item whose group has no title in the current panel leaves this null. The click is then
    // judged like one on an ordinary layer and may count as a miss.
    GroupTitleBase* title = group != nullptr && panel != nullptr ? panel->FindEntryByGroup(group) : nullptr;

    bool miss = false;
    if (item != nullptr && title != nullptr) {
        // Two tests are needed because on a wait-for-finish list SetFound is skipped here. IsFound
        // stays false there, and IsFlightStarted is what stops a second click from starting a
        // second flight.
        if (!item->IsFound() && !IsFlightStarted(scene, *top)) {
            if (!list->IsWaitForFinish()) item->SetFound(true);
            OnHiddenObjectFound(scene, top);
        }
    } else if (!onCloseControl) {
        // Any cursor other than "default" means the pointer was over something that reacts, so the
        // click is not held against the player. Without a cursor object the stored cursor name
        // decides.
        miss = (cursor != nullptr ? cursor->GetCurrentCursorName() : cursorName) == "default" && !IsDialogActive() &&
               (*vars)[Vars::kShowBlackStripes].empty() && !IsListBusy();
    }
    if (miss) {
        RecordMiss(top);
    } else {
        // Finds and neutral clicks empty the history, so only misses that follow each other
        // without a break add up towards the rapid-click penalty.
        ForgetRapidClicks();
    }
}

// Looks for a running flight by layer address first, then for the variable that
// OnHiddenObjectFound writes through MarkCollected. The variable also covers an item whose layer
// has no sprite and which therefore got no flight.
bool GameLogic::IsFlightStarted(SceneTools::ScenePlayer* scene, SceneTools::SceneLayer& layer) const {
    for (const auto& flight : itemFlights) {
        if (flight != nullptr && flight->GetLayer() == &layer) return true;
    }
    // A wait-for-finish item stays unfound after its flight until the scripts finish it.
    return !variables->GetVariable(CollectedVariable(layer.GetPath(), GetPlayerSceneName(scene))).empty();
}

void GameLogic::RecordMiss(SceneTools::SceneLayer* top) {
    // Over a no-rapid-click layer a miss is quiet unless the topmost layer shows the "finger"
    // cursor. With no layer under the pointer it is quiet too.
    const bool quiet = overNoRapidClickLayer && (top == nullptr || top->cursor != "finger");
    // A quiet miss, or one during a running penalty, makes no sound and adds no click time. It
    // still reaches the two statements below, so it can cost the no-miss achievement.
    if (!quiet && !IsPenaltyActive()) {
        // The time comes from the manager's own clock, which UpdateRapidClicks advances with the
        // pause state; a stamp from another clock would not be comparable.
        if (rapidClicks) rapidClicks->clickTimes.push_back(rapidClicks->GetClockTime());
        PlayGameSound(kBadClickSound);
    }
    // CompletePlace reads this variable to decide on the no-miss achievement. Clicks outside the
    // camera's view are left out of it.
    if (IsPointerInsideGUI()) variables->SetVariable("_missclicked_on-" + placeName, "1");
    missedClick = true;
}

bool GameLogic::IsPointerInsideGUI() const {
    const CorvaneEngine::GUIManager* gui = CorvaneEngine::GUIManager::Instance();
    const CorvaneEngine::Camera* camera = gui->GetCamera();
    if (camera == nullptr) return false;
    const CorvaneEngine::Vector2 pointer = gui->GetMousePosition();
    // The borders belong to the view: with a width of 1024, x = 0 and x = 1024 are inside and x =
    // -1 is outside.
    return pointer.x >= 0.0f && pointer.x <= camera->viewWidth && pointer.y >= 0.0f && pointer.y <= camera->viewHeight;
}

void GameLogic::ForgetRapidClicks() {
    if (rapidClicks) rapidClicks->clickTimes.clear();
}

// A held item takes the whole click, so nothing is picked up, commented on or opened while one is
// in hand. What comes of the click is left in clickResult, which ApplyClickToHeldItem reads.
void GameLogic::ClickPlace(SceneTools::ScenePlayer* scene, SceneTools::SceneLayer* top) {
    if (IsItemHeld()) {
        UseHeldItem(scene);
        return;
    }
    // Set before the null test so that a click on empty space is also recorded as a click.
    // ApplyClickToHeldItem does nothing for this value.
    clickResult = kPlainClick;
    if (top == nullptr) return;
    std::string pickUp;
    if (HasAttribute(*top, "inventory_item")) {
        const std::string named = Attribute(*top, "inventory_item");
        // The attribute must name a known inventory item. An unknown or empty name is a content
        // error and is raised as fatal instead of being ignored.
        if (!IsInventoryItem(named)) {
            CorvaneEngine::RaiseFatalError(u"Layer '" + CorvaneEngine::ToWideString(top->GetPath()) +
                                           u"': Inventory item '" + CorvaneEngine::ToWideString(named) +
                                           u"' does not exist!");
        }
        pickUp = named;
    }
    // The layer's own name is tested last and therefore wins over the attribute when both name an
    // inventory item.
    if (IsInventoryItem(top->GetName())) pickUp = top->GetName();
    const std::string comment = Attribute(*top, "comment");
    // In the place "hall" a comment attribute "locked" reads the text
    // "gameplay/comments/scenes/hall/locked".
    if (!comment.empty()) ShowComment(textTool->GetText("gameplay/comments/scenes/" + placeName + "/" + comment));
    const std::string subscreen = Attribute(*top, "subscreen");
    // The subscreen is merely noted here; the click itself does not open it.
    if (!subscreen.empty()) pendingSubscreen = subscreen;
    if (!pickUp.empty()) PickUpItem(*top, pickUp);
}

void GameLogic::PickUpItem(SceneTools::SceneLayer& layer, const std::string& itemName) {
    hud->inventory->GiveItem(itemName);
    hud->inventory->ShowGiveItemPopUp();
    // The layer stays in the scene, so its picture is made transparent and invisible and the layer
    // is disabled below. Without the last step the item could be clicked again.
    if (GameTools::Sprite2D* picture = layer.GetSprite()) {
        picture->SetAlpha(0.0f);
        picture->GetControl()->visible = false;
        picture->GetControl()->UpdateVisible();
    }
    layer.SetEnabled(false);
    ForgetRapidClicks();
    // Pick-ups are recorded under the active scene's name, while found list items use the name of
    // the player that holds the layer.
    MarkCollected(layer.GetPath(), activeSceneName);
    if (hintSystem != nullptr) hintSystem->OnItemCollected(itemName);
}

// Tries the held item on the drop zones under its picture and leaves the outcome in clickResult.
// An item must be in hand, since the held slot and its record are dereferenced at once; ClickPlace
// checks this before calling.
void GameLogic::UseHeldItem(SceneTools::ScenePlayer* scene) {
    Inventory& inventory = *hud->inventory;
    Ostrel::InventoryItemRecord& record = *inventory.GetHeldSlot()->GetItem();
    Ostrel::InventoryItemInfo& descriptor = *record.descriptor;
    const std::string& name = descriptor.GetName();
    bool zoneHit = false;
    bool used = false;
    std::u16string comment;
    if (!overAlwaysClickLayer && record.sprite != nullptr) {
        // Zones are hit by the screen rectangle of the item's picture, not by the pointer
        // position, so an item can reach a zone that the pointer itself is beside.
        const CorvaneEngine::Rect held = Ostrel::DropZone::ScreenRect(*record.sprite->GetSprite().GetControl());
        // The zones are walked from last to first, and the walk ends at the first use or the first
        // refusal that has its own text. With zones A, B, C all hit, a silent refusal by C lets B
        // be tried, and if B accepts the item, A is not asked.
        for (auto zone = dropZones.rbegin(); zone != dropZones.rend() && !used && comment.empty(); ++zone) {
            if (!(*zone)->HitTest(held, *scene)) continue;
            zoneHit = true;
            const std::string& zoneName = (*zone)->GetName();
            // The name must be accepted by the zone and the item's own condition for that zone
            // must hold, which may depend on the script variables.
            if ((*zone)->AcceptsItem(name) && descriptor.CheckDropZoneCondition(zoneName, variables)) {
                UseItemOnZone(descriptor, zoneName);
                used = true;
            } else {
                // A "key" refused by the zone "door" looks for texts under
                // "gameplay/comments/item_misuse/key/door".
                const std::string key = "gameplay/comments/item_misuse/" + name + "/" + zoneName;
                if (hud->comments != nullptr && hud->comments->HasTexts(key))
                    comment = hud->comments->GetRandomText(key);
                // This result is provisional: if a zone further down the walk accepts the item,
                // UseItemOnZone replaces it with kItemUsed.
                clickResult = kClickWithoutEffect;
            }
        }
    }
    // The default remark is for a refusal without a text of its own. When no zone was touched,
    // nothing is said.
    if (zoneHit && !used) {
        if (comment.empty() && hud->comments != nullptr) {
            comment = hud->comments->GetRandomText("gameplay/comments/item_misuse/default");
        }
        ShowComment(comment);
    }
    // A click beside the zones sends the item back unless the pointer is over the inventory or a
    // keep-item layer. The exception does not undo a refusal, which has set the same result in the
    // loop already.
    if (!used && !inventory.IsPointerOverInventory() && !overKeepItemLayer) clickResult = kClickWithoutEffect;
}

void GameLogic::UseItemOnZone(Ostrel::InventoryItemInfo& descriptor, const std::string& zoneName) {
    const std::string& name = descriptor.GetName();
    // Written before the script function is called, so that the function finds it set.
    variables->SetVariable("_use-" + name + "-" + zoneName, "check_0");
    // The sound is chosen from the particular to the general: the one for this zone, then the
    // item's own, then the common one.
    std::string sound = descriptor.GetDropZoneSound(zoneName);
    if (sound.empty()) sound = descriptor.GetSound();
    if (sound.empty()) sound = kUsedOnZoneSound;
    PlayGameSound(sound);
    bool animated = false;
    // The zone has to be marked before the next line asks whether all are used; in the other order
    // the last zone would still look open and the item would not be seen as used up. The flag is
    // an argument the call needs and is not read here.
    descriptor.MarkDropZoneUsed(zoneName, animated);
    itemUsedUp = descriptor.AreAllDropZonesUsed();
    clickResult = kItemUsed;
    // The item "key" on the zone "door" calls ON_USE_key_ON_door. This comes after itemUsedUp and
    // clickResult are set.
    CallSceneFunction(ScriptFunctionName("ON_USE_" + name + "_ON_" + zoneName));
    if (hintSystem != nullptr) hintSystem->OnItemApplied(name, zoneName);
}

void GameLogic::PlayGameSound(const std::string& name) const {
    if (soundLibrary != nullptr) soundLibrary->PlaySound(name, false, kSoundFadeTime);
}

void GameLogic::ShowComment(const std::u16string& text) {
    if (hud->ui != nullptr) hud->ui->GetCommentBox().SetText(text, kCommentSeconds, true);
}

void GameLogic::RunLayerActions(SceneTools::ScenePlayer* scene, SceneTools::SceneLayer* top) {
    if (top == nullptr || !scene->GetLayerContainer()->input) return;
    const bool subscreenOpen = OpenSubscreen() != nullptr;
    // An active blur blocks clicks on the place behind it, but not those made while a subscreen is
    // open.
    if (!subscreenOpen && !variables->GetVariable("_blur_active").empty()) return;
    // An exit ends the handling here: neither its ON_CLICK function is called nor the hint system
    // told. The leave sound is stored before GoToPlace runs, and a missing "go_to_sound" stores an
    // empty text, which removes an earlier one.
    if (HasAttribute(*top, "go_to")) {
        (*vars)[Vars::kPlayLeaveSceneSound] = Attribute(*top, "go_to_sound");
        GoToPlace(Attribute(*top, "go_to"));
        return;
    }
    const std::string function = ScriptFunctionName("ON_CLICK_" + top->GetPath());
    if (HasScriptFunction(scene, function)) scene->GetScriptManager()->CallFunction(function);
    // The hint system hears of the click whether or not the scene has a function for the layer.
    if (hintSystem != nullptr) hintSystem->OnLayerClicked(top->GetPath(), activeSceneName);
}

// --- found items ---

std::string GameLogic::CollectedVariable(const std::string& layerPath, const std::string& sceneName) {
    // The path is the first argument but comes last in the name: "desk/key" in the scene "study"
    // gives "_collected-study-desk/key". Finds, pick-ups and the flight checks build the name
    // here, so they have to agree on the scene name they pass.
    return "_collected-" + sceneName + "-" + layerPath;
}

void GameLogic::MarkCollected(const std::string& layerPath, const std::string& sceneName) {
    std::string& value = variables->GetOrCreateVariable(CollectedVariable(layerPath, sceneName));
    // A value that is already there is kept, so marking twice does not overwrite what a script may
    // have stored.
    if (value.empty()) value = "1";
}

// Shared by the click and by CollectFoundItem. It does not set the item found; the callers decide
// that, because a wait-for-finish list puts it off.
void GameLogic::OnHiddenObjectFound(SceneTools::ScenePlayer* scene, SceneTools::SceneLayer* layer) {
    Ostrel::GroupManager* list = CurrentHoList();
    GroupsDisplayList* panel = CurrentListPanel();
    Ostrel::Group* group = list != nullptr ? list->FindGroupOfItem(layer->GetName()) : nullptr;
    GroupTitleBase* title = group != nullptr && panel != nullptr ? panel->FindEntryByGroup(group) : nullptr;
    if (title != nullptr) {
        if (layer->GetSprite() != nullptr) {
            // The new flight goes straight into the list's owning pointer. Other methods later ask
            // it for its layer and group, so both must live as long as the flight does.
            itemFlights.emplace_back(new FoundItemFly(gameData, soundLibrary, scene, layer, group, title, lowerWindow,
                                                      list->IsWaitForFinish()));
        }
        ForgetRapidClicks();
        // Set even when the layer has no sprite and no flight started, which keeps such an item
        // from being found twice.
        MarkCollected(layer->GetPath(), GetPlayerSceneName(scene));
        PlayGameSound(kGoodClickSound);
    }
    // The time of the find is taken from findClock, which UpdateAchievements advances by the frame
    // time.
    findTimes.push_back(findClock);
}

bool GameLogic::FindLayer(const Ostrel::Item& item, SceneTools::ScenePlayer*& scene,
                          SceneTools::SceneLayer*& layer) const {
    for (SceneTools::ScenePlayer* candidate : AllScenes()) {
        // The first scene that has the layer wins, in the order AllScenes gives. The output
        // arguments are written on success alone.
        if (SceneTools::SceneLayer* found = candidate->GetLayer(item.GetLayerFullName())) {
            scene = candidate;
            layer = found;
            return true;
        }
    }
    return false;
}

void GameLogic::CollectFoundItem(const std::string& name) {
    Ostrel::GroupManager* list = CurrentHoList();
    Ostrel::Item* item = list != nullptr ? list->FindItem(name) : nullptr;
    if (item == nullptr || item->IsFound()) return;
    // Set before the layer is looked up, so an item whose layer is in no scene still counts as
    // found, just without flight or sound.
    item->SetFound(true);
    SceneTools::ScenePlayer* scene = nullptr;
    SceneTools::SceneLayer* layer = nullptr;
    if (!FindLayer(*item, scene, layer)) return;
    OnHiddenObjectFound(scene, layer);
}

void GameLogic::FinishHiddenObjectCollect(const std::string& groupName, const std::string& itemName) {
    Ostrel::GroupManager* list = CurrentHoList();
    Ostrel::Group* group = list != nullptr ? list->FindGroupOfItem(groupName) : nullptr;
    Ostrel::Item* item = group != nullptr ? group->FindItem(itemName) : nullptr;
    // When the group gives no item, the whole list is searched by the item's name. An item found
    // either way implies that the list exists, which the code below relies on.
    if (item == nullptr && list != nullptr) item = list->FindItem(itemName);
    SceneTools::ScenePlayer* scene = nullptr;
    SceneTools::SceneLayer* layer = nullptr;
    if (item == nullptr || !FindLayer(*item, scene, layer)) return;
    // The animation is optional; a scene without it goes straight on to the marking and the script
    // call.
    if (scene->GetAnimationContainer()->Find("collect_item_ho_1") != nullptr) {
        scene->PlayAnimationOnLayer("collect_item_ho_1", layer->GetPath());
    }
    MarkCollected(layer->GetPath(), GetPlayerSceneName(scene));
    // The group is looked up again from the layer's name, because the first lookup may have failed
    // and the item may have come from the whole list.
    Ostrel::Group* holder = list->FindGroupOfItem(layer->GetName());
    GroupsDisplayList* panel = CurrentListPanel();
    if (GroupTitleBase* title = holder != nullptr && panel != nullptr ? panel->FindEntryByGroup(holder) : nullptr) {
        // The title's x has to be stored before the landing function is called, so that the
        // function can read where the item should go.
        scene->GetVariables()->SetVariable(std::string(FoundItemFly::kPositionVariable) + item->GetName(),
                                           TitleX(*title));
    }
    CallScriptsWithString(scene->GetScriptManager(), kLandFunction, item->GetName());
}

void GameLogic::UpdateFoundItemFlies() {
    for (auto& flight : itemFlights) {
        flight->Update();
        // Finished flights are emptied in place and removed after the loop, since erasing inside
        // it would invalidate the iteration.
        if (flight->IsFinished()) flight.reset();
    }
    std::erase_if(itemFlights, [](const auto& flight) { return flight == nullptr; });
}

// Completes groups whose flight is still under way when the place is left. A group qualifies when
// its title has reached at least the waiting state and its "_collected-" variable for this place
// is set. The flights themselves stay in the list.
void GameLogic::FinishFoundItemFlightsOnExit() {
    GroupsDisplayList* panel = CurrentListPanel();
    if (!hasItemGroups || panel == nullptr) return;
    for (const auto& flight : itemFlights) {
        const GroupTitleBase* title = panel->FindEntryByGroup(flight->GetGroup());
        const std::string& groupName = flight->GetGroup()->GetName();
        if (title == nullptr || title->GetState() < GroupTitleBase::kWaiting) continue;
        if (variables->GetVariable(CollectedVariable(groupName, placeName)).empty()) continue;
        CompleteFoundGroupOnExit(groupName);
    }
}

// The namespace is spelled out because the plain name would find this member, which takes no
// argument.
void GameLogic::DeleteFoundItemFlies() { TheGame::DeleteFoundItemFlies(itemFlights); }

// --- list closing ---

void GameLogic::UpdateHoListClosing() {
    // The two branches work across places: CompletePlace stores the name of the final item in a
    // hidden-object place, and HandOverFinalItem delivers it in a place without item groups.
    if (hasItemGroups) {
        UpdateHoListHandshake();
    } else {
        HandOverFinalItem();
    }
}

// Closes the current list by agreement with the scripts. Once no group is unfinished, the list's
// index is written as a request, and the list closes when the scripts answer with the same index.
// For list 0 of two that means request "0", answer "0", then list 1 becomes current.
void GameLogic::UpdateHoListHandshake() {
    Ostrel::GroupManager* list = CurrentHoList();
    if (list == nullptr) return;
    const int32_t unfinished = list->GetUnfinishedGroupCount();
    const std::string canClose = variables->GetVariable("_can_close_ho_list_on_" + placeName);
    if (allListsDone) {
        // A finished place is opened to the handshake again when the scripts have cleared their
        // answer while the groups are still finished.
        if (unfinished == 0 && canClose.empty()) allListsDone = false;
        return;
    }
    if (unfinished != 0) return;
    const std::string index = std::to_string(currentHoList);
    std::string& requestSent = variables->GetOrCreateVariable("_ho_list_close_request_sent_" + placeName);
    // The sent mark keeps the request from being written again on later calls while the answer is
    // outstanding. A list without a panel sends none.
    if (requestSent.empty() && ListPanel(currentHoList) != nullptr) {
        variables->SetVariable("_request_close_ho_list_" + placeName, index);
        variables->SetVariable("_ho_list_close_request_sent_" + placeName, "1");
    }
    // Comparing with the index keeps an old answer "0" from closing list 1.
    if (canClose != index) return;
    variables->SetVariable("_is_puzzle_can_be_reset", "1");
    variables->SetVariable("_ho_list_close_request_sent_" + placeName, "");
    // With two lists, index 0 gives 1 < 2 and moves on, while index 1 gives 2 < 2, which is false,
    // and completes the place. The answer is cleared when moving on so that the next list needs
    // its own.
    if (currentHoList + 1 < hoLists.size()) {
        variables->SetVariable("_can_close_ho_list_on_" + placeName, "");
        ++currentHoList;
        if (sceneState != nullptr) sceneState->SetCurrentIndex(currentHoList);
        return;
    }
    // The scripts' answer stays after the last list, so that the place stays done until
    // they clear it themselves.
    CompletePlace();
}

void GameLogic::CompletePlace() {
    allListsDone = true;
    variables->SetVariable("_hidden_completed-" + placeName, "1");
    std::string& collected = variables->GetOrCreateVariable("_all_items_collected_on-" + placeName);
    if (collected.empty()) collected = "1";
    // The hint system counts the final item as collected now, although the inventory receives it
    // later through HandOverFinalItem.
    if (hintSystem != nullptr) hintSystem->OnItemCollected(finalItemName);
    variables->SetVariable("_item_name_after_hidden_completed", finalItemName);
    // ShowHiddenObjectHint sets this variable, so an empty value means that it recorded no hint
    // for the place.
    if (variables->GetVariable("_hint_used_on-" + placeName).empty()) {
        variables->SetVariable("_achievement_no_hint_on_ho", "1");
        variables->SetVariable("_achievement_no_hint_on_ho_name", placeName);
    }
    if (variables->GetVariable("_missclicked_on-" + placeName).empty()) {
        variables->SetVariable("_achievement_no_missclick_on_ho", "1");
        variables->SetVariable("_achievement_no_missclick_on_ho_name", placeName);
    } else {
        // The miss mark is removed once it has cost the achievement, so another run of the place
        // does not inherit it.
        variables->SetVariable("_missclicked_on-" + placeName, "");
    }
}

void GameLogic::HandOverFinalItem() {
    std::string& item = variables->GetOrCreateVariable("_item_name_after_hidden_completed");
    if (item.empty()) return;
    // The name is copied first, because item refers to the stored variable that the next line
    // empties. Emptying it before the item is given makes the handover happen once.
    const std::string name = item;
    item.clear();
    hud->inventory->GiveItem(name);
    hud->inventory->ShowGiveItemPopUp();
    const std::string place = variables->GetVariable("_achievement_no_hint_on_ho_name");
    const bool noHint = !variables->GetVariable("_achievement_no_hint_on_ho").empty();
    if (noHint) {
        if (achievements != nullptr) achievements->IncrementProgress("achievment_02", place);
        variables->SetVariable("_achievment_02", "1");
        variables->SetVariable("_achievment_02_id", place);
    }
    NoteHintFreePlace(place, noHint);
    for (const char* name : {"_achievement_no_hint_on_ho", "_achievement_no_hint_on_ho_name",
                             "_achievement_no_missclick_on_ho", "_achievement_no_missclick_on_ho_name"}) {
        // The four results are erased after they have been used, so they are not applied again to
        // the next place's item.
        variables->SetVariable(name, "");
    }
}

// The place's name comes from a script: a name that would take the variables past the bound on
// what scripts keep is not noted.
void GameLogic::NoteHintFreePlace(const std::string& place, bool hintFree) {
    const std::string name = "_no_hint_on_ho-" + place;
    // The 1 is the length of the value stored below, which is either "1" or "0".
    if (!GameTools::ScriptLimits::MayKeep(variables->GetHeldBytes(), variables->GetHeldBytesAfterSetting(name, 1))) {
        // At most the first 64 characters of the name go into the log, however long the script
        // made it.
        CorvaneEngine::LogError(u"Game logic: the hidden-object place '" +
                                CorvaneEngine::ToWideString(std::string_view(place).substr(0, 64)) +
                                u"' is not noted as played without hints or not: the variables would grow past "
                                u"their bound of " +
                                CorvaneEngine::ToWideString(GameTools::ScriptLimits::DescribeKeptBound().text));
        return;
    }
    variables->SetVariable(name, hintFree ? "1" : "0");
}

// --- inventory drag ---

void GameLogic::UpdateInventoryDrag() {
    // Settles the held item first, then the bar's open state, its visibility and at last the
    // inventory's own update. The order matters: whether an item is still in hand after the click
    // decides below whether the bar may open by itself.
    Inventory& inventory = *hud->inventory;
    const bool diary = IsDiaryOpen();
    const bool map = IsMapOpen();
    const bool dialog = IsDialogActive();
    const bool stripes = !(*vars)[Vars::kShowBlackStripes].empty();
    const bool openRequested = !(*vars)[Vars::kOpenInventory].empty();
    const bool popUpShown = IsPopUpShown();

    if (IsItemHeld() && !paused) ApplyClickToHeldItem(inventory);
    // Cleared on each call, used or not, so the wish applies to a click handled in the same call
    // and cannot affect a later one.
    vars->ClearValue(Vars::kDropItemAfterUse);

    // In a hidden-object place with lists still open, the bar's open state is not touched here.
    const bool barLeftToPlace = !(hasItemGroups && !allListsDone);
    if (barLeftToPlace) {
        const bool arrowShown = hud->hintArrows != nullptr && hud->hintArrows->GetCurrentArrow() != nullptr;
        // A reason to close beats a script's request to open when both are present.
        if (dialog || stripes || diary || arrowShown || !inventory.IsEnabled()) {
            SetBarOpen(inventory, false);
        } else if (openRequested) {
            SetBarOpen(inventory, true);
        }
    }
    inventory.SetActive((*vars)[Vars::kLockScene].empty() && !diary && !map && !popUpShown);
    inventory.autoOpen =
        barLeftToPlace && !dialog && !stripes && !diary && !IsItemHeld() && !popUpShown && !openRequested;
    inventory.GetPopUp().SetEnabled(!paused && !diary);
    skippableMiniGameRunning = currentMiniGame != nullptr && currentMiniGame->IsSkipOffered();
    inventory.SetEnabled(!hasItemGroups);
    inventory.visible = !skippableMiniGameRunning && (*vars)[Vars::kHideUi].empty() && !stripes && !dialog;
    inventory.Update(paused || diary);
    // An item cannot stay in hand while the inventory is out of use, so it is returned to its
    // slot. The test follows SetEnabled above and therefore sees the state of the current place.
    if ((paused || !inventory.IsEnabled() || diary || map) && IsItemHeld()) {
        Ostrel::InventorySlotBase& slot = *inventory.GetHeldSlot();
        inventory.ReturnItemToSlot(*slot.GetItem(), inventory.GetSlotPosition(slot), inventory.GetHeldItemWindow());
    }
}

void GameLogic::ApplyClickToHeldItem(Inventory& inventory) {
    const CorvaneEngine::Controls* controls = CorvaneEngine::Controls::Instance();
    // The secondary button is looked at first and overrides the result of the scene click.
    if (controls != nullptr && controls->IsKeyPressed(CorvaneEngine::kSecondaryMouseButton)) {
        inventory.FlyHeldItemToSlot();
        return;
    }
    switch (clickResult) {
        case kItemUsed:
            // The first flag comes from UseItemOnZone and tells whether the item's zones are all
            // used; the second passes on the scripts' wish to drop it after this use.
            inventory.ApplyHeldItem(itemUsedUp, !(*vars)[Vars::kDropItemAfterUse].empty());
            break;
        case kClickWithoutEffect:
            inventory.ReturnHeldItem();
            break;
        case kNoSceneClick:
            // A script's drop request is served when there was no scene click. It is cleared here
            // and nowhere else in this method, so it waits through calls that bring a click.
            if (!(*vars)[Vars::kDropItem].empty()) {
                inventory.FlyHeldItemToSlot();
                vars->ClearValue(Vars::kDropItem);
            }
            break;
        default:
            break;
    }
}

void GameLogic::SetBarOpen(Inventory& inventory, bool open) {
    inventory.open = open;
    inventory.closeTimer = 0.0f;
    inventory.closeDelay = kBarCloseDelay;
}

// --- concept art ---

void GameLogic::CopyConceptArtFiles() {
    // Any non-empty text is a request, and it is erased after a successful copy.
    std::string& request = variables->GetOrCreateVariable("_copy_concept_files");
    if (request.empty()) return;
    CorvaneEngine::FileManager* files = CorvaneEngine::FileManager::Instance();
    // Without an export folder the request stays, and the copy is tried again next frame.
    if (files == nullptr || !ConceptArtCopy::Run(*files)) return;
    variables->SetVariable("_copy_concept_files", "");
}

}  // namespace TheGame
