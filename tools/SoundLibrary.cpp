/*
 * Plays, pauses, stops and fades sounds by name, where several copies may share one name. Load
 * takes over the sounds the SoundManager already has, then builds entries from an XML file, each
 * tied to a volume group by index. Calls by name mostly set fade state on the entries; Update
 * advances the fades each frame and sends every sound its combined volume. Group volumes start
 * from four variables, which Config may store, and are copied back to them by Update.
 */
#include "tools/SoundLibrary.h"

#include "engine/core/Config.h"
#include "engine/core/EngineLog.h"
#include "engine/core/FileError.h"
#include "engine/core/Random.h"
#include "engine/core/Sound.h"
#include "engine/core/SoundManager.h"
#include "engine/core/StringUtils.h"
#include "engine/core/TimerManager.h"
#include "tools/XMLNode.h"
#include "tools/XMLParser.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace GameTools {
namespace {

using CorvaneEngine::SoundManager;

constexpr const char* kAudioFile = "data\\audio\\audio.xml";
constexpr const char* kAudioFolder = "data\\audio\\";
// A name is not started again within this many seconds.
constexpr float kRestartGap = 0.02f;
// Progress is a sum of rounded steps and may stop just short of 1, so 0.99995 already counts as
// finished.
constexpr float kFadeDone = 0.9999f;
// Each application of a volume moves it by up to this much, at random.
constexpr float kVolumeJitter = 0.0005f;

// Advances a fade by the frame time: its new factor, and whether it has ended. A fade of
// no duration ends at once.
bool AdvanceFade(float& progress, float duration, float start, float target, float dt, float& factor) {
    // A fade from 1 to 0 over 2 seconds with a frame of 0.5 has progress 0.25 after one frame and
    // the factor 0.75 * 1 + 0.25 * 0 = 0.75.
    progress = duration > 0.0f ? progress + dt / duration : 1.0f;
    const float c = std::clamp(progress, 0.0f, 1.0f);
    factor = (1.0f - c) * start + c * target;
    if (!(progress > kFadeDone)) return false;
    // Sets the exact target, so no rounding remainder stays in the volume after the fade.
    factor = target;
    return true;
}

// Copies never started come first, then the one started longest ago.
bool StartedEarlier(const SoundLibrary::Entry& a, const SoundLibrary::Entry& b) {
    if (a.started != b.started) return !a.started;
    return a.lastStartTime < b.lastStartTime;
}

const char* AttributeOr(XMLNode<char>& element, std::string_view name, const char* fallback) {
    const char* value = element.GetAttribute(name);
    return value != nullptr ? value : fallback;
}

}  // namespace

// The rows must stand in the order of VariableIndex, because variables_ is indexed by it.
SoundLibrary::SoundLibrary(float musicDefault, float soundDefault, float voiceDefault, float environmentDefault)
    : variables_{{"g_music_volume", "music", nullptr, 0.0f, musicDefault},
                 {"g_environment_volume", "environment", nullptr, 0.0f, environmentDefault},
                 {"g_sound_volume", "sounds", nullptr, 0.0f, soundDefault},
                 {"g_voice_volume", "voices", nullptr, 0.0f, voiceDefault}} {
    // Registration comes before the volumes are read below, so that the groups start with what the
    // variables' storage holds by then.
    for (Variable& variable : variables_) RegisterVariable(variable);
    guiGroup_ = AddGroup(kGuiGroupName);
    for (const char* name : {"voices", "sounds", "music", "environment"}) AddGroup(name);
    for (VariableIndex index : {kVoice, kSound, kMusic, kEnvironment}) {
        SetGroupVolume(variables_[index].group, *variables_[index].storage);
    }
    // A single copy of the sound volume: later changes to the "sounds" group do not reach the GUI
    // group, and no variable is written back from it.
    groups_[guiGroup_].volume = *variables_[kSound].storage;
}

