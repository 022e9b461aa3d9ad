// The extras window's handler on a fixture main menu: the puzzle button's label, the music
// player over generated tracks, the jigsaw opened and saved into the profile file, and the
// diary flag. The scripts' requests are written into the shared store by the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "authoring/VorbisWriter.h"
#include "authoring/WriteFile.h"
#include "engine/core/Sound.h"
#include "engine/core/SoundManager.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUICheckBox.h"
#include "engine/gui/GUITextLabel.h"
#include "game/shell/ExtrasPuzzle.h"
#include "game/shell/ExtrasPuzzleCollectorState.h"
#include "game/shell/ExtrasPuzzleState.h"
#include "game/shell/GameHandlerGameExtras.h"
#include "game/shell/GameMainMenu.h"
#include "game/shell/Profile.h"
#include "game/shell/ProfileManager.h"
#include "quest/saves/ProfileGameState.h"
#include "scene/SceneLayer.h"
#include "scene/ScenePlayer.h"
#include "tests/game/shell/JigsawWorld.h"
#include "tools/GUITextTool.h"

namespace {

using JigsawTest::JigsawWorld;
using TheGame::ExtrasPuzzle;
using TheGame::GameHandlerGameExtras;
using TheGame::Profile;

// The puzzle label is joined from two texts and the current count stands in both, so it has to be
// filled in twice: 34 pieces give "Pieces 34" followed by " of 35 (34)".
constexpr const char* kTexts = R"(<texts language="C"><input_letters letters="abc"/>
<main_menu><extras_menu><puzzle>Pieces %CURRENT_PIECES%</puzzle><puzzle_second_part> of %TOTAL_PIECES% (%CURRENT_PIECES%)</puzzle_second_part></extras_menu>
<bonus_content><music><track_0>First</track_0><track_1>Second</track_1><track_2>Third</track_2><track_3>Fourth</track_3></music></bonus_content></main_menu>
</texts>)";

// The menu scene with the extras window and `buttons` track buttons.
std::string MenuScene(int buttons) {
    // Buttons are 40 units apart and 30 high, so they do not overlap and a click on a centre
    // reaches one button; button 3 is at 500 - 120 = 380. The two child labels take the track's
    // title and length.
    std::string tracks;
    for (int i = 0; i < buttons; ++i) {
        tracks += "<button_track_" + std::to_string(i) + " type=\"check_box\" shader=\"scene/white\" position=\"10 " +
                  std::to_string(500 - 40 * i) + "\" size=\"30 30\"><text type=\"text_label\" size=\"100 20\"/>" +
                  "<text_time type=\"text_label\" size=\"50 20\"/></button_track_" + std::to_string(i) + ">";
    }
    return R"(<menu><animations/><maps/><layers><window_extras>
      <controls><button_puzzle><title type="text_label" size="200 20"/></button_puzzle></controls>
      <window_puzzle position="0 0" size="800 600"/>
      <window_music><tracks>)" +
           tracks + "</tracks></window_music></window_extras></layers></menu>";
}

class GameHandlerGameExtrasTest : public ::testing::Test {
protected:
    // By default there is one track file more than there are buttons. Both numbers come in through
    // the constructor because the scene and the tracks are written here, before the menu is built.
    explicit GameHandlerGameExtrasTest(int buttons = 4, int trackFiles = 5) {
        const std::filesystem::path install = jigsaw_.world.world.Install();
        const std::filesystem::path hints = std::filesystem::path(CORVANE_SOURCE_DIR) / "sample/data/hint_system";
        std::filesystem::create_directories(install / "data/hint_system");
        for (const auto& entry : std::filesystem::directory_iterator(hints)) {
            std::filesystem::copy_file(entry.path(), install / "data/hint_system" / entry.path().filename());
        }
        jigsaw_.world.world.Resources();
        Authoring::WriteFile(
            install / "data/ui/main_menu_resources_loaded.xml",
            R"(<resources><scene><shader name="white" texture_name="data\scene\white" alpha_blend="1"/></scene></resources>)");
        Authoring::WriteFile(install / "data/ui/main_menu_resources_loaded_ce.xml", "<resources/>");
        Authoring::WriteFile(install / "data/scenes/common/resources.xml", "<resources/>");
        Authoring::WriteFile(install / "data/ui/main_menu_loaded_ce.xml", MenuScene(buttons));
        Authoring::WriteFile(install / "data/texts/texts.xml", kTexts);
        for (int i = 0; i < trackFiles; ++i) WriteTrack(i, 1.0f);
        texts_ = std::make_unique<GUITools::GUITextTool>();
        profiles_ = std::make_unique<TheGame::ProfileManager>(UserFolder());
        profile_ = static_cast<Profile*>(profiles_->CreateProfile(u"Ann"));
        profiles_->SetCurrentProfile(profile_);
        menu_ = std::make_unique<TheGame::GameMainMenu>(texts_.get(), &variables_, &jigsaw_.sounds, profiles_.get(),
                                                        jigsaw_.world.world.GUI().GetMiddleLayerWindow());
        handler_ = std::make_unique<GameHandlerGameExtras>(
            profiles_.get(), menu_.get(), &jigsaw_.world.world.Resources(), &jigsaw_.sounds, texts_.get(), nullptr);
        // JigsawWorld calls this in the frames it runs, so clicks made through it reach the menu
        // and the handler too. The single frame afterwards lets both run once before a test writes
        // a request.
        jigsaw_.frameWork = [this] {
            menu_->Update();
            handler_->Update();
        };
        Frames(1);
    }
    // The handler goes first, as it was given a pointer to the menu. frameWork still refers to
    // both, so no frame may be run after this.
    ~GameHandlerGameExtrasTest() override {
        handler_.reset();
        menu_.reset();
    }

