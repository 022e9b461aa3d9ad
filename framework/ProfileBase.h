#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/FileBinary.h"
#include "engine/core/FileFormat.h"

namespace CorvaneEngine {
class SaveGroup;
}

namespace SceneTools {
class ScenePlayer;
}

namespace GameFramework {

// One player profile on disk, under the per-user folder (the user folder):
//   profiles\<base>.upf        the profile file (container "QM5PF", version 100, with sums)
//   profiles\<base>\           the profile folder, where the game keeps its state files
//   profiles\<base>\.lock      u32 save start stamp, u32 save end stamp
//   profiles_copy\<base>.upf   and profiles_copy\<base>\: the backup of the last good save
// The profile file ends with the base block: the display name (wide short string),
// values A and B (u32), flag C, block D (32 bytes), flag E, and the integrity code over
// the profile folder's files. Derived profiles write their own blocks before it.
//
// A save writes the lock (start, 0), the profile file through a temporary file, the lock
// (start, start) and then the backup. A save cut off or failed before its end leaves the
// lock at (start, 0), so the next load fails and the profile list restores the backup.
class ProfileBase {
public:
    enum Mode : int { kOpenExisting = 0, kCreateNew = 1 };

    static constexpr char kMagic[] = "QM5PF";
    static constexpr uint32_t kVersion = 100;
    static constexpr size_t kBlockDSize = 32;
    // Longest display name the profile file can hold.
    static constexpr size_t kMaxDisplayNameLength = 254;

    // kCreateNew: `name` is the display name, from which a base name not yet used in the
    // profiles folder is made. kOpenExisting: `name` is the profile's file name
    // (base name + ".upf"); with `restore` the backup first replaces file and folder.
    // Either way the profile folder is created; nothing is loaded or saved.
    ProfileBase(std::u16string userFolder, int mode, std::u16string_view name, bool restore);
    virtual ~ProfileBase();
    ProfileBase(const ProfileBase&) = delete;
    ProfileBase& operator=(const ProfileBase&) = delete;

    // Save stamps to 0; with `all` also values A and B and flags C and E (block D stays).
    virtual void Reset(bool all);
    // Scene states by the name they are saved under (a scene's name, or the game's own
    // names such as an interface state's).
    virtual void SaveSceneState(SceneTools::ScenePlayer* scene, std::u16string_view name) = 0;
    virtual void LoadSceneState(SceneTools::ScenePlayer* scene, std::u16string_view name) = 0;
    virtual void KeepSceneState(SceneTools::ScenePlayer* scene, std::u16string_view name) = 0;
    virtual void RestoreSceneState(SceneTools::ScenePlayer* scene, std::u16string_view name) = 0;
    virtual void WriteKeptSceneStates() = 0;
    // Lock (now, 0); a failure to write it is ignored.
    virtual void WriteSaveStart();
    // Lock (start, start); a failure sets both stamps to 0.
    virtual void WriteSaveEnd();
    // Reads the lock: true when its two stamps are equal.
    virtual bool CheckSaveMarks();
    virtual void OnBeforeSave() {}
    virtual void OnBeforeLoad() {}
    // Derived profiles write and read their blocks first and call these last.
    virtual void WriteHeader(CorvaneEngine::FileBinary& file);
    virtual void ReadHeader(CorvaneEngine::FileBinary& file);

    // Writes the profile. False (with an error in the log) when the profile file could
    // not be written: the old file, the lock's "save in progress" and the backup stay.
    bool Save();
    // Saves the profile with the files a group holds for its folder (see GetSavedFolder): none
    // of them takes its place when one of them failed, and they take it after the start mark
    // and before the profile file. False (with an error in the log) when the group failed or
    // the profile could not be saved.
    bool Save(CorvaneEngine::SaveGroup& heldFiles);
    // Reads and verifies the profile; throws FileError on any failure. The leftovers of
    // copies and saves cut off before their end go from the profile folder first. A lock
    // with a start mark and no end mark fails it as a save that did not finish (logged as a
    // message: the profile list takes the backup).
    void Load();
    // The code over the profile folder's files (the lock file and the leftovers of cut-off
    // saves and copies left out).
    uint32_t ComputeIntegrityCode() const;

