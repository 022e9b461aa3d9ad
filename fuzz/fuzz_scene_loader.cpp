// Arbitrary bytes as a set of scene files: the input is cut at each line "====" into a scene,
// its include list and two included scenes (aliases "a" and "b" in a well-formed list). The
// load gives a tree or ends with a fatal error; it never exhausts the stack, whatever the
// nesting, and leaves no hosting layer unresolved.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FatalError.h"
#include "fuzz/FuzzFile.h"
#include "scene/SceneLoader.h"

namespace {

constexpr std::string_view kSeparator = "\n====\n";
constexpr const char* kFiles[] = {"scene.xml", "include.xml", "a.xml", "b.xml"};

bool HostsAScene(SceneTools::SceneLoader::Node& layers) {
    std::vector<SceneTools::SceneLoader::Node*> pending = {&layers};
    while (!pending.empty()) {
        SceneTools::SceneLoader::Node* node = pending.back();
        pending.pop_back();
        const char* alias = node->GetAttribute("scene_player");
        if (node != &layers && alias != nullptr && *alias != '\0') return true;
        for (size_t i = 0; i < node->GetChildCount(); ++i) pending.push_back(node->GetChild(i));
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzFolder folder;
    static const bool made = [] {
        std::filesystem::create_directories(folder.Native() + "/data/scenes/fuzz");
        return true;
    }();
    (void)made;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    for (const char* name : kFiles) {
        const size_t end = std::min(input.find(kSeparator, start), input.size());
        const std::string_view part = start <= input.size() ? input.substr(start, end - start) : std::string_view();
        folder.Write(std::string("data/scenes/fuzz/") + name, reinterpret_cast<const uint8_t*>(part.data()),
                     part.size());
        start = end + kSeparator.size();
    }
    SceneTools::SceneLoader loader;
    try {
        std::unique_ptr<SceneTools::SceneLoader::Node> root = loader.Load("data\\scenes\\fuzz\\scene.xml");
        SceneTools::SceneLoader::Node* layers = root ? root->FindChild("layers") : nullptr;
        if (layers != nullptr && HostsAScene(*layers)) std::abort();
    } catch (const CorvaneEngine::FatalError&) {}
    return 0;
}
