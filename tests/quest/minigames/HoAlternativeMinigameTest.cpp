// The base of a game that replaces a hidden-object scene: it logs its life, is never
// finished and writes no state of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "quest/minigames/HoAlternativeMinigame.h"
#include "quest/minigames/HoAlternativeMinigameState.h"
#include "tests/quest/QuestTestSupport.h"

namespace {

class HoAlternativeMinigameTest : public QuestTest::QuestFixture {};

TEST_F(HoAlternativeMinigameTest, TheBaseLogsItsLifeAndDoesNothingElse) {
    auto game = std::make_unique<Ostrel::HoAlternativeMinigame>();
    game->Update(false);
    game->SetPanelCount(2);
    game->SendPanelTo(10.0f, 20.0f);
    game->StartFinal();
    std::vector<Ostrel::HoAlternativeMinigame::HintRectangle> hints;
    game->ShowHint(hints);
    EXPECT_TRUE(hints.empty());
    EXPECT_FALSE(game->IsFinished());
    EXPECT_FALSE(game->IsPanelFull());

    std::unique_ptr<Ostrel::HoAlternativeMinigameState> state = game->CreateState();
    ASSERT_NE(state, nullptr);
    game->SaveState(*state);
    const std::u16string path = Engine(dir_.Path() / "ho_alternative_state_moor_gate.hst");
    state->Save(path);
    state->Load(path);
    EXPECT_FALSE(std::filesystem::exists(dir_.Path() / "ho_alternative_state_moor_gate.hst"));
    game.reset();
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"HoAlternativeMinigame", "~HoAlternativeMinigame"}));
}

}  // namespace
