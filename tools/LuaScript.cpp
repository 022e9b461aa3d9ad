#include "tools/LuaScript.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

extern "C" {
#include <lauxlib.h>
#include <lualib.h>
}

#include "engine/core/EngineLog.h"
#include "engine/core/FileError.h"
#include "engine/core/FileManager.h"
#include "engine/core/FilePaths.h"
#include "engine/core/FileTextual.h"
#include "engine/core/StringUtils.h"
#include "tools/EngineClassTables.h"
#include "tools/LuaBoundary.h"
#include "tools/LuaPatternDepth.h"
#include "tools/LuaUnpack.h"
#include "tools/ScriptInitialiserBase.h"
#include "tools/ScriptLimits.h"

namespace GameTools {

namespace {

using CorvaneEngine::ToWideString;

constexpr uint32_t kScriptBufferSize = 0x200000;
// Reading an empty precompiled file asks for this many bytes, so it fails as a damaged file.
constexpr uint32_t kEmptyChunkReadSize = 10;

// The os functions a script keeps: clocks and dates, nothing that reaches the system.
constexpr std::string_view kKeptOsFunctions[] = {"clock", "date", "difftime", "time"};
constexpr char kBinaryChunkRefused[] = "attempt to load a binary chunk";

struct Library {
    const char* name;
    lua_CFunction open;
};
constexpr Library kLibraries[] = {
    {"", luaopen_base},          {LUA_LOADLIBNAME, luaopen_package}, {LUA_TABLIBNAME, luaopen_table},
    {LUA_OSLIBNAME, luaopen_os}, {LUA_STRLIBNAME, luaopen_string},   {LUA_MATHLIBNAME, luaopen_math},
};

bool IsBinaryChunk(const char* text, size_t size) { return size > 0 && text[0] == LUA_SIGNATURE[0]; }

// The error value on top of the stack as log text: its text, or what kind of value it is.
std::u16string ErrorValueText(lua_State* state) {
    const int type = lua_type(state, -1);
    if (type == LUA_TSTRING || type == LUA_TNUMBER) return ToWideString(lua_tostring(state, -1));
    return u"(error object is a " + ToWideString(luaL_typename(state, -1)) + u" value)";
}

// Lua's "[string \"function f()...\"]:3: attempt ..." becomes "function f() line 3 attempt ...".
std::u16string FormatErrorMessage(const std::u16string& header, const std::u16string& message) {
    const size_t function = message.find(u"function");
    const size_t label = message.find(u"]:");
    const size_t attempt = message.find(u"attempt");
    if (function == std::u16string::npos || label == std::u16string::npos || attempt == std::u16string::npos) {
        return header + u" " + message;
    }
    auto length = [](size_t from, size_t to) {
        const auto count = static_cast<std::ptrdiff_t>(to) - static_cast<std::ptrdiff_t>(from) - 4;
        return count < 0 ? std::u16string::npos : static_cast<size_t>(count);
    };
    return header + u" function " + message.substr(function, length(function, label)) + u" line " +
           message.substr(label + 2, length(label, attempt)) + u" " + message.substr(attempt);
}

// A file error while reading a script ends the program with the file error's text.
template <typename Read>
std::string ReadOrFail(const Read& read) {
    try {
        return read();
    } catch (const CorvaneEngine::FileError& error) {
        CorvaneEngine::RaiseFatalError(error.GetMessage());
    }
}

// Every line of a text file of the file system, joined with "\r\n"; throws FileError.
std::string ReadText(const std::string& path) {
    CorvaneEngine::FileTextual file(CorvaneEngine::FileManager::Instance()->OpenRead(path, kScriptBufferSize),
                                    CorvaneEngine::FileTextual::kRead, CorvaneEngine::FileTextual::kAnsi);
    std::string text;
    file.ReadText(text);
    return text;
}

std::string ReadScriptText(const std::string& path) {
    return ReadOrFail([&] { return ReadText(path); });
}

std::string ReadScriptBytes(const std::string& path) {
    return ReadOrFail([&] {
        auto file = CorvaneEngine::FileManager::Instance()->OpenRead(path, kScriptBufferSize);
        const uint32_t size = file->GetSize();
        std::string bytes(size != 0 ? size : kEmptyChunkReadSize, '\0');
        file->Read(bytes.data(), 1, static_cast<uint32_t>(bytes.size()));
        return bytes;
    });
}

void PushGlobal(lua_State* state, const char* name) {
    lua_pushstring(state, name);
    lua_rawget(state, LUA_GLOBALSINDEX);
}

// Sets a global without metamethods to a C function whose upvalues are on the stack.
void SetGlobalFunction(lua_State* state, const char* name, lua_CFunction function, int upvalueCount = 0) {
    lua_pushcclosure(state, function, upvalueCount);
    lua_pushstring(state, name);
    lua_insert(state, -2);
    lua_rawset(state, LUA_GLOBALSINDEX);
}

// Replaces a global function by a C function that has the old one as its upvalue.
void WrapGlobalFunction(lua_State* state, const char* name, lua_CFunction wrapper) {
    PushGlobal(state, name);
    SetGlobalFunction(state, name, wrapper, 1);
}

// Logs the refusal and leaves its text on the stack.
void RefuseFileFunction(lua_State* state, const char* function) {
    const char* name = luaL_checkstring(state, 1);
    lua_pushfstring(state, "LuaScript: Trying to call function %s(\"%s\"). This function not supported in a pak files",
                    function, name);
    CorvaneEngine::LogError(ToWideString(lua_tostring(state, -1)));
}

// Calls the function in the first upvalue with the arguments of the running call.
int CallWrapped(lua_State* state) {
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, lua_gettop(state) - 1, LUA_MULTRET);
    return lua_gettop(state);
}

LuaScript::InterfaceRegistration& InstalledInterface() {
    static LuaScript::InterfaceRegistration registration = nullptr;
    return registration;
}

// What the last module search tried, handed back to Lua. It lives outside the searchers'
// frames, so a Lua error raised while it is pushed skips no destructor.
std::string& SearchReport() {
    static std::string report;
    return report;
}

int PushSearchReport(lua_State* state) {
    lua_pushlstring(state, SearchReport().data(), SearchReport().size());
    return 1;
}

// Pushes package[field] (leaving it on the stack) and gives its text, or null when it is
// not text or there is no package table.
const char* PushPackageField(lua_State* state, const char* field) {
    PushGlobal(state, LUA_LOADLIBNAME);
    if (!lua_istable(state, -1)) return nullptr;
    lua_pushstring(state, field);
    lua_rawget(state, -2);
    return lua_type(state, -1) == LUA_TSTRING ? lua_tostring(state, -1) : nullptr;
}

}  // namespace

