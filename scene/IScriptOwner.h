#pragma once

#include <string>

namespace SceneTools {

// What scene scripts run for (the scene player): scripts see it as the global `scene` and
// as the argument of every handler, a user object of its script type.
class IScriptOwner {
public:
    // The registered Lua type the owner is pushed as ("SceneTools::ScenePlayer" for scenes).
    explicit IScriptOwner(const char* scriptTypeName) : scriptTypeName_(scriptTypeName) {}
    virtual ~IScriptOwner() = default;

    virtual const std::string& GetName() const = 0;

    const char* GetScriptTypeName() const { return scriptTypeName_; }

protected:
    const char* scriptTypeName_;
};

}  // namespace SceneTools
