/*
 * Runs small Lua texts through LuaScript and checks what they leave behind: the globals in the Lua
 * state and the lines in the message log. A test writes its files into the fixture's world first,
 * because a LuaScript loads and runs them while it is being constructed. It then evaluates
 * expressions in the finished state and compares the results as text, and compares logged errors
 * whole wherever the wording is fixed. The file world and the log are shared by a whole test, so a
 * test that runs several scripts either clears the log between them or expects no errors at all.
 * The interface registration lives longer than a test and has to be put back by hand.
 */
#include "tools/LuaScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "authoring/PackWriter.h"
#include "engine/core/FatalError.h"
#include "engine/core/MessageManager.h"
#include "tests/tools/LuaTestWorld.h"
#include "tools/ScriptInitialiserBase.h"

namespace GameTools {
namespace {

using CorvaneEngine::MessageManager;
using LuaTest::Evaluate;
using Lines = std::vector<std::string>;

const std::string kPark = "data\\scenes\\park\\park.lua";
// The start of an uncaught error's log line; tests append a space and the message. It names the
// main file even when the error arose in an extra file.
const std::string kParkHeader = "Lua script: Error in file \"data\\scenes\\park\\park.lua\"";

// The bytecode of a chunk, as luac would write it on this machine.
std::string Compile(const std::string& source) {
    // A separate state does the compiling, so nothing of the script under test is touched.
    // luaL_loadstring compiles the chunk without running it and leaves the function on top of the
    // stack, which is where lua_dump looks for it.
    lua_State* state = luaL_newstate();
    EXPECT_EQ(luaL_loadstring(state, source.c_str()), 0);
    std::string bytes;
    lua_dump(
        state,
        [](lua_State*, const void* data, size_t size, void* out) {
            // lua_dump hands over the bytecode in many pieces, so each is appended with its
            // explicit size; bytecode holds zero bytes and can't be treated as a C string.
            // Returning 0 asks for the next piece, any other value would stop the dump.
            static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
            return 0;
        },
        &bytes);
    lua_close(state);
    return bytes;
}

class LuaScriptTest : public ::testing::Test {
protected:
    // A script whose main file holds the text.
    LuaScript& Run(const std::string& text, const std::string& fileName = kPark, const Lines& extras = {}) {
        // The file has to be there before the constructor runs, since that is when it is read. A
        // second call in the same test overwrites the file and replaces the script, so a reference
        // returned earlier is no longer valid after it.
        world_.Write(fileName, text);
        script_ = std::make_unique<LuaScript>(fileName, extras, nullptr);
        return *script_;
    }
    // Gives the value as text: the number 42 comes back as "42", false as "false", and a global
    // that was never set as "nil". Needs a script from Run; tests that build their own LuaScript
    // call Evaluate directly.
    std::string Global(const char* name) { return Evaluate(script_->GetState(), std::string("return ") + name); }

