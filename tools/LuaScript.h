#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

extern "C" {
#include <lua.h>
}

namespace GameTools {

class ScriptInitialiserBase;
class ScriptLimits;

// One Lua 5.1 state running one script: a main file and extra files loaded into the same
// state before it. The state reaches what the engine registers in it, the initialiser's
// objects and script modules inside the game's files, and nothing else: it has no io,
// debug or native loading, a small os, no loadfile/dofile or newproxy, load/loadstring
// take text only, `unpack` counts its range without overflow (LuaUnpack), pattern
// matching nests at most 200 levels (LuaPatternDepth), and the engine's class tables are
// read-only (EngineClassTables). Its memory and the time of each engine call are limited
// (ScriptLimits). Script errors go to the log as error lines naming the main file; the
// engine calls only the global functions recorded right after loading.
class LuaScript {
public:
    // Registers the engine's programming interface in a new state, before the initialiser's
    // objects. Libraries above this one install theirs; null registers nothing.
    using InterfaceRegistration = void (*)(lua_State* state);
    static void SetInterfaceRegistration(InterfaceRegistration registration);
    static InterfaceRegistration GetInterfaceRegistration();

    // Creates the state and loads and runs every file (extra files first, in order). Throws
    // only the fatal errors: no state, a script file that cannot be opened or read (a module
    // that cannot be read only fails the require that asked for it).
    LuaScript(std::string fileName, std::vector<std::string> extraFileNames, ScriptInitialiserBase* initialiser);
    virtual ~LuaScript();
    LuaScript(const LuaScript&) = delete;
    LuaScript& operator=(const LuaScript&) = delete;

    lua_State* GetState() const { return state_.get(); }
    const std::string& GetFileName() const { return fileName_; }
    // The global functions the files defined, recorded once after loading.
    const std::unordered_set<std::string>& GetFunctionNames() const { return functionNames_; }
    bool HasFunction(const std::string& name) const { return functionNames_.count(name) != 0; }

    // The engine's call of the global function of that name, pushed below its
    // argumentCount arguments: protected, no results; the function and the arguments are
    // gone afterwards. A failure is reported (ReportError). A call ended for running too
    // long or for lack of memory stops the function: it is not called again while this
    // script lives, which one line in the log says. An error that repeats the function's
    // last one is only counted; the count is logged ("repeated its last error N times")
    // when the function's error changes and when the script ends. Gives whether the call
    // succeeded.
    bool CallFunction(const std::string& name, int argumentCount);

    // Logs the error value on top of the stack (left there) as an error line
    // "Lua script: Error in file \"<main file>\" ...". Never throws.
    void ReportError() const;

    // The module search path of a script: its folder's entries, then the common ones.
    static std::string MakePackagePath(std::string_view fileName);

private:
    struct StateCloser {
        ScriptLimits* limits;
        void operator()(lua_State* state) const;
    };

    void CreateState();
    void OpenLibraries();
    void RestrictLibraries();
    void RunProtected(lua_CFunction body);
    void RegisterInterface();
    void RunInitialiser();
    void KeepOnlyTheTypeQueryOfTolua();
    void ProtectEngineClassTables();
    void ReplaceFileFunctions();
    void SilencePrintAndAssert();
    void SetupPackage();
    void LoadFile(const std::string& fileName);
    std::string ReadChunk(const std::string& fileName) const;
    void CollectGlobalFunctions();
    void StopFunction(const std::string& name);
    // The text ReportError logs for the error value on top of the stack.
    std::u16string ErrorText() const;
    // "Lua script: Error in file \"<file>\"", the start of every error line of the script.
    std::u16string ErrorHeader() const;
    void LogFunctionError(const std::string& name, std::u16string_view what) const;
    void ReportCallError(const std::string& name);
    void ReportRepeats(const std::string& name, unsigned repeats) const;

    // Lua functions.
    static int RunInterfaceRegistration(lua_State* state);
    static int RunClassTableProtection(lua_State* state);
    static int LuaLoadFile(lua_State* state);
    static int LuaDoFile(lua_State* state);
    static int LuaLoadString(lua_State* state);
    static int LuaLoad(lua_State* state);
    static int TextOnlyReader(lua_State* state);
    static int LuaXPCall(lua_State* state);
    static int MessageHandler(lua_State* state);
    static int LuaPathSearcher(lua_State* state);
    static int LuaCSearcher(lua_State* state);

    // Module search.
    static std::string NormalisePath(std::string path);
    // The first entry of the search path text that names an existing file; what it tried
    // goes to the search report.
    static std::string PackageLoader(const char* field, const char* paths, const char* moduleName);
    static bool FindAndLoadModule(lua_State* state, const char* paths, const char* moduleName);
    static bool LoadModule(lua_State* state, const std::string& fileName);
    static void RefuseNativeModule(const char* paths, const char* moduleName);

    std::string fileName_;
    std::unordered_set<std::string> functionNames_;
    std::unordered_set<std::string> stoppedFunctions_;
    // Per function: its last error as logged, and how often it came again since.
    struct RepeatedError {
        std::u16string text;
        unsigned repeats = 0;
    };
    std::map<std::string, RepeatedError> lastErrors_;
    std::vector<std::string> chunks_;
    // The state's allocator data: it outlives the state.
    std::unique_ptr<ScriptLimits> limits_;
    std::unique_ptr<lua_State, StateCloser> state_;
    std::vector<std::string> extraFileNames_;
    ScriptInitialiserBase* initialiser_;
};

}  // namespace GameTools
