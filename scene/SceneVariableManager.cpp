#include "scene/SceneVariableManager.h"

namespace SceneTools {

SceneVariableManager::~SceneVariableManager() = default;

void SceneVariableManager::SetVariable(std::string_view name, std::string_view value) {
    GetOrCreateVariable(name).assign(value);
}

const std::string& SceneVariableManager::GetVariable(std::string_view name) const {
    const auto found = variables_.find(std::string(name));
    return found != variables_.end() ? *found->second : emptyValue_;
}

std::string& SceneVariableManager::GetOrCreateVariable(std::string_view name) {
    std::unique_ptr<std::string>& value = variables_[std::string(name)];
    if (!value) value = std::make_unique<std::string>();
    return *value;
}

}  // namespace SceneTools
