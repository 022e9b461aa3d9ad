// Arbitrary bytes as the glint file of a place over a fixture scene with a few layers, with
// a quest graph whose quests name glints. Loading gives a glint manager or ends in the
// fatal error of broken data; the glints then cycle on short delays, are hidden and shown
// by name and silenced by their quests.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "engine/core/FatalError.h"
#include "fuzz/FuzzPlaceScenes.h"
#include "quest/QuestGraph.h"
#include "quest/QuestItem.h"
#include "quest/hints/Glint.h"
#include "quest/hints/GlintManager.h"
#include "quest/hints/HintSystem.h"
#include "tools/XMLParser.h"

namespace {

constexpr std::string_view kPlace = R"(<level place="fixture" scene_folder="fuzz" glints_file="glints.xml"/>)";

// Short delays, so that a few frames see several glints start.
constexpr Ostrel::GlintTiming kTiming{0, 0.25f, 0.5f, 0.125f};

std::unique_ptr<Ostrel::HintSystem> MakeHints(const FuzzPlaceScenes& place) {
    place.world.Write("data\\hint_system\\quest_se.xml", R"(<quests final_quest="open"><fixture>
        <open type="click" click_layer="chest" glints="chest_glint|lid_glint"/>
        <sail type="click" click_layer="mast" glints="mast_glint | a"/>
      </fixture></quests>)");
    place.world.Write("data\\hint_system\\navigation_se.xml",
                      R"(<navigation start_location="fixture"><fixture/></navigation>)");
    return std::make_unique<Ostrel::HintSystem>(Ostrel::HintSystemSettings{
        &place.variables, "data\\hint_system\\navigation_se.xml", "data\\hint_system\\quest_se.xml", ""});
}

void Run(Ostrel::GlintManager& manager, FuzzPlaceScenes& place, int frames) {
    for (int frame = 0; frame < frames; ++frame) {
        place.world.Frame();
        manager.Update();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzPlaceScenes place;
    static const std::unique_ptr<Ostrel::HintSystem> hints = MakeHints(place);
    static const std::unique_ptr<GameTools::XMLNode<char>> entry =
        GameTools::XMLParser().ParseMemory(kPlace.data(), kPlace.size(), u"levels.xml");
    place.WriteInput("glints.xml", std::string_view(reinterpret_cast<const char*>(data), size));
    for (const auto& [name, quest] : hints->GetMainQuestGraph().GetQuestsByName()) quest->SetDone(false);
    try {
        Ostrel::GlintManager manager(place.group, *hints, *place.world.resources, kTiming, nullptr, *entry);
        manager.SetGlintsAllowed(true);
        Run(manager, place, 6);
        for (const auto& glint : manager.GetGlints()) {
            manager.SetGlintVisible(glint->GetName(), false);
            if (glint->IsVisible()) std::abort();
        }
        Run(manager, place, 2);
        for (const auto& glint : manager.GetGlints()) manager.SetGlintVisible(glint->GetName(), true);
        for (const auto& [name, quest] : hints->GetMainQuestGraph().GetQuestsByName()) quest->SetDone(true);
        Run(manager, place, 6);
        for (const auto& glint : manager.GetGlints()) {
            if (!glint->GetQuests().empty() && glint->IsVisible()) std::abort();
        }
    } catch (const CorvaneEngine::FatalError&) {}
    return 0;
}
