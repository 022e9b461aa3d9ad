// The card-pairs game on small fixture fields: a scene with a dark veil around the field,
// the card parents 40 units apart per cell, the two buttons, the panel's four slots and the dark veil; cards are 8 × 8
// pictures of a pack made from a white material. The shared random generator starts at
// 1235, so shuffles repeat. Frames last 125 ms.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "authoring/MaterialWriter.h"
#include "authoring/TexturePackWriter.h"
#include "engine/core/Random.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/graphics/ShaderDescriptor.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIWindow.h"
#include "game/play/cardpairs/HoCardPairsGameplay.h"
#include "game/play/cardpairs/HoCardPairsState.h"
#include "scene/SceneLayer.h"
#include "scene/ScenePlayer.h"
#include "tests/game/play/cardpairs/CardPairsFiles.h"
#include "tests/scene/ScenePlayerWorld.h"
#include "tests/scene/SceneTestWorld.h"
#include "tests/support/GoldenImage.h"
#include "tools/DataKeeper.h"
#include "tools/SoundLibrary.h"
#include "tools/Sprite2D.h"
#include "tools/TexturePack.h"

namespace {

using SceneTest::FatalText;
using TheGame::HoCardPairs::Card;
using TheGame::HoCardPairs::Gameplay;
using Rectangles = std::vector<Ostrel::HoAlternativeMinigame::HintRectangle>;
using CardPairsTest::kScene;
using CardPairsTest::kTwoByTwo;
using CardPairsTest::LayoutXml;

// The game is handed pointers to the resources, the sounds, the variables and the place element,
// all owned by this fixture, so it has to be destroyed before them. Tests drive it through Start,
// Frames and the click helpers, and each helper that advances frames also advances the game's
// timers.
class HoCardPairsTest : public ::testing::Test {
protected:
    // Without the white pack the fixture's user registers its own "ho_card_pairs/items".
    explicit HoCardPairsTest(bool whitePack = true) {
        // The scene and the default layout have to be on disk before a test calls Start, since the
        // game reads them while it is constructed.
        world_.Write(CardPairsTest::kScenePath, kScene);
        WriteLayout("test_24", "2 2", kTwoByTwo);
        GameTools::DataKeeper& resources = world_.world.Resources();
        if (whitePack) {
            resources.AddTexturePack("ho_card_pairs/items",
                                     new GameTools::TexturePack(*resources.GetShader("scene/white")));
        }
        // GoogleTest builds a new fixture for each test, so every test starts from the same seed
        // whatever ran before it.
        CorvaneEngine::SetRandomSeed(1235);
    }
    ~HoCardPairsTest() override { game_.reset(); }

