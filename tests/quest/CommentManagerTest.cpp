/*
 * Checks how a random comment is picked from the text database. NextSeed and Draw repeat the
 * engine generator's arithmetic, so a test can set a seed, predict the text and check that exactly
 * one draw was made. The seed is shared by the whole process, so each test sets it before it asks
 * for a text.
 */
#include "quest/CommentManager.h"

#include <string>

#include "engine/core/Random.h"
#include "tests/quest/QuestTestSupport.h"
#include "tools/GUITextTool.h"

namespace {

// The engine generator's next seed and its draw from n, written out here.
uint32_t NextSeed(uint32_t seed) { return seed * 1664525u + 1013904223u; }
// Uses bits 16 to 30 of the next seed. From seed 0 the next seed is 1013904223, those bits give
// 15470, and a draw from 3 gives 2.
uint32_t Draw(uint32_t seed, uint32_t n) { return ((NextSeed(seed) >> 16) & 0x7fffu) % n; }

class CommentManagerTest : public QuestTest::QuestFixture {
protected:
    CommentManagerTest() {
        // The three rapid-click texts are written out of key order.
        dir_.Write("data/texts/texts.xml",
                   "<texts language=\"C\"><input_letters letters=\"a\"/><comments>"
                   "<single><only>The one line</only></single>"
                   "<rapid><zz>Slow down</zz><aa>Easy</aa><mm>Patience</mm></rapid>"
                   "</comments></texts>");
        texts_ = std::make_unique<GUITools::GUITextTool>();
        comments_ = std::make_unique<Ostrel::CommentManager>(texts_.get());
        // Drops what loading has logged, so a test sees only its own lines.
        TakeLog();
    }
    // Puts the engine's usual seed back for the tests that follow.
    ~CommentManagerTest() override { CorvaneEngine::SetRandomSeed(CorvaneEngine::kEngineRandomSeed); }

    std::unique_ptr<GUITools::GUITextTool> texts_;
    std::unique_ptr<Ostrel::CommentManager> comments_;
};

TEST_F(CommentManagerTest, OneTextIsReturnedAndStillTakesOneDraw) {
    for (const uint32_t seed : {1235u, 0u, 0xffffffffu}) {
        CorvaneEngine::SetRandomSeed(seed);
        EXPECT_EQ(comments_->GetRandomText("comments/single"), u"The one line");
        // The seed moves on even with nothing to choose from. For 0xffffffff the arithmetic wraps
        // around 32 bits and gives 1012239698.
        EXPECT_EQ(CorvaneEngine::GetRandomSeed(), NextSeed(seed));
    }
}

TEST_F(CommentManagerTest, ThreeTextsAreDrawnInTheDatabasesKeyOrder) {
    // In the order of the keys aa, mm and zz, whereas the file has zz first.
    const std::u16string byKey[] = {u"Easy", u"Patience", u"Slow down"};
    bool seen[3] = {};
    for (uint32_t seed = 1235; seed < 1235 + 12; ++seed) {
        CorvaneEngine::SetRandomSeed(seed);
        const uint32_t index = Draw(seed, 3);
        seen[index] = true;
        EXPECT_EQ(comments_->GetRandomText("comments/rapid"), byKey[index]) << seed;
        EXPECT_EQ(CorvaneEngine::GetRandomSeed(), NextSeed(seed));
    }
    // Makes sure that the twelve seeds reached each of the three texts.
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(CommentManagerTest, APathWithoutTextsIsFatalUnlessAskedFirst) {
    EXPECT_TRUE(comments_->HasTexts("comments/rapid"));
    EXPECT_TRUE(comments_->HasTexts("comments"));
    EXPECT_FALSE(comments_->HasTexts("comments/none"));
    // A path to a text itself holds no texts, while "comments" counts although its children are
    // groups.
    EXPECT_FALSE(comments_->HasTexts("comments/single/only"));
    CorvaneEngine::SetRandomSeed(77);
    EXPECT_EQ(FatalText([&] { comments_->GetRandomText("comments/none"); }),
              "Can't find random texts at 'comments/none'!");
    EXPECT_EQ(CorvaneEngine::GetRandomSeed(), 77u);  // nothing drawn
}

}  // namespace
