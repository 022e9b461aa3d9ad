#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FileBinary.h"
#include "engine/core/FileFormat.h"
#include "framework/ProfileBase.h"

namespace GameFramework {

// Every player profile of the per-user folder, sorted by display name, and which of them
// is current. The current profile's display name is kept in "profiles.pmf" (container
// "FLPMF", version 101, no sums; the body is one wide short string, empty for none).
// The game derives its manager and supplies its profile class through NewProfile.
class ProfileManagerBase {
public:
    static constexpr char kMagic[] = "FLPMF";
    static constexpr uint32_t kVersion = 101;

    explicit ProfileManagerBase(std::u16string userFolder);
    virtual ~ProfileManagerBase();
    ProfileManagerBase(const ProfileManagerBase&) = delete;
    ProfileManagerBase& operator=(const ProfileManagerBase&) = delete;

    // With rescan the list is built anew from the profiles folder: each profile is loaded,
    // else restored from its backup, else moved to "profiles_damaged" and the damaged flag
    // set; what cut-off copies and saves left in the profiles and backup folders goes first.
    // Then the current profile is read from "profiles.pmf"; with none, the first profile
    // becomes current, and the file is written when it changed or was unreadable.
    virtual void Load(bool rescan);
    // A new profile object of the game's class, constructed as ProfileBase's constructor says.
    virtual std::unique_ptr<ProfileBase> NewProfile(int mode, std::u16string_view name, bool restore) = 0;
    virtual void WriteCurrentProfileName(CorvaneEngine::FileBinary& file);
    // Reads a display name; a name that is not empty selects the profile of that name (or none).
    virtual void ReadCurrent(CorvaneEngine::FileBinary& file);

    // The profile of that name (any case, blanks around it ignored), else a new one, saved and listed; a new profile
    // that cannot be made ends the game with "Profile '<name>' is not created: <reason>".
    ProfileBase* CreateProfile(std::u16string_view displayName);
    // Deletes the profile's files and the profile; the first remaining one becomes current
    // when it was current.
    void DeleteProfile(std::u16string_view displayName);
    // The first profile whose display name equals the given one when both are lower-cased.
    ProfileBase* FindProfile(std::u16string_view displayName) const;
    // Writes "profiles.pmf"; a failure goes to the log.
    void Save();

    ProfileBase* GetCurrentProfile() const { return current_; }
    // The game sets the current profile and then calls Save.
    void SetCurrentProfile(ProfileBase* profile) { current_ = profile; }
    size_t GetProfileCount() const { return profiles_.size(); }
    ProfileBase* GetProfile(size_t index) const { return profiles_[index].get(); }
    bool IsDamaged() const { return damaged_; }
    const std::u16string& GetUserFolder() const { return userFolder_; }
    std::u16string GetListFilePath() const { return userFolder_ + u"\\profiles.pmf"; }

private:
    // True when no profile had to be dropped.
    bool ScanProfiles();
    void RemoveUnfinishedFiles() const;
    bool ScanProfile(const std::u16string& fileName);
    // The profile constructed and loaded; invalid when the load failed, null when it could
    // not be constructed.
    std::unique_ptr<ProfileBase> TryLoad(const std::u16string& fileName, bool restore);
    bool ReadListFile();
    void SortProfiles();

    CorvaneEngine::FileFormat format_;
    std::vector<std::unique_ptr<ProfileBase>> profiles_;
    ProfileBase* current_ = nullptr;
    std::u16string userFolder_;
    bool damaged_ = false;
};

}  // namespace GameFramework
