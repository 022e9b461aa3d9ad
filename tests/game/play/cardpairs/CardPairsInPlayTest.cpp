// A place's hidden-object list played as card pairs: the scripts ask for the game, each full
// panel of two pairs finds one group of the list, the last one ends the game, and a game left
// half played comes back on the next visit unless the scripts ask for a fresh start.
// The list has two groups (lamp, cup); the field is the full one of 24 pairs, six by four
// cells in two layers, each layer holding both cards of its pairs, so the surplus pairs leave
// the field before play and the rest can always be matched. Frames last 125 ms.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/NativePath.h"
#include "engine/core/Random.h"
#include "engine/gui/GUIWindow.h"
#include "game/play/cardpairs/HoCardPairsCard.h"
#include "game/play/cardpairs/HoCardPairsGameplay.h"
#include "quest/saves/ProfileGameState.h"
#include "scene/SceneLayerContainer.h"
#include "scene/ScenePlayer.h"
#include "tests/game/play/PlaceWorld.h"
#include "tests/game/play/cardpairs/CardPairsFiles.h"
#include "tools/TexturePack.h"

namespace {

constexpr size_t kCards = 48;

// Upper cards 0 … 23 carry pairs 0 … 11, lower cards pairs 12 … 23, two neighbours a pair.
std::vector<int> FullField() {
    std::vector<int> indices;
    for (size_t card = 0; card < kCards; ++card) indices.push_back(static_cast<int>(card / 2));
    return indices;
}

using PlaceTest::PlaceWorld;
using PlaceTest::Square;
using TheGame::HoCardPairs::Card;
using TheGame::HoCardPairs::Gameplay;

void Replace(std::string& text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
}

// Reaches the running alternative and the scene's click gate.
class ProbeLogic : public TheGame::GameLogic {
public:
    using GameLogic::GameLogic;
    using GameLogic::SceneTakesClicks;
    Gameplay* CardPairs() const { return dynamic_cast<Gameplay*>(hoAlternative.get()); }
};

constexpr const char* kLandings = R"(
function ON_ITEM_ANIMATION_COMPLETE(s, name) show('landed', name) end)";

class CardPairsInPlayTest : public ::testing::Test {
protected:
    CardPairsInPlayTest() {
        place_.WriteScene("hall", "hall", Square("lamp", 300, 300) + Square("cup", 500, 300), kLandings);
        place_.WriteLampAndCupList();
        place_.WriteLevels(R"(<level place="hall" scene_folder="hall" scene_file="hall.xml" items_file="items.xml"/>)");
        // The field lies above the interface panel, its backdrop under all six by four cells,
        // as a click that misses it falls on the dark veil and closes the game.
        std::string scene = CardPairsTest::kScene;
        Replace(scene, "position=\"90 90\" size=\"200 120\"", "position=\"90 290\" size=\"260 180\"");
        for (int parent = 0; parent < 2; ++parent) Replace(scene, "position=\"100 100\"", "position=\"100 300\"");
        place_.Write(CardPairsTest::kScenePath, scene);
        place_.Write(CardPairsTest::LayoutPath("test_24"), CardPairsTest::LayoutXml("6 4", FullField()));
        place_.gameData.LoadFromFile("data\\scene\\resources.xml", true);
        place_.gameData.AddTexturePack("ho_card_pairs/items",
                                       new GameTools::TexturePack(*place_.gameData.GetShader("scene/white")));
        CorvaneEngine::SetRandomSeed(1235);
    }

    ProbeLogic& Enter() {
        ProbeLogic& logic = place_.Enter<ProbeLogic>();
        place_.Play();
        return logic;
    }
    // The scripts ask for the card pairs; the field fades in until it takes input.
    Gameplay& Deal(ProbeLogic& logic) {
        place_.Store().SetVariable("_ho_alternative_minigame_active", "1");
        place_.Play();
        Gameplay* game = logic.CardPairs();
        EXPECT_NE(game, nullptr);
        for (int i = 0; i < 20 && game->GetState() != Gameplay::kInput; ++i) place_.Play();
        EXPECT_EQ(game->GetState(), Gameplay::kInput);
        return *game;
    }

