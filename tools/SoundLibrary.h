#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace CorvaneEngine {
class Sound;
}

namespace GameTools {

template <typename Char>
class XMLNode;

// The game's sounds by name ("sounds/ho_good_click"), read from "data\audio\audio.xml",
// plus the GUI sounds the game made before. Every sound belongs to a group ("voices",
// "sounds", "music", "environment", the GUI sounds' group, or one a sound names) whose
// volume follows a configuration variable. Sounds play, pause and stop by name, with or
// without a fade; whole groups fade; once per frame the fades advance and every sound's
// volume is applied. Names are compared exactly.
class SoundLibrary {
public:
    struct Group {
        float fadeStart = 1.0f;
        float fadeTarget = 1.0f;
        float fadeProgress = 1.0f;  // 0 at the start of a fade, 1 when done
        float fadeDuration = 1.0f;  // seconds; 0 is immediate
        float fadeFactor = 1.0f;
        float volume = 1.0f;  // 0 to 1
        std::string name;
    };

    // One playable copy of a sound; a name with a count of n has n entries.
    struct Entry {
        std::string name;
        int group = 0;
        CorvaneEngine::Sound* sound = nullptr;  // owned by the sound manager
        bool loop = false;
        bool fading = false;
        float fadeProgress = 0.0f;
        float fadeStart = 1.0f;
        float fadeTarget = 1.0f;
        float fadeDuration = 0.0f;  // seconds; 0 is immediate
        float fadeFactor = 1.0f;
        bool stopAtFadeEnd = false;
        bool pauseAtFadeEnd = false;
        float volume = 1.0f;
        float sceneVolume = 1.0f;    // set by scenes
        float lastStartTime = 0.0f;  // seconds of the engine's main timer
        bool started = false;        // whether lastStartTime is a real start
    };

    static constexpr const char* kGuiGroupName = "_GUI_SOUNDS";
    // The most copies a sound of audio.xml gets: a larger "count" (a damaged file) is
    // logged as an error and cut to this, so one line cannot ask for billions of sounds.
    static constexpr uint32_t kMaximumCopies = 64;

    // Registers "g_music_volume", "g_environment_volume", "g_sound_volume" and
    // "g_voice_volume" with the given defaults, creates the groups "_GUI_SOUNDS", "voices",
    // "sounds", "music" and "environment", and gives them the variables' values.
    SoundLibrary(float musicDefault, float soundDefault, float voiceDefault, float environmentDefault);
    // Destroys the sounds of every entry outside the GUI group and detaches the four
    // variables, whose last values stay for the configuration save.
    virtual ~SoundLibrary();
    SoundLibrary(const SoundLibrary&) = delete;
    SoundLibrary& operator=(const SoundLibrary&) = delete;

    // Adopts the sound manager's sounds as GUI sounds, then reads "data\audio\audio.xml";
    // a file that cannot be read ends the game. Nothing without a sound manager.
    void Load();
    // Count entries of the name in the group (created when new), each with its own sound.
    void AddSound(std::string_view name, std::string_view groupName, const std::string& filePath, bool loop,
                  bool memory, bool saveState, uint32_t count);
    // Once per frame: fades advance, volumes are applied and written back to the variables.
    void Update();

    // Queues a play of the copy least recently started; nothing when a copy of the name
    // started less than 20 ms ago.
    void PlaySound(std::string_view name, bool fadeIn, float fadeTime);
    void PauseSound(std::string_view name, bool fade, float fadeTime);
    void StopSound(std::string_view name, bool fade, float fadeTime);
    // 0 playing, 1 paused, 2 stopped (also for a name no entry has).
    int GetSoundState(std::string_view name) const;
    float GetSoundPosition(std::string_view name) const;
    void SetSoundStartTime(std::string_view name, float seconds);

    // Limited to 0 to 1; nothing without a sound manager or for an unknown group.
    void SetGroupVolume(std::string_view groupName, float volume);
    void FadeGroupVolume(std::string_view groupName, float target, float seconds);

    Entry* FindSound(std::string_view name) const;
    // The group's index, or -1.
    int FindGroup(std::string_view name) const;
    int AddGroup(std::string_view name);
    Group& GetGroup(int index) { return groups_[static_cast<size_t>(index)]; }
    size_t GetGroupCount() const { return groups_.size(); }
    size_t GetEntryCount() const { return entries_.size(); }
    Entry& GetEntry(size_t index) const { return *entries_[index]; }
    int GetGuiGroup() const { return guiGroup_; }

    // The defaults of the four variables.
    float GetDefaultMusicVolume() const;
    float GetDefaultEnvironmentVolume() const;
    float GetDefaultSoundVolume() const;
    float GetDefaultVoiceVolume() const;

    // The engine's main timer in seconds, brought up to date, and the frame time (both 0
    // without a timer manager): the clocks of the library and of the music box.
    static float GetGlobalTime();
    static float GetFrameTime();

    // While held, Update does nothing.
    void SetHold(bool hold) { hold_ = hold; }
    bool IsHeld() const { return hold_; }

private:
    struct Variable {
        const char* name;
        const char* group;
        float* storage;
        float ownValue;  // the storage while no configuration registry exists
        float defaultValue;
    };
    enum VariableIndex { kMusic, kEnvironment, kSound, kVoice, kVariableCount };

    void RegisterVariable(Variable& variable);
    float GetDefault(const Variable& variable) const;
    void AdoptGuiSounds();
    void ReadSounds(XMLNode<char>& root);
    void ReadSound(XMLNode<char>& element, const std::string& name);
    // Calls action(sound manager, entry) for every entry of the name; nothing without a
    // sound manager.
    template <typename Action>
    void ForEachEntry(std::string_view name, Action action);
    void ApplyVolume(Entry& entry);
    void StartFade(Entry& entry, float start, float target, float seconds);

    std::vector<std::unique_ptr<Entry>> entries_;
    std::vector<Group> groups_;
    Variable variables_[kVariableCount];
    int guiGroup_ = 0;
    bool hold_ = false;
};

}  // namespace GameTools