void SoundLibrary::RegisterVariable(Variable& variable) {
    variable.ownValue = variable.defaultValue;
    // Points into this object until Config supplies a place of its own, so a Variable must not be
    // moved or copied while registered. Without a Config the value stays here.
    variable.storage = &variable.ownValue;
    if (CorvaneEngine::Config* config = CorvaneEngine::Config::Instance()) {
        config->RegisterFloat(variable.storage, CorvaneEngine::FloatToString(variable.defaultValue, 6), variable.name);
    }
}

SoundLibrary::~SoundLibrary() {
    if (SoundManager* manager = SoundManager::Instance()) {
        for (const auto& entry : entries_) {
            // GUI sounds were adopted, not created here, so they are left to the manager.
            if (entry->group != guiGroup_) manager->DestroySound(entry->sound);
        }
    }
    entries_.clear();
    groups_.clear();
    if (CorvaneEngine::Config* config = CorvaneEngine::Config::Instance()) {
        for (VariableIndex index : {kMusic, kSound, kVoice, kEnvironment}) {
            // Storage that still points at the own value was never taken over by Config, so there
            // is nothing to unbind.
            if (variables_[index].storage != &variables_[index].ownValue)
                config->UnbindVariable(variables_[index].name);
        }
    }
}

// ---- Loading

void SoundLibrary::Load() {
    if (SoundManager::Instance() == nullptr) return;
    // Must come before the file is read: it adopts every sound the manager holds, and later that
    // would include the ones created here, as second entries in the GUI group. For the same reason
    // Load is to be called once.
    AdoptGuiSounds();
    std::unique_ptr<XMLNode<char>> root;
    try {
        root = XMLParser().ParseFile(kAudioFile);
    } catch (const CorvaneEngine::FileError& error) {
        // This call must not return, since root is still null and is dereferenced below.
        CorvaneEngine::RaiseFatalError(error.GetMessage());
    }
    ReadSounds(*root);
}

void SoundLibrary::AdoptGuiSounds() {
    SoundManager* manager = SoundManager::Instance();
    for (size_t i = 0; i < manager->GetSoundCount(); ++i) {
        auto entry = std::make_unique<Entry>();
        entry->sound = manager->GetSound(i);
        // GUI sounds are found by their file name, unlike those of the XML file, which go by their
        // element path.
        entry->name = entry->sound->GetFileName();
        entry->group = guiGroup_;
        entry->sound->SetVolume(groups_[guiGroup_].volume);
        entries_.push_back(std::move(entry));
    }
}

// Depth first in document order, with a list of its own instead of recursion: an element
// with "file_name" is a sound named by its path, any other element a folder.
void SoundLibrary::ReadSounds(XMLNode<char>& root) {
    std::vector<std::pair<XMLNode<char>*, std::string>> pending;
    // Children are pushed last to first, so the first child is popped first and document order is
    // kept. That order counts where names repeat, as FindSound gives the first match.
    for (size_t i = root.GetChildCount(); i-- > 0;) pending.emplace_back(root.GetChild(i), std::string());
    while (!pending.empty()) {
        // Moved out before pop_back destroys the pair; the name built from path is needed for the
        // children.
        auto [element, path] = std::move(pending.back());
        pending.pop_back();
        if (element->GetName().empty()) continue;  // text, not an element
        // A "click" element inside "ui" gets the name "ui/click"; top-level elements have no
        // prefix.
        std::string name = path.empty() ? element->GetName() : path + "/" + element->GetName();
        if (element->HasAttribute("file_name")) {
            ReadSound(*element, name);
            // The children of a sound element are not visited.
            continue;
        }
        for (size_t i = element->GetChildCount(); i-- > 0;) pending.emplace_back(element->GetChild(i), name);
    }
}

