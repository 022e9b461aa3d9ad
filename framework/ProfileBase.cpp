#include "framework/ProfileBase.h"

#include <algorithm>
#include <ctime>
#include <optional>
#include <vector>

#include "engine/core/BinaryFields.h"
#include "engine/core/DeferredFolderSyncs.h"
#include "engine/core/DiskPath.h"
#include "engine/core/EngineLog.h"
#include "engine/core/FailedSaves.h"
#include "engine/core/FileError.h"
#include "engine/core/FileManager.h"
#include "engine/core/Folders.h"
#include "engine/core/Random.h"
#include "engine/core/SafeSave.h"
#include "engine/core/SaveGroup.h"
#include "engine/core/StringUtils.h"
#include "engine/core/WideShortString.h"
#include "platform/system/File.h"
#include "platform/system/Folders.h"
#include "platform/system/Utf8.h"

namespace GameFramework {

using CorvaneEngine::FileBinary;
using CorvaneEngine::FileError;
using CorvaneEngine::ReadU32;
using CorvaneEngine::WriteU32;

namespace {

constexpr char16_t kExtension[] = u".upf";
constexpr char16_t kCorruptText[] = u"Checksum codes are not equal, profile corrupt!";
constexpr char16_t kUnfinishedText[] = u"The last save of the profile did not finish";
// Stems shorter than this are padded with '_' and digits to kPaddedLength characters.
constexpr size_t kLongStemLength = 15;
constexpr size_t kPaddedLength = 16;
// Longer stems are cut, so that every name made from them fits the file system.
constexpr size_t kMaxStemLength = 64;
// Digits added to a long stem whose plain name is taken.
constexpr size_t kLongStemDigits = 4;
// Every this many taken candidates, candidates get one digit more.
constexpr int kCandidatesPerWidth = 1024;
// Mixed into every step of the integrity code; any fixed value serves.
constexpr uint32_t kIntegrityMix = 0x5A3C96E1u;

uint32_t NowStamp() { return static_cast<uint32_t>(static_cast<uint64_t>(std::time(nullptr))); }

void WriteBool(FileBinary& file, bool value) {
    const unsigned char byte = value ? 1 : 0;
    file.Write(&byte, 1, 1);
}

// The display name lower-cased, with every character outside 'a' to 'z' dropped.
std::u16string MakeStem(std::u16string_view displayName) {
    std::u16string stem;
    for (char16_t c : CorvaneEngine::ToLowerCopy(displayName)) {
        if (c >= u'a' && c <= u'z') stem += c;
    }
    return stem.substr(0, kMaxStemLength);
}

// Candidate number `attempt` for a stem. A short stem gets '_' and random digits up to
// 16 characters; a long stem is tried plain first and then with '_' and a few digits.
// After every 1024 taken candidates the digits grow by one, so a free name always comes.
std::u16string MakeCandidate(const std::u16string& stem, int attempt) {
    size_t digits = 0;
    if (stem.size() < kLongStemLength) {
        digits = kPaddedLength - 1 - stem.size();
    } else if (attempt > 0) {
        digits = kLongStemDigits;
    }
    if (digits == 0) return stem;
    digits += static_cast<size_t>(attempt / kCandidatesPerWidth);
    std::u16string candidate = stem + u'_';
    for (size_t i = 0; i < digits; ++i) {
        candidate += static_cast<char16_t>(u'0' + CorvaneEngine::NextRandomValue() % 10);
    }
    return candidate;
}

std::u16string FileNameOf(std::u16string_view path) {
    size_t slash = path.rfind(u'\\');
    return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

std::u16string BaseNameOf(std::u16string_view fileName) {
    std::u16string_view extension(kExtension);
    if (fileName.size() >= extension.size() &&
        CorvaneEngine::ToLowerCopy(fileName.substr(fileName.size() - extension.size())) == extension) {
        return std::u16string(fileName.substr(0, fileName.size() - extension.size()));
    }
    return std::u16string(fileName);
}

bool Exists(std::u16string_view path) {
    return CorvaneEngine::IsDirectory(path) || CorvaneEngine::FileManager::IsFileOnDisk(path);
}

// Moves a file or folder when it exists; false when it exists and could not be moved.
bool MoveIfPresent(std::u16string_view source, std::u16string_view target) {
    if (!Exists(source)) return true;
    return Platform::ReplaceFile(CorvaneEngine::ToDiskPath(source), CorvaneEngine::ToDiskPathForWriting(target));
}

// Pushes the names in a copied folder, and in every folder inside it, through to the disk.
void SyncFolderTree(const std::string& folder) {
    for (const std::string& inside : Platform::ListSubfolders(folder)) SyncFolderTree(inside);
    Platform::SyncFolder(folder);
}

// Removes a file or folder when it is there.
void RemoveIfPresent(std::u16string_view path) {
    if (Exists(path)) CorvaneEngine::DeleteFileOrFolder(path);
}

// A name beside `path` for a copy being made or a folder set aside: hidden, so that no
// listing of profiles or of a profile's files takes it for one of them.
std::u16string SidePath(std::u16string_view path, std::u16string_view suffix) {
    const size_t slash = path.rfind(u'\\');
    const size_t nameStart = slash == std::u16string_view::npos ? 0 : slash + 1;
    return std::u16string(path.substr(0, nameStart)) + u"." + std::u16string(path.substr(nameStart)) + u"." +
           std::u16string(suffix);
}

// The two stamps of a lock file; false when it cannot be read.
bool ReadLockStamps(std::u16string_view path, uint32_t& start, uint32_t& end) {
    try {
        FileBinary file(path, false, 64);
        start = ReadU32(file);
        end = ReadU32(file);
    } catch (const CorvaneEngine::Error&) {
        return false;
    }
    return true;
}

// The standard CRC-32 table of the reflected polynomial.
const std::array<uint32_t, 256>& CrcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> entries{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t value = i;
            for (int bit = 0; bit < 8; ++bit) value = (value & 1) != 0 ? (value >> 1) ^ 0xEDB88320u : value >> 1;
            entries[i] = value;
        }
        return entries;
    }();
    return table;
}

void AddFileToCode(std::u16string_view path, uint32_t& code) {
    Platform::File file;
    if (!file.Open(CorvaneEngine::ToDiskPath(path), Platform::File::Access::Read)) return;
    const std::array<uint32_t, 256>& table = CrcTable();
    unsigned char buffer[65536];
    for (size_t read = file.Read(buffer, sizeof(buffer)); read > 0; read = file.Read(buffer, sizeof(buffer))) {
        for (size_t i = 0; i < read; ++i) code = (code >> 8) ^ table[(code ^ buffer[i]) & 0xFF] ^ kIntegrityMix;
    }
}

}  // namespace

