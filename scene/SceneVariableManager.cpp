/*
 * Holds text variables by name and counts their bytes. Both SetVariable and GetOrCreateVariable go
 * through Entry, which charges a new variable's name and fixed cost once; only SetVariable charges
 * the value.
 */
#include "scene/SceneVariableManager.h"

namespace SceneTools {

SceneVariableManager::~SceneVariableManager() = default;

void SceneVariableManager::SetVariable(std::string_view name, std::string_view value) {
    Variable& held = Entry(name);
    held.value.assign(value);
    // Takes off the share last counted, not the present size, which a kept reference may have
    // changed: from 10 counted to 4 new bytes, the total drops by 6.
    heldBytes_ = heldBytes_ - held.counted + held.value.size();
    held.counted = held.value.size();
}

size_t SceneVariableManager::GetHeldBytesAfterSetting(std::string_view name, size_t valueSize) const {
    const auto found = variables_.find(std::string(name));
    if (found == variables_.end()) return heldBytes_ + kVariableCost + name.size() + valueSize;
    return heldBytes_ - found->second->counted + valueSize;
}

const std::string& SceneVariableManager::GetVariable(std::string_view name) const {
    const auto found = variables_.find(std::string(name));
    return found != variables_.end() ? found->second->value : emptyValue_;
}

std::string& SceneVariableManager::GetOrCreateVariable(std::string_view name) { return Entry(name).value; }

SceneVariableManager::Variable& SceneVariableManager::Entry(std::string_view name) {
    // The lookup inserts a null pointer for a new name, so null here means the variable must be
    // created.
    std::unique_ptr<Variable>& variable = variables_[std::string(name)];
    if (!variable) {
        variable = std::make_unique<Variable>();
        heldBytes_ += kVariableCost + name.size();
    }
    return *variable;
}

}  // namespace SceneTools