void LuaScript::StateCloser::operator()(lua_State*) const { limits->CloseState(); }

LuaScript::LuaScript(std::string fileName, std::vector<std::string> extraFileNames, ScriptInitialiserBase* initialiser)
    : fileName_(std::move(fileName)), extraFileNames_(std::move(extraFileNames)), initialiser_(initialiser) {
    CreateState();
}

LuaScript::~LuaScript() {
    for (const auto& [name, last] : lastErrors_) {
        if (last.repeats != 0) ReportRepeats(name, last.repeats);
    }
}

void LuaScript::CreateState() {
    limits_ = std::make_unique<ScriptLimits>(fileName_.c_str());
    lua_State* state = limits_->NewState();
    if (state == nullptr) CorvaneEngine::RaiseFatalError(u"Error open virtual machine lua");
    state_ = std::unique_ptr<lua_State, StateCloser>(state, StateCloser{limits_.get()});
    OpenLibraries();
    RestrictLibraries();
    RegisterInterface();
    RunInitialiser();
    KeepOnlyTheTypeQueryOfTolua();
    ProtectEngineClassTables();
    ReplaceFileFunctions();
    SilencePrintAndAssert();
    SetupPackage();
    for (const std::string& extra : extraFileNames_) LoadFile(extra);
    LoadFile(fileName_);
    CollectGlobalFunctions();
}