ProfileBase::ProfileBase(std::u16string userFolder, int mode, std::u16string_view name, bool restore)
    : format_(kMagic, kVersion, true), userFolder_(std::move(userFolder)) {
    if (mode == kCreateNew) {
        displayName_ = CorvaneEngine::TrimCopy(name).substr(0, kMaxDisplayNameLength);
        baseName_ = MakeUnusedBaseName();
        fileName_ = baseName_ + kExtension;
    } else {
        fileName_ = FileNameOf(name);
        baseName_ = BaseNameOf(fileName_);
    }
    profileFolder_ = GetProfilePath(baseName_);
    if (mode != kCreateNew) {
        if (restore) RestoreFromBackup();
        RemoveRestoreLeftovers();
    }
    CorvaneEngine::CreateFolderPath(profileFolder_ + u"\\");
    lockFilePath_ = profileFolder_ + u"\\.lock";
    const CorvaneEngine::FileManager* manager = CorvaneEngine::FileManager::Instance();
    syncedFolder_ = manager != nullptr ? manager->GetFullPath(profileFolder_) : profileFolder_;
    CorvaneEngine::DeferredFolderSyncs::Register(syncedFolder_);
}

ProfileBase::~ProfileBase() {
    CorvaneEngine::DeferredFolderSyncs::Unregister(syncedFolder_);
    // Files written since the last save reach the disk with their names too.
    CorvaneEngine::DeferredFolderSyncs::Commit();
}

