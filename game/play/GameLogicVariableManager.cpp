/*
 * Ties a fixed set of named scene variables to numbered slots, so that game code can read and
 * write them by index instead of looking them up by name. One constant table pairs each variable
 * name with its slot and an optional starting value. Binding walks that table, fetches each string
 * from the scene's variable store and keeps its address, and the index operator then hands back
 * that same string. The text therefore lives in the store, and a write through a slot changes what
 * the store holds. The store has to outlive any slot access, and its strings must not move in
 * memory while they are bound.
 */
#include "game/play/GameLogicVariableManager.h"

#include "engine/core/EngineLog.h"
#include "engine/core/StringUtils.h"
#include "scene/SceneVariableManager.h"

namespace TheGame {

namespace {

using Manager = GameLogicVariableManager;

// Each row holds the store name, the slot and the default. The default has three cases: nullptr
// leaves the store's current text alone, "" clears it, and other text replaces it. So binding sets
// _scene_startup to "1" and empties _open_subscreen, but keeps whatever _go_to_place already
// holds. Row order carries no meaning, because Bind indexes by the slot in the row and not by its
// position. Names and slots must each stay unique: with a repeated slot, the later row would take
// over the pointer.
constexpr Manager::Table kTable{{
    {"_show_comment", Manager::kShowComment, nullptr},
    {"_show_random_comment", Manager::kShowRandomComment, nullptr},
    {"_scene_startup", Manager::kSceneStartup, "1"},
    {"_scene_animation", Manager::kSceneAnimation, nullptr},
    {"_scene_animation_state", Manager::kSceneAnimationState, nullptr},
    {"_scene_animation_speed", Manager::kSceneAnimationSpeed, nullptr},
    {"_scene_animation_playing", Manager::kSceneAnimationPlaying, nullptr},
    {"_drop_item_after_use", Manager::kDropItemAfterUse, nullptr},
    {"_inventory_item_on_mouse", Manager::kInventoryItemOnMouse, nullptr},
    {"_go_to_place", Manager::kGoToPlace, nullptr},
    {"_collect_position", Manager::kCollectPosition, nullptr},
    {"_collect_ho_item", Manager::kCollectHoItem, nullptr},
    {"_collect_item", Manager::kCollectItem, nullptr},
    {"_remove_item", Manager::kRemoveItem, nullptr},
    {"_drop_item", Manager::kDropItem, nullptr},
    {"_show_black_stripes", Manager::kShowBlackStripes, nullptr},
    {"_set_top_black_stripe_size", Manager::kSetTopBlackStripeSize, nullptr},
    {"_set_bottom_black_stripe_size", Manager::kSetBottomBlackStripeSize, nullptr},
    {"_black_stripes_text", Manager::kBlackStripesText, nullptr},
    {"_open_subscreen", Manager::kOpenSubscreen, ""},
    {"_close_subscreen", Manager::kCloseSubscreen, ""},
    {"_game_is_over", Manager::kGameIsOver, nullptr},
    {"_game_is_over_ce", Manager::kGameIsOverCe, nullptr},
    {"_exit_to_main_menu", Manager::kExitToMainMenu, nullptr},
    {"_hide_glints", Manager::kHideGlints, nullptr},
    {"_disable_close_subscreen", Manager::kDisableCloseSubscreen, nullptr},
    {"_disable_close_inventory_subscreen", Manager::kDisableCloseInventorySubscreen, nullptr},
    {"_disable_open_inventory_subscreen", Manager::kDisableOpenInventorySubscreen, nullptr},
    {"_disable_hint", Manager::kDisableHint, nullptr},
    {"_open_inventory", Manager::kOpenInventory, nullptr},
    {"_lock_scene", Manager::kLockScene, nullptr},
    {"_hide_ui", Manager::kHideUi, nullptr},
    {"_show_glint", Manager::kShowGlint, nullptr},
    {"_hide_glint", Manager::kHideGlint, ""},
    {"_mute_game_music", Manager::kMuteGameMusic, nullptr},
    {"_hide_cursor", Manager::kHideCursor, nullptr},
    {"_show_skip_for_video", Manager::kShowSkipForVideo, nullptr},
    {"_disable_diary", Manager::kDisableDiary, nullptr},
    {"_play_leave_scene_sound", Manager::kPlayLeaveSceneSound, ""},
    {"_mute_sound_groups", Manager::kMuteSoundGroups, ""},
    {"_unmute_sound_groups", Manager::kUnmuteSoundGroups, ""},
    {"_fullscreen_video_state", Manager::kFullscreenVideoState, nullptr},
    {"_start_dialog", Manager::kStartDialog, nullptr},
    {"_start_dialog_modal", Manager::kStartDialogModal, nullptr},
    {"_stop_dialog", Manager::kStopDialog, nullptr},
    {"_ui_open_artefact", Manager::kUiOpenArtefact, nullptr},
    {"_lock_artefact_scene", Manager::kLockArtefactScene, nullptr},
    {"_collect_collection_piece_index", Manager::kCollectCollectionPieceIndex, nullptr},
    {"_collect_collection_piece_layer_name", Manager::kCollectCollectionPieceLayerName, nullptr},
    {"_collection_new_piece_found", Manager::kCollectionNewPieceFound, nullptr},
    {"_ho_alternative_minigame_active", Manager::kHoAlternativeMinigameActive, nullptr},
    {"_current_scene", Manager::kCurrentScene, nullptr},
    {"_map_close", Manager::kMapClose, nullptr},
    {"_change_playlist", Manager::kChangePlaylist, nullptr},
    {"_morphing_object_collected", Manager::kMorphingObjectCollected, nullptr},
    {"_add_bonus_0", Manager::kAddBonus0, nullptr},
    {"_add_bonus_1", Manager::kAddBonus1, nullptr},
    {"_add_bonus_2", Manager::kAddBonus2, nullptr},
    {"_add_bonus_3", Manager::kAddBonus3, nullptr},
    {"_add_bonus_4", Manager::kAddBonus4, nullptr},
    {"_add_bonus_pos_0", Manager::kAddBonusPos0, nullptr},
    {"_add_bonus_pos_1", Manager::kAddBonusPos1, nullptr},
    {"_add_bonus_pos_2", Manager::kAddBonusPos2, nullptr},
    {"_add_bonus_pos_3", Manager::kAddBonusPos3, nullptr},
    {"_add_bonus_pos_4", Manager::kAddBonusPos4, nullptr},
    {"_add_bonus_layer_0", Manager::kAddBonusLayer0, nullptr},
    {"_add_bonus_layer_1", Manager::kAddBonusLayer1, nullptr},
    {"_add_bonus_layer_2", Manager::kAddBonusLayer2, nullptr},
    {"_add_bonus_layer_3", Manager::kAddBonusLayer3, nullptr},
    {"_add_bonus_layer_4", Manager::kAddBonusLayer4, nullptr},
    {"_add_plate_bonus_0", Manager::kAddPlateBonus0, nullptr},
    {"_add_plate_bonus_1", Manager::kAddPlateBonus1, nullptr},
    {"_add_plate_bonus_2", Manager::kAddPlateBonus2, nullptr},
    {"_add_plate_bonus_3", Manager::kAddPlateBonus3, nullptr},
    {"_add_plate_bonus_4", Manager::kAddPlateBonus4, nullptr},
    {"_add_plate_bonus_5", Manager::kAddPlateBonus5, nullptr},
    {"_add_plate_bonus_6", Manager::kAddPlateBonus6, nullptr},
    {"_add_plate_bonus_7", Manager::kAddPlateBonus7, nullptr},
    {"_add_plate_bonus_8", Manager::kAddPlateBonus8, nullptr},
    {"_add_plate_bonus_9", Manager::kAddPlateBonus9, nullptr},
    {"_add_plate_bonus_0_id", Manager::kAddPlateBonus0Id, nullptr},
    {"_add_plate_bonus_1_id", Manager::kAddPlateBonus1Id, nullptr},
    {"_add_plate_bonus_2_id", Manager::kAddPlateBonus2Id, nullptr},
    {"_add_plate_bonus_3_id", Manager::kAddPlateBonus3Id, nullptr},
    {"_add_plate_bonus_4_id", Manager::kAddPlateBonus4Id, nullptr},
    {"_add_plate_bonus_5_id", Manager::kAddPlateBonus5Id, nullptr},
    {"_add_plate_bonus_6_id", Manager::kAddPlateBonus6Id, nullptr},
    {"_add_plate_bonus_7_id", Manager::kAddPlateBonus7Id, nullptr},
    {"_add_plate_bonus_8_id", Manager::kAddPlateBonus8Id, nullptr},
    {"_add_plate_bonus_9_id", Manager::kAddPlateBonus9Id, nullptr},
    {"_add_bonus_0_id", Manager::kAddBonus0Id, nullptr},
    {"_add_bonus_1_id", Manager::kAddBonus1Id, nullptr},
    {"_add_bonus_2_id", Manager::kAddBonus2Id, nullptr},
    {"_add_bonus_3_id", Manager::kAddBonus3Id, nullptr},
    {"_add_bonus_4_id", Manager::kAddBonus4Id, nullptr},
    {"_bonus_plate_name", Manager::kBonusPlateName, nullptr},
    {"_bonus_plate_icon", Manager::kBonusPlateIcon, nullptr},
    {"_bonus_plate_score", Manager::kBonusPlateScore, nullptr},
    {"_change_score_name", Manager::kChangeScoreName, nullptr},
    {"_change_score_points", Manager::kChangeScorePoints, nullptr},
    {"_change_score_type", Manager::kChangeScoreType, nullptr},
    {"_change_score_icon", Manager::kChangeScoreIcon, nullptr},
    {"_change_score_flag", Manager::kChangeScoreFlag, nullptr},
    {"_engine_track_imp_name_window", Manager::kEngineTrackImpNameWindow, nullptr},
}};

}  // namespace

// Binding happens during construction, so creating a manager already writes the defaults into the
// store, overwriting earlier text in those variables.
GameLogicVariableManager::GameLogicVariableManager(SceneTools::SceneVariableManager& store) { Bind(store); }

// Only the pointers are dropped. The strings belong to the store and are neither freed nor reset
// here, and nothing is dereferenced, so this does not depend on the store still being alive.
GameLogicVariableManager::~GameLogicVariableManager() { slots_.fill(nullptr); }

// The table is private to this source file, so this is how other code reaches the rows. It has
// static storage, which keeps the returned reference valid for the whole run.
const GameLogicVariableManager::Table& GameLogicVariableManager::GetTable() { return kTable; }

// Calling this again with another store redirects every slot listed in the table and applies the
// defaults there. Calling it again with the same store resets the variables that have a default,
// for example _scene_startup goes back to "1". References obtained earlier through operator[]
// still point at the previous store's strings.
void GameLogicVariableManager::Bind(SceneTools::SceneVariableManager& store) {
    for (const Row& row : kTable) {
        // This must stay a reference: with a copy, the slot would point at a local that dies at
        // the end of the iteration, and the default would never reach the store.
        std::string& value = store.GetOrCreateVariable(row.name);
        // Taking the address before the default is assigned is fine, since assignment changes the
        // contents of the string object and not its location.
        slots_[row.slot] = &value;
        // The test is against nullptr and not for empty text, because "" is a real default that
        // clears a leftover value.
        if (row.defaultValue != nullptr) value = row.defaultValue;
    }
}

// The const covers only the pointer array, so even a const manager gives out a writable string.
// Assigning to the result updates the store's variable directly, with no separate commit step.
std::string& GameLogicVariableManager::operator[](Slot slot) const {
    if (!IsBound(slot)) {
        // The message carries the slot's number, not the variable's name; look the number up in
        // the Slot enumeration to find the matching table row.
        CorvaneEngine::RaiseFatalError(u"Game logic variable slot " + CorvaneEngine::UIntToWString(slot) +
                                       u" is not bound!");
    }
    return *slots_[slot];
}

}  // namespace TheGame
