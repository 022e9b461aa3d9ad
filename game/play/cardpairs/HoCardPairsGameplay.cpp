/*
 * Plays a matching game on two layers of face-down cards, as a state machine that Update advances
 * once per frame. The constructor starts the scene and builds the cards from the layout; LoadState
 * has to come before SetPanelCount, which subtracts the pairs already gone. In kInput clicks open
 * cards, the second one starts kComparison, and a match moves both into the panel. Once
 * IsPanelFull reports true, play waits for the caller's SendPanelTo. StartFinal or a closing click
 * leads through the fade-out to kFinished. cards_ owns the cards; the open, pending and slot
 * pointers only refer to them.
 */
#include "game/play/cardpairs/HoCardPairsGameplay.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Controls.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Error.h"
#include "engine/core/KeyNames.h"
#include "engine/core/Random.h"
#include "engine/core/StringUtils.h"
#include "engine/core/TimerManager.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIWindow.h"
#include "game/play/cardpairs/HoCardPairsLayout.h"
#include "game/play/cardpairs/HoCardPairsState.h"
#include "quest/QuestLog.h"
#include "scene/SceneLayer.h"
#include "scene/SceneLayerContainer.h"
#include "scene/ScenePlayer.h"
#include "tools/DataKeeper.h"
#include "tools/SoundLibrary.h"
#include "tools/Sprite2D.h"
#include "tools/XMLParser.h"

