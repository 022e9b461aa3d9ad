/*
 * Checks a key-value storage from three sides: the Lua scripts that read and write it, the bytes
 * of its save file, and the bound on what it may hold. Small builders assemble files byte by byte,
 * so saving and loading are measured against content made without the storage's own code. Chunks
 * run against a storage published as a script variable, either in one script kept for the whole
 * test or in a new one for each run.
 */
#include "tools/ScriptStorage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/FileError.h"
#include "tests/tools/KeptCeiling.h"
#include "tests/tools/LuaTestWorld.h"
#include "tools/LuaScript.h"
#include "tools/ScriptInitialiserBase.h"

namespace GameTools {
namespace {

using LuaTest::Evaluate;
using LuaTest::KeptCeiling;

// Least significant byte first: U32(100) gives the hex bytes 64 00 00 00.
std::string U32(uint32_t value) {
    return {static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
            static_cast<char>(value >> 24)};
}
// Copies the bit pattern, since a cast to an integer would convert the value: F32(1) gives the hex
// bytes 00 00 80 3F.
std::string F32(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return U32(bits);
}
// The length byte counts the closing zero, so Key("a") is the hex bytes 02 61 00. A key of 254
// characters is the longest whose count, 255, fits the byte.
std::string Key(const std::string& key) { return std::string(1, static_cast<char>(key.size() + 1)) + key + '\0'; }
// The size counts the whole file, itself included: 4 + 5 + 4 bytes of header make 13, so a
// one-byte body gives 14. The explicit 5 keeps the zero that ends the magic, which the bare
// literal would lose.
std::string Header(size_t bodySize) {
    return U32(static_cast<uint32_t>(13 + bodySize)) + std::string("STOR\0", 5) + U32(100);
}
std::string StorFile(const std::string& body) { return Header(body.size()) + body; }

class ScriptStorageTest : public ::testing::Test {
protected:
    static constexpr char16_t kFile[] = u"save\\park.storage";
    std::string Saved() const { return TestSupport::ReadFileBytes(world_.Disk("save\\park.storage")); }

    // Runs the chunk in a new script that sees the storage as "_storage"; gives its result.
    std::string RunWithStorage(ScriptStorage& storage, const std::string& chunk) const {
        // The script is declared last, so its Lua state closes first, before the initialiser and
        // the caller's storage go. Lua globals are lost between runs; stored entries stay.
        ScriptInitialiserBase initialiser;
        initialiser.AddVariable("GameTools::ScriptStorage", nullptr, "_storage", &storage);
        world_.Write("data\\scenes\\s.lua", "");
        LuaScript script("data\\scenes\\s.lua", {}, &initialiser);
        return Evaluate(script.GetState(), chunk);
    }
    // Repeats the write (of `text`, 16 KiB, by default) until it is refused, at most
    // `count` times; gives the refusal.
    std::string Fill(ScriptStorage& storage, const std::string& write, int count = 10000,
                     const std::string& setup = "local text = string.rep('x', 16384)\n") const {
        // pcall turns a refusal into a returned message, which ends the loop. The write can use
        // `i` to make distinct keys; the setup runs once, before the loop.
        return RunWithStorage(storage, setup + "for i = 1, " + std::to_string(count) +
                                           " do\n"
                                           "  local ok, message = pcall(function() " +
                                           write +
                                           " end)\n"
                                           "  if not ok then return message end\n"
                                           "end\n"
                                           "return 'never refused'");
    }

    LuaTest::LuaTestWorld world_;
};

// Scripts reach a storage through "_storage", as the game publishes it.
class ScriptStorageLuaTest : public ScriptStorageTest {
protected:
    ScriptStorageLuaTest() {
        initialiser_.AddVariable("GameTools::ScriptStorage", nullptr, "_storage", &storage_);
        world_.Write("data\\scenes\\s.lua", "");
        script_ = std::make_unique<LuaScript>("data\\scenes\\s.lua", std::vector<std::string>{}, &initialiser_);
    }
    std::string Run(const std::string& chunk) { return Evaluate(script_->GetState(), chunk); }

