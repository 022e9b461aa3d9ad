/*
 * Runs a jigsaw board on which pieces wait in a panel column, are carried by the pointer and
 * settle in the picture. Collected piece numbers join the layout's queue, SetPieceOnPanel hands
 * them out to the slots, and a drop either places a piece or returns it to its slot. Movement and
 * fading are only started by these methods; Update advances them frame by frame for the pieces in
 * the moving list. The panel and the layout's panelEntries run in parallel, so each change to one
 * must be made to the other. A saved layout goes in through SetLayout before ApplyCollected sets
 * its pieces in motion.
 */
#include "game/shell/PiecesManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Color.h"
#include "engine/core/Controls.h"
#include "engine/core/EngineLog.h"
#include "engine/core/KeyNames.h"
#include "engine/core/TimerManager.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "tools/SoundLibrary.h"
#include "tools/Sprite2D.h"

namespace TheGame {

namespace {

constexpr int32_t kPieceLayer = 2;
constexpr int32_t kShadowLayer = -1;
constexpr int32_t kFirstPieceDragLayer = 6;
constexpr int32_t kReturnLayer = 20;
constexpr int32_t kDragLayer = 21;
constexpr float kShadowScale = 1.02f;
constexpr float kPanelShadowAlpha = 0.7f;
constexpr float kDraggedShadowAlpha = 0.4f;
constexpr float kDraggedShadowScale = 1.04f;
// Move speeds are shares of the path per unit of frame time, not distances, so a long flight takes
// as long as a short one. At 4.0 a frame time of 0.05 covers a fifth of the way; at 100.0 even
// 0.016 gives 1.6, which is clamped, so the piece arrives in one step.
constexpr float kHomeSpeed = 3.8f;
constexpr float kSlotSpeed = 100.0f;
constexpr float kReturnSpeed = 4.0f;
constexpr float kFadeInSpeed = 3.0f;
constexpr float kSoundFadeTime = 0.2f;

using Vector2 = CorvaneEngine::Vector2;

Vector2 Scaled(const Vector2& v, float factor) { return {v.x * factor, v.y * factor}; }

// Without a timer manager the time is 0 and moves and fades stand still.
float FrameTime() {
    const CorvaneEngine::TimerManager* timers = CorvaneEngine::TimerManager::Instance();
    return timers != nullptr ? timers->GetFrameTime() : 0.0f;
}

void SetLayer(GameTools::Sprite2D& sprite, int32_t layer) { sprite.GetControl()->SetLayer(layer); }

}  // namespace

PiecesManager::Piece::Piece(GameTools::TexturePack* pack, uint32_t pieceNumber, CorvaneEngine::GUIWindow* pictureWindow,
                            const Vector2& slotSize)
    : number(pieceNumber) {
    const std::string texture = "piece_" + std::to_string(pieceNumber);
    sprite = std::make_unique<GameTools::Sprite2D>(pack, texture);
    sprite->SetParent(pictureWindow);
    SetLayer(*sprite, kPieceLayer);
    // Pieces start invisible and fade in once targetAlpha is set to 1, so those not yet collected
    // stay unseen.
    sprite->SetAlpha(0.0f);
    // The position given by the texture pack is the piece's solved place, so it is stored before
    // anything moves the sprite.
    home = sprite->GetPosition();
    const Vector2 size = Size();

    shadow = std::make_unique<GameTools::Sprite2D>(pack, texture);
    shadow->SetParent(sprite->GetControl());
    SetLayer(*shadow, kShadowLayer);
    shadow->SetColor({0.0f, 0.0f, 0.0f, 1.0f});
    shadow->SetSize({kShadowScale, kShadowScale});
    shadow->SetPosition({size.x * (kShadowScale - 1.0f), size.y * (kShadowScale - 1.0f)});

    const Vector2 picture = pictureWindow != nullptr ? pictureWindow->GetAbsolutePosition() : Vector2{};
    // Subtracting this from the pointer gives a position inside the picture with the piece centred
    // under the pointer. With the picture at x 200 and a piece 80 wide it is 240, so a pointer at
    // 500 puts the left edge at 260 and the centre at 300, which is 500 on screen.
    grabOffset = {picture.x + size.x * 0.5f, picture.y + size.y * 0.5f};
    const float widthScale = size.x > 0.0f ? slotSize.x / size.x : 1.0f;
    const float heightScale = size.y > 0.0f ? slotSize.y / size.y : 1.0f;
    // The tighter side decides and pieces are never enlarged: an 80 by 120 piece in a 100 by 60
    // slot gives 1.25 and 0.5, so it is shown at half size. A side of size 0 counts as ratio 1.
    panelScale = std::min({widthScale, heightScale, 1.0f});
}

PiecesManager::Piece::~Piece() {
    // The shadow's control is a child of the sprite's.
    shadow.reset();
    sprite.reset();
}

Vector2 PiecesManager::Piece::Size() const { return sprite->GetControl()->GetSize(); }

bool PiecesManager::Piece::IsHovered() const { return sprite->GetControl()->hover; }

bool PiecesManager::Piece::IsNearHome(float radius) const {
    const Vector2 position = sprite->GetPosition();
    const float dx = position.x - home.x;
    const float dy = position.y - home.y;
    // Compares squares to spare a root. The test is strict, so with radius 0 no piece is near its
    // home.
    return dx * dx + dy * dy < radius * radius;
}

void PiecesManager::Piece::IntoPanel() {
    // The shadow's offset is multiplied below, so a second call without this guard would shrink it
    // again.
    if (inPanel) return;
    sprite->SetSize({panelScale, panelScale});
    shadow->SetAlpha(kPanelShadowAlpha);
    shadow->SetSize({panelScale * kShadowScale, panelScale * kShadowScale});
    shadow->SetPosition(Scaled(shadow->GetPosition(), panelScale));
    inPanel = true;
}

void PiecesManager::Piece::OutOfPanel() {
    if (!inPanel) return;
    sprite->SetSize({1.0f, 1.0f});
    shadow->SetAlpha(kDraggedShadowAlpha);
    shadow->SetSize({kDraggedShadowScale, kDraggedShadowScale});
    // Undoes the factor of IntoPanel: at scale 0.5 an offset of 2 went to 1 and comes back to 2. A
    // scale of 0 can't be undone and is skipped.
    if (panelScale > 0.0f) shadow->SetPosition(Scaled(shadow->GetPosition(), 1.0f / panelScale));
    inPanel = false;
}

// Takes the centre of the target and stores the top left corner: centre {100, 50} with size {40,
// 20} gives {80, 40}. IntoPanel runs first, so the size is read after the panel scale is set. The
// caller must also add the piece to the moving list.
void PiecesManager::Piece::MoveTo(const Vector2& centre, float speed) {
    IntoPanel();
    const Vector2 size = Size();
    moveStart = sprite->GetPosition();
    moveTarget = {centre.x - size.x * 0.5f, centre.y - size.y * 0.5f};
    moveProgress = 0.0f;
    moveSpeed = speed;
}

void PiecesManager::Piece::SnapHome() {
    OutOfPanel();
    moveStart = sprite->GetPosition();
    moveTarget = home;
    placed = true;
    moveProgress = 0.0f;
    moveSpeed = kHomeSpeed;
    // Must follow OutOfPanel, which makes the shadow of a piece leaving the panel visible again.
    shadow->SetAlpha(0.0f);
}

bool PiecesManager::Piece::Step(float frameTime) {
    const bool arrived = std::fabs(moveProgress - 1.0f) <= kTolerance;
    if (!arrived) {
        moveProgress = std::clamp(moveProgress + frameTime * moveSpeed, 0.0f, 1.0f);
        sprite->SetPosition(CorvaneEngine::Lerp(moveStart, moveTarget, moveProgress));
    }
    const float difference = targetAlpha - sprite->GetAlpha();
    const bool faded = std::fabs(difference) <= kTolerance;
    if (!faded) {
        const float step = frameTime * alphaSpeed;
        sprite->SetAlpha(std::clamp(sprite->GetAlpha() + (difference > 0.0f ? step : -step), 0.0f, 1.0f));
    }
    if (!arrived || !faded) return false;
    // A placed piece keeps its drag layer during the flight home and joins the other pieces once
    // it rests.
    if (placed) SetLayer(*sprite, kPieceLayer);
    return true;
}

PiecesManager::PiecesManager(CorvaneEngine::GUIWindow* panelWindow, CorvaneEngine::GUIWindow* pictureWindow,
                             GameTools::TexturePack* pack, uint32_t slotCount, uint32_t neighboursOrder,
                             float snapRadius, GameTools::XMLNode<char>& layoutRoot, GameTools::SoundLibrary* sounds)
    : sounds_(sounds),
      slotCount_(slotCount),
      neighboursOrder_(neighboursOrder),
      pieceCount_(static_cast<uint32_t>(layoutRoot.GetChildCount())),
      snapRadius_(snapRadius) {
    const Vector2 panelSize = panelWindow->GetSize();
    const Vector2 panelPosition = panelWindow->GetAbsolutePosition();
    const Vector2 picturePosition = pictureWindow->GetAbsolutePosition();
    const float slotHeight = slotCount > 0 ? panelSize.y / static_cast<float>(slotCount) : 0.0f;
    slotCentres_.reserve(slotCount);
    for (uint32_t i = 0; i < slotCount; ++i) {
        // Slot centres are stored relative to the picture, the parent of the sprites. A panel 600
        // high with 6 slots has slots of 100, with centres 50, 150 and so on below its top edge.
        slotCentres_.push_back({panelPosition.x - picturePosition.x + panelSize.x * 0.5f,
                                panelPosition.y - picturePosition.y + slotHeight * (static_cast<float>(i) + 0.5f)});
    }
    pieces_.reserve(pieceCount_);
    for (uint32_t n = 0; n < pieceCount_; ++n) {
        pieces_.push_back(std::make_unique<Piece>(pack, n, pictureWindow, Vector2{panelSize.x, slotHeight}));
    }
}

// The other containers hold plain pointers into pieces_, which owns the pieces, so it is emptied
// last.
PiecesManager::~PiecesManager() {
    dragged_ = nullptr;
    moving_.clear();
    panel_.clear();
    pieces_.clear();
}

void PiecesManager::PlaySound(const char* name) const {
    if (sounds_ != nullptr) sounds_->PlaySound(name, false, kSoundFadeTime);
}

void PiecesManager::StartMoving(Piece& piece) {
    // A piece listed twice would be stepped twice a frame and move at double speed.
    if (std::find(moving_.begin(), moving_.end(), &piece) == moving_.end()) moving_.push_back(&piece);
}

bool PiecesManager::IsInQueue(uint32_t piece) const {
    return std::find(layout_.queue.begin(), layout_.queue.end(), piece) != layout_.queue.end();
}

// Hands out the next piece of the queue. A slot below the panel's size replaces its piece, and a
// slot equal to it appends one; a larger slot would leave a gap and is refused, as is a call with
// the queue used up.
void PiecesManager::SetPieceOnPanel(uint32_t slot) {
    if (slot > panel_.size() || slot >= slotCentres_.size() || layout_.next >= layout_.queue.size()) {
        CorvaneEngine::LogMessage(u"PiecesManager::SetPieceOnPanel( uint32 _index ) :(");
        return;
    }
    Piece& piece = *pieces_[layout_.queue[layout_.next]];
    piece.IntoPanel();
    piece.targetAlpha = 1.0f;
    piece.alphaSpeed = kFadeInSpeed;
    StartMoving(piece);
    piece.MoveTo(slotCentres_[slot], kSlotSpeed);
    if (slot < panel_.size()) {
        panel_[slot] = &piece;
        // The entry is the queue position, not the piece number, so it must be stored before next
        // moves on.
        layout_.panelEntries[slot] = layout_.next;
    } else {
        panel_.push_back(&piece);
        layout_.panelEntries.push_back(layout_.next);
    }
    ++layout_.next;
}

void PiecesManager::ApplyCollected(const std::set<uint32_t>& collected) {
    for (const uint32_t piece : collected) {
        // New pieces go to the end in ascending number, since the set is sorted. Pieces already
        // queued keep their positions, which panelEntries refers to, and numbers without a piece
        // are ignored.
        if (piece < pieceCount_ && !IsInQueue(piece)) layout_.queue.push_back(piece);
    }
    while (panel_.size() < slotCount_ && layout_.next < layout_.queue.size()) {
        SetPieceOnPanel(static_cast<uint32_t>(panel_.size()));
    }
    // Also covers pieces restored by SetLayout, which have a slot but no position or visibility
    // yet.
    for (size_t slot = 0; slot < panel_.size(); ++slot) {
        Piece& piece = *panel_[slot];
        piece.MoveTo(slotCentres_[slot], kSlotSpeed);
        piece.targetAlpha = 1.0f;
        piece.alphaSpeed = kFadeInSpeed;
        StartMoving(piece);
    }
    for (const uint32_t number : layout_.placed) {
        Piece& piece = *pieces_[number];
        piece.SnapHome();
        piece.targetAlpha = 1.0f;
        piece.alphaSpeed = kFadeInSpeed;
        StartMoving(piece);
    }
}

// Turns true as soon as the last piece leaves the panel, even while it is still flying home.
bool PiecesManager::IsComplete() const { return layout_.next == pieceCount_ && panel_.empty(); }

void PiecesManager::SetLayout(const PiecesLayout& layout) {
    layout_ = layout;
    // Afterwards every panel entry is a valid queue position and every queue entry a valid piece
    // number, which the lookups below and in ApplyCollected rely on.
    layout_.Sanitize(pieceCount_, slotCount_);
    panel_.clear();
    for (const uint32_t entry : layout_.panelEntries) panel_.push_back(pieces_[layout_.queue[entry]].get());
}

void PiecesManager::Update(bool firstPieceOnly) {
    const float frameTime = FrameTime();
    for (auto it = moving_.begin(); it != moving_.end();) {
        it = (*it)->Step(frameTime) ? moving_.erase(it) : std::next(it);
    }
    const CorvaneEngine::GUIManager* gui = CorvaneEngine::GUIManager::Instance();
    const Vector2 pointer = gui != nullptr ? gui->GetMousePosition() : Vector2{};
    if (dragged_ != nullptr) {
        // Runs after the moves, so a piece picked up in mid-flight follows the pointer although it
        // may still be in the moving list.
        dragged_->sprite->SetPosition({pointer.x - dragged_->grabOffset.x, pointer.y - dragged_->grabOffset.y});
    }
    const CorvaneEngine::Controls* controls = CorvaneEngine::Controls::Instance();
    if (controls != nullptr && controls->IsKeyPressed(CorvaneEngine::kPrimaryMouseButton)) {
        // One press picks a piece up and the next one drops it; nothing depends on the button
        // being held.
        if (dragged_ != nullptr) {
            Drop(*dragged_);
        } else if (firstPieceOnly) {
            // The first piece can't be taken up while it lies within the snap radius of its home.
            if (!pieces_.empty() && pieces_[0]->IsHovered() && !pieces_[0]->IsNearHome(snapRadius_)) {
                Pick(*pieces_[0], kFirstPieceDragLayer);
            }
        } else {
            for (Piece* piece : panel_) {
                if (piece->IsHovered()) Pick(*piece, kDragLayer);
            }
        }
    }
    const bool overPanel = std::any_of(panel_.begin(), panel_.end(), [](const Piece* p) { return p->IsHovered(); });
    cursorName_ = overPanel ? "finger" : "default";
}

void PiecesManager::Pick(Piece& piece, int32_t layer) {
    piece.OutOfPanel();
    SetLayer(*piece.sprite, layer);
    // The piece stays in panel_ while it is carried, which keeps its slot reserved and lets Drop
    // find the slot again.
    dragged_ = &piece;
    PlaySound("sounds/mini_games/ho_puzzle/pick");
}

void PiecesManager::Drop(Piece& piece) {
    dragged_ = nullptr;
    const auto found = std::find(panel_.begin(), panel_.end(), &piece);
    if (found == panel_.end()) {
        // Only the first piece of a completed board is carried from outside the panel.
        piece.SnapHome();
        StartMoving(piece);
        return;
    }
    const size_t slot = static_cast<size_t>(found - panel_.begin());
    if (piece.IsNearHome(snapRadius_)) {
        PlaceHome(piece, slot);
    } else {
        SendBack(piece, slot);
    }
}

void PiecesManager::PlaceHome(Piece& piece, size_t slot) {
    piece.SnapHome();
    StartMoving(piece);
    PlaySound("sounds/mini_games/ho_puzzle/apply");
    layout_.placed.push_back(piece.number);
    // The next queued piece takes over the freed slot, so the others stay where they are. With the
    // queue used up the column gets shorter instead.
    if (layout_.next < layout_.queue.size()) {
        SetPieceOnPanel(static_cast<uint32_t>(slot));
    } else {
        ClosePanelGap(slot);
    }
}

// The slot was never given up, so neither the panel nor the layout changes; the piece just shrinks
// and flies back.
void PiecesManager::SendBack(Piece& piece, size_t slot) {
    piece.IntoPanel();
    SetLayer(*piece.sprite, kReturnLayer);
    StartMoving(piece);
    piece.MoveTo(slotCentres_[slot], kReturnSpeed);
}

// Erases the slot from both parallel lists, then moves each later piece up by one: with slot 1 of
// 4 freed, the pieces of slots 2 and 3 fly to the centres of 1 and 2.
void PiecesManager::ClosePanelGap(size_t slot) {
    panel_.erase(panel_.begin() + static_cast<std::ptrdiff_t>(slot));
    layout_.panelEntries.erase(layout_.panelEntries.begin() + static_cast<std::ptrdiff_t>(slot));
    for (size_t below = slot; below < panel_.size(); ++below) {
        panel_[below]->MoveTo(slotCentres_[below], kReturnSpeed);
        StartMoving(*panel_[below]);
    }
}

}  // namespace TheGame
