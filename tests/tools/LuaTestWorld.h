#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/NativePath.h"
#include "engine/core/StringUtils.h"
#include "tests/support/TempDir.h"

namespace LuaTest {

// A data folder served by a file manager (packs under it mounted), and a log that keeps
// its lines in memory. Files are named as scripts name them: engine paths with '\'.
class LuaTestWorld {
public:
    LuaTestWorld() {
        CorvaneEngine::MessageManager::SetFatalErrorFolder(CorvaneEngine::FromNativePath(dir_.Native()));
        CorvaneEngine::MessageManager::Instance(new CorvaneEngine::MessageManager(u"test", u"", false, false, u""));
        Remount();
        ClearLog();
    }
    ~LuaTestWorld() {
        CorvaneEngine::FileManager::Reset();
        CorvaneEngine::MessageManager::Reset();
        CorvaneEngine::MessageManager::SetFatalErrorFolder(u"");
    }
    LuaTestWorld(const LuaTestWorld&) = delete;
    LuaTestWorld& operator=(const LuaTestWorld&) = delete;

    // A new file manager, which mounts the packs written so far.
    void Remount() const {
        CorvaneEngine::FileManager::Instance(
            new CorvaneEngine::FileManager(CorvaneEngine::FromNativePath(dir_.Native()),
                                           CorvaneEngine::FromNativePath((dir_.Path() / "user").string()), true));
    }

    void Write(const std::string& enginePath, const std::string& bytes) const { dir_.Write(Native(enginePath), bytes); }
    std::filesystem::path Disk(const std::string& enginePath) const { return dir_.Path() / Native(enginePath); }
    const TestSupport::TempDir& Dir() const { return dir_; }

    // The log's lines of one kind, as narrow text; error lines without the "\n" and "!".
    std::vector<std::string> Lines(int kind) const {
        std::vector<std::string> lines;
        for (const auto& message : CorvaneEngine::MessageManager::Instance()->GetMessages()) {
            if (message.kind != kind) continue;
            std::string text = CorvaneEngine::ToNarrowString(message.text);
            if (kind == CorvaneEngine::MessageManager::kError && text.size() >= 2)
                text = text.substr(1, text.size() - 2);
            lines.push_back(text);
        }
        return lines;
    }
    std::vector<std::string> Errors() const { return Lines(CorvaneEngine::MessageManager::kError); }
    void ClearLog() const { CorvaneEngine::MessageManager::Instance()->ClearMessageList(); }

private:
    static std::string Native(std::string path) {
        std::replace(path.begin(), path.end(), '\\', '/');
        return path;
    }

    TestSupport::TempDir dir_;
};

// Runs a chunk in the state and gives its one result as text ("<error> message" when it fails).
inline std::string Evaluate(lua_State* state, const std::string& chunk) {
    const int top = lua_gettop(state);
    std::string result;
    if (luaL_loadstring(state, chunk.c_str()) != 0 || lua_pcall(state, 0, 1, 0) != 0) {
        result = "<error> " + std::string(lua_isstring(state, -1) ? lua_tostring(state, -1) : "?");
    } else {
        if (lua_isboolean(state, -1)) {
            result = lua_toboolean(state, -1) ? "true" : "false";
        } else {
            const char* text = lua_tostring(state, -1);
            result = text != nullptr ? text : luaL_typename(state, -1);
        }
    }
    lua_settop(state, top);
    return result;
}

}  // namespace LuaTest
