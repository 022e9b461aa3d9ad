// The input of the layers tied to hidden-object groups whose titles wait outside the list.
#include <memory>
#include <string>
#include <vector>

#include "authoring/WriteFile.h"
#include "quest/Group.h"
#include "quest/GroupManager.h"
#include "tests/quest/QuestSceneSupport.h"

namespace {

using QuestTest::Quad;

class GroupBlockedLayersTest : public ::testing::Test {
protected:
    GroupBlockedLayersTest()
        : scene_(world_, QuestTest::SceneOf(Quad("door", "0 0", "50 50") + Quad("box", "100 0", "50 50") + "<shelf>" +
                                            Quad("chest", "200 0", "50 50") + "</shelf>")) {
        // cups blocks the door and the box, bell the box, pen the chest and a layer the
        // scene does not have.
        Authoring::WriteFile(world_.Install() / "data/scenes/gate/items.xml",
                             R"(<items>
                                  <cup_a group="cups"><b layer="door"/><b layer="box"/></cup_a>
                                  <cup_b group="cups"/>
                                  <bell group="bell"><b layer="box"/></bell>
                                  <pen group="pen"><b layer="shelf/chest"/><b layer="ghost"/></pen>
                                  <coin group="coin"/>
                                </items>)");
        manager_ = std::make_unique<Ostrel::GroupManager>("data\\scenes\\gate\\items.xml", nullptr, "gate");
    }

    Ostrel::Group& GroupNamed(const std::string& name) const {
        for (Ostrel::Group* group : manager_->GetGroups()) {
            if (group->GetName() == name) return *group;
        }
        throw std::runtime_error("no group " + name);
    }

    // Which of door, box and chest take input, as "door box chest" with "-" for a layer without.
    std::string Enabled() const {
        std::string state;
        for (const char* path : {"door", "box", "shelf/chest"}) {
            if (!state.empty()) state += " ";
            state += scene_.Window(path).IsEffectivelyEnabled() ? path : "-";
        }
        return state;
    }

    SceneTest::SceneWorld world_;
    SceneTest::TestScene scene_;
    std::unique_ptr<Ostrel::GroupManager> manager_;
};

TEST_F(GroupBlockedLayersTest, WaitingGroupsBlockTheirLayersUnlessAShownGroupListsThemToo) {
    EXPECT_FALSE(manager_->Update(*scene_.layers));
    EXPECT_EQ(Enabled(), "door box shelf/chest");

    // The list shows bell and coin; cups and pen wait for a place.
    GroupNamed("cups").SetHiddenFromList(true);
    GroupNamed("bell").SetHiddenFromList(false);
    GroupNamed("pen").SetHiddenFromList(true);
    GroupNamed("coin").SetHiddenFromList(false);
    EXPECT_TRUE(manager_->Update(*scene_.layers));
    EXPECT_EQ(Enabled(), "- box -");
    EXPECT_EQ(QuestTest::Warnings(), std::vector<std::string>{"Blocked layer 'ghost' is not a layer of the scene"});
    for (const Ostrel::Group* group : manager_->GetGroups()) EXPECT_FALSE(group->IsChanged());

    // Nothing changed: nothing is touched, even a layer switched by someone else.
    scene_.Layer("door").SetEnabled(true);
    EXPECT_FALSE(manager_->Update(*scene_.layers));
    EXPECT_EQ(Enabled(), "door box -");
    scene_.Layer("door").SetEnabled(false);

    // The cups' title comes on view: its layers take clicks again from this update on.
    GroupNamed("cups").SetHiddenFromList(false);
    EXPECT_EQ(Enabled(), "- box -");
    EXPECT_TRUE(manager_->Update(*scene_.layers));
    EXPECT_EQ(Enabled(), "door box -");

    // The bell goes out of view while the cups, on view, still list the box.
    GroupNamed("bell").SetHiddenFromList(true);
    EXPECT_TRUE(manager_->Update(*scene_.layers));
    EXPECT_EQ(Enabled(), "door box -");
}

}  // namespace