std::u16string ProfileBase::GetProfilePath(std::u16string_view name) const {
    return userFolder_ + u"\\profiles\\" + std::u16string(name);
}

std::u16string ProfileBase::GetBackupPath(std::u16string_view name) const {
    return userFolder_ + u"\\profiles_copy\\" + std::u16string(name);
}

bool ProfileBase::IsBaseNameTaken(std::u16string_view baseName) const {
    std::u16string path = GetProfilePath(baseName);
    return Exists(path + kExtension) || Exists(path);
}

std::u16string ProfileBase::MakeUnusedBaseName() const {
    const std::u16string stem = MakeStem(displayName_);
    for (int attempt = 0;; ++attempt) {
        std::u16string candidate = MakeCandidate(stem, attempt);
        if (!IsBaseNameTaken(candidate)) return candidate;
    }
}

void ProfileBase::Reset(bool all) {
    saveStart_ = 0;
    saveEnd_ = 0;
    if (!all) return;
    valueA_ = 0;
    valueB_ = 0;
    flagC_ = false;
    flagE_ = false;
}

void ProfileBase::WriteLockFile(uint32_t start, uint32_t end) {
    std::string bytes;
    for (uint32_t value : {start, end}) {
        for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>(value >> shift);
    }
    CorvaneEngine::SaveBytes(lockFilePath_, bytes);
}

void ProfileBase::WriteSaveStart() {
    saveStart_ = NowStamp();
    try {
        WriteLockFile(saveStart_, 0);
    } catch (const CorvaneEngine::Error&) {}
}

void ProfileBase::WriteSaveEnd() {
    saveEnd_ = saveStart_;
    try {
        WriteLockFile(saveStart_, saveEnd_);
    } catch (const CorvaneEngine::Error&) {
        saveStart_ = 0;
        saveEnd_ = 0;
    }
}

bool ProfileBase::CheckSaveMarks() {
    return ReadLockStamps(lockFilePath_, saveStart_, saveEnd_) && saveStart_ == saveEnd_;
}

void ProfileBase::WriteHeader(FileBinary& file) {
    WriteWideString(file, displayName_);
    WriteU32(file, valueA_);
    WriteU32(file, valueB_);
    WriteBool(file, flagC_);
    file.Write(blockD_.data(), 1, static_cast<uint32_t>(blockD_.size()));
    WriteBool(file, flagE_);
    storedCode_ = ComputeIntegrityCode();
    WriteU32(file, storedCode_);
}

void ProfileBase::ReadHeader(FileBinary& file) {
    ReadWideString(file, displayName_);
    valueA_ = ReadU32(file);
    valueB_ = ReadU32(file);
    file.ReadBool(flagC_);
    file.Read(blockD_.data(), 1, static_cast<uint32_t>(blockD_.size()));
    file.ReadBool(flagE_);
    storedCode_ = ReadU32(file);
}

// Every file goes through a temporary file whose bytes reach the disk before its rename. The
// renames inside the profile folder are made durable together: the start mark's before any
// file of the new generation, all of the generation's before the end mark that makes it
// count, and the end mark's before the save is reported done and the backup is copied.
bool ProfileBase::Save() {
    WriteSaveStart();
    CorvaneEngine::DeferredFolderSyncs::Commit();
    return SaveAfterStart();
}

// The held files join the generation after the start mark: a save cut off while they take
// their place leaves the start mark without its end, and the next start takes the backup.
bool ProfileBase::Save(CorvaneEngine::SaveGroup& heldFiles) {
    heldFiles.StopHolding();
    if (heldFiles.HasFailed()) {
        LogNotSaved(u"a file of its folder could not be written");
        return false;
    }
    WriteSaveStart();
    CorvaneEngine::DeferredFolderSyncs::Commit();
    if (!heldFiles.Commit()) {
        LogNotSaved(u"the files of its folder could not be put in place");
        return false;
    }
    return SaveAfterStart();
}

