#include "game/play/cardpairs/HoCardPairsState.h"

#include <algorithm>

#include "engine/core/BinaryFields.h"
#include "engine/core/EngineLog.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileError.h"
#include "engine/core/SafeSave.h"

namespace TheGame {

namespace {

constexpr uint32_t kReadBufferSize = 2 * 1024 * 1024;
constexpr uint32_t kEntrySize = 4;

}  // namespace

void HoCardPairsState::Save(const std::u16string& path) {
    try {
        CorvaneEngine::SaveFile(path, [&](CorvaneEngine::FileBinary& file) {
            CorvaneEngine::WriteU32(file, static_cast<uint32_t>(taken.size()));
            for (const uint32_t entry : taken) CorvaneEngine::WriteU32(file, entry);
        });
    } catch (const CorvaneEngine::Error&) {
        // The failed save has said which file and why.
    }
}

void HoCardPairsState::Load(const std::u16string& path) {
    try {
        CorvaneEngine::FileBinary file(path, false, kReadBufferSize);
        const uint32_t count = CorvaneEngine::ReadU32(file);
        const uint32_t fitting = (file.GetSize() - file.GetPosition()) / kEntrySize;
        taken.clear();
        taken.reserve(std::min(count, fitting));
        // Entries past the end of a short file fail the read below, as a file error.
        for (uint32_t i = 0; i < count; ++i) taken.push_back(CorvaneEngine::ReadU32(file));
    } catch (const CorvaneEngine::Error& error) {
        CorvaneEngine::LogMessage(error.GetMessage());
    }
}

}  // namespace TheGame
