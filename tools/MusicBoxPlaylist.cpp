/*
 * Runs one playlist as a state machine that is polled. The constructor fills the item list from
 * XML, Start begins the lead-in or an item, and Update checks whether that wait or item is over
 * and lets Next choose what follows. They share state_, current_ and the lead-in fields. An empty
 * list makes Start, Stop, Update and Next return at once, so items_[current_] is not read without
 * an item.
 */
#include "engine/core/Random.h"
#include "engine/core/Sound.h"
#include "engine/core/StringUtils.h"
#include "tools/MusicBox.h"
#include "tools/SoundLibrary.h"
#include "tools/XMLNode.h"

namespace GameTools {
namespace {

float FloatAttribute(XMLNode<char>& element, std::string_view name) {
    float value = 0.0f;
    // An absent attribute gives 0, so a silence without a duration ends as soon as the timer moves
    // on.
    if (const char* text = element.GetAttribute(name)) CorvaneEngine::StringToFloat(text, value);
    return value;
}

}  // namespace

MusicBox::Playlist::Playlist(SoundLibrary& library, XMLNode<char>& element) : library_(library) {
    element.ReadStringAttribute("name", name_);
    const char* mode = element.GetAttribute("play_mode");
    const std::string_view modeText = mode != nullptr ? mode : "";
    // A missing play_mode or an unknown word falls through to kOnce.
    mode_ = modeText == "loop" ? kLoop : modeText == "shuffle" ? kShuffle : kOnce;
    if (element.HasAttribute("insert_silence")) {
        leadInLength_ = FloatAttribute(element, "insert_silence");
        hasLeadIn_ = leadInLength_ > 0.0f;
    }
    for (size_t i = 0; i < element.GetChildCount(); ++i) {
        XMLNode<char>& child = *element.GetChild(i);
        Item item;
        if (child.GetName() == "track") {
            item.kind = Item::kTrack;
            child.ReadStringAttribute("music", item.soundName);
        } else if (child.GetName() == "silence") {
            item.kind = Item::kSilence;
            item.duration = FloatAttribute(child, "duration");
        } else {
            continue;
        }
        items_.push_back(std::move(item));
    }
}

void MusicBox::Playlist::StartItem(Item& item, float fade) {
    if (item.kind == Item::kSilence) {
        // The end is an absolute time, so a silence resumed after a pause gets its full duration
        // again.
        item.endTime = SoundLibrary::GetGlobalTime() + item.duration;
    } else {
        library_.PlaySound(item.soundName, true, fade);
    }
}

bool MusicBox::Playlist::IsFinished(const Item& item) const {
    if (item.kind == Item::kSilence) return SoundLibrary::GetGlobalTime() > item.endTime;
    return library_.GetSoundState(item.soundName) == CorvaneEngine::Sound::kStopped;
}

void MusicBox::Playlist::Start(float fade) {
    if (IsEmpty()) return;
    // A playlist paused in its lead-in starts no item: leadInElapsed_ is kept, so a 5 second
    // lead-in paused after 2 seconds has 3 left.
    if (state_ == kStopped) {
        current_ = 0;
        if (hasLeadIn_) {
            leadInRunning_ = true;
            leadInElapsed_ = 0.0f;
        } else {
            StartItem(items_[0], fade);
        }
    } else if (state_ == kPaused && !leadInRunning_) {
        StartItem(items_[current_], fade);
    }
    state_ = kPlaying;
}

void MusicBox::Playlist::Stop(float fade) {
    if (IsEmpty()) return;
    if (state_ == kPlaying) {
        // A silence has no sound to stop, and during the lead-in the item at current_ has not been
        // started.
        if (!leadInRunning_ && items_[current_].kind == Item::kTrack) {
            library_.StopSound(items_[current_].soundName, true, fade);
        }
        current_ = 0;
    }
    state_ = kStopped;
}

void MusicBox::Playlist::Pause(float fade) {
    if (!IsEmpty() && items_[current_].kind == Item::kTrack)
        library_.PauseSound(items_[current_].soundName, true, fade);
    state_ = kPaused;
}

void MusicBox::Playlist::Update() {
    if (IsEmpty() || state_ != kPlaying) return;
    if (leadInRunning_) {
        leadInElapsed_ += SoundLibrary::GetFrameTime();
        if (leadInElapsed_ >= leadInLength_) {
            leadInRunning_ = false;
            Next();
        }
        return;
    }
    if (IsFinished(items_[current_])) Next();
}

// The lead-in counts as the item before item 0, so the first item after it is item 1.
void MusicBox::Playlist::Next() {
    if (IsEmpty()) return;
    Item& item = items_[current_];
    if (item.kind == Item::kTrack && !IsFinished(item)) library_.StopSound(item.soundName, true, kTrackFadeTime);
    const auto count = static_cast<uint32_t>(items_.size());
    switch (mode_) {
        case kShuffle:
            // The draw covers the whole list, so the same item can come twice running. The empty
            // check above keeps count from being 0 here.
            current_ = CorvaneEngine::NextRandomValue() % count;
            break;
        case kLoop:
            // With 3 items, index 2 wraps to 0; a single item follows itself.
            current_ = (current_ + 1) % count;
            break;
        default:
            state_ = kStopped;
            return;
    }
    StartItem(items_[current_], kTrackFadeTime);
}

}  // namespace GameTools
