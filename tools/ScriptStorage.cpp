/*
 * Holds keyed numbers, booleans, texts and nested tables, counts their bytes against a bound, and
 * saves and loads the tree as a tagged binary stream. One count serves the whole tree: nested
 * tables reach it through root_. The setters ask Fits first and then go through Replace, which
 * changes entry and count together. Tables that are replaced or cleared move to detached_, so
 * pointers from SetTable stay valid while the storage lives; they still count but are not saved.
 */
#include "tools/ScriptStorage.h"

#include <cstring>
#include <type_traits>

#include "engine/core/BinaryFields.h"
#include "engine/core/FileError.h"
#include "engine/core/FileFormat.h"
#include "engine/core/FileManager.h"
#include "engine/core/SafeSave.h"
#include "engine/core/StringUtils.h"
#include "tools/ScriptLimits.h"

namespace GameTools {

namespace {

constexpr uint32_t kVersion = 100;
constexpr char kNumber = 'N';
constexpr char kBoolean = 'B';
constexpr char kText = 'S';
constexpr char kTable = 'T';
constexpr char kEnd = 'x';

CorvaneEngine::FileFormat MakeFormat() { return CorvaneEngine::FileFormat("STOR", kVersion, false); }

[[noreturn]] void ThrowDamaged(std::u16string_view name) {
    throw CorvaneEngine::FileError(u"Incorrect '" + std::u16string(name) + u"' file format");
}

uint32_t BytesLeft(CorvaneEngine::FileBinary& file) { return file.GetSize() - file.GetPosition(); }

uint8_t ReadByte(CorvaneEngine::FileBinary& file) {
    uint8_t byte = 0;
    file.Read(&byte, 1, 1);
    return byte;
}

void WriteByte(CorvaneEngine::FileBinary& file, char byte) { file.Write(&byte, 1, 1); }

void WritePayload(CorvaneEngine::FileBinary& file, float number) {
    uint32_t bits = 0;
    std::memcpy(&bits, &number, sizeof bits);
    CorvaneEngine::WriteU32(file, bits);
}

void WritePayload(CorvaneEngine::FileBinary& file, bool boolean) { WriteByte(file, boolean ? 1 : 0); }

// The length leaves out the zero that follows the text: "abc" is written as 3 and then four bytes.
void WritePayload(CorvaneEngine::FileBinary& file, const std::string& text) {
    CorvaneEngine::WriteU32(file, static_cast<uint32_t>(text.size()));
    file.Write(text.c_str(), 1, static_cast<uint32_t>(text.size() + 1));
}

// A zero-terminated text of `length` bytes with its zero; a missing zero is damage.
std::string ReadTerminated(CorvaneEngine::FileBinary& file, uint32_t length, std::u16string_view name) {
    // The length includes the zero, so even an empty text has 1. The test against the bytes left
    // comes before the allocation, which a damaged length could otherwise make huge.
    if (length == 0 || length > BytesLeft(file)) ThrowDamaged(name);
    std::string text(length, '\0');
    file.Read(text.data(), 1, length);
    if (text.back() != '\0') ThrowDamaged(name);
    text.pop_back();
    return text;
}

[[noreturn]] void ThrowOverBound(std::u16string_view name, size_t bound) {
    throw CorvaneEngine::FileError(u"'" + std::u16string(name) + u"' holds more than the script storage's bound of " +
                                   CorvaneEngine::ToWideString(ScriptLimits::DescribeSize(bound).text));
}

}  // namespace

// A nested table starts at 0 because its kTableCost is added to the root's count when it is
// stored; a root counts its own from the start.
ScriptStorage::ScriptStorage(int depth, ScriptStorage* root)
    : depth_(depth), root_(root != nullptr ? root : this), held_(root != nullptr ? 0 : kTableCost) {}

ScriptStorage::~ScriptStorage() = default;

void ScriptStorage::Save(std::u16string_view path) const {
    CorvaneEngine::FileFormat format = MakeFormat();
    CorvaneEngine::SaveFormatFile(format, path, [this](CorvaneEngine::FileBinary& file) { WriteTable(file); });
}

// A file that is not on disk changes nothing. Otherwise its entries replace those with the same
// key, and the other entries stay.
void ScriptStorage::Load(std::u16string_view path) {
    CorvaneEngine::FileManager* manager = CorvaneEngine::FileManager::Instance();
    const std::u16string full = manager != nullptr ? manager->GetFullPath(path) : std::u16string(path);
    if (!CorvaneEngine::FileManager::IsFileOnDisk(full)) return;
    CorvaneEngine::FileFormat format = MakeFormat();
    std::unique_ptr<CorvaneEngine::FileBinary> file = format.Open(path, false);
    if (file->GetSize() > Bound()) ThrowOverBound(path, Bound());
    // Reading goes into a separate root, so a damaged or oversized file throws before anything
    // here changes. Taking over depth_ keeps the nesting limit right for the tables' final place.
    ScriptStorage loaded(depth_, nullptr);
    loaded.ReadTable(*file, path);
    format.Close(*file);
    // What this storage held and what the file holds may together exceed the bound: writes
    // that grow the count are refused then.
    for (auto& [key, value] : loaded.entries_) {
        auto* table = std::get_if<std::unique_ptr<ScriptStorage>>(&value);
        // Adopt must point the nested tables at this root, or they would keep the address of the
        // local `loaded` after it is gone.
        const size_t bytes = table != nullptr ? (*table)->Adopt(*root_) : TextBytes(value);
        Replace(key, std::move(value), bytes);
    }
}

void ScriptStorage::Clear() {
    for (auto& [key, value] : entries_) {
        Retire(value);
        root_->held_ -= kEntryCost + key.size();
    }
    entries_.clear();
}

const ScriptStorage::Value* ScriptStorage::Find(std::string_view key) const {
    auto found = entries_.find(key);
    return found != entries_.end() ? &found->second : nullptr;
}

bool ScriptStorage::SetText(std::string_view key, std::string_view value) {
    if (!Fits(key, value.size())) return false;
    Replace(key, std::string(value), value.size());
    return true;
}

// Null means that the nesting limit or the bound was reached. A key that already holds a table
// gets a new, empty one; the storage owns the result.
ScriptStorage* ScriptStorage::SetTable(std::string_view key) {
    if (depth_ >= kMaxDepth || !Fits(key, kTableCost)) return nullptr;
    auto table = std::unique_ptr<ScriptStorage>(new ScriptStorage(depth_ + 1, root_));
    ScriptStorage* nested = table.get();
    Replace(key, std::move(table), kTableCost);
    return nested;
}

size_t ScriptStorage::Bound() { return ScriptLimits::GetSettings().keptCeiling; }

size_t ScriptStorage::TextBytes(const Value& value) {
    const auto* text = std::get_if<std::string>(&value);
    return text != nullptr ? text->size() : 0;
}

// Replacing a 10-byte text by one of 4 bytes gives freed 10 and added 4, which passes even when
// the count is already above the bound. A new key also pays kEntryCost and its own length.
bool ScriptStorage::Fits(std::string_view key, size_t valueBytes) const {
    const auto entry = entries_.find(key);
    const size_t freed = entry != entries_.end() ? TextBytes(entry->second) : 0;
    const size_t added = (entry == entries_.end() ? kEntryCost + key.size() : 0) + valueBytes;
    return added <= freed || root_->held_ - freed + added <= Bound();
}

bool ScriptStorage::Set(std::string_view key, Value value, size_t valueBytes) {
    if (!Fits(key, valueBytes)) return false;
    Replace(key, std::move(value), valueBytes);
    return true;
}

// A replaced table stays counted: it is kept, detached.
void ScriptStorage::Replace(std::string_view key, Value value, size_t valueBytes) {
    auto entry = entries_.find(key);
    if (entry == entries_.end()) {
        entries_.emplace(std::string(key), std::move(value));
        root_->held_ += kEntryCost + key.size() + valueBytes;
        return;
    }
    // Must come before the assignment, which would destroy the old table and lose the old text's
    // size.
    Retire(entry->second);
    entry->second = std::move(value);
    root_->held_ += valueBytes;
}

// Leaves a null table pointer in the entry, so callers must overwrite or erase it at once:
// WriteTable would dereference it.
void ScriptStorage::Retire(Value& value) {
    root_->held_ -= TextBytes(value);
    if (auto* table = std::get_if<std::unique_ptr<ScriptStorage>>(&value)) detached_.push_back(std::move(*table));
}

// Returns the bytes without changing held_; the caller has to add them. A table holding just "ab"
// with the text "xyz" gives kTableCost + kEntryCost + 5.
size_t ScriptStorage::Adopt(ScriptStorage& root) {
    root_ = &root;
    size_t bytes = kTableCost;
    for (auto& [key, value] : entries_) {
        auto* table = std::get_if<std::unique_ptr<ScriptStorage>>(&value);
        bytes += kEntryCost + key.size() + (table != nullptr ? (*table)->Adopt(root) : TextBytes(value));
    }
    for (const auto& table : detached_) bytes += table->Adopt(root);
    return bytes;
}

void ScriptStorage::WriteTable(CorvaneEngine::FileBinary& file) const {
    // The file's code of each kind, in the order of the value's alternatives.
    static constexpr char kCodes[] = {kNumber, kBoolean, kText, kTable};
    for (const auto& entry : entries_) {
        WriteByte(file, kCodes[entry.second.index()]);
        file.WriteShortString(entry.first);
        std::visit(
            [&file](const auto& payload) {
                // A nested table has no length in front; its own kEnd marks where the parent goes
                // on.
                if constexpr (std::is_same_v<std::decay_t<decltype(payload)>, std::unique_ptr<ScriptStorage>>) {
                    payload->WriteTable(file);
                } else {
                    WritePayload(file, payload);
                }
            },
            entry.second);
    }
    WriteByte(file, kEnd);
}

// A nested table counts its entries in the storage being read as they are read, and its
// own cost when it is entered.
void ScriptStorage::ReadTable(CorvaneEngine::FileBinary& file, std::u16string_view name) {
    for (uint8_t code = ReadByte(file); code != kEnd; code = ReadByte(file)) {
        if (code != kNumber && code != kBoolean && code != kText && code != kTable) continue;
        const std::string key = ReadTerminated(file, ReadByte(file), name);
        Value value = ReadValue(code, file, name);
        const size_t bytes = code == kTable ? kTableCost : TextBytes(value);
        Replace(key, std::move(value), bytes);
        // The file's size was checked before reading, but entry and table costs are counted as
        // well, so the total is tested after each entry.
        if (root_->held_ > Bound()) ThrowOverBound(name, Bound());
    }
}

ScriptStorage::Value ScriptStorage::ReadValue(uint8_t code, CorvaneEngine::FileBinary& file,
                                              std::u16string_view name) const {
    switch (code) {
        case kNumber:
            return CorvaneEngine::ReadF32(file);
        case kBoolean:
            return ReadByte(file) != 0;
        case kText: {
            const uint32_t length = CorvaneEngine::ReadU32(file);
            // The text needs length + 1 bytes, so equality is damage too. This also keeps the
            // addition below from wrapping at the largest length.
            if (length >= BytesLeft(file)) ThrowDamaged(name);
            return ReadTerminated(file, length + 1, name);
        }
        default: {
            // ReadTable passes on only the four known codes, so this case is kTable. The limit
            // also bounds the recursion a file can cause.
            if (depth_ >= kMaxDepth) ThrowDamaged(name);
            auto table = std::unique_ptr<ScriptStorage>(new ScriptStorage(depth_ + 1, root_));
            table->ReadTable(file, name);
            return table;
        }
    }
}

}  // namespace GameTools
