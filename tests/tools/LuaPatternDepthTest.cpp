#include "tools/LuaPatternDepth.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <lualib.h>
}

#include "tests/tools/LuaTestWorld.h"
#include "tools/LuaScript.h"

namespace GameTools {
namespace {

using LuaTest::Evaluate;

const std::string kPark = "data\\scenes\\park\\park.lua";

// `show(...)` gives a call's results as "count:value,value"; `each(iterator)` gives every
// round of an iterator so, joined by ';'.
constexpr char kHelpers[] = R"(
function show(...)
  local shown = {}
  for i = 1, select('#', ...) do shown[i] = tostring((select(i, ...))) end
  return select('#', ...) .. ':' .. table.concat(shown, ',')
end
function each(iterator)
  local rounds = {}
  local function add(first, ...)
    if first == nil then return false end
    rounds[#rounds + 1] = show(first, ...)
    return true
  end
  while add(iterator()) do end
  return table.concat(rounds, ';')
end
)";

// A subject and a pattern, as Lua expressions.
struct Input {
    std::string subject;
    std::string pattern;
};

// A call of one pattern function on an input, as a function and as a string method.
struct Call {
    std::string asFunction;
    std::string asMethod;
};

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

std::string Fill(const std::string& call, const Input& input) {
    return Replaced(Replaced(call, "SUBJECT", input.subject), "PATTERN", input.pattern);
}

class LuaPatternDepthTest : public ::testing::Test {
protected:
    LuaPatternDepthTest() {
        world_.Write(kPark, kHelpers);
        script_ = std::make_unique<LuaScript>(kPark, std::vector<std::string>{}, nullptr);
        EXPECT_TRUE(world_.Errors().empty());
    }

    lua_State* Sandbox() const { return script_->GetState(); }