void SoundLibrary::ReadSound(XMLNode<char>& element, const std::string& name) {
    bool loop = false;
    bool memory = false;
    bool saveState = false;
    element.ReadBoolAttribute("loop", loop);
    element.ReadBoolAttribute("memory", memory);
    element.ReadBoolAttribute("save_state", saveState);
    // Without the attribute there is one copy. A count of 0 makes none, and playing that name then
    // reports it as not found.
    uint32_t count = 1;
    if (const char* text = element.GetAttribute("count")) CorvaneEngine::StringToUInt(text, count);
    if (count > kMaximumCopies) {
        const std::string most = std::to_string(kMaximumCopies);
        CorvaneEngine::LogError(CorvaneEngine::ToWideString(std::string(kAudioFile) + ": sound '" + name +
                                                            "' has a count of " + std::to_string(count) +
                                                            ", more than " + most + "; " + most + " copies made"));
        count = kMaximumCopies;
    }
    AddSound(name, AttributeOr(element, "track", "sounds"),
             kAudioFolder + std::string(AttributeOr(element, "file_name", "")), loop, memory, saveState, count);
}

void SoundLibrary::AddSound(std::string_view name, std::string_view groupName, const std::string& filePath, bool loop,
                            bool memory, bool saveState, uint32_t count) {
    // A track name not seen before makes a new group, so a misspelled track gives no error, only a
    // group that no variable controls.
    const int group = AddGroup(groupName);
    for (uint32_t copy = 0; copy < count; ++copy) {
        auto entry = std::make_unique<Entry>();
        entry->name = name;
        entry->group = group;
        // Each copy has a Sound of its own, which lets one name sound several times at once.
        entry->sound = SoundManager::Instance()->CreateSound(filePath, memory, saveState);
        entry->loop = loop;
        entry->sound->SetLoop(loop);
        // A starting value from the group alone; the next Update replaces it with the full
        // product.
        entry->sound->SetVolume(groups_[group].volume);
        entries_.push_back(std::move(entry));
    }
}

// ---- Each frame

void SoundLibrary::Update() {
    SoundManager* manager = SoundManager::Instance();
    if (manager == nullptr || hold_) return;
    const float dt = GetFrameTime();
    // Groups advance before the entries, so that ApplyVolume below works with this frame's group
    // factors.
    for (Group& group : groups_) {
        if (AdvanceFade(group.fadeProgress, group.fadeDuration, group.fadeStart, group.fadeTarget, dt,
                        group.fadeFactor)) {
            // Groups have no fading flag, so an ended fade is advanced again every frame. Putting
            // progress back to 1 keeps it from growing, and the factor stays at the target.
            group.fadeProgress = 1.0f;
        }
    }
    for (const auto& owned : entries_) {
        Entry& entry = *owned;
        if (entry.fading && AdvanceFade(entry.fadeProgress, entry.fadeDuration, entry.fadeStart, entry.fadeTarget, dt,
                                        entry.fadeFactor)) {
            entry.fading = false;
            if (entry.stopAtFadeEnd) {
                manager->Stop(entry.sound);
                // The sound is silent now, so the factor returns to 1; otherwise a later start
                // without a fade-in would stay at the faded level. The same holds for a pause.
                entry.fadeFactor = 1.0f;
            } else if (entry.pauseAtFadeEnd) {
                manager->Pause(entry.sound);
                entry.fadeFactor = 1.0f;
            }
        }
        ApplyVolume(entry);
    }
    for (const Variable& variable : variables_) {
        const int group = FindGroup(variable.group);
        // Takes the volume without the fade factor, so a group faded to silence does not leave 0
        // in the variable. The copy goes one way: a value written to the variable elsewhere is
        // overwritten here.
        if (group >= 0) *variable.storage = groups_[group].volume;
    }
}

