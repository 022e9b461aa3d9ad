/*
 * Turns the state shared by mini games into a fixed run of bytes and back. Save lays out all the
 * bytes in memory and hands them over in one call, while Load picks them up field by field, so the
 * two must agree on order and width. Both stop engine errors here, so a caller learns of a failure
 * only from the log.
 */
#include "quest/minigames/MiniGameStateBase.h"

#include <cstring>
#include <string_view>

#include "engine/core/BinaryFields.h"
#include "engine/core/EngineLog.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileError.h"
#include "engine/core/SafeSave.h"

namespace Ostrel {

namespace {

// Big enough for any state file a game writes; reads take the whole file at once.
constexpr uint32_t kReadBufferSize = 2 * 1024 * 1024;

std::u16string FilePath(const std::u16string& folder) { return folder + u"\\" + MiniGameStateBase::kFileName; }

}  // namespace

void MiniGameStateBase::Save(const std::u16string& folder) {
    uint32_t timeBits = 0;
    std::memcpy(&timeBits, &playTime, sizeof timeBits);
    // The flags stand in the file's order, not the members'. A play time of 1.0 has the bits
    // 0x3f800000 and is stored as 00 00 80 3f.
    const char bytes[kFileSize] = {static_cast<char>(completed != 0),       static_cast<char>(skipOffered != 0),
                                   static_cast<char>(skipped != 0),         static_cast<char>(timeBits & 0xff),
                                   static_cast<char>(timeBits >> 8 & 0xff), static_cast<char>(timeBits >> 16 & 0xff),
                                   static_cast<char>(timeBits >> 24)};
    try {
        CorvaneEngine::SaveBytes(FilePath(folder), std::string_view(bytes, kFileSize));
    } catch (const CorvaneEngine::Error&) {
        // The failed save has said which file and why.
    }
}

void MiniGameStateBase::Load(const std::u16string& folder) {
    try {
        CorvaneEngine::FileBinary file(FilePath(folder), false, kReadBufferSize);
        unsigned char flags[3] = {};
        file.Read(flags, 1, 3);
        const float time = CorvaneEngine::ReadF32(file);
        // Members change only after both reads have succeeded, so a short file cannot leave a
        // half-loaded state.
        completed = flags[0] != 0;
        skipOffered = flags[1] != 0;
        skipped = flags[2] != 0;
        playTime = time;
    } catch (const CorvaneEngine::Error& error) {
        CorvaneEngine::LogMessage(error.GetMessage());
    }
}

}  // namespace Ostrel
