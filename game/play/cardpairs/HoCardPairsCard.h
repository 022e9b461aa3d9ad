#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Vector2.h"

namespace CorvaneEngine {
class GUIWindow;
}

namespace GameTools {
class Sprite2D;
class TexturePack;
}  // namespace GameTools

namespace TheGame::HoCardPairs {

// One card of the field: a back, a face that turns, moves and scales, the pair's picture
// inside the face, a hover glow and an optional pulsing tutorial glow. A card of the lower
// layer is covered (its back takes no clicks) until the card above it has left.
class Card {
public:
    using Vector2 = CorvaneEngine::Vector2;

    static constexpr float kTolerance = 0.0001f;

    // The sprites come from the pack: "card_0" (back), "card_1" (face), "glow" and
    // "picture_" + the two-digit number pictureNumber + 1.
    Card(GameTools::TexturePack* pack, const Vector2& cellPosition, CorvaneEngine::GUIWindow* parentWindow,
         Card* coveringCard, uint32_t pictureNumber);
    ~Card();
    Card(const Card&) = delete;
    Card& operator=(const Card&) = delete;

    // One frame of movement, scale, turning, glows and uncovering.
    void Update(float frameTime);
    void TurnUp();
    void TurnDown();
    // Moves the face into the panel slot, shrinking it to the slot's size.
    void MoveToSlot(GameTools::Sprite2D& slot);
    // Sends the face to the GUI point, fading it out; the card is taken for good.
    void SendTo(const Vector2& point);
    void ShowTutorGlow(GameTools::TexturePack* pack);

    bool IsFree() const { return !covered && !taken && !inPanel; }
    bool IsBackHovered() const;

    std::unique_ptr<GameTools::Sprite2D> picture;
    std::unique_ptr<GameTools::Sprite2D> back;
    std::unique_ptr<GameTools::Sprite2D> face;
    std::unique_ptr<GameTools::Sprite2D> glow;
    uint32_t pictureNumber = 0;
    Vector2 scaleFrom, scaleTo;
    float scaleProgress = 1.0f;
    float scaleSpeed = 0.0f;
    Vector2 pictureOffset;
    Vector2 moveFrom, moveTo;
    float moveProgress = 1.0f;
    float moveSpeed = 0.0f;
    float faceTarget = 0.0f;
    float fadeSpeed = 3.0f;
    float glowTarget = 0.0f;
    std::unique_ptr<GameTools::Sprite2D> tutorGlow;
    float tutorGlowTarget = 0.0f;
    bool taken = false;
    bool inPanel = false;
    bool covered = false;
    Card* coveringCard = nullptr;

private:
    void UpdateMovement(float frameTime);
    void UpdateScale(float frameTime);
    void UpdateTurning(float frameTime);
    void UpdateGlows(float frameTime);
    void SetBackEnabled(bool enabled);
};

}  // namespace TheGame::HoCardPairs