    // Lies beside the install folder, not in it. A second ProfileManager on this folder reads back
    // what the first one saved.
    std::u16string UserFolder() const {
        return TestSupport::EnginePath(jigsaw_.world.world.Install().parent_path() / "players");
    }
    // Silence in mono at 8000 samples a second, so the sample count sets the length: 1.0 gives
    // 8000 samples. Writing an index again replaces its file, which has to happen before the
    // window opens and the player is built.
    void WriteTrack(int index, float seconds) {
        Authoring::PcmBuffer sound;
        sound.rate = 8000;
        sound.channels = 1;
        sound.samples.assign(static_cast<size_t>(seconds * 8000.0f), 0.0f);
        Authoring::VorbisWriter::WriteTo(jigsaw_.world.world.Install() / "data/audio/music/ho_playlist" /
                                             ("track_" + std::to_string(index) + ".ogg"),
                                         sound, -0.1f);
    }
    // Frames of the game's order: the main menu, then the handler (the last of all).
    void Frames(int count) { jigsaw_.Frames(count); }
    void Set(const char* name, const char* value) { variables_.SetVariable(name, value); }
    const std::string& Get(const char* name) const { return variables_.GetVariable(name); }
    void OpenWindow() {
        Set("_is_in_extras_window", "1");
        Frames(1);
    }
    // The menu scene must exist and the path must name a layer whose window is a text label.
    CorvaneEngine::GUITextLabel& Label(const std::string& path) const {
        return *dynamic_cast<CorvaneEngine::GUITextLabel*>(menu_->GetScene()->GetLayer(path)->GetWindow());
    }
    // Rewrites every flag, so a smaller count than before also takes pieces away. Pieces 0 to
    // count - 1 are marked, and count must not exceed kPieceCount.
    void Collect(uint32_t count) {
        profile_->GetPuzzleCollection().flags.assign(ExtrasPuzzle::kPieceCount, 0);
        for (uint32_t i = 0; i < count; ++i) profile_->GetPuzzleCollection().flags[i] = 1;
    }
    std::vector<bool> Checked() const {
        std::vector<bool> checked;
        for (const auto* button : handler_->GetTrackButtons()) checked.push_back(button->checked);
        return checked;
    }
    std::vector<bool> Enabled() const {
        std::vector<bool> enabled;
        for (const auto* button : handler_->GetTrackButtons()) enabled.push_back(button->enabled);
        return enabled;
    }
    int Playing() const {
        // Counting the sounds, instead of asking for the current track, also catches a previous
        // track left running beside the new one.
        int playing = 0;
        for (const auto* sound : handler_->GetTrackSounds())
            playing += sound->GetState() == CorvaneEngine::Sound::kPlaying;
        return playing;
    }
    void ClickButton(size_t index) { jigsaw_.Click(JigsawWorld::CentreOf(*handler_->GetTrackButtons()[index])); }

    JigsawWorld jigsaw_;
    SceneTools::SceneVariableManager variables_;
    std::unique_ptr<GUITools::GUITextTool> texts_;
    std::unique_ptr<TheGame::ProfileManager> profiles_;
    Profile* profile_ = nullptr;
    std::unique_ptr<TheGame::GameMainMenu> menu_;
    std::unique_ptr<GameHandlerGameExtras> handler_;
};

