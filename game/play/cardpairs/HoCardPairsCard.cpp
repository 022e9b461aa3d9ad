/*
 * Animates one card of a pairs game. Methods such as TurnUp, MoveToSlot and SendTo set targets,
 * speeds and flags, and Update then carries the sprites toward those targets frame by frame.
 * Movement and scale run on a progress value from 0 to 1, while turning and glows compare the
 * current opacity with a target. A covered card watches the flags of the card above it, so that
 * card must exist until this one is uncovered.
 */
#include "game/play/cardpairs/HoCardPairsCard.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/gui/GUIWindow.h"
#include "tools/Sprite2D.h"

namespace TheGame::HoCardPairs {

namespace {

constexpr float kTurnSpeed = 3.0f;
constexpr float kSendFadeSpeed = 1.0f;
constexpr float kSlotSpeed = 2.0f;
constexpr float kSendMoveSpeed = 1.5f;
constexpr float kTutorGlowSpeed = 1.5f;
const CorvaneEngine::Vector2 kGlowPosition{8.0f, 0.5f};

// Number 0 gives "picture_01" and 9 gives "picture_10". Widening before the addition keeps the
// largest 32-bit number from wrapping to 0.
std::string PictureName(uint32_t pictureNumber) {
    const std::string number = std::to_string(uint64_t{pictureNumber} + 1);
    return "picture_" + (number.size() < 2 ? "0" + number : number);
}

std::unique_ptr<GameTools::Sprite2D> MakeSprite(GameTools::TexturePack* pack, const std::string& name, float alpha,
                                                CorvaneEngine::GUIWindow* parent) {
    auto sprite = std::make_unique<GameTools::Sprite2D>(pack, name);
    sprite->SetAlpha(alpha);
    sprite->SetParent(parent);
    return sprite;
}

// Progress 1 means finished. Cards start there, so nothing moves until a method sets progress back
// to 0.
bool IsAtRest(float progress) { return std::fabs(progress - 1.0f) <= Card::kTolerance; }

// Moves the sprite's opacity toward the target by step, when it is not there yet.
void FadeToward(GameTools::Sprite2D& sprite, float target, float step) {
    const float difference = target - sprite.GetAlpha();
    if (std::fabs(difference) <= Card::kTolerance) return;
    sprite.ChangeAlpha(difference > 0.0f ? step : -step);
}

CorvaneEngine::Vector2 Scaled(const CorvaneEngine::Vector2& v, const CorvaneEngine::Vector2& s) {
    return {v.x * s.x, v.y * s.y};
}

}  // namespace

Card::Card(GameTools::TexturePack* pack, const Vector2& cellPosition, CorvaneEngine::GUIWindow* parentWindow,
           Card* covering, uint32_t number)
    : pictureNumber(number), coveringCard(covering) {
    face = MakeSprite(pack, "card_1", 0.0f, parentWindow);
    back = MakeSprite(pack, "card_0", 1.0f, parentWindow);
    picture = MakeSprite(pack, PictureName(number), 1.0f, face->GetControl());
    const Vector2 parentSize = parentWindow != nullptr ? parentWindow->GetSize() : Vector2{};
    const Vector2 pictureSize = picture->GetControl()->GetSize();
    // Centres the picture by the parent window's size, then shifts it by 6 and 4: a parent 100
    // wide and a picture 60 wide give x = 20 + 6 = 26. The unscaled offset is kept because
    // UpdateScale derives later positions from it.
    pictureOffset = {(parentSize.x - pictureSize.x) * 0.5f + 6.0f, (parentSize.y - pictureSize.y) * 0.5f + 4.0f};
    picture->SetPosition(pictureOffset);
    glow = MakeSprite(pack, "glow", 0.0f, back->GetControl());
    glow->SetPosition(kGlowPosition);
    face->SetPosition(cellPosition);
    back->SetPosition(cellPosition);
    if (coveringCard != nullptr) {
        covered = true;
        SetBackEnabled(false);
    }
}

Card::~Card() {
    // Children before their parents' sprites.
    tutorGlow.reset();
    glow.reset();
    picture.reset();
    face.reset();
    back.reset();
}

void Card::Update(float frameTime) {
    UpdateMovement(frameTime);
    UpdateScale(frameTime);
    UpdateTurning(frameTime);
    UpdateGlows(frameTime);
    // Clearing the flag makes this happen once, and the card above is not consulted again
    // afterwards.
    if (covered && coveringCard != nullptr && (coveringCard->taken || coveringCard->inPanel)) {
        covered = false;
        SetBackEnabled(true);
    }
}

void Card::UpdateMovement(float frameTime) {
    if (IsAtRest(moveProgress)) return;
    // With speed 2 and a frame time of 0.1, progress grows by 0.2, so a move takes five updates.
    // The clamp stops a long frame from carrying the face past its goal.
    moveProgress = std::clamp(moveProgress + frameTime * moveSpeed, 0.0f, 1.0f);
    face->SetPosition(CorvaneEngine::Lerp(moveFrom, moveTo, moveProgress));
}

void Card::UpdateScale(float frameTime) {
    if (IsAtRest(scaleProgress)) return;
    scaleProgress = std::clamp(scaleProgress + frameTime * scaleSpeed, 0.0f, 1.0f);
    const Vector2 scale = CorvaneEngine::Lerp(scaleFrom, scaleTo, scaleProgress);
    face->SetSize(scale);
    picture->SetSize(scale);
    // The offset shrinks with the picture to keep its place inside the face: at scale 0.5 an
    // offset of 26 becomes 13.
    picture->SetPosition(Scaled(pictureOffset, scale));
}

void Card::UpdateTurning(float frameTime) {
    const float difference = faceTarget - face->GetAlpha();
    if (std::fabs(difference) <= kTolerance) return;
    const float step = frameTime * fadeSpeed;
    // Face and back change by opposite steps, so one fades in as the other fades out.
    face->ChangeAlpha(difference > 0.0f ? step : -step);
    back->ChangeAlpha(difference > 0.0f ? -step : step);
}

void Card::UpdateGlows(float frameTime) {
    glowTarget = IsBackHovered() ? 1.0f : 0.0f;
    // Shares the speed of the latest turn or send, so the hover glow fades more slowly after
    // SendTo.
    FadeToward(*glow, glowTarget, frameTime * fadeSpeed);
    if (tutorGlow == nullptr) return;
    if (std::fabs(tutorGlowTarget - tutorGlow->GetAlpha()) > kTolerance) {
        FadeToward(*tutorGlow, tutorGlowTarget, frameTime * kTutorGlowSpeed);
    } else {
        // Flips the target between 0 and 1 once it is reached, which makes the glow pulse. A new
        // glow starts at 0 with target 0, so its first update flips the target to 1.
        tutorGlowTarget = std::fabs(1.0f - tutorGlowTarget);
    }
}

void Card::TurnUp() {
    faceTarget = 1.0f;
    fadeSpeed = kTurnSpeed;
    // The back stops taking input at once, while the turn is still being faded in by later
    // updates.
    SetBackEnabled(false);
}

void Card::TurnDown() {
    faceTarget = 0.0f;
    fadeSpeed = kTurnSpeed;
    SetBackEnabled(true);
}

void Card::MoveToSlot(GameTools::Sprite2D& slot) {
    const Vector2 faceAbsolute = face->GetAbsolutePosition();
    const Vector2 slotAbsolute = slot.GetAbsolutePosition();
    // Measured before the parent changes, so the face keeps its place on screen when it joins the
    // slot. A face at x 300 and a slot at x 100 give 200, from where it slides to 0.
    const Vector2 position{faceAbsolute.x - slotAbsolute.x, faceAbsolute.y - slotAbsolute.y};
    face->SetParent(slot.GetControl());
    face->SetPosition(position);

    const Vector2 slotSize = slot.GetControl()->GetSize();
    const Vector2 faceSize = face->GetControl()->GetSize();
    scaleFrom = face->GetScale();
    // A slot 50 wide and a face 100 wide give 0.5; a face without size keeps factor 1 instead of
    // dividing by zero.
    scaleTo = {faceSize.x > 0.0f ? slotSize.x / faceSize.x : 1.0f, faceSize.y > 0.0f ? slotSize.y / faceSize.y : 1.0f};
    scaleProgress = 0.0f;
    scaleSpeed = kSlotSpeed;
    inPanel = true;
    moveFrom = position;
    moveTo = {};
    moveProgress = 0.0f;
    moveSpeed = kSlotSpeed;
}

void Card::SendTo(const Vector2& point) {
    back->GetControl()->visible = false;
    back->GetControl()->UpdateVisible();
    faceTarget = 0.0f;
    fadeSpeed = kSendFadeSpeed;
    moveFrom = face->GetPosition();
    const CorvaneEngine::GUIWindow* parent = face->GetControl()->GetParent();
    const Vector2 parentAbsolute = parent != nullptr ? parent->GetAbsolutePosition() : Vector2{};
    const Vector2 faceSize = face->GetControl()->GetSize();
    // Converts the absolute point to the parent's coordinates and aims the face's centre at it:
    // point 400, parent at 100 and face width 80 give 400 - (100 + 40) = 260. The parent may be a
    // panel slot by now.
    moveTo = {point.x - (parentAbsolute.x + faceSize.x * 0.5f), point.y - (parentAbsolute.y + faceSize.y * 0.5f)};
    moveProgress = 0.0f;
    moveSpeed = kSendMoveSpeed;
    // Set as the flight starts, so a card below is uncovered at its next update without waiting
    // for the fade to end.
    taken = true;
}

void Card::ShowTutorGlow(GameTools::TexturePack* pack) {
    // Hangs on the back, so it follows the back's position; a second call replaces the earlier
    // glow.
    tutorGlow = MakeSprite(pack, "tutor_glow", 0.0f, back->GetControl());
}

bool Card::IsBackHovered() const { return back->GetControl()->hover; }

void Card::SetBackEnabled(bool enabled) {
    back->GetControl()->enabled = enabled;
    back->GetControl()->UpdateEnabled();
}

}  // namespace TheGame::HoCardPairs