    // Members are destroyed in reverse order, so the script goes before the world it was loaded
    // in. Keep this order of declaration.
    LuaTest::LuaTestWorld world_;
    std::unique_ptr<LuaScript> script_;
};

// The main file calls helper() while it loads, which works only if the extra file has run by then.
// HasFunction is true for global functions alone: a local function, a global table and the library
// table os all give false.
TEST_F(LuaScriptTest, ExtraFilesLoadFirstAndEveryGlobalFunctionIsRecorded) {
    world_.Write("data\\scenes\\common\\helpers.lua", "function helper() return 'help' end\nshared = 'extra'");
    LuaScript& script =
        Run("function update(scene) end\nseen = helper()\nlocal function hidden() end\n"
            "table_value = {}",
            kPark, {"data\\scenes\\common\\helpers.lua"});
    EXPECT_TRUE(script.HasFunction("update"));
    EXPECT_TRUE(script.HasFunction("helper"));
    EXPECT_TRUE(script.HasFunction("print"));  // library functions are globals too
    EXPECT_FALSE(script.HasFunction("hidden"));
    EXPECT_FALSE(script.HasFunction("table_value"));
    EXPECT_FALSE(script.HasFunction("os"));
    EXPECT_EQ(Global("seen"), "help");
    EXPECT_EQ(Global("shared"), "extra");
    EXPECT_EQ(lua_gettop(script.GetState()), 0);
    EXPECT_TRUE(world_.Errors().empty());
}

// select('#', ...) counts returned values, so 0 shows that assert and loadfile return nothing at
// all, not even nil. Lua's own assert would have ended the script at its first call. dofile does
// raise an error: pcall catches the first one, while the second ends the script before
// after_uncaught is set.
TEST_F(LuaScriptTest, PrintAndAssertDoNothingAndFileFunctionsAreRefused) {
    Run("print('to nowhere')\n"
        "assert(false, 'never raised')\n"
        "asserted = select('#', assert(false))\n"
        "loaded = select('#', loadfile('x'))\n"
        "ran, refusal = pcall(dofile, 'data\\\\scenes\\\\other.lua')\n"
        "finished = true\n"
        "dofile('data\\\\scenes\\\\last.lua')\n"
        "after_uncaught = true");
    const std::string dofileRefused =
        "LuaScript: Trying to call function dofile(\"data\\scenes\\other.lua\"). This function not supported in a "
        "pak files";
    EXPECT_EQ(Global("asserted"), "0");
    EXPECT_EQ(Global("loaded"), "0");
    EXPECT_EQ(Global("ran"), "false");
    EXPECT_EQ(Global("refusal"), dofileRefused);
    EXPECT_EQ(Global("finished"), "true");
    EXPECT_EQ(Global("after_uncaught"), "nil");
    const std::string lastRefused =
        "LuaScript: Trying to call function dofile(\"data\\scenes\\last.lua\"). This function not supported in a "
        "pak files";
    // Four lines from three refused calls. Each refusal is logged as it happens, even the dofile
    // that pcall catches; the uncaught one is logged again under the script's header when it ends
    // the load.
    EXPECT_EQ(world_.Errors(),
              (Lines{"LuaScript: Trying to call function loadfile(\"x\"). This function not supported in a pak files",
                     dofileRefused, lastRefused, kParkHeader + " " + lastRefused}));
}

// The dot in the module name becomes a backslash, so 'a.b' is put into each '?' as a\b. Eight
// templates are tried in order: four under the script's folder, then four under the common folder.
TEST_F(LuaScriptTest, RequireTriesTheScriptFolderThenTheCommonFolders) {
    Run("require 'a.b'");
    const std::string tried =
        "a\\b"
        "\n\tLuaScript::PackageLoader no file 'data\\scenes\\park\\a\\b.lua'"
        "\n\tLuaScript::PackageLoader no file 'data\\scenes\\park\\a\\b\\init.lua'"
        "\n\tLuaScript::PackageLoader no file 'data\\scenes\\park\\lua\\a\\b.lua'"
        "\n\tLuaScript::PackageLoader no file 'data\\scenes\\park\\lua\\a\\b\\init.lua'"
        "\n\tLuaScript::PackageLoader no file 'data\\scenes\\common\\a\\b.lua'"
        "\n\tLuaScript::PackageLoader no file 'data\\scenes\\common\\a\\b\\init.lua'"
        "\n\tLuaScript::PackageLoader no file 'data\\scenes\\common\\lua_lib\\a\\b.lua'"
        "\n\tLuaScript::PackageLoader no file 'data\\scenes\\common\\lua_lib\\a\\b\\init.lua'";
    // require joins the texts its searchers return. The path searcher's text starts with a\b and
    // goes on with the files it tried; the two native searchers add a bare a\b each, hence the two
    // at the end.
    EXPECT_EQ(world_.Errors(), (Lines{kParkHeader +
                                      " [string \"data\\scenes\\park\\park.lua\"]:1: module 'a.b' not "
                                      "found:\n\tno field package.preload['a.b']" +
                                      tried + "a\\b" + "a\\b"}));
    // Both native searchers say what they were asked for, and load nothing.
    EXPECT_EQ(world_.Lines(MessageManager::kMessage),
              (Lines{"LuaScript: Trying to load module 'a.b.dll'", "LuaScript: Trying to load module 'a.b.dll'"}));
}

// The names in the pack leave out data\, which the loaded paths have in front. The pack is written
// straight to disk, so it is found only after Remount. local_mod is a loose file and resolves
// through the lua\?\init.lua template. A module that doesn't compile logs its path twice, once
// from the loader and once in Lua's own message, and require fails in a way that pcall can catch.
TEST_F(LuaScriptTest, ModulesComeFromTheScriptFolderAndFromPacks) {
    Authoring::PackWriter pack;
    pack.AddFile("scenes\\common\\lua_lib\\util.lua", "return { answer = 42 }");
    pack.AddFile("scenes\\common\\broken.lua", "return {");
    std::filesystem::create_directories(world_.Disk("data"));
    pack.WriteTo(world_.Disk("data\\scripts.pak"));
    world_.Remount();
    world_.Write("data\\scenes\\park\\lua\\local_mod\\init.lua", "return 'local'");
    Run("answer = require('util').answer\n"
        "where = require 'local_mod'\n"
        "broken_loaded = pcall(require, 'broken')\n");
    EXPECT_EQ(Global("answer"), "42");
    EXPECT_EQ(Global("where"), "local");
    EXPECT_EQ(Global("broken_loaded"), "false");
    ASSERT_EQ(world_.Errors().size(), 1u);
    EXPECT_EQ(world_.Errors()[0],
              "Failed loading module from file - data\\scenes\\common\\broken.lua; "
              "data\\scenes\\common\\broken.lua:1: unexpected symbol near '<eof>'");
}

TEST_F(LuaScriptTest, ErrorsAreLoggedUnderTheMainFileAndLoadingGoesOn) {
    world_.Write("data\\scenes\\park\\extra.lua", "function before() end\nx = nil + 1\nfunction after() end");
    LuaScript& script = Run("function update() end", kPark, {"data\\scenes\\park\\extra.lua"});
    EXPECT_EQ(world_.Errors(), (Lines{kParkHeader + " [string \"data\\scenes\\park\\extra.lua\"]:2: attempt to "
                                                    "perform arithmetic on a nil value"}));
    EXPECT_TRUE(script.HasFunction("before"));
    EXPECT_FALSE(script.HasFunction("after"));
    EXPECT_TRUE(script.HasFunction("update"));
}

// The twin's name is the script's name cut at its last dot, with .luc added. The dot may belong to
// a folder: data\levels.old\intro gives data\levels.luc. A name without a dot just gets .luc at
// its end. The second case has no text file, so the twin alone is enough.
TEST_F(LuaScriptTest, APrecompiledTwinIsTakenBeforeTheText) {
    struct Case {
        std::string script;                  // the name the caller gives
        std::vector<std::string> textFiles;  // written with "value = 'text'"
        std::string twin;                    // written with the compiled chunk
    };
    const Case cases[] = {
        {"data\\scenes\\x.lua", {"data\\scenes\\x.lua"}, "data\\scenes\\x.luc"},
        {"data\\scenes\\only.lua", {}, "data\\scenes\\only.luc"},
        {"data\\levels.old\\intro", {"data\\levels.old\\intro"}, "data\\levels.luc"},
        {"data\\scenes\\plain", {"data\\scenes\\plain"}, "data\\scenes\\plain.luc"},
    };
    for (const Case& c : cases) {
        for (const std::string& file : c.textFiles) world_.Write(file, "value = 'text'");
        world_.Write(c.twin, Compile("value = 'compiled'"));
        LuaScript script(c.script, {}, nullptr);
        EXPECT_EQ(Evaluate(script.GetState(), "return value"), "compiled") << c.script;
    }
    EXPECT_TRUE(world_.Errors().empty());
}

TEST_F(LuaScriptTest, BytecodeLuaRejectsIsReportedUnderTheTextName) {
    std::string bytes = Compile("value = 1");
    // Lua compares the header with its own before it reads anything else, so one differing byte is
    // enough to reject the chunk. This relies on the test running where size_t is not 4 bytes.
    bytes[8] = 4;  // the size of size_t: a 32-bit chunk
    world_.Write("data\\scenes\\y.luc", bytes);
    LuaScript script("data\\scenes\\y.lua", {}, nullptr);
    // No text file is written here. The name appears twice because the header gives it and Lua's
    // message starts with the chunk's name, which is the .lua name although the bytes came from
    // the .luc file.
    EXPECT_EQ(world_.Errors(), (Lines{"Lua script: Error in file \"data\\scenes\\y.lua\" data\\scenes\\y.lua: bad "
                                      "header in precompiled chunk"}));
}

// Errors inside a script are logged and the constructor returns, but when neither the text nor its
// twin exists the constructor throws. FAIL is reached only if it didn't.
TEST_F(LuaScriptTest, AScriptMissingWithItsTwinIsFatal) {
    try {
        LuaScript script("data\\scenes\\missing.lua", {}, nullptr);
        FAIL() << "no fatal error";
    } catch (const CorvaneEngine::FatalError& error) {
        EXPECT_NE(CorvaneEngine::ToNarrowString(error.GetMessage()).find("missing.lua"), std::string::npos);
    }
}

TEST_F(LuaScriptTest, ReportErrorShortensFunctionChunksAndNamesValuesThatAreNotText) {
    struct Case {
        std::string source;
        std::string logged;  // after the header
    };
    const Case cases[] = {
        {"error({})", " (error object is a table value)"},
        {"error(nil)", " (error object is a nil value)"},
        {"error(print)", " (error object is a function value)"},
        {"error('plain', 0)", " plain"},
        {"local t = nil\nt.x = 1",
         " [string \"data\\scenes\\park\\park.lua\"]:2: attempt to index local 't' (a nil value)"},
        {"error('no function call here')", " [string \"data\\scenes\\park\\park.lua\"]:1: no function call here"},
        {"loadstring('function g()\\n local x = nil\\n return x.y\\nend\\ng()')()",
         " function function g() line 3 attempt to index local 'x' (a nil value)"},
    };
    for (const Case& c : cases) {
        // All cases share one world, so without this each round would also find the errors of the
        // rounds before it.
        world_.ClearLog();
        Run(c.source);
        EXPECT_EQ(world_.Errors(), (Lines{kParkHeader + c.logged})) << c.source;
    }
}

// Functions taken out of os must be missing through package.loaded too, which is another way to
// reach the same library. Both loadstring and load refuse bytecode by returning nil and a message,
// two values, instead of raising an error. Source text given to load in pieces still works:
// 'return ' and '7' make a chunk that returns 7. The argument error names '?' because pcall calls
// the function directly, so Lua has no name for it.
TEST_F(LuaScriptTest, TheSandboxKeepsScriptsAwayFromTheSystem) {
    const LuaScript& script = Run("");
    struct Case {
        std::string expression;
        std::string result;
    };
    const Case cases[] = {
        {"type(io)", "nil"},
        {"type(debug)", "nil"},
        {"type(os.execute)", "nil"},
        {"type(os.remove)", "nil"},
        {"type(os.rename)", "nil"},
        {"type(os.exit)", "nil"},
        {"type(os.tmpname)", "nil"},
        {"type(os.getenv)", "nil"},
        {"type(os.setlocale)", "nil"},
        {"type(package.loaded.os.execute)", "nil"},
        {"type(os.clock) .. type(os.date) .. type(os.time) .. type(os.difftime)", "functionfunctionfunctionfunction"},
        {"os.difftime(10, 4)", "6"},
        {"type(package.loadlib)", "nil"},
        {"package.loaders[3] == package.loaders[4]", "true"},
        {"package.cpath", ""},
        {"loadstring('return 1 + 1')()", "2"},
        {"select(2, loadstring(string.dump(function() end)))", "attempt to load a binary chunk"},
        {"select('#', loadstring(string.dump(function() end)))", "2"},
        {"select(2, load(function() local s = chunk; chunk = nil; return s end))", "attempt to load a binary chunk"},
        {"load((function() local p, i = {'return ', '7'}, 0 return function() i = i + 1 return p[i] end end)())()",
         "7"},
        {"select(2, pcall(loadstring))", "bad argument #1 to '?' (string expected, got no value)"},
        {"type(newproxy)", "nil"},
        {"select(2, xpcall(function() error('boom', 0) end, function(e) return 'handled ' .. e end))", "handled boom"},
        {"select('#', xpcall(function() return 1, 2 end, error))", "3"},
    };
    lua_State* state = script.GetState();
    // Bytecode for the load case below. Its reader hands over this global once and clears it, so
    // the next call returns nil and ends the input; a further case that needs it would have to set
    // it again.
    Evaluate(state, "chunk = string.dump(function() end)");
    for (const Case& c : cases) {
        EXPECT_EQ(Evaluate(state, "return " + c.expression), c.result) << c.expression;
    }
    EXPECT_EQ(lua_gettop(state), 0);
}

// Lua 5.1's unpack counted a range in an int; past 2^31 values the count overflowed and it
// wrote beyond the stack.
TEST_F(LuaScriptTest, UnpackRefusesARangeLongerThanTheStackAndOtherwiseActsAsLuasOwn) {
    const LuaScript& script =
        Run("function show(...)\n"
            "  local shown = {}\n"
            "  for i = 1, select('#', ...) do shown[i] = tostring((select(i, ...))) end\n"
            "  return select('#', ...) .. ':' .. table.concat(shown, ',')\n"
            "end\n"
            "function unpacked(...) return unpack(...) end\n");
    // Lua's luaL_error names the line of the Lua function that called unpack.
    const std::string refused = "2:false,[string \"data\\scenes\\park\\park.lua\"]:6: too many results to unpack";
    struct Case {
        std::string expression;
        std::string result;
    };
    // The count is last - first + 1. From 0 to 2^31 - 1 that is 2^31, one more than an int holds;
    // from -2^31 to 2^31 - 1 it is 2^32, which a 32-bit int would see as 0. From 1 the count still
    // fits, but the stack can't hold that many values. The short ranges at both ends of int must
    // work, so the limit is on the length and not on the indices. Called straight from pcall, the
    // refusal has no Lua line to name.
    const Case cases[] = {
        {"show(pcall(unpacked, {}, 0, 2^31 - 1))", refused},
        {"show(pcall(unpacked, {}, -2, 2^31 - 1))", refused},
        {"show(pcall(unpacked, {7, 8, 9}, -2^31, 2^31 - 1))", refused},
        {"show(pcall(unpacked, {}, 1, 2^31 - 1))", refused},
        {"show(pcall(unpack, {}, 0, 2^31 - 1))", "2:false,too many results to unpack"},
        {"select('#', unpack({1, nil, 3}))", "3"},
        {"show(unpack({1, nil, 3}))", "3:1,nil,3"},
        {"show(unpack({}, 3, 1))", "0:"},
        {"show(unpack({1, 2, 3}, 2))", "2:2,3"},
        {"show(unpack({1, 2, 3}))", "3:1,2,3"},
        {"show(unpack({1, 2, 3}, nil, 2))", "2:1,2"},
        {"show(unpack({1, 2, 3}, '2', '3'))", "2:2,3"},
        {"show(unpack({[-1] = 'a', [0] = 'b', 'c'}, -1, 1))", "3:a,b,c"},
        {"show(unpack({}, 2^31 - 1, 2^31 - 1))", "1:nil"},
        {"show(unpack({}, -2^31, -2^31 + 2))", "3:nil,nil,nil"},
        {"show(pcall(unpack, 'abc'))", "2:false,bad argument #1 to '?' (table expected, got string)"},
        {"show(pcall(unpack, {}, 'x'))", "2:false,bad argument #2 to '?' (number expected, got string)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Evaluate(script.GetState(), "return " + c.expression), c.result) << c.expression;
    }
    EXPECT_TRUE(world_.Errors().empty());
}

// The file exists under the name the search path produces, so the refusal can't come from a
// missing file. It is logged twice because the same native searcher sits in two places of
// package.loaders. A package.path that isn't a string is logged as well, and pcall catches the
// failed require.
TEST_F(LuaScriptTest, ASearchPathNamingANativeLibraryLoadsNothing) {
    world_.Write("evil.so", "not a library");
    Run("package.cpath = '?.so'\n"
        "found = pcall(require, 'evil')\n"
        "package.path = false\n"
        "pcall(require, 'other')");
    EXPECT_EQ(Global("found"), "false");
    EXPECT_EQ(world_.Errors(), (Lines{"LuaScript: .dll modules not supported in a pak files - evil.so",
                                      "LuaScript: .dll modules not supported in a pak files - evil.so",
                                      "package.path not a string, lol"}));
}

// A module path may only name files of the game: an absolute one that leads elsewhere
// finds nothing there, and the refusal is logged.
TEST_F(LuaScriptTest, AModulePathOutsideTheInstallFolderLoadsNothing) {
    TestSupport::TempDir elsewhere;
    elsewhere.Write("evil.lua", "evil_ran = true return 'evil'");
    const std::string folder = CorvaneEngine::FromNativePathNarrow(elsewhere.Native());
    std::string escaped;
    // The path goes into a quoted Lua string, where a single backslash would start an escape, so
    // each one is doubled.
    for (char c : folder + "\\?.lua") escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    Run("package.path = '" + escaped + "'\nfound = pcall(require, 'evil')\n");
    EXPECT_EQ(Global("found"), "false");
    // found is false for any failed require; this global shows that the file's code never ran.
    EXPECT_EQ(Global("evil_ran"), "nil");
    const Lines errors = world_.Errors();
    const std::string refusal = "(FileManager): The path '" + folder + "\\evil.lua' leads out of the install folder";
    EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [&](const std::string& line) {
        return line.find(refusal) != std::string::npos;
    })) << ::testing::PrintToString(errors);
}

// A module file that is a link out of the install folder is refused as it is read, and
// require then fails as it does for a missing module: the script catches the failure and
// goes on, and the log says which path was refused. The same where a pack holds a module of
// the name too: the refused loose file never ends the script.
TEST_F(LuaScriptTest, AModuleThatLinksOutOfTheInstallFolderFailsAsAMissingOneDoes) {
    TestSupport::TempDir elsewhere;
    elsewhere.Write("evil.lua", "evil_ran = true return 'evil'");
    Authoring::PackWriter pack;
    pack.AddFile("scenes\\common\\packedmod.lua", "return 'packed'");
    // Creating a link doesn't create its folder, so the folder has to exist before the loop below.
    // Both links lead to the same outside file, and packedmod also has an entry in the pack under
    // the same path.
    std::filesystem::create_directories(world_.Disk("data\\scenes\\common"));
    pack.WriteTo(world_.Disk("data\\scripts.pak"));
    world_.Remount();
    for (const char* name : {"linkmod", "packedmod"}) {
        std::filesystem::create_symlink(elsewhere.Path() / "evil.lua",
                                        world_.Disk(std::string("data\\scenes\\common\\") + name + ".lua"));
    }
    Run("found, message = pcall(require, 'linkmod')\n"
        "packed_found = pcall(require, 'packedmod')\n"
        "finished = true\n");
    EXPECT_EQ(Global("found"), "false");
    EXPECT_NE(Global("message").find("module 'linkmod' not found"), std::string::npos) << Global("message");
    EXPECT_EQ(Global("evil_ran"), "nil");
    // Set on the script's last line, so it shows that neither refused module ended the script.
    EXPECT_EQ(Global("finished"), "true");
    const Lines errors = world_.Errors();
    for (const char* name : {"linkmod", "packedmod"}) {
        const std::string refusal = std::string("(FileManager): The path 'data\\scenes\\common\\") + name +
                                    ".lua' leads out of the install folder";
        EXPECT_TRUE(std::any_of(errors.begin(), errors.end(),
                                [&](const std::string& line) { return line.find(refusal) != std::string::npos; }))
            << name << ": " << ::testing::PrintToString(errors);
    }
}

// The name has 315 characters: 5 + 150 + 1 + 150 + 9. Only the .luc twin is written, so the long
// name must survive both the change of extension and the loading.
TEST_F(LuaScriptTest, LongScriptNamesNeedNoShortBuffer) {
    const std::string name = "data\\" + std::string(150, 'a') + "\\" + std::string(150, 'b') + "\\long.lua";
    ASSERT_GT(name.size(), 259u);
    world_.Write(name.substr(0, name.size() - 3) + "luc", Compile("value = 'long'"));
    LuaScript script(name, {}, nullptr);
    EXPECT_EQ(Evaluate(script.GetState(), "return value"), "long");
}

// What the installed interface registration and the initialiser's registration did, in order.
Lines& Registrations() {
    // The callbacks below receive nothing but a lua_State, so they record into this shared list.
    // It lasts as long as the process, and a test must clear it before use.
    static Lines lines;
    return lines;
}

void RegisterEngineInterface(lua_State* state) {
    Registrations().push_back("interface");
    lua_pushstring(state, "engine");
    lua_setglobal(state, "interface");
}

// lua_getglobal pushes nil when the interface isn't registered yet, which is recorded as "nothing"
// and would show a wrong order. The pop leaves the stack as it was found.
void RegisterGameObjects(lua_State* state) {
    lua_getglobal(state, "interface");
    Registrations().push_back(std::string("game sees ") +
                              (lua_isstring(state, -1) ? lua_tostring(state, -1) : "nothing"));
    lua_pop(state, 1);
}

// luaL_error doesn't return; it jumps to the nearest protected call. The test expects a logged
// line, so LuaScript has to run the registration under protection.
void RefuseInterface(lua_State* state) { luaL_error(state, "interface refused"); }

TEST_F(LuaScriptTest, TheInstalledInterfaceComesBeforeTheInitialiserAndItsFailureIsLogged) {
    // The registration is static and applies to every LuaScript built later, so the old one is
    // kept and restored at the end. The checks in between are EXPECTs, which let the test go on
    // after a failure and reach that line.
    const LuaScript::InterfaceRegistration previous = LuaScript::GetInterfaceRegistration();
    Registrations().clear();
    ScriptInitialiserBase initialiser;
    initialiser.AddVariable("", RegisterGameObjects, "", nullptr);
    world_.Write(kPark, "seen = interface");

    LuaScript::SetInterfaceRegistration(RegisterEngineInterface);
    LuaScript registered(kPark, {}, &initialiser);
    EXPECT_EQ(Evaluate(registered.GetState(), "return seen"), "engine");
    EXPECT_EQ(Registrations(), (Lines{"interface", "game sees engine"}));

    LuaScript::SetInterfaceRegistration(RefuseInterface);
    LuaScript refused(kPark, {}, nullptr);
    EXPECT_EQ(Evaluate(refused.GetState(), "return tostring(seen)"), "nil");
    EXPECT_EQ(world_.Errors(), (Lines{kParkHeader + " interface refused"}));
    LuaScript::SetInterfaceRegistration(previous);
}

// The script's folder, up to and including its last backslash, starts the first four templates;
// the last four are the same for every script. A name without a backslash is kept whole as the
// prefix, so the first template for main.lua is main.lua?.lua, and the 15th character already
// belongs to the next one.
TEST(LuaScriptPathTest, ThePackagePathStartsInTheScriptFolder) {
    EXPECT_EQ(LuaScript::MakePackagePath("data\\scenes\\park\\park.lua"),
              "data\\scenes\\park\\?.lua;data\\scenes\\park\\?\\init.lua;data\\scenes\\park\\lua\\?.lua;"
              "data\\scenes\\park\\lua\\?\\init.lua;data\\scenes\\common\\?.lua;data\\scenes\\common\\?\\init.lua;"
              "data\\scenes\\common\\lua_lib\\?.lua;data\\scenes\\common\\lua_lib\\?\\init.lua;");
    EXPECT_EQ(LuaScript::MakePackagePath("main.lua").substr(0, 15), "main.lua?.lua;m");
}

}  // namespace
}  // namespace GameTools
