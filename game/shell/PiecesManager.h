#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Vector2.h"
#include "game/shell/PiecesLayout.h"
#include "tools/XMLNode.h"

namespace CorvaneEngine {
class GUIWindow;
}

namespace GameTools {
class SoundLibrary;
class Sprite2D;
class TexturePack;
}  // namespace GameTools

namespace TheGame {

// The board of the extras jigsaw: one piece per child of the layout's root, cut from the
// texture pack ("piece_" + number, placed inside the picture by the pack), a column of
// panel slots holding the pieces earned but not placed, and click-to-pick, click-to-drop
// play. A piece dropped within the snap radius of its home snaps there, otherwise it flies
// back to its slot.
class PiecesManager {
public:
    using Vector2 = CorvaneEngine::Vector2;

    static constexpr float kTolerance = 0.0001f;

    struct Piece {
        Piece(GameTools::TexturePack* pack, uint32_t number, CorvaneEngine::GUIWindow* pictureWindow,
              const Vector2& slotSize);
        ~Piece();
        Piece(const Piece&) = delete;
        Piece& operator=(const Piece&) = delete;

        void IntoPanel();
        void OutOfPanel();
        void MoveTo(const Vector2& centre, float speed);
        void SnapHome();
        // One frame; true once the piece has arrived and faded in a frame it began at rest.
        bool Step(float frameTime);
        bool IsNearHome(float radius) const;
        bool IsHovered() const;
        Vector2 Size() const;

        std::unique_ptr<GameTools::Sprite2D> sprite;
        std::unique_ptr<GameTools::Sprite2D> shadow;
        Vector2 grabOffset;
        Vector2 home;
        bool placed = false;
        float panelScale = 1.0f;
        bool inPanel = false;
        Vector2 moveStart, moveTarget;
        float moveProgress = 1.0f;
        float moveSpeed = 0.0f;
        float targetAlpha = 0.0f;
        float alphaSpeed = 0.0f;
        uint32_t number = 0;
    };

    PiecesManager(CorvaneEngine::GUIWindow* panelWindow, CorvaneEngine::GUIWindow* pictureWindow,
                  GameTools::TexturePack* pack, uint32_t slotCount, uint32_t neighboursOrder, float snapRadius,
                  GameTools::XMLNode<char>& layoutRoot, GameTools::SoundLibrary* sounds);
    ~PiecesManager();
    PiecesManager(const PiecesManager&) = delete;
    PiecesManager& operator=(const PiecesManager&) = delete;

    void Update(bool firstPieceOnly);
    void SetPieceOnPanel(uint32_t slot);
    void ApplyCollected(const std::set<uint32_t>& collected);
    bool IsComplete() const;
    const std::string& GetCursorName() const { return cursorName_; }

    // The layout as the profile keeps it.
    const PiecesLayout& GetLayout() const { return layout_; }
    // A saved layout, checked against the board first (see PiecesLayout::Sanitize); the
    // panel takes the pieces of its entries. ApplyCollected then puts everything in place.
    void SetLayout(const PiecesLayout& layout);

    const std::vector<std::unique_ptr<Piece>>& GetPieces() const { return pieces_; }
    const std::vector<Piece*>& GetPanel() const { return panel_; }
    const std::list<Piece*>& GetMoving() const { return moving_; }
    Piece* GetDragged() const { return dragged_; }
    const Vector2& GetSlotCentre(size_t slot) const { return slotCentres_[slot]; }
    uint32_t GetSlotCount() const { return slotCount_; }
    uint32_t GetPieceCount() const { return pieceCount_; }
    uint32_t GetNeighboursOrder() const { return neighboursOrder_; }

private:
    void StartMoving(Piece& piece);
    void Drop(Piece& piece);
    void PlaceHome(Piece& piece, size_t slot);
    void SendBack(Piece& piece, size_t slot);
    void Pick(Piece& piece, int32_t layer);
    void ClosePanelGap(size_t slot);
    void PlaySound(const char* name) const;
    bool IsInQueue(uint32_t piece) const;

    GameTools::SoundLibrary* sounds_;
    std::vector<std::unique_ptr<Piece>> pieces_;
    std::list<Piece*> moving_;
    Piece* dragged_ = nullptr;
    std::vector<Piece*> panel_;
    std::vector<Vector2> slotCentres_;
    PiecesLayout layout_;
    uint32_t slotCount_;
    uint32_t neighboursOrder_;
    uint32_t pieceCount_;
    float snapRadius_;
    std::string cursorName_ = "default";
};

}  // namespace TheGame
