/*
 * Builds the list of player profiles from disk, keeps it sorted and remembers which one is
 * current. A rescan turns file names into loaded profile objects, falling back to the backup when
 * a load fails, and the list file then picks the current one by display name. The list owns the
 * profiles, while the current one is a plain pointer into it, so code that removes entries must
 * move that pointer first. Changes to the list or the selection end with a write of the list file.
 */
#include "framework/ProfileManagerBase.h"

#include <algorithm>
#include <exception>

#include "engine/core/DiskPath.h"
#include "engine/core/EngineLog.h"
#include "engine/core/FatalError.h"
#include "engine/core/FileError.h"
#include "engine/core/Folders.h"
#include "engine/core/SafeSave.h"
#include "engine/core/StringUtils.h"
#include "engine/core/WideShortString.h"
#include "platform/system/Folders.h"

namespace GameFramework {

using CorvaneEngine::FileBinary;

ProfileManagerBase::ProfileManagerBase(std::u16string userFolder)
    : format_(kMagic, kVersion, false), userFolder_(std::move(userFolder)) {}

ProfileManagerBase::~ProfileManagerBase() = default;

// Sorting comes before the list file is read, so the fallback to the first profile means the first
// by name. Without a rescan the loaded objects stay and the selection is read again.
void ProfileManagerBase::Load(bool rescan) {
    if (rescan) {
        // Cleared before the list, whose objects it points into.
        current_ = nullptr;
        profiles_.clear();
        // Nothing in this class sets the flag back, so it outlasts a later clean rescan.
        if (!ScanProfiles()) damaged_ = true;
    }
    SortProfiles();
    if (!ReadListFile()) {
        // The read may have selected a profile before a later step failed, so that selection is
        // dropped too.
        current_ = nullptr;
        Save();
    }
    // Also reached when the file names a profile that is no longer listed, since the lookup then
    // gives null.
    if (current_ == nullptr && !profiles_.empty()) {
        current_ = profiles_.front().get();
        Save();
    }
}

bool ProfileManagerBase::ReadListFile() {
    try {
        std::unique_ptr<FileBinary> file = format_.Open(GetListFilePath(), false);
        ReadCurrent(*file);
        format_.Close(*file);
    } catch (const CorvaneEngine::FileError&) {
        return false;
    }
    return true;
}

namespace {

// The names of the profile files directly in a folder.
std::vector<std::u16string> ProfileFileNames(const std::u16string& folder) {
    std::vector<std::u16string> files;
    CorvaneEngine::ListFilesByExtension(folder, u".upf", false, files);
    std::vector<std::u16string> names;
    for (const std::u16string& path : files) {
        // The listing matches ".upf" anywhere in the name; only the extension counts.
        if (CorvaneEngine::GetFileExtension(path) == u"upf") names.push_back(path.substr(path.rfind(u'\\') + 1));
    }
    return names;
}

}  // namespace

// What copies and saves cut off before their end left in the per-user folder itself (the
// profile list's and the configuration's saves), beside the profiles and beside the
// backups: no copy or save runs while the list is built.
void ProfileManagerBase::RemoveUnfinishedFiles() const {
    for (const std::u16string& folder : {userFolder_, userFolder_ + u"\\profiles", userFolder_ + u"\\profiles_copy"}) {
        for (const std::string& path : Platform::ListFiles(CorvaneEngine::ToDiskPath(folder), "", false)) {
            // Without a slash, rfind gives npos, and adding 1 wraps to 0, so the whole path is
            // taken as the name.
            if (Platform::IsUnfinishedFile(path.substr(path.rfind('/') + 1))) Platform::DeleteFileOrFolder(path);
        }
    }
}

bool ProfileManagerBase::ScanProfiles() {
    // Has to run before the profiles are tried, because backing up and restoring make side copies
    // of their own.
    RemoveUnfinishedFiles();
    std::vector<std::u16string> names = ProfileFileNames(userFolder_ + u"\\profiles");
    // A profile found only as a backup (a start cut off while it was being put back, or
    // files lost behind the program's back) is restored from there.
    for (const std::u16string& name : ProfileFileNames(userFolder_ + u"\\profiles_copy")) {
        // With a.upf in the profiles folder and a.upf and b.upf among the backups, the names
        // become a.upf, b.upf: a profile found in both places is tried once.
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    bool nothingDropped = true;
    for (const std::u16string& name : names) {
        if (!ScanProfile(name)) nothingDropped = false;
    }
    return nothingDropped;
}

// The backup is refreshed after a successful load, never before, so a broken profile cannot
// replace a good backup. A restored profile is listed without a new backup, as it has just come
// from there.
bool ProfileManagerBase::ScanProfile(const std::u16string& fileName) {
    std::unique_ptr<ProfileBase> first = TryLoad(fileName, false);
    if (first && first->IsValid()) {
        first->MakeBackup();
        profiles_.push_back(std::move(first));
        return true;
    }
    std::unique_ptr<ProfileBase> restored = TryLoad(fileName, true);
    if (restored && restored->IsValid()) {
        CorvaneEngine::LogMessage(u"(ProfileManagerBase): Profile '" + fileName + u"' is restored from its backup");
        profiles_.push_back(std::move(restored));
        return true;
    }
    if (first) {
        // Kept aside rather than deleted: what is left of the player's progress may still
        // be recovered by hand.
        first->MoveToDamagedFolder();
        return false;
    }
    // Reached when the first object could not be constructed: true if the second could not be
    // either, false if it was constructed but did not load.
    return !restored;
}

std::unique_ptr<ProfileBase> ProfileManagerBase::TryLoad(const std::u16string& fileName, bool restore) {
    std::unique_ptr<ProfileBase> profile;
    try {
        profile = NewProfile(ProfileBase::kOpenExisting, fileName, restore);
    } catch (const CorvaneEngine::Error&) {
        return nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
    if (!profile) return nullptr;
    profile->Reset(false);
    try {
        profile->Load();
    } catch (const CorvaneEngine::Error&) {
        // The object is kept although its load failed, because the caller needs it to move the
        // files aside.
        profile->SetValid(false);
    } catch (const std::exception&) {
        profile->SetValid(false);
    }
    return profile;
}

void ProfileManagerBase::SortProfiles() {
    // Sorting moves the owning pointers, not the profiles, so the current pointer stays valid.
    // Names that differ only in case keep their relative order.
    std::stable_sort(profiles_.begin(), profiles_.end(), [](const auto& a, const auto& b) {
        return CorvaneEngine::ToLowerCopy(a->GetDisplayName()) < CorvaneEngine::ToLowerCopy(b->GetDisplayName());
    });
}

ProfileBase* ProfileManagerBase::FindProfile(std::u16string_view displayName) const {
    const std::u16string wanted = CorvaneEngine::ToLowerCopy(displayName);
    for (const auto& profile : profiles_) {
        if (CorvaneEngine::ToLowerCopy(profile->GetDisplayName()) == wanted) return profile.get();
    }
    return nullptr;
}

ProfileBase* ProfileManagerBase::CreateProfile(std::u16string_view displayName) {
    // Profiles keep their names trimmed: " Bob" is the profile Bob.
    if (ProfileBase* existing = FindProfile(CorvaneEngine::TrimCopy(displayName))) return existing;
    std::unique_ptr<ProfileBase> profile;
    try {
        profile = NewProfile(ProfileBase::kCreateNew, displayName, false);
        profile->Reset(true);
        profile->Save();
    } catch (const CorvaneEngine::FatalError&) {
        throw;
    } catch (const CorvaneEngine::Error& error) {
        CorvaneEngine::RaiseFatalError(u"Profile '" + std::u16string(displayName) + u"' is not created: " +
                                       error.GetMessage());
    }
    // Taken before the move, which leaves the local pointer null. The new profile is listed but
    // not made current.
    ProfileBase* created = profile.get();
    profiles_.push_back(std::move(profile));
    SortProfiles();
    Save();
    return created;
}

void ProfileManagerBase::DeleteProfile(std::u16string_view displayName) {
    ProfileBase* profile = FindProfile(displayName);
    if (profile == nullptr) return;
    profile->DeleteFiles();
    auto listed = std::find_if(profiles_.begin(), profiles_.end(), [&](const auto& p) { return p.get() == profile; });
    // Keeps the object alive after its entry is erased, so the current pointer can be compared and
    // replaced before the profile is destroyed. The list file is written last, with the new
    // selection.
    std::unique_ptr<ProfileBase> removed = std::move(*listed);
    profiles_.erase(listed);
    if (current_ == profile) current_ = profiles_.empty() ? nullptr : profiles_.front().get();
    removed.reset();
    Save();
}

void ProfileManagerBase::WriteCurrentProfileName(FileBinary& file) {
    WriteWideString(file, current_ != nullptr ? current_->GetDisplayName() : std::u16string());
}

void ProfileManagerBase::ReadCurrent(FileBinary& file) {
    std::u16string name;
    ReadWideString(file, name);
    // An empty name leaves the selection as it was, while an unknown name sets it to null.
    if (!name.empty()) current_ = FindProfile(name);
}

void ProfileManagerBase::Save() {
    try {
        // The body goes through the virtual writer, so a derived manager that changes it must
        // change the reader to match.
        CorvaneEngine::SaveFormatFile(format_, GetListFilePath(),
                                      [this](FileBinary& file) { WriteCurrentProfileName(file); });
    } catch (const CorvaneEngine::FileError&) {
        // The failed save has said which file and why.
    }
}

}  // namespace GameFramework
