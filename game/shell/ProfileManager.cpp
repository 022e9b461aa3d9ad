/*
 * Supplies the game's Profile as the type of entry in the base's profile list.
 */
#include "game/shell/ProfileManager.h"

#include "game/shell/Profile.h"

namespace TheGame {

// Load runs in this body because a virtual NewProfile call from the base's constructor would not
// reach the override.
ProfileManager::ProfileManager(std::u16string userFolder) : ProfileManagerBase(std::move(userFolder)) { Load(true); }

std::unique_ptr<GameFramework::ProfileBase> ProfileManager::NewProfile(int mode, std::u16string_view name,
                                                                       bool restore) {
    return std::make_unique<Profile>(GetUserFolder(), mode, name, restore);
}

void ProfileManager::Reload() { Load(true); }

}  // namespace TheGame
