// Script requests that name what the place or the texts lack end the game with a message
// naming the missing thing: a bonus over a missing layer, a collection piece of a missing
// layer, a random comment of a group without texts.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/graphics/ParticleSystem.h"
#include "game/play/hud/HUDManager.h"
#include "game/play/inventory/ItemFlight.h"
#include "scene/SceneVariableManager.h"
#include "tests/game/play/PlaceWorld.h"
#include "tests/game/play/RequestsProbe.h"
#include "tests/quest/QuestSceneSupport.h"

namespace {

using PlaceTest::PlaceWorld;
using TheGame::RequestsProbe;

TEST(GameLogicBadRequestTest, ARequestForWhatThePlaceLacksEndsTheGameNamingIt) {
    PlaceWorld place;
    place.texts = &place.Texts(R"(<gameplay><ui><items_list>%Items_Left% of %ITEMS_TOTAL%</items_list></ui>
        <map><location_titles><hall>Great Hall</hall></location_titles></map>
        <comments><scenes><moods/></scenes></comments></gameplay>)");
    place.WriteScene("hall", "hall", PlaceTest::Square("chest", 200, 300));
    place.WriteLevels(R"(<level place="hall" scene_folder="hall" scene_file="hall.xml"/>)");
    place.Resources().AddParticleSystem(TheGame::ItemFlight::kTrail, new CorvaneEngine::ParticleSystem());
    RequestsProbe& logic = place.Enter<RequestsProbe>();
    logic.activePlayer = logic.mainPlayer;
    const auto var = [&](std::string_view name) -> std::string& {
        return place.hud->variables->GetOrCreateVariable(name);
    };

    const struct {
        const char* what;
        std::function<void()> request;
        std::function<void()> step;
        const char* fatal;
    } cases[] = {
        {"a bonus over a missing layer",
         [&] {
             var("_add_bonus_1") = "found";
             var("_add_bonus_layer_1") = "ghost";
         },
         [&] { logic.ShowScorePopup(); }, "Score popup layer not found:ghost"},
        {"a collection piece of a missing layer", [&] { var("_collect_collection_piece_layer_name") = "ghost"; },
         [&] { logic.UpdateCollectionPieces(); }, "Collecting collection piece: Cannot find layer ghost"},
        {"a random comment of a group without texts", [&] { var("_show_random_comment") = "moods"; },
         [&] { logic.UpdateComments(); }, "Can't find random texts at 'gameplay/comments/scenes/moods'!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.request();
        EXPECT_EQ(QuestTest::SceneFatalText(c.step), c.fatal);
    }
    // The bonus with an existing layer still pops up and the chest's piece still flies.
    var("_add_bonus_1") = "found";
    var("_add_bonus_1_id") = "chest";
    var("_add_bonus_layer_1") = "chest";
    place.Frame([&] { logic.ShowScorePopup(); });
    EXPECT_EQ(var("_add_bonus_1"), "");
    var("_collect_collection_piece_layer_name") = "chest";
    place.Frame([&] { logic.UpdateCollectionPieces(); });
    EXPECT_NE(logic.pieceFlight, nullptr);
}

}  // namespace