    LuaTest::LuaTestWorld world_;
    std::unique_ptr<LuaScript> script_;
};

// A state with the libraries as Lua ships them, and the helpers loaded as the sandbox's
// script loads them (errors name their lines alike).
class PlainLua {
public:
    PlainLua() : state_(luaL_newstate(), lua_close) {
        luaL_openlibs(state_.get());
        EXPECT_EQ(luaL_loadbuffer(state_.get(), kHelpers, sizeof(kHelpers) - 1, kPark.c_str()), 0);
        EXPECT_EQ(lua_pcall(state_.get(), 0, 0, 0), 0);
    }
    lua_State* Get() const { return state_.get(); }

private:
    std::unique_ptr<lua_State, void (*)(lua_State*)> state_;
};

TEST(LuaPatternDepthCountTest, EachQuantifiedItemAndCaptureBracketIsOneLevelReadAsTheLibraryReadsPatterns) {
    struct Case {
        std::string pattern;
        bool anchorSkipped;
        int depth;
    };
    const Case cases[] = {
        {"", true, 0},
        {"abc", true, 0},
        {"a?b*c+d-", true, 4},
        {"^a*", true, 1},
        {"^*", true, 0},  // after the anchor, '*' is a character
        {"^*", false, 1},
        {".-%a+%%?", true, 3},
        {"[]]*[^]]-", true, 2},  // ']' first in a set is a member
        {"[%]x]+", true, 1},
        {"[a-]?", true, 1},
        {"()", true, 1},
        {"(a*)", true, 3},
        {"((a)())", true, 5},
        {"%b()*", true, 0},  // no quantifier follows %b: '*' is a character
        {"%b**?", true, 0},
        {"%f[%w]?", true, 0},
        {"%f[]]", true, 0},
        {"(a)%1?", true, 2},
        {"a?$", true, 1},
        {"$?", true, 1},
        {std::string("a?\0b?", 5), true, 1},  // the library's pattern ends at the NUL
        // Malformed: counted up to where the library raises its error.
        {"a?[b?", true, 1},
        {"a?%", true, 1},
        {"a?%f?b?", true, 1},
        {"a?%bx", true, 1},
        {"a?)b?", true, 1},
        {std::string(33, '(') + "a?", true, 32},  // the 33rd capture is refused by the library
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LuaPatternDepth::Depth(c.pattern.c_str(), c.anchorSkipped), c.depth) << c.pattern;
    }
}

const Call kEveryPatternFunction[] = {
    {"string.find(SUBJECT, PATTERN)", "(SUBJECT):find(PATTERN)"},
    {"string.match(SUBJECT, PATTERN)", "(SUBJECT):match(PATTERN)"},
    {"each(string.gmatch(SUBJECT, PATTERN))", "each((SUBJECT):gmatch(PATTERN))"},
    {"each(string.gfind(SUBJECT, PATTERN))", "each((SUBJECT):gfind(PATTERN))"},
    {"string.gsub(SUBJECT, PATTERN, '<%0>')", "(SUBJECT):gsub(PATTERN, '<%0>')"},
};

// Lua's matcher nested a C call for each such item without a bound: these overflowed the C
// stack (the first ones) or went past the bound, under pcall too.
TEST_F(LuaPatternDepthTest, ADeepPatternIsALuaErrorThroughEveryPatternFunctionAndTheScriptGoesOn) {
    const Input deep[] = {
        {"string.rep('a', 120000)", "string.rep('a?', 120000)"},
        {"'a'", "string.rep('a*', 120000)"},
        {"'a'", "string.rep('a-', 120000)"},
        {"''", "string.rep('a*', 120000)"},
        {"string.rep('a', 201)", "string.rep('a?', 201)"},
        {"string.rep('ab', 101)", "string.rep('a+b+', 100) .. 'a+'"},
        {"'aaa'", "'^' .. string.rep('%a*', 201)"},
        {"'a]'", "string.rep('[%]a]-', 201)"},
        {"'x'", "string.rep('(', 32) .. string.rep('.?', 137) .. string.rep(')', 32)"},
        {"'xaaa'", "string.rep('()', 32) .. string.rep('a*', 169)"},
        {"'a'", "string.rep('a*', 201) .. '[x'"},  // the matcher nests 201 levels before the error
    };
    // Like the library's errors, the refusal names the script's line that called it.
    const std::string refused = std::string("false|[string \"local ok, message = pcall(function() return...\"]:1: ") +
                                LuaPatternDepth::kRefusal;
    for (const Input& input : deep) {
        for (const Call& call : kEveryPatternFunction) {
            for (const std::string& form : {call.asFunction, call.asMethod}) {
                const std::string chunk = "local ok, message = pcall(function() return " + Fill(form, input) +
                                          " end)\n"
                                          "return tostring(ok) .. '|' .. tostring(message)";
                EXPECT_EQ(Evaluate(Sandbox(), chunk), refused) << Fill(form, input);
            }
        }
    }
    // The library's own functions under pcall, as the finding called them.
    EXPECT_EQ(Evaluate(Sandbox(),
                       "local ok, message = pcall(string.match, string.rep('a', 120000), "
                       "string.rep('a?', 120000))\n"
                       "return tostring(ok) .. '|' .. message"),
              std::string("false|") + LuaPatternDepth::kRefusal);
    EXPECT_EQ(Evaluate(Sandbox(), "return select(2, pcall(string.gmatch, '', string.rep('a*', 120000)))"),
              LuaPatternDepth::kRefusal);
    // gmatch takes a leading '^' as a character that '?' may follow; the others as an anchor.
    EXPECT_EQ(Evaluate(Sandbox(), "return select(2, pcall(string.gmatch, '?a', '^?' .. string.rep('a?', 200)))"),
              LuaPatternDepth::kRefusal);
    EXPECT_EQ(Evaluate(Sandbox(), "return show(string.match('?a', '^?' .. string.rep('a?', 200)))"), "1:?a");
    EXPECT_EQ(Evaluate(Sandbox(), "return string.match('still', 's(t)i')"), "t");
    EXPECT_EQ(lua_gettop(Sandbox()), 0);
}

// The results of a state with the library's functions as Lua ships them are the reference.
TEST_F(LuaPatternDepthTest, EveryOtherCallGivesWhatLuasOwnFunctionsGive) {
    const Input inputs[] = {
        // At the bound.
        {"string.rep('a', 200)", "string.rep('a?', 200)"},
        {"'aaa'", "'^' .. string.rep('a*', 200)"},
        {"string.rep('ab', 100)", "string.rep('a+b+', 100)"},
        {"'a]a]'", "string.rep('[%]a]-', 200) .. '$'"},
        {"'aaa'", "string.rep('(', 32) .. string.rep('a*', 136) .. string.rep(')', 32)"},
        {"'xaaa'", "string.rep('()', 32) .. string.rep('a*', 168)"},
        {"'%%'", "string.rep('%%?', 200)"},
        {"'^aa'", "'^?' .. string.rep('a?', 199)"},
        {"'aaa'", "string.rep('%f[%a]', 300) .. string.rep('.-', 200)"},
        // Ordinary patterns.
        {"'hello world'", "'o w'"},
        {"'a.b+c'", "'+'"},
        {"'key = value'", "'^(%w+)%s*=%s*(%w+)$'"},
        {"'f(a(b)c) d(e)'", "'%b()'"},
        {"'THE (quick) fox'", "'%f[%a]%a+'"},
        {"[[say \"hi\" and 'bye']]", "[[([\"'])(.-)%1]]"},
        {"'hello'", "'()ll()'"},
        {"'a]b^c'", "'[]^]'"},
        {"'a]b^c'", "'[^]^]+'"},
        {"'a-b-c'", "'[%w-]+'"},
        {"'one two  three'", "'%S+'"},
        {"'abc'", "'c$'"},
        {"'a$b'", "'$b'"},
        {"'12345'", "34"},
        {"1e3", "0"},
        {"'ab'", "'\\0' .. string.rep('a?', 300)"},
        {"'a\\0b'", "'%z'"},
        // Malformed: the library's own errors.
        {"'a'", "string.rep('a?', 150) .. '[a'"},
        {"'a'", "string.rep('(', 40)"},
        {"'a)'", "string.rep(')', 300)"},
        {"'a'", "'%'"},
        {"'x'", "string.rep('%f', 300)"},
        {"'x'", "'a?%b'"},
        {"'x'", "'(x)%2'"},
        {"'x'", "{}"},
    };
    const PlainLua plain;
    for (const Input& input : inputs) {
        for (const Call& call : kEveryPatternFunction) {
            for (const std::string& form : {call.asFunction, call.asMethod}) {
                const std::string chunk = "return show(" + Fill(form, input) + ")";
                EXPECT_EQ(Evaluate(Sandbox(), chunk), Evaluate(plain.Get(), chunk)) << chunk;
            }
        }
    }
    const std::string others[] = {
        "show(string.find(string.rep('a', 10), string.rep('a?', 120000), 1, true))",
        "show(string.find('a+b', '+', 1, true))",
        "show(string.find('abcabc', 'b', -3))",
        "show(string.find('abc', '', 10))",
        "show(string.gsub('abc', '%w', '%0%0', 2))",
        "show(string.gsub('hello world', '%w+', function(w) return w:upper() end))",
        "show(string.gsub('$name is $age', '%$(%w+)', {name = 'Ann'}))",
        "each(string.gmatch('^a^a', '^a'))",
        "show(string.gfind == string.gmatch, getmetatable('').__index == string)",
        "show(pcall(string.match, nil, 'a'))",
        "show(pcall(function() return string.match(nil, 'a') end))",
        "show(pcall(function() return ('x'):gsub('x', true) end))",
        "show(pcall(function() return string.find('x', {}) end))",
        "show(pcall(string.gmatch, 'x'))",
    };
    for (const std::string& expression : others) {
        const std::string chunk = "return " + expression;
        EXPECT_EQ(Evaluate(Sandbox(), chunk), Evaluate(plain.Get(), chunk)) << chunk;
    }
    EXPECT_TRUE(world_.Errors().empty());
}

// The matcher's levels come on top of whatever C calls a script already nests. Replacements
// by function nest the largest C frames a script can pile up (each holds a buffer), and the
// message handler of an error at Lua's limit on C calls may still nest a few levels more.
// At every level of both, a pattern at the bound matches.
TEST_F(LuaPatternDepthTest, APatternAtTheBoundMatchesUnderTheDeepestCallsAScriptCanNest) {
    EXPECT_EQ(Evaluate(Sandbox(), R"(
local deepest = string.rep('(', 32) .. string.rep('a*', 136) .. string.rep(')', 32)
local levels, matched = 0, 0
local function dive()
  levels = levels + 1
  if string.match('aaa', deepest) == 'aaa' then matched = matched + 1 end
  string.gsub('x', 'x', dive)
end
local handled = 0
local function dive_again(message)
  local before = levels
  pcall(dive)
  handled = levels - before
  return message
end
local ok, message = xpcall(dive, dive_again)
return tostring(ok) .. '|' .. message .. '|' .. tostring(matched == levels) .. '|' ..
       tostring(levels > 190) .. '|' .. tostring(handled > 10)
)"),
              "false|C stack overflow|true|true|true");
}

}  // namespace
}  // namespace GameTools