bool ProfileBase::SaveAfterStart() {
    OnBeforeSave();
    const std::u16string profileFile = GetProfilePath(fileName_);
    try {
        CorvaneEngine::SaveFormatFile(format_, profileFile, [this](FileBinary& file) { WriteHeader(file); });
        if (!CorvaneEngine::DeferredFolderSyncs::Commit()) throw FileError(u"The profile's folders cannot be synced");
    } catch (const FileError& error) {
        LogNotSaved(error.GetMessage());
        return false;
    }
    WriteSaveEnd();
    CorvaneEngine::DeferredFolderSyncs::Commit();
    MakeBackup();
    return true;
}

// The file that failed first has been reported already; the profile file counts as failed
// too, whatever kept it from being saved. FailedSaves's line is the log's only one for it.
void ProfileBase::LogNotSaved(std::u16string_view reason) const {
    const CorvaneEngine::FileManager* manager = CorvaneEngine::FileManager::Instance();
    const std::u16string file = GetProfilePath(fileName_);
    CorvaneEngine::FailedSaves::Report(manager != nullptr ? manager->GetFullPath(file) : file, reason, 0);
}

void ProfileBase::FailLoad(std::u16string_view text) const {
    CorvaneEngine::LogError(text);
    throw FileError(std::u16string(text));
}

void ProfileBase::RemoveUnfinishedFiles() const {
    const std::string folder = CorvaneEngine::ToDiskPath(profileFolder_);
    for (const std::string& path : Platform::ListFiles(folder, "", true)) {
        if (Platform::IsUnfinishedFile(path.substr(path.rfind('/') + 1))) Platform::DeleteFileOrFolder(path);
    }
}

void ProfileBase::Load() {
    OnBeforeLoad();
    RemoveUnfinishedFiles();
    try {
        std::unique_ptr<FileBinary> file = format_.Open(GetProfilePath(fileName_), false);
        ReadHeader(*file);
        format_.Close(*file);
    } catch (const FileError& error) {
        FailLoad(error.GetMessage());
    }
    // A save cut off after its start mark leaves the folder between two generations: that,
    // not a damaged file, is why its code may differ.
    if (IsSaveUnfinished()) {
        CorvaneEngine::LogMessage(u"Profile '" + fileName_ + u"': " + kUnfinishedText);
        throw FileError(kUnfinishedText);
    }
    if (ComputeIntegrityCode() != storedCode_) FailLoad(kCorruptText);
    if (!CheckSaveMarks()) FailLoad(kCorruptText);
}

bool ProfileBase::IsSaveUnfinished() const {
    uint32_t start = 0;
    uint32_t end = 0;
    return ReadLockStamps(lockFilePath_, start, end) && start != 0 && end == 0;
}

uint32_t ProfileBase::ComputeIntegrityCode() const { return ComputeIntegrityCode(profileFolder_); }

uint32_t ProfileBase::ComputeIntegrityCode(std::u16string_view folder) {
    std::vector<std::u16string> files;
    CorvaneEngine::ListFilesByExtension(folder, u"*.*", true, files);
    std::sort(files.begin(), files.end());
    uint32_t code = 0;
    for (const std::u16string& path : files) {
        const std::u16string name = FileNameOf(path);
        // Neither the lock nor what a cut-off save or copy left behind is the profile's.
        if (name == u".lock" || Platform::IsUnfinishedFile(Platform::ToUtf8(name))) continue;
        AddFileToCode(path, code);
    }
    return code;
}

ProfileBase::Copy ProfileBase::ProfileItself() const { return {GetProfilePath(fileName_), profileFolder_}; }

ProfileBase::Copy ProfileBase::Backup() const { return {GetBackupPath(fileName_), GetBackupPath(baseName_)}; }