namespace TheGame::HoCardPairs {

namespace {

constexpr const char* kSceneFile = "data\\ho_card_pairs\\ho_card_pairs.xml";
constexpr const char* kLayoutFolder = "data\\ho_card_pairs\\layouts\\";
constexpr const char* kTexturePack = "ho_card_pairs/items";
// Also the number of "panel/slot_N" layers the scene must have. SetPanelCount counts two pairs per
// panel, so a change here has to reach it too.
constexpr size_t kSlotCount = 4;
constexpr float kFieldFadeSpeed = 3.0f;
constexpr float kComparisonDelay = 1.0f;
// The timer restarts here after a match instead of at 0, which leaves 1.0 - 0.3 = 0.7 seconds
// before input returns.
constexpr float kTimerAfterMatch = 0.3f;
constexpr float kFinalWaitSeconds = 0.5f;
constexpr float kSoundFadeTime = 0.2f;

template <typename T>
void Shuffle(std::vector<T>& list) {
    // Each element swaps with one at or before its own position. This relies on Random(n) staying
    // below n: at the last k the bound equals the list size, so a result of n would index past the
    // end.
    for (size_t k = 1; k < list.size(); ++k) {
        std::swap(list[k], list[CorvaneEngine::Random(static_cast<uint32_t>(k + 1))]);
    }
}

}  // namespace

// Compares each card with all later ones, so the earliest card that has a partner decides:
// pictures 5, 3, 3, 5 give 5. Callers pass a shuffled list to get a random pair.
uint32_t FindPairPicture(const std::vector<Card*>& cards) {
    for (size_t i = 0; i < cards.size(); ++i) {
        for (size_t j = i + 1; j < cards.size(); ++j) {
            if (cards[j]->pictureNumber == cards[i]->pictureNumber) return cards[i]->pictureNumber;
        }
    }
    return kNoPicture;
}

Gameplay::Gameplay(GameTools::DataKeeper* gameData, GameTools::SoundLibrary* sounds, GUITools::GUITextTool* texts,
                   SceneTools::SceneVariableManager* variables, CorvaneEngine::GUIWindow* parentWindow,
                   GameTools::XMLNode<char>* placeElement)
    : gameData_(gameData), sounds_(sounds) {
    Ostrel::LogQuestMessage("HoCardPairs");
    if (placeElement != nullptr) {
        if (const char* layout = placeElement->GetAttribute("ho_alternative_layout")) layoutName_ = layout;
    }
    scene_ = std::make_unique<SceneTools::ScenePlayer>(kSceneFile, gameData, parentWindow, texts, sounds, variables,
                                                       nullptr, nullptr, false);
    scene_->Start();
    upperParent_ = FindLayerWindow("parent_cards_0");
    lowerParent_ = FindLayerWindow("parent_cards_1");
    instructionButton_ = FindButton("button_instruction");
    closeButton_ = FindButton("close_button");
    // The result is dropped on purpose: the call only makes a missing layer fail at start, as
    // UpdateInput later asks for clicks on it by name.
    FindLayerWindow("darkveil");
    slots_.reserve(kSlotCount);
    for (size_t i = 0; i < kSlotCount; ++i) {
        const std::string path = "panel/slot_" + std::to_string(i);
        FindLayerWindow(path);
        slots_.push_back({scene_->GetLayer(path)->GetSprite(), nullptr});
    }
    // The field starts invisible because the initial state kFadeIn raises this alpha.
    RootWindow()->SetAlpha(0.0f);
    if (!layoutLoaded_) {
        LoadLayout(layoutName_);
        layoutLoaded_ = true;
    }
}

// The cards go before the scene whose windows are their parents. Left to the implicit member
// destruction the order would be the reverse, since scene_ is declared after cards_.
Gameplay::~Gameplay() {
    Ostrel::LogQuestMessage("~HoCardPairs");
    DeleteCards();
    scene_.reset();
}

// Callers use the result without a null check, so a missing layer or window must end in the fatal
// error and not return.
CorvaneEngine::GUIWindow* Gameplay::FindLayerWindow(const std::string& path) const {
    const SceneTools::SceneLayer* layer = scene_->GetLayer(path);
    if (layer == nullptr || layer->GetWindow() == nullptr) {
        Ostrel::RaiseQuestFatalError(std::string("Card-pairs scene '") + kSceneFile + "' has no layer '" + path + "'!");
    }
    return layer->GetWindow();
}

CorvaneEngine::GUIButton* Gameplay::FindButton(const std::string& path) const {
    auto* button = dynamic_cast<CorvaneEngine::GUIButton*>(FindLayerWindow(path));
    if (button == nullptr) {
        Ostrel::RaiseQuestFatalError(std::string("Card-pairs scene '") + kSceneFile + "' layer '" + path +
                                     "' is not a button!");
    }
    return button;
}

// An empty file is thrown as the same error type that Layout::Read uses, so both reach the one
// handler below and end the game with a message.
void Gameplay::LoadLayout(const std::string& name) {
    const std::string file = kLayoutFolder + name + ".xml";
    try {
        std::unique_ptr<GameTools::XMLNode<char>> root = GameTools::XMLParser().ParseFile(file);
        if (root == nullptr)
            throw CorvaneEngine::Error(u"Card layout '" + CorvaneEngine::ToWideString(file) + u"' is empty!");
        const Layout layout = Layout::Read(*root, file);
        tutorialNeeded_ = layout.tutorialNeeded;
        CreateCards(layout);
    } catch (const CorvaneEngine::Error& error) {
        CorvaneEngine::RaiseFatalError(error.GetMessage());
    }
}

// Builds cards_ as the whole upper layer followed by the whole lower layer, so the card of a cell
// has the index layer * cells + i. SaveState and LoadState depend on this order. The step from
// cell to cell is the size of the upper parent window.
void Gameplay::CreateCards(const Layout& layout) {
    const CorvaneEngine::Vector2 step = upperParent_->GetSize();
    const uint32_t cells = layout.CellCount();
    DeleteCards();
    cards_.reserve(size_t{cells} * 2);
    std::vector<uint32_t> numbers(cells);
    // A random permutation assigns a picture to each pair number. Pictures therefore differ
    // between games while the layout's pairs keep their positions, which is why a save needs only
    // positions.
    for (uint32_t i = 0; i < cells; ++i) numbers[i] = i;
    Shuffle(numbers);
    GameTools::TexturePack* pack = gameData_ != nullptr ? gameData_->GetTexturePack(kTexturePack) : nullptr;
    for (uint32_t layer = 0; layer < 2; ++layer) {
        for (uint32_t i = 0; i < cells; ++i) {
            // With 6 columns, i = 8 gives column 2 and row 1.
            const CorvaneEngine::Vector2 cell{static_cast<float>(i % layout.columns) * step.x,
                                              static_cast<float>(i / layout.columns) * step.y};
            // A lower card is covered by the upper card of the same cell, which already exists
            // because layer 0 is built first.
            Card* covering = layer == 0 ? nullptr : cards_[i].get();
            // With 24 cells, the lower card at i = 5 reads entry 29. Layout::Read has checked that
            // each entry is below the cell count, so it is a valid index into numbers.
            const uint32_t picture = numbers[layout.pairNumbers[size_t{layer} * cells + i]];
            cards_.push_back(
                std::make_unique<Card>(pack, cell, layer == 0 ? upperParent_ : lowerParent_, covering, picture));
        }
    }
}

// Marks a random pair among the uncovered cards outside the panel. Without such a pair the picture
// is kNoPicture, which no card carries, and nothing glows.
void Gameplay::ShowTutorGlow() {
    const uint32_t picture = FindPairPicture(ShuffledCards(false));
    GameTools::TexturePack* pack = gameData_ != nullptr ? gameData_->GetTexturePack(kTexturePack) : nullptr;
    for (const auto& card : cards_) {
        if (card->pictureNumber == picture) card->ShowTutorGlow(pack);
    }
}

void Gameplay::DeleteCards() {
    // The raw pointers are cleared first so that none outlives the card it refers to.
    firstOpen_ = secondOpen_ = pending_ = nullptr;
    for (Slot& slot : slots_) slot.card = nullptr;
    // Lower cards first: their covering pointers lead to the upper ones.
    while (!cards_.empty()) cards_.pop_back();
}

// The random order matters to callers: FindPairPicture favours the front of the list and would
// otherwise pick the same pair for the same field.
std::vector<Card*> Gameplay::ShuffledCards(bool withPanel) const {
    std::vector<Card*> list;
    for (const auto& card : cards_) {
        if (card->covered || card->taken || (!withPanel && card->inPanel)) continue;
        list.push_back(card.get());
    }
    Shuffle(list);
    return list;
}

CorvaneEngine::GUIWindow* Gameplay::RootWindow() const { return scene_->GetLayerContainer()->GetRootWindow(); }

// Without a timer manager the result is 0, so fades and delays stand still.
float Gameplay::FrameTime() const {
    const CorvaneEngine::TimerManager* timers = CorvaneEngine::TimerManager::Instance();
    return timers != nullptr ? timers->GetFrameTime() : 0.0f;
}

void Gameplay::PlaySound(const char* name) const {
    if (sounds_ != nullptr) sounds_->PlaySound(name, false, kSoundFadeTime);
}

void Gameplay::UpdateCards() {
    const float frameTime = FrameTime();
    for (const auto& card : cards_) card->Update(frameTime);
}

// While held, the window is disabled and the method returns before the scene, the cards or a timer
// can advance; play resumes where it stopped.
void Gameplay::Update(bool held) {
    CorvaneEngine::GUIWindow* root = RootWindow();
    root->enabled = !held;
    root->UpdateEnabled();
    if (held) return;
    // Placed at the first frame, once the saved state and the surplus pairs have left the
    // field, so that the glow marks a pair that is still there.
    if (tutorialNeeded_) {
        ShowTutorGlow();
        tutorialNeeded_ = false;
    }
    scene_->Update();
    animationName_ = "default";
    active_ = true;
    UpdateCards();
    const float frameTime = FrameTime();
    switch (state_) {
        case kFadeIn:
            if (1.0f - root->GetAlpha() > Card::kTolerance) {
                // At 3 units of alpha per second the full fade takes about a third of a second.
                root->ChangeAlpha(kFieldFadeSpeed * frameTime);
            } else {
                state_ = kInput;
            }
            break;
        case kFinalWait:
            if (timer_ < kFinalWaitSeconds) {
                timer_ += frameTime;
            } else {
                state_ = kFadeOut;
            }
            break;
        case kFadeOut:
            if (root->GetAlpha() > Card::kTolerance) {
                root->ChangeAlpha(-kFieldFadeSpeed * frameTime);
            } else {
                state_ = kFinished;
            }
            break;
        case kInput:
            UpdateInput();
            break;
        case kComparison:
            UpdateComparison();
            break;
        case kFinished:
            break;
    }
}

void Gameplay::UpdateInput() {
    if (scene_->IsClickedOnLayer("darkveil") || closeButton_->IsClicked()) state_ = kFadeOut;
    for (CorvaneEngine::GUIButton* button : {instructionButton_, closeButton_}) {
        button->enabled = active_;
        button->UpdateEnabled();
    }
    // A full panel waits for the caller to send it away.
    if (panelCount_ >= static_cast<int32_t>(kSlotCount)) return;
    // A card clicked during the comparison is opened now as the first of the next pair. firstOpen_
    // is null at this point, since UpdateComparison clears it before it returns to kInput. With a
    // full panel the card keeps waiting until SendPanelTo.
    if (pending_ != nullptr) {
        TurnUp(*pending_);
        firstOpen_ = pending_;
        pending_ = nullptr;
    }
    if (!CorvaneEngine::Controls::Instance()->IsKeyPressed(CorvaneEngine::kPrimaryMouseButton)) return;
    for (const auto& card : cards_) {
        // Once a second card is open the rest are passed over, so one click cannot open a third.
        if (secondOpen_ != nullptr || !card->IsBackHovered()) continue;
        TurnUp(*card);
        OpenCard(*card);
    }
}

// Starting the comparison does not touch timer_; it relies on the 0 that UpdateComparison leaves
// behind on its way back to kInput.
void Gameplay::OpenCard(Card& card) {
    if (firstOpen_ == nullptr) {
        firstOpen_ = &card;
        return;
    }
    secondOpen_ = &card;
    state_ = kComparison;
}

void Gameplay::UpdateComparison() {
    if (timer_ < kComparisonDelay) {
        timer_ += FrameTime();
        // A click during the delay is remembered and not acted on; a later click on another card
        // replaces it.
        if (CorvaneEngine::Controls::Instance()->IsKeyPressed(CorvaneEngine::kPrimaryMouseButton)) {
            if (Card* hovered = LastHoveredCard()) pending_ = hovered;
        }
        return;
    }
    // Reached after the extra wait that follows a match.
    if (firstOpen_ == nullptr) {
        timer_ = 0.0f;
        state_ = kInput;
        return;
    }
    if (secondOpen_ != nullptr && secondOpen_ != firstOpen_ &&
        secondOpen_->pictureNumber == firstOpen_->pictureNumber) {
        PutIntoPanel(*firstOpen_);
        PutIntoPanel(*secondOpen_);
        firstOpen_ = secondOpen_ = nullptr;
        timer_ = kTimerAfterMatch;
        PlaySound("sounds/ho_alternative/selected_cards_agree");
        return;
    }
    firstOpen_->TurnDown();
    if (secondOpen_ != nullptr) secondOpen_->TurnDown();
    firstOpen_ = secondOpen_ = nullptr;
    timer_ = 0.0f;
    state_ = kInput;
    PlaySound("sounds/ho_alternative/selected_cards_failed");
}

// If several cards are hovered the last in cards_ wins, which puts the lower layer ahead of the
// upper one.
Card* Gameplay::LastHoveredCard() const {
    Card* hovered = nullptr;
    for (const auto& card : cards_) {
        if (card->IsBackHovered()) hovered = card.get();
    }
    return hovered;
}

void Gameplay::TurnUp(Card& card) {
    card.TurnUp();
    PlaySound("sounds/ho_alternative/card_select");
}

// Slots fill from the left, so panelCount_ is both the number of cards and the next free index.
// The check keeps that index within slots_.
void Gameplay::PutIntoPanel(Card& card) {
    if (panelCount_ >= static_cast<int32_t>(kSlotCount)) return;
    Slot& slot = slots_[static_cast<size_t>(panelCount_)];
    slot.card = &card;
    ++panelCount_;
    card.MoveToSlot(*slot.sprite);
}

// Appends the rectangles of one pair to the caller's list. A single open card takes precedence if
// its partner can be reached; otherwise it is turned back down, and a random pair is shown
// instead. With no pair available nothing is added.
void Gameplay::ShowHint(std::vector<HintRectangle>& rectangles) {
    const std::vector<Card*> candidates = ShuffledCards(false);
    uint32_t picture = kNoPicture;
    if (firstOpen_ != nullptr && secondOpen_ == nullptr) {
        const bool partnerFree = std::any_of(candidates.begin(), candidates.end(), [&](const Card* card) {
            return card != firstOpen_ && card->pictureNumber == firstOpen_->pictureNumber;
        });
        if (partnerFree) {
            picture = firstOpen_->pictureNumber;
        } else {
            firstOpen_->TurnDown();
            firstOpen_ = nullptr;
        }
    }
    if (picture == kNoPicture) picture = FindPairPicture(candidates);
    if (picture == kNoPicture) return;
    for (const auto& card : cards_) {
        if (card->pictureNumber != picture) continue;
        const CorvaneEngine::Vector2 size = card->face->GetControl()->GetSize();
        const CorvaneEngine::Vector2 position = card->face->GetAbsolutePosition();
        rectangles.push_back({size.x, size.y, position.x, position.y});
    }
}

bool Gameplay::IsFinished() const { return state_ == kFinished; }

// The state check holds the answer back during the wait after the last match, so the caller does
// not send the panel away before that wait is over.
bool Gameplay::IsPanelFull() const { return panelCount_ == static_cast<int32_t>(kSlotCount) && state_ == kInput; }

void Gameplay::SendPanelTo(float x, float y) {
    for (Slot& slot : slots_) {
        if (slot.card != nullptr) slot.card->SendTo({x, y});
        slot.card = nullptr;
    }
    // UpdateInput accepts cards again from here on.
    panelCount_ = 0;
    PlaySound("sounds/ho_alternative/cards_panel_is_full");
}

void Gameplay::SetPanelCount(int count) {
    if (count > kFullFieldPanels || count < 0) {
        Ostrel::LogQuestWarning("Card pairs: panel count " + std::to_string(count) + " taken as " +
                                std::to_string(std::clamp(count, 0, kFullFieldPanels)));
        count = std::clamp(count, 0, kFullFieldPanels);
    }
    // A panel takes two pairs. If 10 panels are needed, (12 - 10) * 2 = 4 pairs must be gone; with
    // 2 already taken by the loaded state, two passes remain.
    const uint32_t pairsToRemove = static_cast<uint32_t>(kFullFieldPanels - count) * 2;
    if (pairsToRemove <= pairsTaken_) return;
    for (uint32_t pass = 0; pass < pairsToRemove - pairsTaken_; ++pass) {
        // The pair is picked among uncovered cards. The cards are then updated so that the next
        // pass chooses from the field as this removal left it.
        SendPictureAway(FindPairPicture(ShuffledCards(true)));
        UpdateCards();
    }
}

void Gameplay::SendPictureAway(uint32_t picture) {
    if (picture == kNoPicture) return;
    for (const auto& card : cards_) {
        if (card->pictureNumber == picture) card->SendTo({0.0f, 0.0f});
    }
}

// timer_ is not reset here; a start from kInput finds it at 0 and gets the full half second.
void Gameplay::StartFinal() {
    PlaySound("sounds/ho_alternative/all_pairs_collected");
    state_ = kFinalWait;
}

std::unique_ptr<Ostrel::HoAlternativeMinigameState> Gameplay::CreateState() const {
    return std::make_unique<HoCardPairsState>();
}

// Stores one flag per card in cards_ order. A card in the panel that is not yet marked as taken is
// saved as 0 and so belongs to the field again after loading.
void Gameplay::SaveState(Ostrel::HoAlternativeMinigameState& state) const {
    auto* cardState = dynamic_cast<HoCardPairsState*>(&state);
    if (cardState == nullptr) return;
    cardState->taken.clear();
    for (const auto& card : cards_) cardState->taken.push_back(card->taken ? 1 : 0);
}

// Expects freshly created cards from the same layout, since flags are matched by index. The
// shorter of the two lists sets the limit, and a state of another type is ignored.
void Gameplay::LoadState(const Ostrel::HoAlternativeMinigameState& state) {
    const auto* cardState = dynamic_cast<const HoCardPairsState*>(&state);
    if (cardState == nullptr) return;
    const size_t count = std::min(cardState->taken.size(), cards_.size());
    for (size_t i = 0; i < count; ++i) {
        if (cardState->taken[i] == 0) continue;
        ++pairsTaken_;
        cards_[i]->SendTo({0.0f, 0.0f});
    }
    // The loop counted cards; 8 flags make 4 pairs, the unit SetPanelCount works in.
    pairsTaken_ /= 2;
    UpdateCards();
}

}  // namespace TheGame::HoCardPairs