void LuaScript::OpenLibraries() {
    lua_State* state = state_.get();
    for (const Library& library : kLibraries) {
        lua_pushcfunction(state, library.open);
        lua_pushstring(state, library.name);
        if (LuaBoundary::Call(state, 1, 0) != 0) {
            ReportError();
            lua_pop(state, 1);
        }
    }
}

void LuaScript::RestrictLibraries() {
    lua_State* state = state_.get();
    PushGlobal(state, LUA_OSLIBNAME);
    if (lua_istable(state, -1)) {
        std::vector<std::string> removed;
        lua_pushnil(state);
        while (lua_next(state, -2) != 0) {
            lua_pop(state, 1);
            if (lua_type(state, -1) != LUA_TSTRING) continue;
            std::string_view name = lua_tostring(state, -1);
            if (std::find(std::begin(kKeptOsFunctions), std::end(kKeptOsFunctions), name) ==
                std::end(kKeptOsFunctions)) {
                removed.emplace_back(name);
            }
        }
        for (const std::string& name : removed) {
            lua_pushnil(state);
            lua_setfield(state, -2, name.c_str());
        }
    }
    lua_pop(state, 1);
    WrapGlobalFunction(state, "loadstring", LuaBoundary::Guarded<LuaLoadString>);
    WrapGlobalFunction(state, "load", LuaBoundary::Guarded<LuaLoad>);
    WrapGlobalFunction(state, "xpcall", LuaBoundary::Guarded<LuaXPCall>);
    // Its finalisers would run where no limit reaches them (Lua runs them with hooks off).
    lua_pushnil(state);
    lua_setglobal(state, "newproxy");
    LuaUnpack::Register(state);
    LuaPatternDepth::Register(state);
}

void LuaScript::SetInterfaceRegistration(InterfaceRegistration registration) { InstalledInterface() = registration; }

LuaScript::InterfaceRegistration LuaScript::GetInterfaceRegistration() { return InstalledInterface(); }

// So that a state out of memory reports instead of ending the program.
void LuaScript::RunProtected(lua_CFunction body) {
    lua_State* state = state_.get();
    lua_pushcfunction(state, body);
    if (LuaBoundary::Call(state, 0, 0) != 0) {
        ReportError();
        lua_pop(state, 1);
    }
}

void LuaScript::RegisterInterface() {
    if (InstalledInterface() != nullptr) RunProtected(LuaBoundary::Guarded<RunInterfaceRegistration>);
}

int LuaScript::RunInterfaceRegistration(lua_State* state) {
    InstalledInterface()(state);
    return 0;
}

void LuaScript::RunInitialiser() {
    if (initialiser_ == nullptr) return;
    lua_State* state = state_.get();
    initialiser_->Initialise(state);
    int count = 0;
    const std::string text = initialiser_->BuildInitVarsFunction(count);
    initialiser_->CallInitVarsFunction(text, state, count);
}

// A script may ask an engine object's type; handing the object's memory to the collector,
// casting it to another type or giving it a peer would let a script corrupt the engine's memory.
void LuaScript::KeepOnlyTheTypeQueryOfTolua() {
    lua_State* state = state_.get();
    lua_getglobal(state, "tolua");
    if (lua_istable(state, -1)) {
        std::vector<std::string> removed;
        lua_pushnil(state);
        while (lua_next(state, -2) != 0) {
            lua_pop(state, 1);
            if (lua_type(state, -1) == LUA_TSTRING && std::string_view(lua_tostring(state, -1)) != "type") {
                removed.emplace_back(lua_tostring(state, -1));
            }
        }
        for (const std::string& name : removed) {
            lua_pushnil(state);
            lua_setfield(state, -2, name.c_str());
        }
    }
    lua_pop(state, 1);
}

void LuaScript::ProtectEngineClassTables() { RunProtected(LuaBoundary::Guarded<RunClassTableProtection>); }

int LuaScript::RunClassTableProtection(lua_State* state) {
    EngineClassTables::Protect(state);
    return 0;
}