    void WriteLayout(const std::string& name, const std::string& field, const std::vector<int>& indices,
                     bool tutor = false) const {
        // The indices run through the whole upper layer first and then the lower one, and two
        // cards with the same index form a pair. A "2 2" field therefore needs 2 × 2 × 2 = 8
        // entries with values from 0 to 3.
        world_.Write(CardPairsTest::LayoutPath(name), LayoutXml(field, indices, tutor));
    }
    // The game for a place whose element names the layout (none: the default).
    Gameplay& Start(const char* layout = nullptr) {
        // A second call in the same test replaces both the element and the game, so references and
        // card pointers taken from the earlier game must not be used afterwards.
        place_ = SceneTest::SceneWorld::Parse(layout != nullptr
                                                  ? std::string("<hall ho_alternative_layout=\"") + layout + "\"/>"
                                                  : std::string("<hall/>"));
        game_ = std::make_unique<Gameplay>(&world_.world.Resources(), &sounds_, nullptr, &variables_,
                                           world_.world.GUI().GetMiddleLayerWindow(), place_.get());
        return *game_;
    }
    void Frames(int count, bool held = false) {
        // A held frame still calls Update and only passes the flag on, so it is the game itself
        // that has to stand still.
        world_.Frames(count, [&] { game_->Update(held); });
    }
    // Frames until the field has faded in and takes input.
    void FadeIn() {
        // The limit of 20 frames, 2.5 s, turns a game that hangs into a failure instead of an
        // endless loop. The assertion leaves only this helper; the calling test goes on.
        for (int i = 0; i < 20 && game_->GetState() != Gameplay::kInput; ++i) Frames(1);
        ASSERT_EQ(game_->GetState(), Gameplay::kInput);
    }
    // Cards are numbered in layout order, so on a 2 × 2 field 0 to 3 are the upper cards and card
    // i + 4 lies under card i.
    Card& CardAt(size_t index) const { return *game_->GetCards()[index]; }
    // A click on the middle of a window: the pointer moves there for a frame, MOUSE1 goes
    // down for a frame and up again for a frame.
    void ClickWindow(const CorvaneEngine::GUIWindow& window, bool held = false) {
        const CorvaneEngine::Vector2 corner = window.GetAbsolutePosition();
        const int x = static_cast<int>(corner.x + window.GetSize().x * 0.5f);
        // Window positions count upwards from the bottom while the mouse counts downwards from the
        // top of a screen 600 high. A window with its corner at 100 and a height of 8 has its
        // middle at 104, so the pointer goes to 495.
        const int y = 599 - static_cast<int>(corner.y + window.GetSize().y * 0.5f);
        auto input = world_.world.Input();
        input.MouseMotion(x, y);
        // The three frames make every click cost 375 ms of game time, which the tests with timers
        // have to allow for.
        Frames(1, held);
        input.MouseButton(SDL_BUTTON_LEFT, true, x, y);
        Frames(1, held);
        input.MouseButton(SDL_BUTTON_LEFT, false, x, y);
        Frames(1, held);
    }
    void Click(size_t card) { ClickWindow(*CardAt(card).back->GetControl()); }
    // Frames until input returns after a comparison.
    void WaitForInput() {
        // Nothing is asserted here: after 20 frames the loop ends quietly and the caller's own
        // checks must notice. A matching pair needs about 1.7 s, which fits into the 2.5 s.
        for (int i = 0; i < 20 && game_->GetState() != Gameplay::kInput; ++i) Frames(1);
    }
    // Clicks the cards in turn, letting every comparison end.
    void MatchPairs(const std::vector<size_t>& cards) {
        // After the first card of a pair the game is still taking input, so the wait runs no
        // frames; after the second it lasts until the comparison is over. The cards must be given
        // pair by pair.
        for (const size_t card : cards) {
            Click(card);
            WaitForInput();
        }
    }
    size_t TakenCount() const {
        size_t count = 0;
        // This counts cards, not pairs, so it is twice what GetPairsTaken reports when cards leave
        // in pairs.
        for (const auto& card : game_->GetCards()) count += card->taken ? 1 : 0;
        return count;
    }

    // How often the game asked for the sound in this frame or since: the library holds none,
    // so every request is logged by name (the log's list starts anew every frame).
    static size_t SoundRequests(const std::string& name) {
        // The quotes on both sides make the whole path match, so a sound whose name merely begins
        // with this one is not counted.
        const std::u16string text = u"'sounds/ho_alternative/" + CorvaneEngine::ToWideString(name) + u"'";
        size_t count = 0;
        for (const std::u16string& line : SceneTest::SceneWorld::Log()) {
            count += line.find(text) != std::u16string::npos ? 1 : 0;
        }
        return count;
    }