    // The pointer moves onto the card's back, the button goes down for a frame and up again.
    void Click(const Card& card) {
        const CorvaneEngine::GUIWindow& back = *card.back->GetControl();
        const CorvaneEngine::Vector2 corner = back.GetAbsolutePosition();
        const int x = static_cast<int>(corner.x + back.GetSize().x * 0.5f);
        const int y = 599 - static_cast<int>(corner.y + back.GetSize().y * 0.5f);
        place_.world.Input().MouseMotion(x, y);
        place_.Play();
        place_.world.Input().MouseButton(SDL_BUTTON_LEFT, true, x, y);
        place_.Play();
        place_.world.Input().MouseButton(SDL_BUTTON_LEFT, false, x, y);
        place_.Play();
    }

    // Turns up two free cards of one picture, as a player who remembers them would, and
    // waits until the comparison has ended or the game is over.
    void MatchAPair(const ProbeLogic& logic) {
        const Gameplay* game = logic.CardPairs();
        ASSERT_NE(game, nullptr);
        std::vector<const Card*> pair;
        for (const auto& card : game->GetCards()) {
            if (!card->IsFree()) continue;
            for (const auto& other : game->GetCards()) {
                if (other != card && other->IsFree() && other->pictureNumber == card->pictureNumber) {
                    pair = {card.get(), other.get()};
                    break;
                }
            }
            if (!pair.empty()) break;
        }
        ASSERT_EQ(pair.size(), 2u) << "no free pair";
        for (const Card* card : pair) Click(*card);
        for (int i = 0; i < 20 && logic.CardPairs() == game && game->GetState() == Gameplay::kComparison; ++i) {
            place_.Play();
        }
    }

    // One group found by the cards; the place is left while the other waits.
    void PlayOnePanelAndLeave() {
        ProbeLogic& logic = Enter();
        const Gameplay& game = Deal(logic);
        MatchAPair(logic);
        MatchAPair(logic);
        place_.Play(8);
        EXPECT_EQ(Left(game), 4u);
        place_.Leave();
    }

    // Cards still on the field.
    static size_t Left(const Gameplay& game) {
        size_t count = 0;
        for (const auto& card : game.GetCards()) count += card->taken ? 0 : 1;
        return count;
    }

    std::filesystem::path StateFile() {
        const std::filesystem::path folder =
            CorvaneEngine::ToNativePath(place_.profile->GetActiveGameState().GetFolder());
        return folder / "ho_alternative_state_hall.hst";
    }

    // The saved taken list: its count and how many cards it marks taken.
    std::pair<uint32_t, uint32_t> SavedTaken() {
        std::ifstream in(StateFile(), std::ios::binary);
        const auto word = [&in] {
            unsigned char bytes[4] = {};
            in.read(reinterpret_cast<char*>(bytes), 4);
            return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
        };
        const uint32_t count = word();
        uint32_t taken = 0;
        for (uint32_t i = 0; i < count && in; ++i) taken += word() == 1 ? 1 : 0;
        return {count, taken};
    }

    PlaceWorld place_;
};

TEST_F(CardPairsInPlayTest, TheScriptsRequestDealsTheCardsAndHoldsTheScene) {
    ProbeLogic& logic = Enter();
    EXPECT_TRUE(logic.SceneTakesClicks());
    const Gameplay& game = Deal(logic);
    // One full panel of two pairs per unfinished group: the field keeps four pairs.
    EXPECT_EQ(game.GetCards().size(), kCards);
    EXPECT_EQ(Left(game), 8u);
    EXPECT_EQ(game.GetPairsTaken(), 0u);
    EXPECT_FALSE(logic.SceneTakesClicks());
    EXPECT_FALSE(logic.GetMainPlayer()->GetLayerContainer()->input);
}

