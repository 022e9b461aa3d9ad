/*
 * Loads the playlists into a map that owns them and switches between them by name. Load must run
 * before Play can find a name. Play hands the fades to the outgoing and the incoming playlist and
 * keeps a plain pointer to the current one, which stays valid because map entries are not removed
 * while the box lives.
 */
#include "tools/MusicBox.h"

#include "engine/core/EngineLog.h"
#include "engine/core/FileError.h"
#include "engine/core/StringUtils.h"
#include "tools/XMLNode.h"
#include "tools/XMLParser.h"

namespace GameTools {
namespace {

constexpr const char* kPlaylistsFile = "data\\audio\\playlists.xml";

}  // namespace

MusicBox::MusicBox(SoundLibrary& library) : library_(library) {}

MusicBox::~MusicBox() = default;

void MusicBox::Load() {
    std::unique_ptr<XMLNode<char>> root;
    try {
        root = XMLParser().ParseFile(kPlaylistsFile);
    } catch (const CorvaneEngine::FileError& error) {
        CorvaneEngine::RaiseFatalError(error.GetMessage());
    }
    for (size_t i = 0; i < root->GetChildCount(); ++i) {
        XMLNode<char>& element = *root->GetChild(i);
        if (element.GetName().empty()) continue;  // text, not an element
        std::string name;
        element.ReadStringAttribute("name", name);
        if (playlists_.contains(name)) {
            CorvaneEngine::RaiseFatalError(u"MusicBox: Playlist with name '" + CorvaneEngine::ToWideString(name) +
                                           u"' is already exist!");
        }
        playlists_.emplace(name, std::make_unique<Playlist>(library_, element));
    }
}

void MusicBox::Play(std::string_view name, PlayOptions options) {
    Playlist* playlist = FindPlaylist(name);
    if (playlist == nullptr) {
        CorvaneEngine::LogError(u"MusicBox: Cannot find playlist '" + CorvaneEngine::ToWideString(name) + u"'");
        return;
    }
    // Asking for the playlist that is already current leaves it untouched; going on would stop it
    // and start it over.
    if (playlist == current_) return;
    if (current_ != nullptr) {
        // With the default options the old playlist fades for 5 seconds while the new one rises
        // over 10; atOnce makes both times 0.
        const float fadeOut = options.atOnce ? 0.0f : kFadeOutTime;
        if (options.pausePrevious) {
            current_->Pause(fadeOut);
        } else {
            current_->Stop(fadeOut);
        }
    }
    current_ = playlist;
    current_->Start(options.atOnce ? 0.0f : kFadeInTime);
}

void MusicBox::Play(std::string_view name) { Play(name, PlayOptions{}); }

MusicBox::Playlist* MusicBox::FindPlaylist(std::string_view name) const {
    // The map's transparent comparison takes the string_view directly, so a lookup builds no
    // temporary string.
    auto found = playlists_.find(name);
    return found == playlists_.end() ? nullptr : found->second.get();
}

}  // namespace GameTools
