/*
 * Keeps a record for each sound the scene plays, stops or pauses, and passes the request on to the
 * sound library. Update brings the records' flags in line with the library's state, so they are
 * only as fresh as its last run. Muting and group volume reach sounds through their records, and
 * saving picks the records worth restarting. The library is not owned, yet the destructor still
 * calls it, so it must outlive this object.
 */
#include "scene/SceneSoundManager.h"

#include "engine/core/Sound.h"
#include "scene/SceneSoundManagerState.h"
#include "tools/SoundLibrary.h"

namespace SceneTools {

SceneSoundManager::SceneSoundManager(GameTools::SoundLibrary* library) : library_(library) {}

SceneSoundManager::~SceneSoundManager() {
    if (library_ == nullptr) return;
    for (const auto& [name, record] : sounds_) library_->StopSound(name, true, kDestroyFade);
}

void SceneSoundManager::PlaySound(std::string_view name, uint32_t group) {
    if (library_ == nullptr || muted_) return;
    const auto groupRecord = groups_.find(group);
    if (groupRecord != groups_.end() && groupRecord->second.muted) return;
    library_->PlaySound(name, false, 0.0f);
    if (groupRecord != groups_.end()) {
        // The library may not know the name; the record below is made all the same.
        if (GameTools::SoundLibrary::Entry* entry = library_->FindSound(name)) {
            entry->sceneVolume = groupRecord->second.volumeMultiplier;
        }
    }
    auto [record, added] = Record(name);
    // An existing record keeps its group: a sound first played in group 2 and later in group 5
    // still counts as group 2 when groups are muted.
    if (added) record.group = group;
    record.active = true;
    record.complete = false;
}

std::pair<SceneSoundManager::SoundRecord&, bool> SceneSoundManager::Record(std::string_view name) {
    const auto [found, added] = sounds_.try_emplace(std::string(name));
    // Counted once per name, by the same sum as GetSoundBytesAfterNaming: "door" adds 128 + 4 =
    // 132 bytes.
    if (added) soundBytes_ += kSoundCost + name.size();
    return {found->second, added};
}

SceneSoundManager::SoundRecord& SceneSoundManager::EndRecord(std::string_view name) {
    SoundRecord& record = Record(name).first;
    record.active = false;
    record.complete = true;
    return record;
}

void SceneSoundManager::StopSound(std::string_view name, float seconds) {
    if (library_ == nullptr || muted_) return;
    library_->StopSound(name, true, seconds);
    EndRecord(name);
}

void SceneSoundManager::PauseSound(std::string_view name, float seconds) {
    if (library_ == nullptr || muted_) return;
    library_->PauseSound(name, true, seconds);
    EndRecord(name);
}

void SceneSoundManager::SetMuted(bool muted) {
    if (library_ == nullptr || muted == muted_) return;
    muted_ = muted;
    MuteRecords(muted, 0.0f, [](const SoundRecord&) { return true; });
}

void SceneSoundManager::SetGroupMuted(uint32_t group, bool muted) {
    if (library_ == nullptr) return;
    groups_[group].muted = muted;
    MuteRecords(muted, kGroupMuteFade, [group](const SoundRecord& record) { return record.group == group; });
}

// Calls the library directly, because this class's own PauseSound would mark the records as ended.
// A muted sound thus stays active, and SaveState can still take it.
void SceneSoundManager::MuteRecords(bool muted, float pauseFade,
                                    const std::function<bool(const SoundRecord&)>& chosen) {
    for (const auto& [name, record] : sounds_) {
        if (!chosen(record)) continue;
        const int state = library_->GetSoundState(name);
        if (muted && state == kPlaying) library_->PauseSound(name, pauseFade > 0.0f, pauseFade);
        if (!muted && state == kPaused) library_->PlaySound(name, false, 0.0f);
    }
}

void SceneSoundManager::SetGroupVolumeMultiplier(uint32_t group, float multiplier) {
    if (library_ == nullptr) return;
    groups_[group].volumeMultiplier = multiplier;
    for (const auto& [name, record] : sounds_) {
        if (record.group != group) continue;
        if (GameTools::SoundLibrary::Entry* entry = library_->FindSound(name)) entry->sceneVolume = multiplier;
    }
}

void SceneSoundManager::Update() {
    if (library_ == nullptr) return;
    for (auto& [name, record] : sounds_) {
        const int state = library_->GetSoundState(name);
        // A paused sound matches neither test and keeps its active flag, so muting does not make
        // it look finished.
        if (state == kPlaying) record.active = true;
        if (state == kStopped) record.active = false;
        // A sound that played at the last update and is stopped now becomes complete, and
        // wasPlaying turns false below. The next update finds both flags false and clears
        // complete, so the signal lasts from one update to the next.
        if (record.wasPlaying && !record.active) {
            record.complete = true;
        } else if (!record.wasPlaying && !record.active && record.complete) {
            record.complete = false;
        }
        record.wasPlaying = state == kPlaying;
    }
}

// Callers check library_ first. An unknown name, or an entry without a sound, counts as not
// keeping its position.
bool SceneSoundManager::KeepsPosition(std::string_view name) const {
    const GameTools::SoundLibrary::Entry* entry = library_->FindSound(name);
    return entry != nullptr && entry->sound != nullptr && entry->sound->GetKeepPosition();
}

bool SceneSoundManager::Loops(std::string_view name) const {
    const GameTools::SoundLibrary::Entry* entry = library_->FindSound(name);
    return entry != nullptr && entry->loop;
}

void SceneSoundManager::SaveState(SceneSoundManagerState& state) const {
    if (library_ == nullptr) return;
    state.sounds.clear();
    state.sounds.reserve(sounds_.size());
    for (const auto& [name, record] : sounds_) {
        if (!record.active || record.complete) continue;
        const bool keepsPosition = KeepsPosition(name);
        // A sound that neither loops nor keeps its position is left out of the saved state.
        if (!keepsPosition && !Loops(name)) continue;
        // A loop that does not keep its position is saved at 0 and starts over when loaded.
        const float position = keepsPosition ? library_->GetSoundPosition(name) : 0.0f;
        // Paused is accepted as well as playing, so sounds silenced by muting are saved too.
        if (library_->GetSoundState(name) != kStopped) state.sounds.push_back({name, record.group, position});
    }
    state.mutedGroups.clear();
    for (const auto& [id, group] : groups_) {
        if (group.muted) state.mutedGroups.push_back(id);
    }
}

void SceneSoundManager::LoadState(const SceneSoundManagerState& state) {
    if (library_ == nullptr) return;
    sounds_.clear();
    // Cleared along with the records, because PlaySound below counts each new record again.
    soundBytes_ = 0;
    for (const SceneSoundManagerState::Sound& sound : state.sounds) {
        PlaySound(sound.name, sound.group);
        if (KeepsPosition(sound.name)) library_->SetSoundStartTime(sound.name, sound.position);
    }
    groups_.clear();
    // Muting comes after the sounds are started: PlaySound turns down a muted group, so its sounds
    // would get no record. Done last, it pauses them, and unmuting can bring them back.
    for (uint32_t group : state.mutedGroups) SetGroupMuted(group, true);
}

// The pointer stays valid while other names are added, since map entries do not move, but
// LoadState clears the records and ends it.
const SceneSoundManager::SoundRecord* SceneSoundManager::FindSound(std::string_view name) const {
    const auto found = sounds_.find(name);
    return found != sounds_.end() ? &found->second : nullptr;
}

}  // namespace SceneTools
