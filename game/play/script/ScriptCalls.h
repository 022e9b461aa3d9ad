#pragma once

#include <cstdint>
#include <string>

namespace GameTools {
class LuaScript;
}
namespace SceneTools {
class SceneScriptManager;
}

// Calls from game code into a scene's scripts with arguments. Each all-scripts form calls
// the global function in every script of the manager, in the manager's order, that
// defined it when loaded; the single-script form pushes the function, the scene (the
// manager's owner) and the arguments and makes a protected call. A failed call is
// reported in the log and the single-script form gives false; the next script runs either
// way. A function ended for running too long or for lack of memory is not called again
// (LuaScript::CallFunction). A manager without scripts (or none at all) calls nothing.
namespace TheGame {

// ("on_frame", seconds)
bool CallScriptOnFrame(const SceneTools::SceneScriptManager& scripts, GameTools::LuaScript& script,
                       const std::string& function, float seconds);
void CallScriptsOnFrame(const SceneTools::SceneScriptManager* scripts, const std::string& function, float seconds);

bool CallScriptWithTwoStrings(const SceneTools::SceneScriptManager& scripts, GameTools::LuaScript& script,
                              const std::string& function, const std::string& first, const std::string& second);
void CallScriptsWithTwoStrings(const SceneTools::SceneScriptManager* scripts, const std::string& function,
                               const std::string& first, const std::string& second);

bool CallScriptWithString(const SceneTools::SceneScriptManager& scripts, GameTools::LuaScript& script,
                          const std::string& function, const std::string& text);
void CallScriptsWithString(const SceneTools::SceneScriptManager* scripts, const std::string& function,
                           const std::string& text);

// ("on_exit", text)
bool CallScriptOnExit(const SceneTools::SceneScriptManager& scripts, GameTools::LuaScript& script,
                      const std::string& function, const std::string& text);
void CallScriptsOnExit(const SceneTools::SceneScriptManager* scripts, const std::string& function,
                       const std::string& text);

bool CallScriptWithNumber(const SceneTools::SceneScriptManager& scripts, GameTools::LuaScript& script,
                          const std::string& function, int32_t number);
void CallScriptsWithNumber(const SceneTools::SceneScriptManager* scripts, const std::string& function, int32_t number);

bool CallScriptWithTwoNumbers(const SceneTools::SceneScriptManager& scripts, GameTools::LuaScript& script,
                              const std::string& function, float first, float second);
void CallScriptsWithTwoNumbers(const SceneTools::SceneScriptManager* scripts, const std::string& function, float first,
                               float second);

}  // namespace TheGame