ProfileBase::Copy ProfileBase::SideCopy(const Copy& copy, std::u16string_view suffix) {
    return {SidePath(copy.file, suffix), SidePath(copy.folder, suffix)};
}

bool ProfileBase::IsWhole(const Copy& copy) {
    if (!CorvaneEngine::FileManager::IsFileOnDisk(copy.file) || !CorvaneEngine::IsDirectory(copy.folder)) return false;
    uint32_t storedCode = 0;
    try {
        // The container's sums cover every byte; the base block, and with it the code over
        // the folder, ends the file.
        std::unique_ptr<FileBinary> file = format_.Open(copy.file, false);
        const uint32_t size = file->GetSize();
        if (size < 4) return false;
        file->Seek(CorvaneEngine::File::kBegin, static_cast<int32_t>(size - 4));
        storedCode = ReadU32(*file);
    } catch (const CorvaneEngine::Error&) {
        return false;
    }
    uint32_t start = 0;
    uint32_t end = 0;
    return ComputeIntegrityCode(copy.folder) == storedCode && ReadLockStamps(copy.folder + u"\\.lock", start, end) &&
           start == end;
}

bool ProfileBase::CopyAfresh(const Copy& source, const Copy& target) const {
    RemoveIfPresent(target.folder);
    RemoveIfPresent(target.file);
    try {
        CorvaneEngine::CreateFolderPath(target.folder + u"\\");
        CorvaneEngine::CopyFolder(source.folder, target.folder);
        CorvaneEngine::CopyFile(source.file, target.file);
    } catch (const CorvaneEngine::Error& error) {
        CorvaneEngine::LogError(u"(ProfileBase): Profile '" + fileName_ + u"' is not copied: " + error.GetMessage());
        RemoveIfPresent(target.folder);
        RemoveIfPresent(target.file);
        return false;
    }
    return true;
}

// Folder first, then the file: at every moment either the old pair or the new one can be
// found whole under the names FindWholeBackup tries.
bool ProfileBase::PutInPlace(const Copy& made, const Copy& target, std::u16string_view aside) const {
    RemoveIfPresent(aside);
    if (!MoveIfPresent(target.folder, aside)) return false;
    if (!MoveIfPresent(made.folder, target.folder)) {
        MoveIfPresent(aside, target.folder);
        return false;
    }
    // A folder standing in the file's place would refuse the rename; it is no part of the pair.
    if (CorvaneEngine::IsDirectory(target.file)) RemoveIfPresent(target.file);
    if (!MoveIfPresent(made.file, target.file)) return false;
    RemoveIfPresent(aside);
    return true;
}

std::optional<ProfileBase::Copy> ProfileBase::FindWholeBackup() {
    const Copy backup = Backup();
    const Copy made = SideCopy(backup, u"new");
    const std::u16string aside = SidePath(backup.folder, u"old");
    // The names a backup passes through while it is replaced (see MakeBackup).
    const Copy candidates[] = {
        backup,
        {made.file, backup.folder},
        made,
        {backup.file, aside},
    };
    for (const Copy& candidate : candidates) {
        if (IsWhole(candidate)) return candidate;
    }
    return std::nullopt;
}

void ProfileBase::MakeBackup() {
    const Copy profile = ProfileItself();
    if (!CorvaneEngine::FileManager::IsFileOnDisk(profile.file)) return;
    const Copy backup = Backup();
    const Copy made = SideCopy(backup, u"new");
    if (!CopyAfresh(profile, made)) return;
    if (!IsWhole(made)) {
        CorvaneEngine::LogError(u"(ProfileBase::MakeBackup): Profile '" + fileName_ +
                                u"' is not whole; the backup keeps the last good save");
        RemoveIfPresent(made.folder);
        RemoveIfPresent(made.file);
        return;
    }
    // The copy's files reached the disk one by one; their names do before the copy takes the
    // backup's place.
    SyncFolderTree(CorvaneEngine::ToDiskPath(made.folder));
    if (!PutInPlace(made, backup, SidePath(backup.folder, u"old"))) {
        CorvaneEngine::LogError(u"(ProfileBase::MakeBackup): The backup of profile '" + fileName_ +
                                u"' could not be put in place");
    }
}

