/*
 * Turns a mini game's type name into a new object that the caller owns. The name must match
 * exactly, including case.
 */
#include "game/play/MiniGamesFactory.h"

#include "game/play/ScriptStubMiniGame.h"
#include "quest/QuestLog.h"

namespace TheGame {

std::unique_ptr<Ostrel::MiniGameBase> MiniGamesFactory::Create(const std::string& type,
                                                               const Ostrel::MiniGameContext& context) {
    if (type == "script_stub") return std::make_unique<ScriptStubMiniGame::Gameplay>(context);
    // Control must not come back from this call: the function has no value to return after it.
    Ostrel::RaiseQuestFatalError("Unknown mini game type '" + type + "'!");
}

}  // namespace TheGame
