#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace SceneTools {

// One store of named text variables shared by scenes, their scripts and the game. A name
// never set reads as the empty text. Each value lives in its own allocation that never
// moves while the store lives, so callers may keep the references they get and see later
// changes through them. Variables are only ever added.
//
// The store counts what it holds in bytes: every name and value, and a fixed cost for the
// bookkeeping of each variable. The count follows SetVariable and the variables it
// creates: each value counts with the size it was last set to, so a value changed through a
// kept reference (the game logic empties the requests scripts set) keeps that share until
// the variable is set again.
class SceneVariableManager {
public:
    struct Variable {
        std::string value;
        // The value's share of the count: its size when last set.
        size_t counted = 0;
    };
    using Table = std::unordered_map<std::string, std::unique_ptr<Variable>>;

    // The counted bookkeeping of a variable besides its name and value: about what its map
    // node and its value's own allocation take.
    static constexpr size_t kVariableCost = 128;

    SceneVariableManager() = default;
    virtual ~SceneVariableManager();
    SceneVariableManager(const SceneVariableManager&) = delete;
    SceneVariableManager& operator=(const SceneVariableManager&) = delete;

    // Assigns in place when the name exists, so every holder of its reference sees the text.
    void SetVariable(std::string_view name, std::string_view value);
    // The value of the name, or the store's shared empty value; creates nothing.
    const std::string& GetVariable(std::string_view name) const;
    // The value of the name, entered empty first when the name has none.
    std::string& GetOrCreateVariable(std::string_view name);

    const Table& GetVariables() const { return variables_; }
    size_t GetHeldBytes() const { return heldBytes_; }
    // What GetHeldBytes would give after SetVariable(name, a value of valueSize bytes).
    size_t GetHeldBytesAfterSetting(std::string_view name, size_t valueSize) const;

private:
    // The name's variable, entered empty first when the name has none.
    Variable& Entry(std::string_view name);

    Table variables_;
    size_t heldBytes_ = 0;
    const std::string emptyValue_;
};

}  // namespace SceneTools