void LuaScript::ReplaceFileFunctions() {
    SetGlobalFunction(state_.get(), "loadfile", LuaBoundary::Guarded<LuaLoadFile>);
    SetGlobalFunction(state_.get(), "dofile", LuaBoundary::Guarded<LuaDoFile>);
}

void LuaScript::SilencePrintAndAssert() {
    lua_State* state = state_.get();
    if (luaL_loadstring(state, "print = function () end\n assert = function () end\n") != 0 ||
        LuaBoundary::Call(state, 0, 0) != 0) {
        CorvaneEngine::LogError(u"Lua luaL_dostring error: " + ErrorValueText(state));
        lua_pop(state, 1);
    }
}

void LuaScript::SetupPackage() {
    lua_State* state = state_.get();
    PushGlobal(state, LUA_LOADLIBNAME);
    lua_getfield(state, -1, "loaders");
    lua_pushcfunction(state, LuaBoundary::Guarded<LuaPathSearcher>);
    lua_rawseti(state, -2, 2);
    // The third and the fourth (all-in-one) searcher would load native code: both refuse.
    lua_pushcfunction(state, LuaBoundary::Guarded<LuaCSearcher>);
    lua_pushvalue(state, -1);
    lua_rawseti(state, -3, 3);
    lua_rawseti(state, -2, 4);
    lua_pop(state, 1);
    lua_pushstring(state, MakePackagePath(fileName_).c_str());
    lua_setfield(state, -2, "path");
    lua_pushliteral(state, "");
    lua_setfield(state, -2, "cpath");
    lua_pushnil(state);
    lua_setfield(state, -2, "loadlib");
    lua_pop(state, 1);
}

std::string LuaScript::MakePackagePath(std::string_view fileName) {
    const size_t slash = fileName.rfind('\\');
    const std::string folder(slash == std::string_view::npos ? fileName : fileName.substr(0, slash + 1));
    return folder + "?.lua;" + folder + "?\\init.lua;" + folder + "lua\\?.lua;" + folder + "lua\\?\\init.lua;" +
           "data\\scenes\\common\\?.lua;data\\scenes\\common\\?\\init.lua;"
           "data\\scenes\\common\\lua_lib\\?.lua;data\\scenes\\common\\lua_lib\\?\\init.lua;";
}

std::string LuaScript::ReadChunk(const std::string& fileName) const {
    std::string twin = fileName;
    CorvaneEngine::ReplaceExtension(twin, "luc");
    if (CorvaneEngine::FileManager::Instance()->FileExists(twin)) return ReadScriptBytes(twin);
    return ReadScriptText(fileName);
}

void LuaScript::LoadFile(const std::string& fileName) {
    chunks_.push_back(ReadChunk(fileName));
    const std::string& chunk = chunks_.back();
    lua_State* state = state_.get();
    const int top = lua_gettop(state);
    if (luaL_loadbuffer(state, chunk.data(), chunk.size(), fileName.c_str()) != 0 ||
        LuaBoundary::Call(state, 0, LUA_MULTRET) != 0) {
        ReportError();
    }
    lua_settop(state, top);
}

void LuaScript::CollectGlobalFunctions() {
    lua_State* state = state_.get();
    lua_pushnil(state);
    while (lua_next(state, LUA_GLOBALSINDEX) != 0) {
        if (lua_type(state, -2) == LUA_TSTRING && lua_isfunction(state, -1)) {
            size_t size = 0;
            const char* name = lua_tolstring(state, -2, &size);
            functionNames_.emplace(name, size);
        }
        lua_pop(state, 1);
    }
}

bool LuaScript::CallFunction(const std::string& name, int argumentCount) {
    lua_State* state = state_.get();
    if (stoppedFunctions_.count(name) != 0) {
        lua_pop(state, argumentCount + 1);
        return false;
    }
    const unsigned endedBefore = limits_->GetTooLongCount();
    const int status = LuaBoundary::Call(state, argumentCount, 0, name.c_str());
    if (status == 0) return true;
    ReportCallError(name);
    lua_pop(state, 1);
    if (status == LUA_ERRMEM || limits_->GetTooLongCount() != endedBefore) StopFunction(name);
    return false;
}

