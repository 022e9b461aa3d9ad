#pragma once

// A step shared by the runs that reach the credits.
#include <gtest/gtest.h>

#include "engine/gui/GUITextLabel.h"
#include "game/shell/GUIGameUI.h"
#include "tests/game/GameRunWorld.h"

namespace GameRunTest {

// The credits, rolling or standing on their closing title, say that a click leaves them: the
// words stand on the veil, fully shown.
inline void TheCreditsSayAClickLeavesThem(GameRunWorld& run) {
    const auto& words = dynamic_cast<const CorvaneEngine::GUITextLabel&>(
        *run.Game().GetInterface()->FindLayerWindow("window_credits_veil/leave"));
    EXPECT_EQ(words.GetText(), u"Click to return to the main menu.");
    EXPECT_TRUE(words.IsEffectivelyVisible());
    EXPECT_EQ(words.GetEffectiveAlpha(), 1.0f);
}

}  // namespace GameRunTest