// Seconds are cut, not rounded: 185.7 is 3 * 60 + 5 and shows 03:05, and 59.99 stays below a
// minute. There is no hour part, so 6000.5 gives 100:00 with three digits for the minutes, and a
// negative length counts as zero.
TEST(GameHandlerGameExtrasTimeTest, TrackLengthsShowWholeMinutesAndSeconds) {
    const struct {
        float seconds;
        const char* shown;
    } cases[] = {{185.7f, "03:05"}, {0.0f, "00:00"},     {59.99f, "00:59"},
                 {600.0f, "10:00"}, {6000.5f, "100:00"}, {-3.0f, "00:00"}};
    for (const auto& c : cases) EXPECT_EQ(GameHandlerGameExtras::TrackTimeText(c.seconds), c.shown) << c.seconds;
}

// The label and the flag are worked out on opening, so each case closes the window and opens it
// again. The flag must go back from 1 to empty when the count falls from 35 to 34.
TEST_F(GameHandlerGameExtrasTest, ThePuzzleLabelCountsTheCollectedPiecesWhenTheWindowOpens) {
    const struct {
        uint32_t collected;
        const char16_t* label;
        const char* all;
    } cases[] = {{35, u"Pieces 35 of 35 (35)", "1"}, {34, u"Pieces 34 of 35 (34)", ""}, {0, u"Pieces 0 of 35 (0)", ""}};
    for (const auto& c : cases) {
        Collect(c.collected);
        OpenWindow();
        EXPECT_TRUE(handler_->IsWindowOpen());
        EXPECT_EQ(Label(GameHandlerGameExtras::kPuzzleTitleLayer).GetText(), c.label);
        EXPECT_EQ(Get("_extras_puzzle_all_pieces_collected"), c.all);
        Set("_is_in_extras_window", "");
        Frames(2);
        EXPECT_FALSE(handler_->IsWindowOpen());
        EXPECT_FALSE(handler_->IsMusicPlayerBuilt());
    }
}