// A runaway per-frame function would take the limit's time again at every frame.
void LuaScript::StopFunction(const std::string& name) {
    stoppedFunctions_.insert(name);
    LogFunctionError(name, u"is not called again");
}

// A per-frame function failing the same way at every frame would fill the log.
void LuaScript::ReportCallError(const std::string& name) {
    try {
        std::u16string text = ErrorText();
        RepeatedError& last = lastErrors_[name];
        if (text == last.text) {
            ++last.repeats;
            return;
        }
        if (last.repeats != 0) ReportRepeats(name, last.repeats);
        CorvaneEngine::LogError(text);
        last = RepeatedError{std::move(text), 0};
    } catch (...) {
        // Reporting must not fail the caller; a log that cannot take the line loses it.
    }
}

void LuaScript::ReportRepeats(const std::string& name, unsigned repeats) const {
    try {
        LogFunctionError(name, u"repeated its last error " + ToWideString(std::to_string(repeats)) +
                                   (repeats == 1 ? u" time" : u" times"));
    } catch (...) {
        // The script's end must not fail; a log that cannot take the line loses it.
    }
}

void LuaScript::ReportError() const {
    try {
        CorvaneEngine::LogError(ErrorText());
    } catch (...) {
        // Reporting must not fail the caller; a log that cannot take the line loses it.
    }
}

std::u16string LuaScript::ErrorHeader() const {
    return u"Lua script: Error in file \"" + ToWideString(fileName_) + u"\"";
}

void LuaScript::LogFunctionError(const std::string& name, std::u16string_view what) const {
    CorvaneEngine::LogError(ErrorHeader() + u" function \"" + ToWideString(name) + u"\" " + std::u16string(what));
}

std::u16string LuaScript::ErrorText() const {
    const std::u16string header = ErrorHeader();
    lua_State* state = state_.get();
    const int type = lua_type(state, -1);
    if (type == LUA_TSTRING || type == LUA_TNUMBER) return FormatErrorMessage(header, ErrorValueText(state));
    return header + u" " + ErrorValueText(state);
}

int LuaScript::LuaLoadFile(lua_State* state) {
    RefuseFileFunction(state, "loadfile");
    return 0;
}

// Raises the refusal, as dofile raises when a file cannot be run.
int LuaScript::LuaDoFile(lua_State* state) {
    RefuseFileFunction(state, "dofile");
    return lua_error(state);
}

int LuaScript::LuaLoadString(lua_State* state) {
    size_t size = 0;
    const char* text = luaL_checklstring(state, 1, &size);
    if (IsBinaryChunk(text, size)) {
        lua_pushnil(state);
        lua_pushstring(state, kBinaryChunkRefused);
        return 2;
    }
    return CallWrapped(state);
}

int LuaScript::LuaLoad(lua_State* state) {
    luaL_checktype(state, 1, LUA_TFUNCTION);
    lua_pushvalue(state, 1);
    lua_pushboolean(state, 1);  // the first piece is still to come
    lua_pushcclosure(state, LuaBoundary::Guarded<TextOnlyReader>, 2);
    lua_replace(state, 1);
    return CallWrapped(state);
}

// The script's message handler runs behind one that leaves the error as it is while the
// limits end the call: the handler would run inside the ending, where nothing limits it.
int LuaScript::LuaXPCall(lua_State* state) {
    luaL_checkany(state, 2);
    lua_settop(state, 2);
    lua_pushcclosure(state, LuaBoundary::Guarded<MessageHandler>, 1);
    return CallWrapped(state);
}

int LuaScript::MessageHandler(lua_State* state) {
    lua_settop(state, 1);
    if (ScriptLimits::IsEndingCall(state)) return 1;
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, 1, 1);
    return 1;
}

