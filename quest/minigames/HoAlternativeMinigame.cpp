/*
 * Gives each hook of a replacement game a neutral default, so a derived game overrides only what
 * it needs. With these defaults the game never reports an end, and saving or loading changes
 * nothing.
 */
#include "quest/minigames/HoAlternativeMinigame.h"

#include "quest/QuestLog.h"
#include "quest/minigames/HoAlternativeMinigameState.h"

namespace Ostrel {

HoAlternativeMinigame::HoAlternativeMinigame() { LogQuestMessage("HoAlternativeMinigame"); }

HoAlternativeMinigame::~HoAlternativeMinigame() { LogQuestMessage("~HoAlternativeMinigame"); }

void HoAlternativeMinigame::Update(bool) {}

void HoAlternativeMinigame::ShowHint(std::vector<HintRectangle>&) {}

bool HoAlternativeMinigame::IsFinished() const { return false; }

bool HoAlternativeMinigame::IsPanelFull() const { return false; }

void HoAlternativeMinigame::SendPanelTo(float, float) {}

void HoAlternativeMinigame::SetPanelCount(int) {}

void HoAlternativeMinigame::StartFinal() {}

// A derived game that saves more overrides this together with SaveState and LoadState, so that all
// three agree on the state type.
std::unique_ptr<HoAlternativeMinigameState> HoAlternativeMinigame::CreateState() const {
    return std::make_unique<HoAlternativeMinigameState>();
}

void HoAlternativeMinigame::SaveState(HoAlternativeMinigameState&) const {}

void HoAlternativeMinigame::LoadState(const HoAlternativeMinigameState&) {}

}  // namespace Ostrel
