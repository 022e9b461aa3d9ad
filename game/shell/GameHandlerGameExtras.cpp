/*
 * Drives the extras window through variables shared with the menu scripts. Each Update follows the
 * window's open flag, rebuilds the music player when the menu scene has changed, serves export
 * requests, advances the tracks and runs the puzzle. CloseExtras is the common teardown, used
 * while the window is closed, before each rebuild and on destruction; it destroys the sounds and
 * saves an open puzzle. The track lists are matched by index, and a currentTrack_ of -1 means that
 * no track is selected.
 */
#include "game/shell/GameHandlerGameExtras.h"

#include <cstdio>

#include "engine/core/Color.h"
#include "engine/core/EngineLog.h"
#include "engine/core/FileManager.h"
#include "engine/core/Folders.h"
#include "engine/core/Sound.h"
#include "engine/core/SoundManager.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUICheckBox.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "game/shell/ExtrasPuzzle.h"
#include "game/shell/ExtrasPuzzleCollectorState.h"
#include "game/shell/ExtrasPuzzleState.h"
#include "game/shell/GUIGameCursor.h"
#include "game/shell/GameExtrasExports.h"
#include "game/shell/GameMainMenu.h"
#include "game/shell/Profile.h"
#include "game/shell/ProfileManager.h"
#include "game/shell/PuzzlePieceCollector.h"
#include "quest/saves/ProfileGameState.h"
#include "scene/SceneLayer.h"
#include "scene/ScenePlayer.h"
#include "scene/SceneVariableManager.h"
#include "tools/GUITextTool.h"
#include "tools/SoundLibrary.h"

