/*
 * Saves and loads a scene state as one fixed sequence: name, sub-states, scene time, run state. A
 * null sub-state is skipped and leaves no mark in the file, so Save and Load must keep the same
 * order and have the same pointers set. Load fills the members directly; a failure partway leaves
 * them partly changed, and IsComplete then tells the caller not to restore them.
 */
#include "scene/SceneState.h"

#include "engine/core/BinaryFields.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Error.h"
#include "engine/core/FatalError.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileError.h"
#include "engine/core/SafeSave.h"
#include "engine/core/StringUtils.h"
#include "scene/SceneBlockFields.h"

namespace SceneTools {

SceneState::SceneState() : format_(kMagic, kVersion, false) {}

SceneState::~SceneState() = default;

bool SceneState::Save(std::u16string_view path) {
    try {
        CorvaneEngine::SaveFormatFile(format_, path, [this](CorvaneEngine::FileBinary& file) {
            file.WriteShortString(name);
            if (layers != nullptr) layers->Save(file);
            if (timers != nullptr) timers->Save(file);
            if (variables != nullptr) variables->WriteBody(file);
            if (sounds != nullptr) sounds->Save(file);
            WriteF32(file, sceneTime);
            // The cast keeps the bits of a negative value: -1 is written as 4294967295 and Load's
            // cast turns it back into -1.
            CorvaneEngine::WriteU32(file, static_cast<uint32_t>(runState));
        });
        return true;
    } catch (const CorvaneEngine::FatalError&) {
        // Handled ahead of Error so that a fatal error reaches the caller instead of becoming a
        // plain false.
        throw;
    } catch (const CorvaneEngine::Error&) {
        return false;  // the failed save has said which file and why
    }
}

bool SceneState::Load(std::u16string_view path) {
    // Cleared before anything can fail, so that success from an earlier Load does not survive a
    // failed one.
    complete_ = false;
    try {
        std::unique_ptr<CorvaneEngine::FileBinary> file = format_.Open(path, false);
        std::string nameRead;
        file->ReadShortString(nameRead);
        if (nameRead != name) {
            CorvaneEngine::LogError(u"Loading scene state from file '" + std::u16string(path) +
                                    u"' filed: wrong scene name'" + CorvaneEngine::ToWideString(nameRead) +
                                    u"', expected - '" + CorvaneEngine::ToWideString(name) + u"'");
        }
        if (layers != nullptr) layers->Load(*file);
        if (timers != nullptr) timers->Load(*file);
        if (variables != nullptr) variables->ReadBody(*file);
        if (sounds != nullptr) sounds->Load(*file);
        sceneTime = CorvaneEngine::ReadF32(*file);
        runState = static_cast<int32_t>(CorvaneEngine::ReadU32(*file));
        // Leftover bytes show that the file does not match this set of sub-states, even though
        // every read succeeded.
        if (file->GetPosition() != file->GetSize()) {
            throw CorvaneEngine::FileError(u"Scene state file '" + std::u16string(path) +
                                           u"' holds more than this scene's state");
        }
        format_.Close(*file);
    } catch (const CorvaneEngine::FatalError&) {
        throw;
    } catch (const CorvaneEngine::Error& error) {
        CorvaneEngine::LogError(error.GetMessage());
        return false;
    }
    complete_ = true;
    return true;
}

}  // namespace SceneTools