void SoundLibrary::ApplyVolume(Entry& entry) {
    const Group& group = groups_[entry.group];
    // With a scene volume of 1, an entry volume of 0.5, a fade at 0.5, a group volume of 0.8 and
    // no group fade, the product is 0.2.
    float volume = entry.sceneVolume * entry.volume * entry.fadeFactor * group.volume * group.fadeFactor;
    const float r = static_cast<float>(CorvaneEngine::NextRandomValue()) / 32767.0f;
    // A random value of 0 turns 0.2 into 0.1995 and 32767 turns it into 0.2005; the clamp keeps
    // the ends within 0 to 1.
    volume = std::clamp(volume + (2.0f * r - 1.0f) * kVolumeJitter, 0.0f, 1.0f);
    entry.sound->SetVolume(volume);
}

void SoundLibrary::StartFade(Entry& entry, float start, float target, float seconds) {
    entry.fading = true;
    entry.fadeProgress = 0.0f;
    entry.fadeStart = start;
    entry.fadeTarget = target;
    entry.fadeDuration = seconds;
    entry.fadeFactor = start;
    // Drops the ending of an earlier fade, so a fade-in cancels a pending stop or pause. Callers
    // that want an ending must set its flag after this call.
    entry.stopAtFadeEnd = false;
    entry.pauseAtFadeEnd = false;
}

// ---- By name

void SoundLibrary::PlaySound(std::string_view name, bool fadeIn, float fadeTime) {
    SoundManager* manager = SoundManager::Instance();
    if (manager == nullptr) return;
    const float now = GetGlobalTime();
    Entry* chosen = nullptr;
    for (const auto& owned : entries_) {
        Entry& entry = *owned;
        if (entry.name != name) continue;
        // One recent start of any copy refuses the whole call: after a start at 10.00, one at
        // 10.01 does nothing. The absolute value matters when the clock has gone back: from 50 to
        // 0 the plain difference of -50 would block the name until the clock caught up.
        if (entry.started && std::fabs(now - entry.lastStartTime) < kRestartGap) return;
        // With copies started at 3 and 1 and one never started, the last is taken; once all have
        // started, it is the one from 1.
        if (chosen == nullptr || StartedEarlier(entry, *chosen)) chosen = &entry;
    }
    if (chosen == nullptr) {
        CorvaneEngine::LogError(u"Can't find sound '" + CorvaneEngine::ToWideString(name) + u"'!");
        return;
    }
    // The volume is brought down before Play, so the sound does not begin with a moment at its old
    // level.
    if (fadeIn) {
        StartFade(*chosen, 0.0f, 1.0f, fadeTime);
        ApplyVolume(*chosen);
    }
    manager->Play(chosen->sound, false);
    chosen->lastStartTime = now;
    chosen->started = true;
}

void SoundLibrary::PauseSound(std::string_view name, bool fade, float fadeTime) {
    ForEachEntry(name, [&](SoundManager& manager, Entry& entry) {
        if (!fade) {
            manager.RequestPause(entry.sound);
            return;
        }
        // Starts from the present factor, so a pause during a fade-in at 0.4 goes from 0.4 down
        // without a jump. Update does the actual pause when the fade ends.
        StartFade(entry, entry.fadeFactor, 0.0f, fadeTime);
        entry.pauseAtFadeEnd = true;
        ApplyVolume(entry);
    });
}

void SoundLibrary::StopSound(std::string_view name, bool fade, float fadeTime) {
    ForEachEntry(name, [&](SoundManager& manager, Entry& entry) {
        if (!fade) {
            manager.Stop(entry.sound);
            return;
        }
        StartFade(entry, entry.fadeFactor, 0.0f, fadeTime);
        // Set after StartFade, which clears it. Update then stops the sound and restores the
        // factor.
        entry.stopAtFadeEnd = true;
    });
}

// Acts on all copies of the name, and silently on none if it is unknown. The action must not add
// or remove entries, as the loop is running over them.
template <typename Action>
void SoundLibrary::ForEachEntry(std::string_view name, Action action) {
    SoundManager* manager = SoundManager::Instance();
    if (manager == nullptr) return;
    for (const auto& entry : entries_) {
        if (entry->name == name) action(*manager, *entry);
    }
}

