#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace GameTools {
class SoundLibrary;
}

namespace SceneTools {

class SceneSoundManagerState;

// The sounds a scene started through the game's sound library, by name: it follows whether
// each still plays and pulses its complete flag when it ends, mutes the scene's sounds as a
// whole or by numbered group, gives groups a volume multiplier, saves and restores the
// sounds worth restarting, and fades every recorded sound out when the scene goes away.
// Without a sound library every operation does nothing.
class SceneSoundManager {
public:
    struct SoundRecord {
        uint32_t group = 0;
        bool wasPlaying = false;
        bool active = false;
        bool complete = false;
        float volume = 1.0f;
    };

    struct GroupRecord {
        bool muted = false;
        float volumeMultiplier = 1.0f;
    };

    // The counted bookkeeping of a sound group (its number and settings): the groups are
    // saved with the scene, and a script can name any number of them, so whoever applies a
    // script's group keeps them within the bound on what scripts keep.
    static constexpr size_t kGroupCost = 128;
    // The counted bookkeeping of a sound's record besides its name: a script can play, stop
    // or pause any number of names, known to the library or not, and each gets a record, so
    // whoever hands a script's name over keeps the records within the bound on what scripts keep.
    static constexpr size_t kSoundCost = 128;

    // Seconds of the fades that groups and the scene's end use.
    static constexpr float kGroupMuteFade = 0.5f;
    static constexpr float kDestroyFade = 1.2f;

    explicit SceneSoundManager(GameTools::SoundLibrary* library);
    // Fades every recorded sound out over 1.2 s, whoever else plays it.
    virtual ~SceneSoundManager();
    SceneSoundManager(const SceneSoundManager&) = delete;
    SceneSoundManager& operator=(const SceneSoundManager&) = delete;

    // Nothing while the scene or the group is muted.
    void PlaySound(std::string_view name, uint32_t group);
    // Fade out over the seconds, then stop or pause; the record (made in group 0 when
    // missing) becomes inactive and complete. Nothing while the scene is muted.
    void StopSound(std::string_view name, float seconds);
    void PauseSound(std::string_view name, float seconds);
    void SetMuted(bool muted);
    void SetGroupMuted(uint32_t group, bool muted);
    void SetGroupVolumeMultiplier(uint32_t group, float multiplier);
    size_t GetHeldBytes() const { return groups_.size() * kGroupCost; }
    // What GetHeldBytes would give after muting, unmuting or setting the multiplier of the group.
    size_t GetHeldBytesAfterUsing(uint32_t group) const {
        return groups_.contains(group) ? GetHeldBytes() : GetHeldBytes() + kGroupCost;
    }
    // What the sounds' records hold, and what they would hold after playing, stopping or
    // pausing the name.
    size_t GetSoundBytes() const { return soundBytes_; }
    size_t GetSoundBytesAfterNaming(std::string_view name) const {
        return sounds_.contains(name) ? soundBytes_ : soundBytes_ + kSoundCost + name.size();
    }
    // Once per scene update: refreshes the active, complete and was-playing flags.
    void Update();

    void SaveState(SceneSoundManagerState& state) const;
    void LoadState(const SceneSoundManagerState& state);

    // The record of the name, or null.
    const SoundRecord* FindSound(std::string_view name) const;
    bool IsMuted() const { return muted_; }
    GameTools::SoundLibrary* GetSoundLibrary() const { return library_; }

private:
    enum LibraryState { kPlaying = 0, kPaused = 1, kStopped = 2 };

    // The name's record, made when missing.
    std::pair<SoundRecord&, bool> Record(std::string_view name);
    SoundRecord& EndRecord(std::string_view name);
    // Pauses the chosen records' playing sounds (at once, or over pauseFade seconds) when
    // muting; plays their paused sounds again when unmuting.
    void MuteRecords(bool muted, float pauseFade, const std::function<bool(const SoundRecord&)>& chosen);
    bool KeepsPosition(std::string_view name) const;
    bool Loops(std::string_view name) const;

    std::map<std::string, SoundRecord, std::less<>> sounds_;
    size_t soundBytes_ = 0;
    std::map<uint32_t, GroupRecord> groups_;
    GameTools::SoundLibrary* library_;
    bool muted_ = false;
};

}  // namespace SceneTools
