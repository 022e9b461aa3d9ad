#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace CorvaneEngine {
class FileBinary;
}

namespace GameTools {

// A table of typed values that scripts fill and that outlives the scene: numbers (32-bit
// floats), booleans, texts and nested tables, by key in byte order. Saved as a STOR
// container file (magic "STOR", version 100, no sums); each table is a run of records
// (code byte 'N', 'B', 'S' or 'T', key as a short string, payload) ended by 'x'.
//
// Lua handles of nested tables are not owned by Lua, so a nested table that loses its
// entry (replaced, cleared, overwritten by a load) is kept, detached, until the storage
// that held it is destroyed: a handle a script still has never reaches freed memory.
//
// A storage counts what it holds in bytes: its keys and texts, and a fixed cost for the
// bookkeeping of each entry and each table (the storage itself, nested tables and the
// detached ones still kept). One count covers a storage and every table in it, and it
// stays within the bound on what scripts keep (ScriptLimits::Settings::keptCeiling): a
// write past it is refused, and so is a file that holds more.
class ScriptStorage {
public:
    using Value = std::variant<float, bool, std::string, std::unique_ptr<ScriptStorage>>;

    // Longest key a file can hold (its length byte counts the zero too).
    static constexpr size_t kMaxKeyLength = 254;
    // Deepest nesting a file may have; deeper tables cannot be made.
    static constexpr int kMaxDepth = 256;
    // The counted bookkeeping of an entry (besides its key and text) and of a table: about
    // what the map's node and a table's object take.
    static constexpr size_t kEntryCost = 128;
    static constexpr size_t kTableCost = 128;

    ScriptStorage() : ScriptStorage(0, nullptr) {}
    ~ScriptStorage();
    ScriptStorage(const ScriptStorage&) = delete;
    ScriptStorage& operator=(const ScriptStorage&) = delete;

    // Writes the storage through a temporary file; throws FileError.
    void Save(std::u16string_view path) const;
    // Reads a saved storage into this one (its entries replace those of the same key). A
    // missing file changes nothing; a damaged one, or one larger than the bound or holding
    // more than it, throws FileError and changes nothing.
    void Load(std::u16string_view path);
    // Removes every entry.
    void Clear();

    // The value under the key, or null.
    const Value* Find(std::string_view key) const;
    // The setters refuse a value that would take the count past the bound: they change
    // nothing and give false.
    bool SetNumber(std::string_view key, float value) { return Set(key, value, 0); }
    bool SetBoolean(std::string_view key, bool value) { return Set(key, value, 0); }
    bool SetText(std::string_view key, std::string_view value);
    // A new, empty nested table under the key; null when this table is nested kMaxDepth
    // deep or the table would take the count past the bound.
    ScriptStorage* SetTable(std::string_view key);

    const std::map<std::string, Value, std::less<>>& GetEntries() const { return entries_; }
    int GetDepth() const { return depth_; }
    // What the storage this table belongs to holds, in counted bytes.
    size_t GetHeldBytes() const { return root_->held_; }

private:
    // A table of the storage `root`; null makes a storage of its own.
    ScriptStorage(int depth, ScriptStorage* root);

    static size_t Bound();
    // The counted bytes of a text value; 0 for other kinds (a table counts on its own).
    static size_t TextBytes(const Value& value);
    // Whether the key may take a value counted as valueBytes within the bound; a write that
    // does not grow the count always may.
    bool Fits(std::string_view key, size_t valueBytes) const;
    bool Set(std::string_view key, Value value, size_t valueBytes);
    void Replace(std::string_view key, Value value, size_t valueBytes);
    void Retire(Value& value);
    // Makes this table and every one below it count in root's storage; gives their bytes.
    size_t Adopt(ScriptStorage& root);
    void WriteTable(CorvaneEngine::FileBinary& file) const;
    void ReadTable(CorvaneEngine::FileBinary& file, std::u16string_view name);
    Value ReadValue(uint8_t code, CorvaneEngine::FileBinary& file, std::u16string_view name) const;

    std::map<std::string, Value, std::less<>> entries_;
    std::vector<std::unique_ptr<ScriptStorage>> detached_;
    int depth_ = 0;
    ScriptStorage* root_;
    // The count; kept by the root only.
    size_t held_ = 0;
};

}  // namespace GameTools
