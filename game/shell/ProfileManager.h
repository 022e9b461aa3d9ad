#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "framework/ProfileManagerBase.h"

namespace TheGame {

// The game's profile list: its profiles are TheGame::Profile.
class ProfileManager : public GameFramework::ProfileManagerBase {
public:
    // The list of the per-user folder, scanned at once.
    explicit ProfileManager(std::u16string userFolder);

    std::unique_ptr<GameFramework::ProfileBase> NewProfile(int mode, std::u16string_view name, bool restore) override;
    // Scans the profiles folder again.
    virtual void Reload();
};

}  // namespace TheGame
