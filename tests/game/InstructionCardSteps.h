#pragma once

// The card of instructions a mini-game shows on its "button_instruction": the layer
// "instructions" with its label "instructions/text".
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/StringUtils.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "scene/SceneLayer.h"
#include "scene/ScenePlayer.h"
#include "tests/game/GameRunWorld.h"

namespace GameRunTest {

inline bool Overlap(const CorvaneEngine::GUIWindow& a, const CorvaneEngine::GUIWindow& b) {
    const CorvaneEngine::Vector2 aCorner = a.GetAbsolutePosition();
    const CorvaneEngine::Vector2 bCorner = b.GetAbsolutePosition();
    return aCorner.x < bCorner.x + b.GetSize().x && bCorner.x < aCorner.x + a.GetSize().x &&
           aCorner.y < bCorner.y + b.GetSize().y && bCorner.y < aCorner.y + a.GetSize().y;
}

// The scene must have both layers (checked before).
struct InstructionCard {
    explicit InstructionCard(const SceneTools::ScenePlayer& scene)
        : button(*scene.GetLayer("button_instruction")->GetWindow()),
          card(*scene.GetLayer("instructions")->GetWindow()),
          text(dynamic_cast<const CorvaneEngine::GUITextLabel*>(scene.GetLayer("instructions/text")->GetWindow())) {}

    bool Shown() const { return card.GetAlpha() == 1.0f && card.IsEffectivelyEnabled(); }

    // Shows the card by its button and puts it away, first by the button, then by a click on
    // the card. Each time the shown text holds the words, whileShown checks the shown card and
    // afterPutAway what holds once it is gone.
    void ShowAndPutAwayBothWays(GameRunWorld& run, const std::string& words, const std::function<void()>& whileShown,
                                const std::function<void()>& afterPutAway) const {
        for (const CorvaneEngine::GUIWindow* putAway : {&button, &card}) {
            run.ClickWindow(button);
            run.Frames(2);
            EXPECT_TRUE(Shown());
            EXPECT_NE(CorvaneEngine::ToNarrowString(text->GetText()).find(words), std::string::npos);
            whileShown();
            run.ClickWindow(*putAway);
            run.Frames(2);
            EXPECT_FALSE(Shown());
            afterPutAway();
        }
    }

    const CorvaneEngine::GUIWindow& button;
    const CorvaneEngine::GUIWindow& card;
    const CorvaneEngine::GUITextLabel* text;
};

}  // namespace GameRunTest