// Hands on the pieces of the script's reader; a first piece that begins a binary chunk
// fails the load (Lua tells text from bytecode by the first byte alone).
int LuaScript::TextOnlyReader(lua_State* state) {
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_call(state, 0, 1);
    if (lua_toboolean(state, lua_upvalueindex(2))) {
        lua_pushboolean(state, 0);
        lua_replace(state, lua_upvalueindex(2));
        size_t size = 0;
        const char* piece = lua_type(state, -1) == LUA_TSTRING ? lua_tolstring(state, -1, &size) : nullptr;
        if (piece != nullptr && IsBinaryChunk(piece, size)) {
            lua_pushstring(state, kBinaryChunkRefused);
            return lua_error(state);
        }
    }
    return 1;
}

std::string LuaScript::NormalisePath(std::string path) {
    const std::string base =
        CorvaneEngine::ToNarrowString(CorvaneEngine::FileManager::Instance()->GetBaseFolder()) + "\\";
    CorvaneEngine::RemoveAll(path, base);
    if (path.compare(0, 2, ".\\") == 0) path.erase(0, 2);
    return path;
}

// The module searchers push to Lua only where no object with a destructor lives: a Lua
// error raised by an allocation must skip none.
std::string LuaScript::PackageLoader(const char* field, const char* paths, const char* moduleName) {
    std::string converted = moduleName;
    std::replace(converted.begin(), converted.end(), '.', '\\');
    std::string& tried = SearchReport();
    tried = converted;
    if (paths == nullptr) {
        CorvaneEngine::LogError(u"package." + ToWideString(field) + u" not a string, lol");
        return {};
    }
    std::vector<std::string> entries;
    CorvaneEngine::SplitString(paths, ';', entries);
    for (std::string& candidate : entries) {
        if (candidate.empty()) continue;
        CorvaneEngine::ReplaceAll(candidate, "?", converted);
        const std::string normalised = NormalisePath(candidate);
        if (CorvaneEngine::FileManager::Instance()->FileExists(normalised)) return candidate;
        tried += "\n\tLuaScript::PackageLoader no file '" + normalised + "'";
    }
    return {};
}

bool LuaScript::FindAndLoadModule(lua_State* state, const char* paths, const char* moduleName) {
    const std::string fileName = PackageLoader("path", paths, moduleName);
    return !fileName.empty() && LoadModule(state, fileName);
}

// A module that cannot be read (one refused as a link out of the install folder, say) is
// not found: the script's require fails, and the script may catch that, as for a missing one.
bool LuaScript::LoadModule(lua_State* state, const std::string& fileName) {
    const std::string normalised = NormalisePath(fileName);
    std::string text;
    try {
        text = ReadText(normalised);
    } catch (const CorvaneEngine::FileError& error) {
        CorvaneEngine::LogError(u"Failed loading module from file - " + ToWideString(normalised) + u"; " +
                                error.GetMessage());
        return false;
    }
    const std::string chunkName = "@" + fileName;
    // luaL_loadbuffer parses in protected mode: a failure comes back as its result.
    if (luaL_loadbuffer(state, text.data(), text.size(), chunkName.c_str()) == 0) return true;
    CorvaneEngine::LogError(u"Failed loading module from file - " + ToWideString(normalised) + u"; " +
                            ErrorValueText(state));
    lua_pop(state, 1);
    return false;
}

void LuaScript::RefuseNativeModule(const char* paths, const char* moduleName) {
    CorvaneEngine::LogMessage(u"LuaScript: Trying to load module '" + ToWideString(moduleName) + u".dll'");
    const std::string fileName = PackageLoader("cpath", paths, moduleName);
    if (!fileName.empty()) {
        CorvaneEngine::LogError(u"LuaScript: .dll modules not supported in a pak files - " + ToWideString(fileName));
    }
}

int LuaScript::LuaPathSearcher(lua_State* state) {
    const char* moduleName = luaL_checkstring(state, 1);
    const char* paths = PushPackageField(state, "path");
    if (FindAndLoadModule(state, paths, moduleName)) return 1;
    return PushSearchReport(state);
}

int LuaScript::LuaCSearcher(lua_State* state) {
    const char* moduleName = luaL_checkstring(state, 1);
    const char* paths = PushPackageField(state, "cpath");
    RefuseNativeModule(paths, moduleName);
    return PushSearchReport(state);
}

}  // namespace GameTools
