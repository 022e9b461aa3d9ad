#include "scene/SceneVariableManager.h"

#include <algorithm>

namespace SceneTools {

namespace {

// The count without a value's bytes; the value may have grown unseen through a reference.
size_t Without(size_t count, const std::string& value) { return count - std::min(count, value.size()); }

}  // namespace

SceneVariableManager::~SceneVariableManager() = default;

void SceneVariableManager::SetVariable(std::string_view name, std::string_view value) {
    std::string& held = GetOrCreateVariable(name);
    const size_t others = Without(heldBytes_, held);
    held.assign(value);
    heldBytes_ = others + held.size();
}

size_t SceneVariableManager::GetHeldBytesAfterSetting(std::string_view name, size_t valueSize) const {
    const auto found = variables_.find(std::string(name));
    if (found == variables_.end()) return heldBytes_ + kVariableCost + name.size() + valueSize;
    return Without(heldBytes_, *found->second) + valueSize;
}

const std::string& SceneVariableManager::GetVariable(std::string_view name) const {
    const auto found = variables_.find(std::string(name));
    return found != variables_.end() ? *found->second : emptyValue_;
}

std::string& SceneVariableManager::GetOrCreateVariable(std::string_view name) {
    std::unique_ptr<std::string>& value = variables_[std::string(name)];
    if (!value) {
        value = std::make_unique<std::string>();
        heldBytes_ += kVariableCost + name.size();
    }
    return *value;
}

}  // namespace SceneTools