TEST_F(CardPairsInPlayTest, EachFullPanelFindsOneGroupAndTheLastEndsTheGame) {
    ProbeLogic& logic = Enter();
    Gameplay& game = Deal(logic);
    place_.Take("landed");

    MatchAPair(logic);
    EXPECT_EQ(place_.Take("landed"), PlaceTest::Lines{});
    MatchAPair(logic);
    // The full panel found one of the two groups, whose object is collected at once.
    const PlaceTest::Lines first = place_.Take("landed");
    ASSERT_EQ(first.size(), 1u);
    const std::string found = first[0] == "landed string:lamp" ? "lamp" : "cup";
    const std::string other = found == "lamp" ? "cup" : "lamp";
    EXPECT_EQ(first[0], "landed string:" + found);
    EXPECT_EQ(place_.Var("_collected-hall-" + found), "1");
    EXPECT_EQ(place_.Var("_collected-hall-" + other), "");
    EXPECT_EQ(logic.CardPairs(), &game);

    MatchAPair(logic);
    MatchAPair(logic);
    EXPECT_EQ(place_.Take("landed"), (PlaceTest::Lines{"landed string:" + other}));
    // The list is done, but the game plays its final phase and fades out before it goes.
    ASSERT_EQ(logic.CardPairs(), &game);
    EXPECT_NE(game.GetState(), Gameplay::kInput);
    for (int i = 0; i < 40 && logic.CardPairs() != nullptr; ++i) place_.Play();
    EXPECT_EQ(logic.CardPairs(), nullptr);
    EXPECT_EQ(place_.Var("_ho_alternative_minigame_active"), "");
    EXPECT_TRUE(logic.SceneTakesClicks());
    // Its state, every card taken, is saved with the place.
    place_.Leave();
    EXPECT_EQ(SavedTaken(), std::make_pair(uint32_t{kCards}, uint32_t{kCards}));
}

TEST_F(CardPairsInPlayTest, AGameLeftHalfPlayedComesBackOnTheNextVisit) {
    PlayOnePanelAndLeave();
    // The surplus pairs and the two sent away with the panel.
    EXPECT_EQ(SavedTaken(), std::make_pair(uint32_t{kCards}, uint32_t{44}));

    // The scripts' request was saved with the place: the game is back at once.
    ProbeLogic& logic = Enter();
    ASSERT_NE(logic.CardPairs(), nullptr);
    const Gameplay& game = Deal(logic);
    // Every pair gone before is restored as taken, which leaves the one panel still needed.
    EXPECT_EQ(game.GetPairsTaken(), 22u);
    EXPECT_EQ(Left(game), 4u);
}

TEST_F(CardPairsInPlayTest, AResetRequestStartsAfreshOverTheSavedGame) {
    PlayOnePanelAndLeave();

    place_.Store().SetVariable("_is_puzzle_can_be_reset", "1");
    ProbeLogic& logic = Enter();
    const Gameplay& game = Deal(logic);
    // A fresh field, cut down for the one group left.
    EXPECT_EQ(game.GetPairsTaken(), 0u);
    EXPECT_EQ(Left(game), 4u);
    EXPECT_EQ(place_.Var("_is_puzzle_can_be_reset"), "");
}

TEST_F(CardPairsInPlayTest, AGameWhoseGroupsAreFoundOtherwiseEndsUnsaved) {
    ProbeLogic& logic = Enter();
    Deal(logic);
    place_.Store().SetVariable("finish_hall_lamp", "1");
    place_.Store().SetVariable("finish_hall_cup", "1");
    place_.Play(2);
    EXPECT_EQ(logic.CardPairs(), nullptr);
    EXPECT_EQ(place_.Var("_ho_alternative_minigame_active"), "");
    place_.Leave();
    EXPECT_FALSE(std::filesystem::exists(StateFile()));
}

}  // namespace
