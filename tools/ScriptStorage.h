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
class ScriptStorage {
public:
    using Value = std::variant<float, bool, std::string, std::unique_ptr<ScriptStorage>>;

    // Longest key a file can hold (its length byte counts the zero too).
    static constexpr size_t kMaxKeyLength = 254;
    // Deepest nesting a file may have; deeper tables cannot be made.
    static constexpr int kMaxDepth = 256;

    ScriptStorage() = default;
    ~ScriptStorage();
    ScriptStorage(const ScriptStorage&) = delete;
    ScriptStorage& operator=(const ScriptStorage&) = delete;

    // Writes the storage through a temporary file; throws FileError.
    void Save(std::u16string_view path) const;
    // Reads a saved storage into this one (its entries replace those of the same key). A
    // missing file changes nothing; a damaged one throws FileError and changes nothing.
    void Load(std::u16string_view path);
    // Removes every entry.
    void Clear();

    // The value under the key, or null.
    const Value* Find(std::string_view key) const;
    void SetNumber(std::string_view key, float value) { Replace(key, value); }
    void SetBoolean(std::string_view key, bool value) { Replace(key, value); }
    void SetText(std::string_view key, std::string value) { Replace(key, std::move(value)); }
    // A new, empty nested table under the key; null when this table is nested kMaxDepth deep.
    ScriptStorage* SetTable(std::string_view key);

    const std::map<std::string, Value, std::less<>>& GetEntries() const { return entries_; }
    int GetDepth() const { return depth_; }

private:
    explicit ScriptStorage(int depth) : depth_(depth) {}

    void Replace(std::string_view key, Value value);
    void Retire(Value& value);
    void WriteTable(CorvaneEngine::FileBinary& file) const;
    void ReadTable(CorvaneEngine::FileBinary& file, std::u16string_view name);
    Value ReadValue(uint8_t code, CorvaneEngine::FileBinary& file, std::u16string_view name) const;

    std::map<std::string, Value, std::less<>> entries_;
    std::vector<std::unique_ptr<ScriptStorage>> detached_;
    int depth_ = 0;
};

}  // namespace GameTools