namespace TheGame {

namespace {

constexpr CorvaneEngine::Color kCurrentTrackColor{0.6f, 0.6f, 0.0f, 1.0f};
constexpr CorvaneEngine::Color kHoveredTrackColor{0.6f, 1.0f, 0.0f, 1.0f};
constexpr CorvaneEngine::Color kTrackColor{1.0f, 1.0f, 1.0f, 1.0f};

// The handler keeps these addresses and reads and writes the variables through them without
// further lookups, so the variable store must outlive it and must not move its entries.
std::string* Bind(SceneTools::SceneVariableManager& variables, const char* name) {
    return &variables.GetOrCreateVariable(name);
}

// Null when the layer is missing or its window is not a text label; the two setters below accept
// that, so a scene may leave labels out.
CorvaneEngine::GUITextLabel* LabelOf(SceneTools::ScenePlayer& scene, const std::string& path) {
    const SceneTools::SceneLayer* layer = scene.GetLayer(path);
    return layer != nullptr ? dynamic_cast<CorvaneEngine::GUITextLabel*>(layer->GetWindow()) : nullptr;
}

void SetLabelText(CorvaneEngine::GUITextLabel* label, const std::u16string& text) {
    if (label != nullptr) label->SetText(text);
}

void SetLabelColor(CorvaneEngine::GUITextLabel* label, const CorvaneEngine::Color& color) {
    if (label != nullptr) label->SetColor(color);
}

}  // namespace

GameHandlerGameExtras::GameHandlerGameExtras(ProfileManager* profiles, GameMainMenu* mainMenu,
                                             GameTools::DataKeeper* gameData, GameTools::SoundLibrary* sounds,
                                             GUITools::GUITextTool* texts, GUIGameCursor* cursor)
    : profiles_(profiles),
      mainMenu_(mainMenu),
      texts_(texts),
      cursor_(cursor),
      exports_(std::make_unique<GameExtrasExports>(texts, CorvaneEngine::GetExecutableFolder())),
      sounds_(sounds),
      gameData_(gameData) {
    SceneTools::SceneVariableManager& variables = *mainMenu_->GetVariables();
    inExtrasWindow_ = Bind(variables, "_is_in_extras_window");
    windowState_ = Bind(variables, "current_extras_wnd_state");
    conceptSave_ = Bind(variables, "_extras_concept_save");
    wallpaperSave_ = Bind(variables, "_extras_wallpaper_save");
    screensaverSet_ = Bind(variables, "_extras_screensaver_set");
    wallpaperSet_ = Bind(variables, "_extras_wallpaper_set");
    musicSave_ = Bind(variables, "_extras_music_save");
    puzzleState_ = Bind(variables, "_extras_puzzle_state_var");
    puzzleComplete_ = Bind(variables, "_extras_puzzle_complete");
}

// An open puzzle is saved to the current profile here, so the profile manager must still be alive.
GameHandlerGameExtras::~GameHandlerGameExtras() { CloseExtras(); }

std::string GameHandlerGameExtras::TrackTimeText(float seconds) {
    // Negative lengths become 0 because converting a negative float to an unsigned integer is
    // undefined. Fractions are dropped: 125.9 seconds is 125, shown as "02:05".
    const uint32_t whole = seconds > 0.0f ? static_cast<uint32_t>(seconds) : 0u;
    char text[32];
    std::snprintf(text, sizeof(text), "%02u:%02u", whole / 60u, whole % 60u);
    return text;
}

std::string GameHandlerGameExtras::TrackFile(uint32_t index) {
    return std::string("data\\") + kMusicFolder + "\\track_" + std::to_string(index) + ".ogg";
}

Profile* GameHandlerGameExtras::CurrentProfile() const {
    return profiles_ != nullptr ? dynamic_cast<Profile*>(profiles_->GetCurrentProfile()) : nullptr;
}

SceneTools::ScenePlayer* GameHandlerGameExtras::MenuScene() const { return mainMenu_->GetScene(); }

float GameHandlerGameExtras::MusicVolume() const {
    // Without a sound library or a "music" group the tracks play at volume 0.
    const int group = sounds_ != nullptr ? sounds_->FindGroup("music") : -1;
    return group >= 0 ? sounds_->GetGroup(group).volume : 0.0f;
}

std::set<uint32_t> GameHandlerGameExtras::CollectedPieces() const {
    Profile* profile = CurrentProfile();
    if (profile == nullptr) return {};
    return PuzzlePieceCollector::CollectedOf(profile->GetPuzzleCollection());
}

void GameHandlerGameExtras::Update() {
    OpenOrClose();
    // While the window is closed the teardown runs on every frame; after the first time it finds
    // empty lists and no puzzle.
    if (!windowOpen_ || MenuScene() == nullptr) {
        CloseExtras();
        return;
    }
    // The stored buttons and labels are raw pointers into the scene's layers. They must be looked
    // up again for another scene, or one whose start is pending, before the steps below use them.
    if (!musicPlayerBuilt_ || mainMenu_->IsStartPending() || builtOnScene_ != MenuScene()) BuildMusicPlayer();
    ServeExportRequests();
    UpdateMusicPlayer();
    ServeMusicExportRequest();
    // A replay sets the puzzle up afresh, so the collected pieces have to be applied to it again.
    if (puzzle_ != nullptr && puzzle_->GetState() == ExtrasPuzzle::kReplayRequested) {
        puzzle_->Setup();
        puzzle_->ApplyCollected(CollectedPieces());
    }
    UpdatePuzzle();
    UpdateDiaryFlag();
}

void GameHandlerGameExtras::OpenOrClose() {
    // Only an empty flag closes and only "1" opens; other values leave the window state as it is.
    // The tracks are stopped here, and Update destroys them right afterwards.
    if (windowOpen_ && inExtrasWindow_->empty()) {
        windowOpen_ = false;
        StopMusicTracks();
    }
    if (!windowOpen_ && *inExtrasWindow_ == "1") {
        windowOpen_ = true;
        PrepareWindow();
    }
}

void GameHandlerGameExtras::PrepareWindow() {
    // The flag for the scripts is set before the label is looked up, so a scene without the title
    // label still gets it.
    const size_t collected = CollectedPieces().size();
    mainMenu_->GetVariables()->SetVariable("_extras_puzzle_all_pieces_collected",
                                           collected == ExtrasPuzzle::kPieceCount ? "1" : "");
    CorvaneEngine::GUITextLabel* label = MenuScene() != nullptr ? LabelOf(*MenuScene(), kPuzzleTitleLayer) : nullptr;
    if (label == nullptr) {
        CorvaneEngine::LogError(u"Can't find text label " + CorvaneEngine::ToWideString(kPuzzleTitleLayer));
        return;
    }
    std::u16string text;
    if (texts_ != nullptr) {
        text = texts_->GetText("main_menu/extras_menu/puzzle") +
               texts_->GetText("main_menu/extras_menu/puzzle_second_part");
    }
    // The placeholders are filled after the two text parts are joined, so either part may hold
    // them. Without a text tool the label is emptied.
    CorvaneEngine::ReplaceAll(text, u"%CURRENT_PIECES%", CorvaneEngine::ToWideString(std::to_string(collected)));
    CorvaneEngine::ReplaceAll(text, u"%TOTAL_PIECES%",
                              CorvaneEngine::ToWideString(std::to_string(ExtrasPuzzle::kPieceCount)));
    label->SetText(text);
}

void GameHandlerGameExtras::CloseExtras() {
    trackButtons_.clear();
    CorvaneEngine::SoundManager* soundManager = CorvaneEngine::SoundManager::Instance();
    // The sounds were created through the sound manager and are handed back to it; the list holds
    // plain pointers that are invalid after this loop.
    for (CorvaneEngine::Sound* sound : trackSounds_) {
        if (soundManager != nullptr) soundManager->DestroySound(sound);
    }
    trackSounds_.clear();
    trackTitles_.clear();
    trackTimes_.clear();
    if (puzzle_ != nullptr) {
        // Saving reads the puzzle object, so it must come before the reset.
        SavePuzzle();
        puzzle_.reset();
    }
    musicPlayerBuilt_ = false;
    builtOnScene_ = nullptr;
}

void GameHandlerGameExtras::BuildMusicPlayer() {
    // Starting from empty lists keeps the indexes of buttons, labels and sounds in step. This also
    // saves and closes an open puzzle.
    CloseExtras();
    SceneTools::ScenePlayer& scene = *MenuScene();
    for (uint32_t index = 0;; ++index) {
        const std::string path = kTrackButtonLayer + std::to_string(index);
        const SceneTools::SceneLayer* layer = scene.GetLayer(path);
        auto* button = layer != nullptr ? dynamic_cast<CorvaneEngine::GUICheckBox*>(layer->GetWindow()) : nullptr;
        // Buttons are numbered from 0 without gaps; the first missing layer, or one that is not a
        // check box, ends the list. Each button starts disabled and is enabled below only when its
        // track file exists.
        if (button == nullptr) break;
        button->enabled = false;
        button->UpdateEnabled();
        button->checked = false;
        trackButtons_.push_back(button);
        trackTitles_.push_back(LabelOf(scene, path + "/text"));
        trackTimes_.push_back(LabelOf(scene, path + "/text_time"));
        SetLabelText(trackTitles_.back(), u"");
        SetLabelText(trackTimes_.back(), u"");
    }
    const CorvaneEngine::FileManager* files = CorvaneEngine::FileManager::Instance();
    CorvaneEngine::SoundManager* soundManager = CorvaneEngine::SoundManager::Instance();
    // The first missing file ends the tracks, so there may be fewer sounds than buttons but never
    // more. With five buttons and files for tracks 0 to 2, buttons 3 and 4 stay disabled with
    // blank labels.
    for (uint32_t index = 0; index < trackButtons_.size() && soundManager != nullptr && files != nullptr &&
                             files->FileExists(TrackFile(index));
         ++index) {
        CorvaneEngine::Sound* sound = soundManager->CreateSound(TrackFile(index), false, false);
        sound->SetVolume(MusicVolume());
        trackSounds_.push_back(sound);
        trackButtons_[index]->enabled = true;
        trackButtons_[index]->UpdateEnabled();
        if (texts_ != nullptr) {
            SetLabelText(trackTitles_[index],
                         texts_->GetText("main_menu/bonus_content/music/track_" + std::to_string(index)));
        }
        SetLabelText(trackTimes_[index], CorvaneEngine::ToWideString(TrackTimeText(sound->GetLength())));
    }
    if (!trackSounds_.empty()) {
        PlayTrack(0);
        trackButtons_[0]->checked = true;
    }
    musicPlayerBuilt_ = true;
    builtOnScene_ = MenuScene();
}

void GameHandlerGameExtras::PlayTrack(int32_t index) {
    // The index must be below the number of sounds, as it is used unchecked.
    currentTrack_ = index;
    if (CorvaneEngine::SoundManager* soundManager = CorvaneEngine::SoundManager::Instance()) {
        soundManager->Play(trackSounds_[static_cast<size_t>(index)], true);
    }
}

void GameHandlerGameExtras::StopMusicTracks() {
    CorvaneEngine::SoundManager* soundManager = CorvaneEngine::SoundManager::Instance();
    for (CorvaneEngine::Sound* sound : trackSounds_) {
        if (soundManager != nullptr) soundManager->Stop(sound);
    }
    // Clearing the selection marks this as a deliberate stop; otherwise UpdateMusicPlayer would
    // take the stopped sound for a finished track and start the next one.
    currentTrack_ = -1;
}

void GameHandlerGameExtras::UpdateMusicPlayer() {
    const float volume = MusicVolume();
    for (size_t i = 0; i < trackSounds_.size(); ++i) {
        CorvaneEngine::GUICheckBox& button = *trackButtons_[i];
        const auto index = static_cast<int32_t>(i);
        // Clicking another track stops the old one, starts the new one and leaves just its button
        // checked. Clicking the current track stops the music if the click left its box unchecked.
        if (button.IsClicked()) {
            if (index != currentTrack_) {
                StopMusicTracks();
                PlayTrack(index);
                for (CorvaneEngine::GUICheckBox* other : trackButtons_) other->checked = other == &button;
            } else if (!button.checked) {
                StopMusicTracks();
            }
        }
        const CorvaneEngine::Color& color =
            index == currentTrack_ ? kCurrentTrackColor : (button.hover ? kHoveredTrackColor : kTrackColor);
        SetLabelColor(trackTitles_[i], color);
        SetLabelColor(trackTimes_[i], color);
        // The volume is passed on every frame, so a change to the music group reaches a track that
        // is already playing.
        trackSounds_[i]->SetVolume(volume);
    }
    if (currentTrack_ < 0) {
        for (CorvaneEngine::GUICheckBox* button : trackButtons_) button->checked = false;
        return;
    }
    const auto current = static_cast<size_t>(currentTrack_);
    // A current track in the stopped state has run out, so the next one starts, wrapping at the
    // end: with three tracks, 2 is followed by (2 + 1) % 3 = 0. The size check matters because
    // currentTrack_ survives a rebuild that finds no track files.
    if (current < trackSounds_.size() && trackSounds_[current]->GetState() == CorvaneEngine::Sound::kStopped) {
        trackButtons_[current]->checked = false;
        const size_t next = (current + 1) % trackSounds_.size();
        trackButtons_[next]->checked = true;
        PlayTrack(static_cast<int32_t>(next));
    }
}

void GameHandlerGameExtras::ServeExportRequests() {
    // One member string serves all three numbered requests; each accepted request overwrites it
    // before it is used.
    std::string& number = requestNumber_;
    if (GameExtrasExports::TakeNumberRequest(*conceptSave_, "_extras_concept_save", number)) {
        exports_->ExportConcept(number);
    }
    if (GameExtrasExports::TakeNumberRequest(*screensaverSet_, "_extras_screensaver_set", number)) {
        exports_->InstallScreensaver(number);
    }
    // Setting comes before saving, so when both are requested in one frame the export copies the
    // wallpaper just set.
    if (GameExtrasExports::TakeNumberRequest(*wallpaperSet_, "_extras_wallpaper_set", number)) {
        exports_->SetWallpaper(number, CurrentProfile());
    }
    if (!wallpaperSave_->empty()) {
        wallpaperSave_->clear();
        exports_->ExportWallpapers();
    }
}

void GameHandlerGameExtras::ServeMusicExportRequest() {
    if (musicSave_->empty()) return;
    // Emptied before the export so that one request leads to one copy.
    musicSave_->clear();
    exports_->ExportMusic();
}

void GameHandlerGameExtras::UpdatePuzzle() {
    // The variable acts as a small state machine: "1" opens a puzzle and becomes "activated",
    // "activated" runs it on each frame, and empty closes it.
    if (puzzleState_->empty()) {
        if (puzzle_ != nullptr) ClosePuzzle();
    } else if (*puzzleState_ == "1") {
        OpenPuzzle();
    } else if (*puzzleState_ == "activated" && puzzle_ == nullptr) {
        // The puzzle was saved and closed with the music player when the menu scene was
        // made again: the scripts learn that it is no longer running.
        puzzleState_->clear();
    } else if (*puzzleState_ == "activated") {
        puzzle_->Update();
        if (cursor_ != nullptr) {
            cursor_->SetVisible(puzzle_->IsCursorVisible());
            cursor_->SetCursor(puzzle_->GetCursorName());
        }
        if (puzzle_->GetState() == ExtrasPuzzle::kClosed) {
            // The puzzle object is kept for the moment; the next Update finds the state empty and
            // saves and closes it there.
            puzzleState_->clear();
            *puzzleComplete_ = "1";
        }
        if (puzzle_->IsCompleted() && puzzle_->IsInstructionClicked()) {
            mainMenu_->GetVariables()->SetVariable("_extras_puzzle_save_wallpaper", "1");
        }
    }
}

void GameHandlerGameExtras::OpenPuzzle() {
    *puzzleState_ = "activated";
    const std::set<uint32_t> collected = CollectedPieces();
    // A puzzle that is still open is saved first, so the layout loaded below includes its latest
    // changes.
    if (puzzle_ != nullptr) ClosePuzzle();
    puzzle_ =
        std::make_unique<ExtrasPuzzle>(gameData_, texts_, sounds_, mainMenu_->FindLayerWindow(kPuzzleWindowLayer));
    if (Profile* profile = CurrentProfile()) puzzle_->LoadState(profile->GetPuzzleLayout());
    // Applied after the saved layout is loaded, so pieces collected since that save are taken into
    // account.
    puzzle_->ApplyCollected(collected);
    puzzleComplete_->clear();
}

void GameHandlerGameExtras::SavePuzzle() {
    Profile* profile = CurrentProfile();
    // Without a profile there is nowhere to keep the layout, and it is dropped. The callers make
    // sure that puzzle_ is not null.
    if (profile == nullptr) return;
    puzzle_->SaveState(profile->GetPuzzleLayout());
    profile->Save();
}

void GameHandlerGameExtras::ClosePuzzle() {
    SavePuzzle();
    // The running puzzle may have hidden the cursor or changed its picture, so both are put back
    // for the menu.
    if (cursor_ != nullptr) {
        cursor_->SetVisible(true);
        cursor_->SetCursor("default");
    }
    puzzle_.reset();
}

void GameHandlerGameExtras::UpdateDiaryFlag() {
    SceneTools::SceneVariableManager& variables = *mainMenu_->GetVariables();
    // Forwards a value once: it is copied to the lasting variable here and in the profile's game
    // state, and the request is emptied last. Gameplay type 1 writes to the bonus game's state,
    // other types to the main game's.
    const std::string value = variables.GetVariable("set_diary_puzzle_once_collect");
    if (value.empty()) return;
    variables.SetVariable("diary_puzzle_once_collect", value);
    if (Profile* profile = CurrentProfile()) {
        Ostrel::ProfileGameState& state =
            profile->GetGameplayType() == 1 ? profile->GetBonusGameState() : profile->GetMainGameState();
        state.GetVariables().SetVariable("diary_puzzle_once_collect", value);
    }
    variables.SetVariable("set_diary_puzzle_once_collect", "");
}

}  // namespace TheGame
