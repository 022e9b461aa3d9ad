#include "framework/ProfileBase.h"

#include <algorithm>
#include <ctime>
#include <vector>

#include "engine/core/BinaryFields.h"
#include "engine/core/DiskPath.h"
#include "engine/core/EngineLog.h"
#include "engine/core/FileError.h"
#include "engine/core/FileManager.h"
#include "engine/core/Folders.h"
#include "engine/core/Random.h"
#include "engine/core/SafeSave.h"
#include "engine/core/StringUtils.h"
#include "engine/core/WideShortString.h"
#include "platform/system/File.h"
#include "platform/system/Folders.h"

namespace GameFramework {

using CorvaneEngine::FileBinary;
using CorvaneEngine::FileError;
using CorvaneEngine::ReadU32;
using CorvaneEngine::WriteU32;

namespace {

constexpr char16_t kExtension[] = u".upf";
constexpr char16_t kCorruptText[] = u"Checksum codes are not equal, profile corrupt!";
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
    if (mode != kCreateNew && restore) RestoreFromBackup();
    CorvaneEngine::CreateFolderPath(profileFolder_ + u"\\");
    lockFilePath_ = profileFolder_ + u"\\.lock";
}

ProfileBase::~ProfileBase() = default;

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
    } catch (const CorvaneEngine::Error&) {
    }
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
    try {
        FileBinary file(lockFilePath_, false, 64);
        saveStart_ = ReadU32(file);
        saveEnd_ = ReadU32(file);
    } catch (const CorvaneEngine::Error&) {
        return false;
    }
    return saveStart_ == saveEnd_;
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
    // A count byte of 255 with no closing zero gives one unit more than a save can write back.
    if (displayName_.size() > kMaxDisplayNameLength) displayName_.resize(kMaxDisplayNameLength);
    valueA_ = ReadU32(file);
    valueB_ = ReadU32(file);
    file.ReadBool(flagC_);
    file.Read(blockD_.data(), 1, static_cast<uint32_t>(blockD_.size()));
    file.ReadBool(flagE_);
    storedCode_ = ReadU32(file);
}

bool ProfileBase::Save() {
    WriteSaveStart();
    OnBeforeSave();
    const std::u16string profileFile = GetProfilePath(fileName_);
    try {
        CorvaneEngine::SaveFormatFile(format_, profileFile, [this](FileBinary& file) { WriteHeader(file); });
    } catch (const FileError& error) {
        CorvaneEngine::LogError(u"(ProfileBase::Save): Profile '" + displayName_ + u"' is not saved: " +
                                error.GetMessage());
        return false;
    }
    WriteSaveEnd();
    MakeBackup();
    return true;
}

void ProfileBase::FailLoad(std::u16string_view text) const {
    CorvaneEngine::LogError(text);
    throw FileError(std::u16string(text));
}

void ProfileBase::Load() {
    OnBeforeLoad();
    try {
        std::unique_ptr<FileBinary> file = format_.Open(GetProfilePath(fileName_), false);
        ReadHeader(*file);
        format_.Close(*file);
    } catch (const FileError& error) {
        FailLoad(error.GetMessage());
    }
    if (ComputeIntegrityCode() != storedCode_) FailLoad(kCorruptText);
    if (!CheckSaveMarks()) FailLoad(kCorruptText);
}

uint32_t ProfileBase::ComputeIntegrityCode() const {
    std::vector<std::u16string> files;
    CorvaneEngine::ListFilesByExtension(profileFolder_, u"*.*", true, files);
    std::sort(files.begin(), files.end());
    uint32_t code = 0;
    for (const std::u16string& path : files) {
        if (FileNameOf(path) == u".lock") continue;
        AddFileToCode(path, code);
    }
    return code;
}

void ProfileBase::MakeBackup() {
    const std::u16string profileFile = GetProfilePath(fileName_);
    if (!CorvaneEngine::FileManager::IsFileOnDisk(profileFile)) return;
    const std::u16string backupFolder = GetBackupPath(baseName_);
    const std::u16string backupFile = GetBackupPath(fileName_);
    try {
        if (CorvaneEngine::IsDirectory(backupFolder)) CorvaneEngine::DeleteFileOrFolder(backupFolder);
        CorvaneEngine::CreateFolderPath(backupFolder + u"\\");
        CorvaneEngine::CopyFolder(profileFolder_, backupFolder);
        if (CorvaneEngine::FileManager::IsFileOnDisk(backupFile)) CorvaneEngine::DeleteFileOrFolder(backupFile);
        CorvaneEngine::CopyFile(profileFile, backupFile);
    } catch (const CorvaneEngine::Error&) {
    }
}

bool ProfileBase::RestoreFromBackup() {
    const std::u16string backupFolder = GetBackupPath(baseName_);
    const std::u16string backupFile = GetBackupPath(fileName_);
    // Half a backup would only replace the profile with less.
    if (!CorvaneEngine::IsDirectory(backupFolder) || !CorvaneEngine::FileManager::IsFileOnDisk(backupFile)) return false;
    const std::u16string profileFile = GetProfilePath(fileName_);
    try {
        CorvaneEngine::DeleteFileOrFolder(profileFolder_);
        CorvaneEngine::DeleteFileOrFolder(profileFile);
        CorvaneEngine::CopyFolder(backupFolder, profileFolder_);
        CorvaneEngine::CopyFile(backupFile, profileFile);
    } catch (const CorvaneEngine::Error&) {
        return false;
    }
    return true;
}

void ProfileBase::DeleteBackup() {
    if (!CorvaneEngine::FileManager::IsFileOnDisk(GetProfilePath(fileName_))) return;
    const std::u16string backupFolder = GetBackupPath(baseName_);
    const std::u16string backupFile = GetBackupPath(fileName_);
    if (CorvaneEngine::IsDirectory(backupFolder)) CorvaneEngine::DeleteFileOrFolder(backupFolder);
    if (CorvaneEngine::FileManager::IsFileOnDisk(backupFile)) CorvaneEngine::DeleteFileOrFolder(backupFile);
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