bool ProfileBase::RestoreFromBackup() {
    // Half a backup would only replace the profile with less.
    std::optional<Copy> backup = FindWholeBackup();
    if (!backup) return false;
    const Copy profile = ProfileItself();
    const Copy made = SideCopy(profile, u"restoring");
    // The profile stays where it is, damaged as it may be, until the whole backup stands
    // beside it: a start cut off at any point still finds the profile and its backup.
    if (!CopyAfresh(*backup, made)) return false;
    if (!IsWhole(made) || !PutInPlace(made, profile, SidePath(profile.folder, u"old"))) {
        RemoveIfPresent(made.folder);
        RemoveIfPresent(made.file);
        return false;
    }
    return true;
}

void ProfileBase::RemoveRestoreLeftovers() const {
    const Copy profile = ProfileItself();
    const Copy made = SideCopy(profile, u"restoring");
    RemoveIfPresent(made.folder);
    RemoveIfPresent(made.file);
    RemoveIfPresent(SidePath(profile.folder, u"old"));
}

void ProfileBase::DeleteBackup() {
    if (!CorvaneEngine::FileManager::IsFileOnDisk(GetProfilePath(fileName_))) return;
    const Copy backup = Backup();
    const Copy made = SideCopy(backup, u"new");
    for (const std::u16string& path : {made.folder, made.file, SidePath(backup.folder, u"old")}) RemoveIfPresent(path);
    if (CorvaneEngine::IsDirectory(backup.folder)) CorvaneEngine::DeleteFileOrFolder(backup.folder);
    if (CorvaneEngine::FileManager::IsFileOnDisk(backup.file)) CorvaneEngine::DeleteFileOrFolder(backup.file);
}

void ProfileBase::DeleteFiles() {
    DeleteBackup();
    const std::u16string profileFile = GetProfilePath(fileName_);
    CorvaneEngine::DeleteFileOrFolder(profileFile);
    CorvaneEngine::DeleteFileOrFolder(profileFolder_);
    const std::u16string temporary = CorvaneEngine::TemporarySavePath(profileFile);
    if (CorvaneEngine::FileManager::IsFileOnDisk(temporary)) CorvaneEngine::DeleteFileOrFolder(temporary);
}

void ProfileBase::MoveToDamagedFolder() {
    const std::u16string damaged = userFolder_ + u"\\profiles_damaged\\";
    std::u16string target = damaged + baseName_;
    for (uint32_t n = 1; Exists(target); ++n) target = damaged + baseName_ + u"_" + CorvaneEngine::UIntToWString(n);
    CorvaneEngine::CreateFolderPath(target + u"\\backup\\");
    const std::u16string profileFile = GetProfilePath(fileName_);
    bool moved = MoveIfPresent(profileFile, target + u"\\" + fileName_);
    moved = MoveIfPresent(profileFolder_, target + u"\\" + baseName_) && moved;
    moved = MoveIfPresent(GetBackupPath(fileName_), target + u"\\backup\\" + fileName_) && moved;
    moved = MoveIfPresent(GetBackupPath(baseName_), target + u"\\backup\\" + baseName_) && moved;
    if (moved) {
        CorvaneEngine::LogMessage(u"(ProfileBase::MoveToDamagedFolder): Profile '" + fileName_ + u"' moved to '" +
                                  target + u"'");
    } else {
        CorvaneEngine::LogError(u"(ProfileBase::MoveToDamagedFolder): Profile '" + fileName_ +
                                u"' could not be moved whole to '" + target + u"'");
    }
    const std::u16string temporary = CorvaneEngine::TemporarySavePath(profileFile);
    if (CorvaneEngine::FileManager::IsFileOnDisk(temporary)) CorvaneEngine::DeleteFileOrFolder(temporary);
}

}  // namespace GameFramework