    // Members are destroyed in reverse order, so the script goes while the storage it was given by
    // address still exists. Keep storage_ above script_.
    ScriptStorage storage_;
    ScriptInitialiserBase initialiser_;
    std::unique_ptr<LuaScript> script_;
};

TEST_F(ScriptStorageLuaTest, ScriptsStoreNumbersBooleansTextsAndTables) {
    struct Case {
        std::string chunk;
        std::string result;
    };
    // A text that reads as a number is stored as one. Numbers are kept as 32-bit floats: 2^24 + 1
    // rounds to 16777216 and 1e300 becomes infinity. Assigning a Lua table makes an empty storage
    // table; its fields are not copied. A refused value, nil included, leaves the old entry, so
    // those results are the message followed by the old value.
    const Case cases[] = {
        {"_storage.a = '42' return type(_storage.a) .. _storage.a", "number42"},
        {"_storage.a = 2^24 + 1 return _storage.a", "16777216"},
        {"_storage.a = 1e300 return _storage.a", "inf"},
        {"_storage.a = 'word' return _storage.a", "word"},
        {"_storage.a = false return tostring(_storage.a)", "false"},
        {"_storage[1] = 'one' return _storage['1']", "one"},
        {"return tostring(_storage.missing)", "nil"},
        {"_storage.t = { x = 1 } return type(_storage.t) .. tostring(_storage.t.x)", "userdatanil"},
        {"_storage.t = {} _storage.t.inner = {} _storage.t.inner.y = 'deep' return _storage.t.inner.y", "deep"},
        {"_storage.a = 1 local ok, message = pcall(function() _storage.a = nil end) return message .. _storage.a",
         "trying to set value of unknown type to storage1"},
        {"_storage.a = 'kept' local ok, message = pcall(function() _storage.a = print end) return message .. "
         "_storage.a",
         "trying to set value of unknown type to storage"
         "kept"},
        {"return select(2, pcall(function() _storage[string.rep('k', 255)] = 1 end))",
         "storage key is longer than 254 characters"},
        {"return select(2, pcall(getmetatable(_storage).__index, {}, 'x'))",
         "error in function '__index'.\n     argument #1 is 'table'; 'GameTools::ScriptStorage' expected.\n"},
        {"return select(2, pcall(getmetatable(_storage).__newindex, 5, 'x', 1))",
         "error in function '__newindex'.\n     argument #1 is 'number'; 'GameTools::ScriptStorage' expected.\n"},
    };
    for (const Case& c : cases) {
        storage_.Clear();
        EXPECT_EQ(Run(c.chunk), c.result) << c.chunk;
    }
    EXPECT_TRUE(world_.Errors().empty());
}

// "held" is a Lua global, so its handles last from the first chunk to the second. One table was
// replaced by 5, the other dropped by Clear; both still take writes (1 + 2 gives 3), yet none of
// it reappears in the storage.
TEST_F(ScriptStorageLuaTest, HandlesOfReplacedOrClearedTablesStayUsable) {
    Run("held = {} _storage.t = {} held.replaced = _storage.t _storage.t = 5 held.cleared = {} "
        "_storage.c = {} held.cleared = _storage.c");
    storage_.Clear();
    EXPECT_EQ(Run("held.replaced.x = 1 held.cleared.y = 2 return held.replaced.x + held.cleared.y"), "3");
    EXPECT_TRUE(storage_.GetEntries().empty());
}

// The loop leaves t at the 256th table below the root, so the refused assignment would make the
// 257th, the depth at which loading a file fails too.
TEST_F(ScriptStorageLuaTest, TablesCannotNestDeeperThanAFileHolds) {
    EXPECT_EQ(Run("local t = _storage for i = 1, 256 do t.n = {} t = t.n end "
                  "return select(2, pcall(function() t.n = {} end))"),
              "storage tables nested too deep");
}

// Each way of filling the storage is refused at the bound: new keys, tables replaced again
// and again (each kept, detached, with its text), many small entries and a nested table.
TEST_F(ScriptStorageTest, AScriptFillingTheStorageIsRefusedAtTheBoundAndItsFileStaysBelowIt) {
    constexpr size_t kBound = size_t{1} << 20;
    const KeptCeiling ceiling(kBound);
    struct Case {
        std::string what;
        std::string write;  // the i-th write
    };
    // The small entries show that the bound counts more than file bytes: "n9999" takes 12 bytes in
    // a file, so 10000 such entries are about 120 KB, yet they reach 1 MiB.
    const Case cases[] = {
        {"texts under new keys", "_storage['k' .. i] = text"},
        {"replaced tables", "_storage.t = {} _storage.t.x = text"},
        {"small entries", "_storage['n' .. i] = i"},
        {"texts in one nested table", "if i == 1 then _storage.t = {} end _storage.t['k' .. i] = text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptStorage storage;
        EXPECT_EQ(Fill(storage, c.write), "storage would grow past its bound of 1 MiB");
        EXPECT_LE(storage.GetHeldBytes(), kBound);
        EXPECT_GT(storage.GetHeldBytes(), kBound - 20000);  // refused within one write of the bound
        storage.Save(kFile);
        EXPECT_LE(Saved().size(), kBound);
    }
}

// Replacing a text frees its share: a script at the bound goes on by replacing.
TEST_F(ScriptStorageTest, ReplacedTextsFreeTheirShare) {
    const KeptCeiling ceiling(size_t{1} << 20);
    ScriptStorage storage;
    // Two hundred texts of 16 KiB pass through one key, over 3 MiB in all under a bound of 1 MiB,
    // so this succeeds only if a replaced text stops counting.
    EXPECT_EQ(RunWithStorage(storage,
                             "local text = string.rep('x', 16384) "
                             "for i = 1, 200 do _storage.same = text .. i end return _storage.same:sub(-3)"),
              "200");
    EXPECT_EQ(Fill(storage, "_storage['k' .. i] = text"), "storage would grow past its bound of 1 MiB");
    EXPECT_EQ(RunWithStorage(storage, "_storage.k1 = 1 _storage.other = string.rep('y', 16384) return #_storage.other"),
              "16384");
}

TEST_F(ScriptStorageTest, TheDefaultBoundHoldsAScriptTo64MiB) {
    ScriptStorage storage;
    // Sixty-four texts of 1 MiB would fill the bound without their keys, so the 64th is refused
    // and the first 63 stay.
    EXPECT_EQ(Fill(storage, "_storage['k' .. i] = big", 100, "local big = string.rep('x', 1048576)\n"),
              "storage would grow past its bound of 64 MiB");
    EXPECT_LE(storage.GetHeldBytes(), size_t{64} << 20);
    EXPECT_GT(storage.GetHeldBytes(), size_t{63} << 20);
}

TEST_F(ScriptStorageTest, AnEmptyStorageIsTheHeaderAndTheEndMark) {
    ScriptStorage storage;
    storage.Save(kFile);
    EXPECT_EQ(Saved(), StorFile("x"));
}

TEST_F(ScriptStorageTest, NestedTablesRoundTripByteForByte) {
    ScriptStorage storage;
    storage.SetText("name", "hero");
    storage.SetBoolean("done", true);
    ScriptStorage* outer = storage.SetTable("outer");
    outer->SetNumber("n", 2.5f);
    outer->SetTable("inner")->SetBoolean("b", false);
    storage.Save(kFile);
    // Entries stand in key order, not in the order they were set: "done" before "name", "inner"
    // before "n". A text's length leaves out its closing zero (4 for "hero"), unlike a key's. The
    // three "x" marks end inner, outer and the storage.
    const std::string expected = StorFile(
        "B" + Key("done") + "\x01" + "S" + Key("name") + U32(4) + std::string("hero\0", 5) + "T" + Key("outer") + "T" +
        Key("inner") + "B" + Key("b") + std::string(1, '\0') + "x" + "N" + Key("n") + F32(2.5f) + "x" + "x");
    EXPECT_EQ(Saved(), expected);

    ScriptStorage loaded;
    loaded.Load(kFile);
    loaded.Save(kFile);
    EXPECT_EQ(Saved(), expected);
}

TEST_F(ScriptStorageTest, LoadingReplacesEntriesOfTheSameKeyAndSkipsUnknownCodes) {
    // The two leading bytes are no entry codes and are passed over. "a" then comes twice: as the
    // number 1, and as a boolean whose byte 7 reads as true and replaces the number.
    world_.Write("save\\park.storage", StorFile("?!N" + Key("a") + F32(1) + "B" + Key("a") + "\x07" + "x"));
    ScriptStorage storage;
    storage.SetText("a", "old");
    storage.SetText("z", "untouched");
    storage.Load(kFile);
    ASSERT_EQ(storage.GetEntries().size(), 2u);
    EXPECT_EQ(std::get<bool>(*storage.Find("a")), true);
    EXPECT_EQ(std::get<std::string>(*storage.Find("z")), "untouched");

    storage.Load(u"save\\none.storage");  // missing: nothing happens
    EXPECT_EQ(storage.GetEntries().size(), 2u);
}

TEST_F(ScriptStorageTest, DamagedFilesAreRefusedAndChangeNothing) {
    const std::string format = "Incorrect 'save\\park.storage' file format";
    std::string deep;
    // One table more than loading accepts; 256 are loaded at the end of this test. Each file needs
    // one "x" per table and one for the storage.
    for (int i = 0; i < 257; ++i) deep += "T" + Key("t");
    struct Case {
        std::string what;
        std::string file;
        std::string message;
    };
    // Literals are split after a hex escape because "ab" would be read as more of its digits. In
    // the first case length 2 promises one character and a zero, but "b" stands in the zero's
    // place. An empty message means the error's text is not compared.
    const Case cases[] = {
        {"key without its zero",
         StorFile("B\x02"
                  "ab\x01x"),
         format},
        {"key of length 0", StorFile(std::string("B\0\x01x", 4)), format},
        {"key longer than the file",
         StorFile("B\x40"
                  "ab"),
         format},
        {"text longer than the file", StorFile("S" + Key("s") + U32(0xFFFFFFFF) + "x"), format},
        {"text without its zero", StorFile("S" + Key("s") + U32(2) + "abcx"), format},
        {"tables 257 deep", StorFile(deep + std::string(258, 'x')), format},
        {"no end mark", StorFile("B" + Key("b") + "\x01"), ""},
        {"wrong magic", U32(14) + std::string("SCSTF", 5) + U32(100) + "x", ""},
    };
    for (const Case& c : cases) {
        world_.Write("save\\park.storage", c.file);
        ScriptStorage storage;
        storage.SetNumber("kept", 1);
        try {
            storage.Load(kFile);
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const CorvaneEngine::FileError& error) {
            if (!c.message.empty()) {
                EXPECT_EQ(CorvaneEngine::ToNarrowString(error.GetMessage()), c.message) << c.what;
            }
        }
        // The file without an end mark holds a valid entry first, so a load that stored entries
        // while reading would leave two here.
        EXPECT_EQ(storage.GetEntries().size(), 1u) << c.what;
    }

    std::string deepest;
    for (int i = 0; i < 256; ++i) deepest += "T" + Key("t");
    world_.Write("save\\park.storage", StorFile(deepest + std::string(257, 'x')));
    ScriptStorage storage;
    storage.Load(kFile);
    EXPECT_EQ(storage.GetEntries().size(), 1u);
}

TEST_F(ScriptStorageTest, AFileHoldingMoreThanTheBoundIsRefusedAsADamagedOneIs) {
    const KeptCeiling ceiling(4096);
    std::string smallEntries;
    // At 6 or 7 bytes an entry, the 40 make a file of 284 bytes, far below 4096: what they hold
    // once loaded is refused, not the file's size.
    for (int i = 0; i < 40; ++i) smallEntries += "B" + Key("b" + std::to_string(i)) + "\x01";
    struct Case {
        std::string what;
        std::string body;
    };
    const Case cases[] = {
        {"a file larger than the bound", "S" + Key("s") + U32(5000) + std::string(5000, 'x') + '\0' + "x"},
        {"small entries holding more", smallEntries + "x"},
        {"a nested table's small entries holding more", "T" + Key("t") + smallEntries + "x" + "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world_.Write("save\\park.storage", StorFile(c.body));
        ScriptStorage storage;
        storage.SetNumber("kept", 1);
        try {
            storage.Load(kFile);
            ADD_FAILURE() << "loaded";
        } catch (const CorvaneEngine::FileError& error) {
            EXPECT_EQ(CorvaneEngine::ToNarrowString(error.GetMessage()),
                      "'save\\park.storage' holds more than the script storage's bound of 4096 bytes");
        }
        EXPECT_EQ(storage.GetEntries().size(), 1u);
    }

    // What a script can keep up to the bound loads back.
    ScriptStorage full;
    ScriptStorage* nested = full.SetTable("t");
    // A setter's result tests false when the bound refuses it, so the loop stops at the first
    // refusal in either table. Equal held bytes afterwards show that loading counts entries as
    // setting them does.
    int i = 0;
    while (full.SetText("k" + std::to_string(i), "text") && nested->SetNumber(std::to_string(i), 1)) ++i;
    ASSERT_GT(i, 0);
    full.Save(kFile);
    ScriptStorage loaded;
    loaded.Load(kFile);
    EXPECT_EQ(loaded.GetHeldBytes(), full.GetHeldBytes());
}

TEST_F(ScriptStorageTest, AFailedSaveKeepsTheOldFile) {
    ScriptStorage storage;
    storage.SetText("a", "first");
    storage.Save(kFile);
    const std::string first = Saved();
    std::filesystem::create_directories(world_.Disk("save\\park.storage.tmp"));  // the temporary cannot be written
    // This changes the entry in memory only. The file still holds "first", so a save that
    // overwrote it in place would show in the last comparison.
    storage.SetText("a", "second");
    EXPECT_THROW(storage.Save(kFile), CorvaneEngine::FileError);
    EXPECT_EQ(Saved(), first);
}

}  // namespace
}  // namespace GameTools