    // Members are destroyed in reverse order, so the world has to stay first: what the others
    // refer to must outlive them.
    SceneTest::ScenePlayerWorld world_;
    GameTools::SoundLibrary sounds_{1.0f, 1.0f, 1.0f, 1.0f};
    SceneTools::SceneVariableManager variables_;
    std::unique_ptr<GameTools::XMLNode<char>> place_;
    std::unique_ptr<Gameplay> game_;
};

TEST_F(HoCardPairsTest, TheDefaultLayoutLaysBothLayersOnTheGridWithPairsSharingAPicture) {
    Gameplay& game = Start();
    EXPECT_EQ(game.GetLayoutName(), "test_24");
    ASSERT_EQ(game.GetCards().size(), 8u);
    // Card 6, for example, is at x = 6 % 2 × 40 = 0 and y = 6 % 4 / 2 × 40 = 40, directly under
    // card 2. Flipping the lowest bit of the number gives the partner: 0 with 1, 6 with 7.
    for (size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const Card& card = CardAt(i);
        const CorvaneEngine::Vector2 position = card.back->GetPosition();
        EXPECT_FLOAT_EQ(position.x, static_cast<float>(i % 2) * 40.0f);
        EXPECT_FLOAT_EQ(position.y, static_cast<float>(i % 4 / 2) * 40.0f);
        EXPECT_EQ(card.covered, i >= 4);
        EXPECT_EQ(card.coveringCard, i >= 4 ? &CardAt(i - 4) : nullptr);
        EXPECT_EQ(card.back->GetControl()->enabled, i < 4);
        EXPECT_EQ(card.pictureNumber, CardAt(i ^ 1).pictureNumber);
        EXPECT_EQ(card.face->GetAlpha(), 0.0f);
        EXPECT_EQ(card.back->GetAlpha(), 1.0f);
        EXPECT_EQ(card.tutorGlow, nullptr);
    }
    EXPECT_NE(CardAt(0).pictureNumber, CardAt(2).pictureNumber);
    EXPECT_EQ(game.GetState(), Gameplay::kFadeIn);
}

TEST_F(HoCardPairsTest, AMatchingPairGoesIntoTheFirstSlotsAndInputReturnsLater) {
    Start();
    FadeIn();
    Click(0);
    EXPECT_EQ(game_->GetFirstOpenCard(), &CardAt(0));
    EXPECT_EQ(CardAt(0).faceTarget, 1.0f);
    Click(1);
    EXPECT_EQ(game_->GetSecondOpenCard(), &CardAt(1));
    EXPECT_EQ(game_->GetState(), Gameplay::kComparison);
    // The comparison waits one second from the second card.
    for (int i = 0; i < 20 && game_->GetPanelCount() == 0; ++i) Frames(1);
    EXPECT_EQ(game_->GetSlotCard(0), &CardAt(0));
    EXPECT_EQ(game_->GetSlotCard(1), &CardAt(1));
    EXPECT_TRUE(CardAt(0).inPanel);
    EXPECT_EQ(game_->GetFirstOpenCard(), nullptr);
    EXPECT_FLOAT_EQ(game_->GetTimer(), 0.3f);
    EXPECT_EQ(game_->GetState(), Gameplay::kComparison);
    // The loop above stops in the very frame that fills the panel, so that frame's log still holds
    // the request. Another frame before this check would lose it.
    EXPECT_EQ(SoundRequests("selected_cards_agree"), 1u);
    EXPECT_EQ(SoundRequests("selected_cards_failed"), 0u);
    // 0.7 s later input returns.
    Frames(5);
    // Five frames are 0.625 s, still short of the 0.7 s; the two that follow make it 0.875 s.
    EXPECT_EQ(game_->GetState(), Gameplay::kComparison);
    Frames(2);
    EXPECT_EQ(game_->GetState(), Gameplay::kInput);
    // The faces have flown into their slots: under the slot windows at their corner.
    Frames(4);
    for (size_t slot = 0; slot < 2; ++slot) {
        const GameTools::Sprite2D& face = *CardAt(slot).face;
        EXPECT_EQ(face.GetControl()->GetParent(),
                  game_->GetScene().GetLayer("panel/slot_" + std::to_string(slot))->GetWindow());
        EXPECT_FLOAT_EQ(face.GetPosition().x, 0.0f);
        EXPECT_FLOAT_EQ(face.GetPosition().y, 0.0f);
    }
    EXPECT_FALSE(game_->IsPanelFull());
}

TEST_F(HoCardPairsTest, AMismatchTurnsBackAfterASecondAndTheLastClickMeanwhileIsPending) {
    Start();
    FadeIn();
    Click(0);
    Click(2);
    ASSERT_EQ(game_->GetState(), Gameplay::kComparison);
    // Two clicks take six frames, 0.75 s, so both fall within the one-second comparison. The later
    // one replaces the earlier as the pending card, which is why card 3 stays face down at the
    // end.
    Click(3);
    Click(1);
    EXPECT_EQ(game_->GetPendingCard(), &CardAt(1));
    for (int i = 0; i < 20 && game_->GetState() == Gameplay::kComparison; ++i) Frames(1);
    // The target is checked rather than the alpha, because the face takes several frames to fade
    // after the target changes.
    EXPECT_EQ(CardAt(0).faceTarget, 0.0f);
    EXPECT_EQ(CardAt(2).faceTarget, 0.0f);
    EXPECT_EQ(game_->GetPanelCount(), 0);
    EXPECT_EQ(SoundRequests("selected_cards_failed"), 1u);
    // Input returns at once: the pending card is turned up as the first open card.
    Frames(1);
    EXPECT_EQ(game_->GetFirstOpenCard(), &CardAt(1));
    EXPECT_EQ(game_->GetPendingCard(), nullptr);
    EXPECT_EQ(CardAt(1).faceTarget, 1.0f);
    EXPECT_EQ(CardAt(3).faceTarget, 0.0f);
}

TEST_F(HoCardPairsTest, LowerCardsTakeClicksOnlyOnceTheCardAboveHasLeft) {
    Start();
    FadeIn();
    Click(0);
    Click(1);
    // The pair is open but still being compared, so the card above has not left yet and the lower
    // one has to stay covered.
    EXPECT_TRUE(CardAt(4).covered);
    EXPECT_EQ(CardAt(4).back->GetAlpha(), 1.0f);
    WaitForInput();
    EXPECT_FALSE(CardAt(4).covered);
    EXPECT_TRUE(CardAt(4).back->GetControl()->enabled);
    // Only cards 0 and 1 have gone. Card 6 lies under card 2, so it shows that uncovering goes by
    // position and not by layer.
    EXPECT_TRUE(CardAt(6).covered);
    Click(4);
    EXPECT_EQ(game_->GetFirstOpenCard(), &CardAt(4));
}

TEST_F(HoCardPairsTest, APanelOfFourTakesNoMoreCardsUntilItIsSentAway) {
    Start();
    // Twelve panels is the full count and takes no pairs off the field, so all eight cards are
    // there to be matched.
    game_->SetPanelCount(12);
    FadeIn();
    MatchPairs({0, 1, 2, 3});
    ASSERT_EQ(game_->GetPanelCount(), 4);
    EXPECT_TRUE(game_->IsPanelFull());
    // Card 4 is free by now, since card 0 above it has left, so only the full panel can be the
    // reason that the click does nothing.
    Click(4);
    EXPECT_EQ(game_->GetFirstOpenCard(), nullptr);
    EXPECT_EQ(CardAt(4).faceTarget, 0.0f);

    game_->SendPanelTo(300.0f, 300.0f);
    EXPECT_EQ(game_->GetPanelCount(), 0);
    // The panel is emptied by the call itself, outside a frame, so the request has to be counted
    // before the next frame clears the log.
    EXPECT_EQ(SoundRequests("cards_panel_is_full"), 1u);
    EXPECT_EQ(TakenCount(), 4u);
    // Eight frames give the faces a full second to reach the target. It is the middle of the face
    // that lands on the point, hence the half sizes added to the corner below.
    Frames(8);
    const GameTools::Sprite2D& face = *CardAt(0).face;
    EXPECT_NEAR(face.GetAbsolutePosition().x + face.GetControl()->GetSize().x * 0.5f, 300.0f, 0.01f);
    EXPECT_NEAR(face.GetAbsolutePosition().y + face.GetControl()->GetSize().y * 0.5f, 300.0f, 0.01f);
    EXPECT_EQ(face.GetAlpha(), 0.0f);
    Click(4);
    EXPECT_EQ(game_->GetFirstOpenCard(), &CardAt(4));
}

TEST_F(HoCardPairsTest, SurplusPairsLeaveTheFieldBeforePlay) {
    // Eight pairs on a 4 × 2 field.
    std::vector<int> indices;
    // Dividing by two yields 0, 0, 1, 1 up to 7, 7: cards 0 to 7 form the four upper pairs and
    // cards 8 to 15 the four lower ones.
    for (int k = 0; k < 16; ++k) indices.push_back(k / 2);
    WriteLayout("wide", "4 2", indices);
    // Ten panels are two short of twelve, and two panels of four cards make the 8 that leave.
    // Counts above twelve behave like twelve, even the largest int. In the last case the saved
    // game has already lost those 8 cards, so no more may go.
    const struct {
        const char* name;
        int count;
        bool saved;
        size_t taken;
    } cases[] = {{"a full field", 12, false, 0},
                 {"ten panels", 10, false, 8},
                 {"above twelve taken as twelve", 13, false, 0},
                 {"far above twelve", 0x7fffffff, false, 0},
                 {"four pairs saved", 10, true, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start("wide");
        if (c.saved) {
            TheGame::HoCardPairsState state;
            // The list has 14 entries for 16 cards, and the two cards without an entry stay on the
            // field. Each lower card marked here, 10 to 13, lies under a marked upper card, 2 to
            // 5.
            state.taken = {0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1};
            game_->LoadState(state);
            EXPECT_EQ(game_->GetPairsTaken(), 4u);
        }
        // The count is set after loading, so that pairs already gone in the saved state are
        // reckoned with before surplus ones are removed.
        game_->SetPanelCount(c.count);
        EXPECT_EQ(TakenCount(), c.taken);
        // Removed cards leave as pairs.
        for (const auto& card : game_->GetCards()) {
            size_t partners = 0;
            for (const auto& other : game_->GetCards()) {
                partners += other->taken && other->pictureNumber == card->pictureNumber ? 1 : 0;
            }
            // A taken card finds itself and its partner, hence 2; a card still on the field must
            // find none. This also needs a removed pair to share its picture with no other pair.
            EXPECT_EQ(partners, card->taken ? 2u : 0u);
        }
    }
}

TEST_F(HoCardPairsTest, HintsPointAtAFreePair) {
    // Cards 0 and 1 have their partners directly beneath them, so of the upper layer only cards 2
    // and 3 can be matched.
    WriteLayout("covered_partner", "2 2", {0, 1, 2, 2, 0, 1, 3, 3});
    // Here each upper card covers its own partner, so the four free cards show four different
    // pictures.
    WriteLayout("all_covered", "2 2", {0, 1, 2, 3, 0, 1, 2, 3});

    // An open card whose partner is free: that pair.
    Start();
    FadeIn();
    Click(0);
    Rectangles rectangles;
    game_->ShowHint(rectangles);
    ASSERT_EQ(rectangles.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const CorvaneEngine::Vector2 position = CardAt(i).face->GetAbsolutePosition();
        EXPECT_FLOAT_EQ(rectangles[i].x, position.x);
        EXPECT_FLOAT_EQ(rectangles[i].y, position.y);
        EXPECT_FLOAT_EQ(rectangles[i].width, CardAt(i).face->GetControl()->GetSize().x);
    }
    // Showing a hint leaves the open card turned up when its partner can be reached.
    EXPECT_EQ(game_->GetFirstOpenCard(), &CardAt(0));

    // Its partner still covered: the card is turned down and the free pair is shown.
    Start("covered_partner");
    FadeIn();
    Click(0);
    // Clearing before each call makes the size checked afterwards the result of that call alone.
    rectangles.clear();
    game_->ShowHint(rectangles);
    EXPECT_EQ(game_->GetFirstOpenCard(), nullptr);
    EXPECT_EQ(CardAt(0).faceTarget, 0.0f);
    ASSERT_EQ(rectangles.size(), 2u);
    EXPECT_FLOAT_EQ(rectangles[0].x, CardAt(2).face->GetAbsolutePosition().x);
    EXPECT_FLOAT_EQ(rectangles[1].x, CardAt(3).face->GetAbsolutePosition().x);

    // No free pair: nothing to show.
    Start("all_covered");
    // No fade-in is awaited here: the hint is asked for while the field is still appearing.
    rectangles.clear();
    game_->ShowHint(rectangles);
    EXPECT_TRUE(rectangles.empty());
}

TEST_F(HoCardPairsTest, HeldTheFieldTakesNoInputAndNothingMoves) {
    Start();
    FadeIn();
    Click(0);
    const float face = CardAt(0).face->GetAlpha();
    // The fade has to be unfinished at this point, or the unchanged alpha after the held frames
    // would prove nothing.
    ASSERT_LT(face, 1.0f);
    // The click and the four frames after it hold the field for seven frames, 0.875 s, long enough
    // for movement to show if time were still counted.
    ClickWindow(*CardAt(2).back->GetControl(), true);
    Frames(4, true);
    EXPECT_EQ(CardAt(0).face->GetAlpha(), face);
    EXPECT_EQ(game_->GetSecondOpenCard(), nullptr);
    EXPECT_EQ(game_->GetState(), Gameplay::kInput);
    Frames(1);
    EXPECT_GT(CardAt(0).face->GetAlpha(), face);
}

// The glow is placed at the first frame, after the surplus pairs have left: on the wide field
// every upper pair leaves, so a glow placed before would mark cards that are gone.
TEST_F(HoCardPairsTest, TheTutorialGlowPulsesOnOneFreePairOnlyWhenTheLayoutAsks) {
    std::vector<int> wide;
    for (int k = 0; k < 16; ++k) wide.push_back(k / 2);
    WriteLayout("tutor", "2 2", kTwoByTwo, true);
    WriteLayout("wide_tutor", "4 2", wide, true);
    // The first case has no layout name and takes the default layout, which asks for no glow. In
    // the last one ten panels remove the upper layer of the wide field, so the glow has to be on
    // cards that were covered at first.
    const struct {
        const char* layout;
        int panels;
        bool glow;
    } cases[] = {{nullptr, 12, false}, {"tutor", 12, true}, {"wide_tutor", 10, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout != nullptr ? c.layout : "default");
        Start(c.layout);
        game_->SetPanelCount(c.panels);
        Frames(1);
        std::vector<const Card*> glowing;
        for (const auto& card : game_->GetCards()) {
            if (card->tutorGlow != nullptr) glowing.push_back(card.get());
        }
        if (!c.glow) {
            EXPECT_TRUE(glowing.empty());
            continue;
        }
        // Two glowing cards must be exactly one pair, so the later checks may read both entries.
        ASSERT_EQ(glowing.size(), 2u);
        EXPECT_EQ(glowing[0]->pictureNumber, glowing[1]->pictureNumber);
        for (const Card* card : glowing) {
            EXPECT_TRUE(card->IsFree());
            EXPECT_FALSE(card->taken);
        }
        EXPECT_EQ(glowing[0]->tutorGlow->GetControl()->GetParent(), glowing[0]->back->GetControl());
        // 1.5 per second up to 1, then down again.
        Frames(5);
        // Five frames at 1.5 per second add 5 × 0.125 × 1.5 = 0.9375, just short of 1, so the glow
        // is still rising. Within two more frames it reaches 1 and the target turns to 0.
        EXPECT_EQ(glowing[0]->tutorGlowTarget, 1.0f);
        Frames(2);
        EXPECT_EQ(glowing[0]->tutorGlowTarget, 0.0f);
    }
}

TEST_F(HoCardPairsTest, TheFieldFadesInTakesInputWaitsAtTheEndAndFadesOut) {
    Start();
    const CorvaneEngine::GUIWindow* root = game_->GetScene().GetLayerContainer()->GetRootWindow();
    EXPECT_EQ(root->GetAlpha(), 0.0f);
    Frames(1);
    // One frame of 0.125 s brings 0.375, a rate of 3 per second, so the fade-in needs three
    // frames.
    EXPECT_FLOAT_EQ(root->GetAlpha(), 0.375f);
    FadeIn();
    EXPECT_EQ(root->GetAlpha(), 1.0f);
    game_->StartFinal();
    EXPECT_EQ(game_->GetState(), Gameplay::kFinalWait);
    EXPECT_EQ(SoundRequests("all_pairs_collected"), 1u);
    // Four frames are 0.5 s and the wait still holds; the fifth, at 0.625 s, must have ended it.
    Frames(4);
    EXPECT_EQ(game_->GetState(), Gameplay::kFinalWait);
    Frames(1);
    EXPECT_EQ(game_->GetState(), Gameplay::kFadeOut);
    Frames(3);
    EXPECT_FALSE(game_->IsFinished());
    Frames(1);
    // The window has to be fully transparent by the fourth frame of the fade-out, and the game
    // counts as finished by the fifth.
    EXPECT_EQ(root->GetAlpha(), 0.0f);
    Frames(1);
    EXPECT_TRUE(game_->IsFinished());
}

TEST_F(HoCardPairsTest, TheCloseButtonAndTheDarkVeilEndTheGameThroughTheFadeOut) {
    for (const char* layer : {"close_button", "darkveil"}) {
        SCOPED_TRACE(layer);
        // Each layer needs a game of its own, as the first click ends the one it is made in.
        Start();
        FadeIn();
        ClickWindow(*game_->GetScene().GetLayer(layer)->GetWindow());
        EXPECT_EQ(game_->GetState(), Gameplay::kFadeOut);
        for (int i = 0; i < 20 && !game_->IsFinished(); ++i) Frames(1);
        EXPECT_TRUE(game_->IsFinished());
    }
}

TEST_F(HoCardPairsTest, OnlyTakenCardsAreSavedAndAPairInThePanelComesBackFaceDown) {
    Start();
    FadeIn();
    MatchPairs({0, 1, 2, 3});
    // Emptying the panel makes room for cards 4 and 5, so the state is saved with four cards gone
    // for good and one pair still in the slots.
    game_->SendPanelTo(0.0f, 0.0f);
    Frames(1);
    MatchPairs({4, 5});
    ASSERT_TRUE(CardAt(4).inPanel);

    const std::unique_ptr<Ostrel::HoAlternativeMinigameState> state = game_->CreateState();
    game_->SaveState(*state);
    // The cast to a reference throws if CreateState gave another type of state, which fails the
    // test. Keeping a reference lets the entries added below reach the state that is loaded later.
    auto& taken = dynamic_cast<TheGame::HoCardPairsState&>(*state).taken;
    // The pair in the panel is written as 0: it counts as taken only once the panel has been sent
    // away.
    EXPECT_EQ(taken, (std::vector<uint32_t>{1, 1, 1, 1, 0, 0, 0, 0}));

    // Entries past the card list are ignored.
    taken.push_back(1);
    taken.push_back(1);
    Start();
    game_->LoadState(*state);
    EXPECT_EQ(game_->GetPairsTaken(), 2u);
    EXPECT_EQ(TakenCount(), 4u);
    EXPECT_FALSE(CardAt(4).inPanel);
    // Card 0 was loaded as taken, so card 4 must be uncovered and ready for clicks without any
    // frame having run.
    EXPECT_FALSE(CardAt(4).covered);
    EXPECT_EQ(CardAt(4).face->GetAlpha(), 0.0f);
    EXPECT_TRUE(CardAt(4).back->GetControl()->enabled);
}

TEST_F(HoCardPairsTest, BrokenScenesAndLayoutsEndTheGameNamingTheirFile) {
    WriteLayout("short", "2 2", {0, 0, 1, 1, 2, 2, 3});
    // Eight entries are the right number, but four pairs allow only the indices 0 to 3. The last
    // entry, card 7 counted from zero, holds a 4.
    WriteLayout("beyond", "2 2", {0, 0, 1, 1, 2, 2, 3, 4});
    const struct {
        const char* layout;
        const char16_t* fatal;
    } layouts[] = {
        {"short", u"Card layout 'data\\ho_card_pairs\\layouts\\short.xml' holds 7 cards, 8 are needed!"},
        {"beyond",
         u"Card layout 'data\\ho_card_pairs\\layouts\\beyond.xml' gives card 7 the index 4, beyond the 4 pairs!"},
    };
    for (const auto& c : layouts) {
        SCOPED_TRACE(c.layout);
        EXPECT_EQ(FatalText([&] { Start(c.layout); }), c.fatal);
    }
    // For a file that does not exist only the presence of a fatal text is checked, not its
    // wording.
    EXPECT_NE(FatalText([&] { Start("missing"); }), u"");

    // The first two cases rename a layer so that it can't be found; the third keeps the layer but
    // drops its type, so the lookup succeeds and the button check has to catch it.
    const struct {
        const char* from;
        const char* to;
        const char16_t* fatal;
    } scenes[] = {
        {"<darkveil ", "<veil ", u"Card-pairs scene 'data\\ho_card_pairs\\ho_card_pairs.xml' has no layer 'darkveil'!"},
        {"<slot_3 ", "<slot_4 ",
         u"Card-pairs scene 'data\\ho_card_pairs\\ho_card_pairs.xml' has no layer 'panel/slot_3'!"},
        {"<close_button type=\"button\"", "<close_button",
         u"Card-pairs scene 'data\\ho_card_pairs\\ho_card_pairs.xml' layer 'close_button' is not a button!"},
    };
    for (const auto& c : scenes) {
        SCOPED_TRACE(c.from);
        // Every case changes a new copy of the intact scene, so the faults don't add up. If the
        // searched text were no longer in the scene, replace would throw and show that the case is
        // out of date.
        std::string scene = kScene;
        scene.replace(scene.find(c.from), std::string(c.from).size(), c.to);
        world_.Write("data\\ho_card_pairs\\ho_card_pairs.xml", scene);
        EXPECT_EQ(FatalText([&] { Start(); }), c.fatal);
    }
}

// The field drawn on the software device from a pack of real pictures: 32 × 32 pages for the
// back (blue), the face (pale), both glows and four pictures, each a coloured square with a
// dark cross so that a misplaced or turned picture shows.
class HoCardPairsFrameTest : public HoCardPairsTest {
protected:
    static constexpr uint32_t kPage = 32;
    static constexpr uint32_t kLeft = 80;
    // The captured part spans 80 to 239 across and 80 to 219 upwards, counted from the bottom of
    // the screen.
    static constexpr uint32_t kBottom = 80;
    static constexpr uint32_t kWidth = 160;
    static constexpr uint32_t kHeight = 140;

    // The base is told to leave out the white pack, so that the name is free for the pack of
    // pictures registered at the end.
    HoCardPairsFrameTest() : HoCardPairsTest(false) {
        const struct {
            const char* name;
            uint32_t colour;
            uint32_t inset;
        } pages[] = {
            {"card_0", 0xFF2040A0u, 0},     {"card_1", 0xFFE8E0C8u, 0},     {"glow", 0x80FFFF80u, 0},
            {"tutor_glow", 0x80FF8040u, 0}, {"picture_01", 0xFFC03030u, 8}, {"picture_02", 0xFF30A040u, 8},
            {"picture_03", 0xFF8040C0u, 8}, {"picture_04", 0xFFD0A020u, 8},
        };
        std::vector<Authoring::TexturePackWriter::NamedLayer> layers;
        // A picture's place in the table is its page number: it names the file and goes into the
        // frame, so card_0 is page 0 in page00.png and picture_04 is page 7 in page07.png. The
        // increment must stay after the file has been written.
        uint32_t page = 0;
        for (const auto& entry : pages) {
            const std::string number = std::string(1, char('0' + page / 10)) + char('0' + page % 10);
            world_.world.WritePicture("data/ho_card_pairs/page" + number + ".png", Square(entry.colour, entry.inset));
            GameTools::TexturePackLayer layer;
            GameTools::TexturePackFrame frame;
            frame.page = page++;
            layer.frames = {frame};
            layers.push_back({entry.name, layer});
        }
        const std::filesystem::path folder = world_.world.Install() / "data" / "ho_card_pairs";
        Authoring::TexturePackWriter::WriteTo(folder / "items.gtp", layers);
        CorvaneEngine::ShaderDescriptor material;
        // By now the counter equals the number of pages, 8, and the sequence starts from page00,
        // so the files have to be numbered without gaps.
        material.AddFrameSequenceStage("data\\ho_card_pairs\\page00", static_cast<uint16_t>(page), 0.0f, false, true);
        material.alphaBlend = true;
        material.sourceBlend = 4;
        material.destinationBlend = 5;
        Authoring::MaterialWriter::WriteTo(folder / "items.srf", material);
        // The pack is made from the file written above, so this has to come after the writers.
        world_.world.Resources().AddTexturePack("ho_card_pairs/items",
                                                new GameTools::TexturePack("data\\ho_card_pairs\\items.gtp", false));
    }

    // A page in the colour, `inset` pixels clear around it, with a dark cross in its upper half.
    static TestSupport::Picture Square(uint32_t colour, uint32_t inset) {
        // Pixels start as 0, fully transparent, and the inset border is left that way, so the card
        // face shows around a picture.
        TestSupport::Picture picture{kPage, kPage, std::vector<uint32_t>(size_t{kPage} * kPage, 0u)};
        for (uint32_t y = inset; y < kPage - inset; ++y) {
            for (uint32_t x = inset; x < kPage - inset; ++x) {
                // This is true for columns 15 and 16 in the rows above 16; with an inset of 8 that
                // leaves rows 8 to 15. Marking one half only makes an upside-down picture differ
                // from an upright one.
                const bool cross = (x + 1 >= kPage / 2 && x <= kPage / 2) && y < kPage / 2;
                picture.pixels[size_t{y} * kPage + x] = cross ? 0xFF202020u : colour;
            }
        }
        return picture;
    }

    // The screen around the field, one pixel a unit, rows top-down.
    static TestSupport::Picture Field() {
        CorvaneEngine::Image screen;
        CorvaneEngine::RenderSystem::Instance()->ReadScreen(screen);
        const uint32_t bytes = screen.GetBits() / 8;
        TestSupport::Picture part{kWidth, kHeight, {}};
        // The comparison comes before the decrement, so y runs from 219 down to 80. Screen rows
        // start at the bottom, and going downwards puts the top row first.
        for (uint32_t y = kBottom + kHeight; y-- > kBottom;) {
            const uint8_t* row = screen.Row(y);
            for (uint32_t x = kLeft; x < kLeft + kWidth; ++x) {
                const uint8_t* pixel = row + x * bytes;
                // Red, green and blue are packed below an opaque alpha. Stepping by the image's
                // own pixel size lets a fourth byte, if there is one, be skipped.
                part.pixels.push_back(0xFF000000u | uint32_t{pixel[0]} << 16 | uint32_t{pixel[1]} << 8 | pixel[2]);
            }
        }
        return part;
    }

    static void ExpectGolden(const char* name) {
        const std::filesystem::path golden = std::filesystem::path(CORVANE_SOURCE_DIR) / "tests/game/data" / name;
        const std::string mismatch = TestSupport::CompareWithGolden(golden, Field(), 2);
        // An empty text means that the pictures agree; otherwise the text becomes the failure
        // message.
        EXPECT_TRUE(mismatch.empty()) << mismatch;
    }
};

TEST_F(HoCardPairsFrameTest, TheFieldAfterItsFadeInAndWithTwoCardsTurnedUp) {
    Start();
    FadeIn();
    // One more second lets whatever still moves after the fade-in come to rest before the picture
    // is taken.
    Frames(8);
    ExpectGolden("card_pairs_field_160x140.png");

    Click(0);
    Click(2);
    ASSERT_EQ(game_->GetState(), Gameplay::kComparison);
    // Cards 0 and 2 don't match and would turn back after a second. Two frames are enough for both
    // faces to appear fully while the comparison still runs.
    Frames(2);
    // Checking the alphas first reports a change in timing as such, instead of as a picture that
    // differs.
    ASSERT_EQ(CardAt(0).face->GetAlpha(), 1.0f);
    ASSERT_EQ(CardAt(2).face->GetAlpha(), 1.0f);
    ExpectGolden("card_pairs_two_up_160x140.png");
}

}  // namespace
