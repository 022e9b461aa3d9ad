#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/play/cardpairs/HoCardPairsCard.h"
#include "quest/minigames/HoAlternativeMinigame.h"
#include "tools/XMLNode.h"

namespace CorvaneEngine {
class GUIButton;
class GUIWindow;
}  // namespace CorvaneEngine

namespace GameTools {
class DataKeeper;
class SoundLibrary;
class Sprite2D;
}  // namespace GameTools

namespace GUITools {
class GUITextTool;
}

namespace SceneTools {
class ScenePlayer;
class SceneVariableManager;
}  // namespace SceneTools

namespace TheGame::HoCardPairs {

struct Layout;

// The first picture number that two of the cards share, in list order; kNoPicture without.
inline constexpr uint32_t kNoPicture = 0xFFFFFFFFu;
uint32_t FindPairPicture(const std::vector<Card*>& cards);

// A hidden-object list played as card pairs: two layers of face-down cards from a layout
// file; matching pairs go into a panel of four slots, which the caller sends to the list's
// titles; surplus pairs leave the field before play. Runs its own scene
// "data\ho_card_pairs\ho_card_pairs.xml" under the parent window.
class Gameplay : public Ostrel::HoAlternativeMinigame {
public:
    enum State : int32_t { kFadeIn = 0, kFinalWait = 1, kFadeOut = 2, kInput = 3, kComparison = 4, kFinished = 5 };

    static constexpr int kFullFieldPanels = 12;

    // The layout is "data\ho_card_pairs\layouts\" + the place's "ho_alternative_layout" (by
    // default "test_24") + ".xml". A missing scene layer, a button layer that is no button
    // or a bad layout ends the game.
    Gameplay(GameTools::DataKeeper* gameData, GameTools::SoundLibrary* sounds, GUITools::GUITextTool* texts,
             SceneTools::SceneVariableManager* variables, CorvaneEngine::GUIWindow* parentWindow,
             GameTools::XMLNode<char>* placeElement);
    ~Gameplay() override;

    void Update(bool held) override;
    void ShowHint(std::vector<HintRectangle>& rectangles) override;
    bool IsFinished() const override;
    bool IsPanelFull() const override;
    void SendPanelTo(float x, float y) override;
    // count: the full panels the list still needs, 0 … 12; more is taken as 12.
    void SetPanelCount(int count) override;
    void StartFinal() override;
    std::unique_ptr<Ostrel::HoAlternativeMinigameState> CreateState() const override;
    void SaveState(Ostrel::HoAlternativeMinigameState& state) const override;
    void LoadState(const Ostrel::HoAlternativeMinigameState& state) override;

    State GetState() const { return state_; }
    const std::vector<std::unique_ptr<Card>>& GetCards() const { return cards_; }
    Card* GetFirstOpenCard() const { return firstOpen_; }
    Card* GetSecondOpenCard() const { return secondOpen_; }
    Card* GetPendingCard() const { return pending_; }
    Card* GetSlotCard(size_t slot) const { return slots_[slot].card; }
    int32_t GetPanelCount() const { return panelCount_; }
    uint32_t GetPairsTaken() const { return pairsTaken_; }
    float GetTimer() const { return timer_; }
    SceneTools::ScenePlayer& GetScene() const { return *scene_; }
    const std::string& GetLayoutName() const { return layoutName_; }

private:
    struct Slot {
        GameTools::Sprite2D* sprite = nullptr;
        Card* card = nullptr;
    };

    CorvaneEngine::GUIWindow* FindLayerWindow(const std::string& path) const;
    CorvaneEngine::GUIButton* FindButton(const std::string& path) const;
    void LoadLayout(const std::string& name);
    void CreateCards(const Layout& layout);
    void ShowTutorGlow();
    void DeleteCards();
    void UpdateCards();
    void UpdateInput();
    void UpdateComparison();
    void TurnUp(Card& card);
    void OpenCard(Card& card);
    void PutIntoPanel(Card& card);
    void SendPictureAway(uint32_t picture);
    // The cards neither covered, taken nor in the panel (or only neither covered nor
    // taken), shuffled on the shared random generator.
    std::vector<Card*> ShuffledCards(bool withPanel) const;
    Card* LastHoveredCard() const;
    void PlaySound(const char* name) const;
    CorvaneEngine::GUIWindow* RootWindow() const;
    float FrameTime() const;

    GameTools::DataKeeper* gameData_;
    GameTools::SoundLibrary* sounds_;
    std::string layoutName_ = "test_24";
    CorvaneEngine::GUIWindow* upperParent_ = nullptr;
    CorvaneEngine::GUIWindow* lowerParent_ = nullptr;
    CorvaneEngine::GUIButton* instructionButton_ = nullptr;
    CorvaneEngine::GUIButton* closeButton_ = nullptr;
    std::vector<std::unique_ptr<Card>> cards_;
    Card* firstOpen_ = nullptr;
    Card* secondOpen_ = nullptr;
    Card* pending_ = nullptr;
    State state_ = kFadeIn;
    std::unique_ptr<SceneTools::ScenePlayer> scene_;
    bool layoutLoaded_ = false;
    float timer_ = 0.0f;
    uint32_t pairsTaken_ = 0;
    std::vector<Slot> slots_;
    int32_t panelCount_ = 0;
    bool tutorialNeeded_ = false;
};

}  // namespace TheGame::HoCardPairs