int SoundLibrary::GetSoundState(std::string_view name) const {
    // Looks at the first copy only, so the answer can be "stopped" while another copy is playing.
    // An unknown name counts as stopped too.
    const Entry* entry = SoundManager::Instance() != nullptr ? FindSound(name) : nullptr;
    return entry != nullptr ? entry->sound->GetState() : CorvaneEngine::Sound::kStopped;
}

float SoundLibrary::GetSoundPosition(std::string_view name) const {
    const Entry* entry = FindSound(name);
    return entry != nullptr ? entry->sound->GetTime() : 0.0f;
}

void SoundLibrary::SetSoundStartTime(std::string_view name, float seconds) {
    if (Entry* entry = FindSound(name)) entry->sound->SetStartTime(seconds);
}

SoundLibrary::Entry* SoundLibrary::FindSound(std::string_view name) const {
    // The first match in order of adding, so an adopted GUI sound comes before a sound of the XML
    // file with the same name.
    for (const auto& entry : entries_) {
        if (entry->name == name) return entry.get();
    }
    return nullptr;
}

// ---- Groups

void SoundLibrary::SetGroupVolume(std::string_view groupName, float volume) {
    const int group = FindGroup(groupName);
    // Unknown groups are ignored, and so is the call when there is no manager. The new volume is
    // heard from the next Update.
    if (SoundManager::Instance() == nullptr || group < 0) return;
    groups_[group].volume = std::clamp(volume, 0.0f, 1.0f);
}

void SoundLibrary::FadeGroupVolume(std::string_view groupName, float target, float seconds) {
    const int index = FindGroup(groupName);
    if (index < 0) return;
    Group& group = groups_[index];
    // The fade works on the factor, not on the group's volume, so the chosen volume survives it.
    // Starting from the present factor lets a new fade take over a running one smoothly.
    group.fadeStart = group.fadeFactor;
    group.fadeTarget = target;
    group.fadeProgress = 0.0f;
    group.fadeDuration = seconds;
}

int SoundLibrary::FindGroup(std::string_view name) const {
    for (size_t i = 0; i < groups_.size(); ++i) {
        if (groups_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// Groups are only appended while the library lives, so the indexes kept in entries stay valid,
// whereas a reference into groups_ may not survive the push_back.
int SoundLibrary::AddGroup(std::string_view name) {
    const int existing = FindGroup(name);
    if (existing >= 0) return existing;
    Group group;
    group.name = name;
    groups_.push_back(std::move(group));
    return static_cast<int>(groups_.size() - 1);
}

// ---- Clocks and defaults

float SoundLibrary::GetGlobalTime() {
    CorvaneEngine::TimerManager* timers = CorvaneEngine::TimerManager::Instance();
    return timers != nullptr ? timers->GetMainTimer()->GetTime() : 0.0f;
}

float SoundLibrary::GetFrameTime() {
    CorvaneEngine::TimerManager* timers = CorvaneEngine::TimerManager::Instance();
    // A frame time of 0 holds every fade that has a duration where it is.
    return timers != nullptr ? timers->GetFrameTime() : 0.0f;
}

float SoundLibrary::GetDefault(const Variable& variable) const {
    const CorvaneEngine::Config* config = CorvaneEngine::Config::Instance();
    if (config == nullptr) return variable.defaultValue;
    // Config keeps the default as text; the result stays 0 unless the conversion writes a number.
    float value = 0.0f;
    CorvaneEngine::StringToFloat(config->GetDefault(variable.name), value);
    return value;
}

float SoundLibrary::GetDefaultMusicVolume() const { return GetDefault(variables_[kMusic]); }
float SoundLibrary::GetDefaultEnvironmentVolume() const { return GetDefault(variables_[kEnvironment]); }
float SoundLibrary::GetDefaultSoundVolume() const { return GetDefault(variables_[kSound]); }
float SoundLibrary::GetDefaultVoiceVolume() const { return GetDefault(variables_[kVoice]); }

}  // namespace GameTools