// A track needs both a button and a file, so their number is the smaller of 4 and 5. Opening the
// window starts track 0 without a click.
TEST_F(GameHandlerGameExtrasTest, FourButtonsAndFiveFilesMakeFourTracksAndTheFirstPlays) {
    OpenWindow();
    ASSERT_TRUE(handler_->IsMusicPlayerBuilt());
    EXPECT_EQ(handler_->GetTrackSounds().size(), 4u);
    EXPECT_EQ(Enabled(), (std::vector<bool>{true, true, true, true}));
    EXPECT_EQ(handler_->GetCurrentTrack(), 0);
    EXPECT_EQ(Checked(), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(Playing(), 1);
    const std::string button = std::string(GameHandlerGameExtras::kTrackButtonLayer) + "1";
    EXPECT_EQ(Label(button + "/text").GetText(), u"Second");
    EXPECT_EQ(Label(button + "/text_time").GetText(), u"00:01");
}

TEST_F(GameHandlerGameExtrasTest, TheLastTrackEndingStartsTrackZeroAndClickingThePlayingTrackStopsAll) {
    OpenWindow();
    ClickButton(3);
    EXPECT_EQ(handler_->GetCurrentTrack(), 3);
    EXPECT_EQ(Checked(), (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(Playing(), 1);
    // The track plays to its end.
    CorvaneEngine::SoundManager::Instance()->Stop(handler_->GetTrackSounds()[3]);
    Frames(1);
    EXPECT_EQ(handler_->GetCurrentTrack(), 0);
    EXPECT_EQ(Checked(), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(handler_->GetTrackSounds()[0]->GetState(), CorvaneEngine::Sound::kPlaying);

    // Clicking the playing track switches it off. A current track of -1 stands for none, which
    // tells this stop from a track that ran out.
    ClickButton(0);
    EXPECT_EQ(handler_->GetCurrentTrack(), -1);
    EXPECT_EQ(Playing(), 0);
    EXPECT_EQ(Checked(), (std::vector<bool>{false, false, false, false}));
}

class GameHandlerGameExtrasFewFilesTest : public GameHandlerGameExtrasTest {
protected:
    GameHandlerGameExtrasFewFilesTest() : GameHandlerGameExtrasTest(6, 3) {}
};

// Buttons 3 to 5 have no file. They stay in the button list but get no sound, so the two lists
// differ in length and a button's index can lie past the end of the sounds.
TEST_F(GameHandlerGameExtrasFewFilesTest, ButtonsWithoutATrackFileStayDisabled) {
    OpenWindow();
    EXPECT_EQ(handler_->GetTrackButtons().size(), 6u);
    EXPECT_EQ(handler_->GetTrackSounds().size(), 3u);
    EXPECT_EQ(Enabled(), (std::vector<bool>{true, true, true, false, false, false}));
    EXPECT_EQ(Label(std::string(GameHandlerGameExtras::kTrackButtonLayer) + "4/text").GetText(), u"");
}

TEST_F(GameHandlerGameExtrasTest, ATrackShowsItsLengthFromTheFile) {
    WriteTrack(2, 185.7f);
    OpenWindow();
    EXPECT_EQ(Label(std::string(GameHandlerGameExtras::kTrackButtonLayer) + "2/text_time").GetText(), u"03:05");
}

TEST_F(GameHandlerGameExtrasTest, EmptyingThePuzzleRequestSavesTheLayoutIntoTheProfileFileThatFrame) {
    Collect(6);
    OpenWindow();
    // The variables carry a handshake: 1 asks for the puzzle, "activated" answers that the request
    // was taken, and a completion mark left from before is cleared along with it.
    Set("_extras_puzzle_state_var", "1");
    Set("_extras_puzzle_complete", "1");
    Frames(1);
    EXPECT_EQ(Get("_extras_puzzle_state_var"), "activated");
    EXPECT_EQ(Get("_extras_puzzle_complete"), "");
    ASSERT_NE(handler_->GetPuzzle(), nullptr);
    Frames(10);
    TheGame::PiecesManager& pieces = *handler_->GetPuzzle()->GetPiecesManager();
    ASSERT_EQ(pieces.GetPanel().size(), 4u);
    // Refers to the piece itself, not to slot 2, because the slot gets another piece once this one
    // is placed and the placed flag is read after that.
    TheGame::PiecesManager::Piece& piece = *pieces.GetPanel()[2];
    const CorvaneEngine::GUIWindow& picture = *handler_->GetPuzzle()->GetPictureWindow();
    jigsaw_.Click(JigsawWorld::CentreOf(*piece.sprite->GetControl()));
    // The click lands 5 units past the home point in both directions, so a piece dropped near its
    // place must still count as placed.
    jigsaw_.Click(
        {picture.GetAbsolutePosition().x + piece.home.x + 5.0f, picture.GetAbsolutePosition().y + piece.home.y + 5.0f});
    ASSERT_TRUE(piece.placed);

    // Emptying the request is the order to close. The layout has to be saved in this same frame,
    // as the puzzle is gone after it.
    Set("_extras_puzzle_state_var", "");
    Frames(1);
    EXPECT_EQ(handler_->GetPuzzle(), nullptr);
    // A second manager reads the folder afresh, so the checks see what is on disk and not the
    // profile still held in memory.
    TheGame::ProfileManager reread(UserFolder());
    ASSERT_EQ(reread.GetProfileCount(), 1u);
    const ExtrasPuzzle::State& saved = static_cast<Profile*>(reread.GetProfile(0))->GetPuzzleLayout();
    EXPECT_TRUE(saved.saved);
    // Six pieces are queued and the panel shows four, first 0 to 3. Piece 2 left slot 2, piece 4
    // took its place, and next is 5, the piece that has not yet reached the panel.
    EXPECT_EQ(saved.queue, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(saved.placed, (std::vector<uint32_t>{2}));
    EXPECT_EQ(saved.panelEntries, (std::vector<uint32_t>{0, 1, 4, 3}));
    EXPECT_EQ(saved.next, 5u);
}

TEST_F(GameHandlerGameExtrasTest, APuzzleClosedByItselfReportsCompleteAndClosingTheWindowSavesAnOpenOne) {
    Collect(3);
    OpenWindow();
    Set("_extras_puzzle_state_var", "1");
    Frames(6);
    // The puzzle closes through its own fade once the dark veil is clicked.
    jigsaw_.Click({600.0f, 500.0f});
    Frames(6);
    // Here the puzzle ended by itself, so it is the handler that empties the request and reports
    // completion. The puzzle object is gone by the following frame at the latest.
    EXPECT_EQ(Get("_extras_puzzle_state_var"), "");
    EXPECT_EQ(Get("_extras_puzzle_complete"), "1");
    Frames(1);
    EXPECT_EQ(handler_->GetPuzzle(), nullptr);
    EXPECT_TRUE(profile_->GetPuzzleLayout().saved);

    // Removes the saved mark from the first half, which would otherwise satisfy the last checks
    // whether or not CloseExtras saved anything.
    profile_->GetPuzzleLayout() = ExtrasPuzzle::State();
    Set("_extras_puzzle_state_var", "1");
    Frames(2);
    ASSERT_NE(handler_->GetPuzzle(), nullptr);
    // No frame is run after this call, so saving and closing must be complete when it returns.
    handler_->CloseExtras();
    EXPECT_EQ(handler_->GetPuzzle(), nullptr);
    EXPECT_TRUE(profile_->GetPuzzleLayout().saved);
    EXPECT_EQ(profile_->GetPuzzleLayout().queue, (std::vector<uint32_t>{0, 1, 2}));
}

// The variable starting with set_ is a request and is emptied once served; its value lands under
// the plain name. Of the profile's two records only the main game's receives it, and the bonus
// game's stays empty.
TEST_F(GameHandlerGameExtrasTest, TheDiaryFlagGoesIntoTheStoreAndTheCurrentGameplaysRecord) {
    OpenWindow();
    Set("set_diary_puzzle_once_collect", "seen");
    Frames(1);
    EXPECT_EQ(Get("diary_puzzle_once_collect"), "seen");
    EXPECT_EQ(Get("set_diary_puzzle_once_collect"), "");
    EXPECT_EQ(profile_->GetMainGameState().GetVariables().GetVariable("diary_puzzle_once_collect"), "seen");
    EXPECT_EQ(profile_->GetBonusGameState().GetVariables().GetVariable("diary_puzzle_once_collect"), "");
}

}  // namespace

namespace {

// Making the scene again replaces the windows the player and the puzzle were built on, so the
// handler must notice it in the next frame. The player is rebuilt because the window variable is
// still set, while the puzzle is saved and its request emptied. The last two frames show that it
// does not open again.
TEST_F(GameHandlerGameExtrasTest, AMenuSceneMadeAgainRebuildsThePlayerAndEndsAnOpenPuzzleSaved) {
    Collect(2);
    OpenWindow();
    Set("_extras_puzzle_state_var", "1");
    Frames(2);
    ASSERT_NE(handler_->GetPuzzle(), nullptr);
    menu_->Destroy();
    menu_->Create();
    Frames(1);
    EXPECT_TRUE(handler_->IsMusicPlayerBuilt());
    EXPECT_EQ(handler_->GetTrackSounds().size(), 4u);
    EXPECT_EQ(handler_->GetPuzzle(), nullptr);
    EXPECT_TRUE(profile_->GetPuzzleLayout().saved);
    EXPECT_EQ(profile_->GetPuzzleLayout().queue, (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(Get("_extras_puzzle_state_var"), "");
    Frames(2);
    EXPECT_EQ(handler_->GetPuzzle(), nullptr);
}

}  // namespace

namespace {

// All four requests are served in one frame, and a refused one does not hold up the rest. The
// wallpaper number is refused, so the save finds no wallpaper to export. The extra frame adds no
// refusal: the count stays at 2, one for the concept and one for the wallpaper.
TEST_F(GameHandlerGameExtrasTest, ExportRequestsAreServedOnceAndOnlyNumbersNameAnExtra) {
    OpenWindow();
    Set("_extras_concept_save", "..\\x");
    Set("_extras_wallpaper_set", "1a");
    Set("_extras_screensaver_set", "2");
    Set("_extras_wallpaper_save", "1");
    Frames(1);
    for (const char* name :
         {"_extras_concept_save", "_extras_wallpaper_set", "_extras_screensaver_set", "_extras_wallpaper_save"}) {
        EXPECT_EQ(Get(name), "") << name;
    }
    EXPECT_EQ(jigsaw_.LogCount(u"Refused _extras_concept_save '..\\x'"), 1u);
    EXPECT_EQ(jigsaw_.LogCount(u"Refused _extras_wallpaper_set '1a'"), 1u);
    EXPECT_EQ(jigsaw_.LogCount(u"Screensaver 2 requested"), 1u);
    EXPECT_EQ(jigsaw_.LogCount(u"no wallpaper to export"), 1u);
    Frames(1);
    EXPECT_EQ(jigsaw_.LogCount(u"Refused"), 2u);
}

}  // namespace
