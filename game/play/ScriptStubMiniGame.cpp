/*
 * Links a mini game's completion to one scene variable. The constructor looks the variable up by
 * the name in the level entry and keeps a pointer to its string, which Update then polls without
 * another lookup. Complete writes the same string, so scripts can see the result there.
 */
#include "game/play/ScriptStubMiniGame.h"

#include "quest/QuestLog.h"
#include "scene/SceneVariableManager.h"

namespace TheGame::ScriptStubMiniGame {

namespace {

constexpr const char* kCompleteVariableAttribute = "complete_mini_game_variable";

std::string* BindCompleteVariable(const Ostrel::MiniGameContext& context, const std::string& name) {
    const char* variable =
        context.element != nullptr ? context.element->GetAttribute(kCompleteVariableAttribute) : nullptr;
    // A missing level entry and an entry without the attribute both end here, before the name is
    // used.
    if (variable == nullptr) {
        Ostrel::RaiseQuestFatalError("Mini game '" + name + "' has no '" + kCompleteVariableAttribute +
                                     "' in levels.xml!");
    }
    if (context.variables == nullptr) Ostrel::RaiseQuestFatalError("Mini game '" + name + "' has no scene variables!");
    return &context.variables->GetOrCreateVariable(variable);
}

}  // namespace

Gameplay::Gameplay(const Ostrel::MiniGameContext& context) : MiniGameBase(context) {
    Ostrel::LogQuestMessage("SCRIPT STUB TEST");
    completeVariable_ = BindCompleteVariable(context, name_);
    ownCursor_ = 0;
}

Gameplay::~Gameplay() = default;

void Gameplay::Update(bool paused) {
    MiniGameBase::Update(paused);
    // Complete itself fills the variable, so without the first test a finished game would complete
    // again on the next update.
    if (!IsCompleted() && !completeVariable_->empty()) Complete(false);
}

void Gameplay::Complete(bool skipped) {
    MiniGameBase::Complete(skipped);
    SetSkipOffered(false);
    *completeVariable_ = "1";
}

}  // namespace TheGame::ScriptStubMiniGame