    // Copies file and folder beside the backup, checks that the copy is whole and only
    // then puts it in place of the old backup, so that a whole backup exists at every
    // moment; a copy that fails is logged and the old backup stays.
    void MakeBackup();
    // Copies the backup (when a whole one is found) beside the profile, checks it and only
    // then puts it in place of the profile's file and folder. False when nothing changed.
    bool RestoreFromBackup();
    // Delete stops quietly at a file error.
    void DeleteBackup();
    void DeleteFiles();
    // Moves the profile file and folder and the backup into "profiles_damaged\<base>"
    // (with "_<n>" appended when that is taken), the backup under "backup".
    void MoveToDamagedFolder();

    std::u16string GetProfilePath(std::u16string_view name) const;
    std::u16string GetBackupPath(std::u16string_view name) const;

    const std::u16string& GetDisplayName() const { return displayName_; }
    const std::u16string& GetFileName() const { return fileName_; }
    const std::u16string& GetProfileFolder() const { return profileFolder_; }
    const std::u16string& GetLockFilePath() const { return lockFilePath_; }
    // The profile folder as the file manager makes it full: the folder a SaveGroup names to
    // hold the saves of the profile's files.
    const std::u16string& GetSavedFolder() const { return syncedFolder_; }
    bool IsValid() const { return valid_; }
    void SetValid(bool valid) { valid_ = valid; }

    uint32_t GetValueA() const { return valueA_; }
    void SetValueA(uint32_t value) { valueA_ = value; }
    uint32_t GetValueB() const { return valueB_; }
    void SetValueB(uint32_t value) { valueB_ = value; }
    bool GetFlagC() const { return flagC_; }
    void SetFlagC(bool value) { flagC_ = value; }
    std::array<uint8_t, kBlockDSize>& GetBlockD() { return blockD_; }
    bool GetFlagE() const { return flagE_; }
    void SetFlagE(bool value) { flagE_ = value; }
    uint32_t GetStoredIntegrityCode() const { return storedCode_; }
    uint32_t GetSaveStartStamp() const { return saveStart_; }
    uint32_t GetSaveEndStamp() const { return saveEnd_; }

private:
    // A profile file and its folder, wherever they lie.
    struct Copy {
        std::u16string file;
        std::u16string folder;
    };

    Copy ProfileItself() const;
    Copy Backup() const;
    static Copy SideCopy(const Copy& copy, std::u16string_view suffix);
    // Whether the file passes the container's checks and its code and the folder's lock
    // file match the folder: what a load would verify, without the derived blocks.
    bool IsWhole(const Copy& copy);
    bool CopyAfresh(const Copy& source, const Copy& target) const;
    bool PutInPlace(const Copy& made, const Copy& target, std::u16string_view aside) const;
    std::optional<Copy> FindWholeBackup();
    bool SaveAfterStart();
    bool IsSaveUnfinished() const;
    void LogNotSaved(std::u16string_view reason) const;
    void RemoveRestoreLeftovers() const;
    void RemoveUnfinishedFiles() const;
    static uint32_t ComputeIntegrityCode(std::u16string_view folder);
    std::u16string MakeUnusedBaseName() const;
    bool IsBaseNameTaken(std::u16string_view baseName) const;
    void WriteLockFile(uint32_t start, uint32_t end);
    [[noreturn]] void FailLoad(std::u16string_view text) const;

    CorvaneEngine::FileFormat format_;
    std::u16string userFolder_;
    std::u16string displayName_;
    std::u16string baseName_;
    std::u16string fileName_;
    std::u16string profileFolder_;
    uint32_t valueA_ = 0;
    uint32_t valueB_ = 0;
    bool flagC_ = false;
    std::array<uint8_t, kBlockDSize> blockD_{};
    bool flagE_ = false;
    uint32_t storedCode_ = 0;
    bool valid_ = true;
    uint32_t saveStart_ = 0;
    uint32_t saveEnd_ = 0;
    std::u16string lockFilePath_;
    // The profile folder as saves name it (made full by the file manager): saves in it leave
    // their folder syncs for Save's commits.
    std::u16string syncedFolder_;
};

}  // namespace GameFramework
