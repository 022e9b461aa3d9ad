#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUITextLabelGroupManager.h"
#include "tests/engine/gui/GUITestSupport.h"
#include "tests/engine/gui/GUITextTestFonts.h"

#include <string>
#include <vector>

namespace {

using CorvaneEngine::GUITextLabel;
using CorvaneEngine::GUITextLabelGroupManager;
using GUITest::Vector2;

// Labels of the "big" font: size 20, letters 10 wide stepping by 11 at scale 1, so n letters
// are 11n - 1 wide. Auto-fit searches 40 to 99 percent.
class GUITextLabelGroupTest : public GUITest::GUIFixture {
protected:
    void SetUp() override {
        GUIFixture::SetUp();
        GUITest::InstallFont(world_.InstallFolder(), "big", GUITest::OlderLetters(), 20.0f, 0.5f);
        groups_ = gui_->GetLabelGroupManager();
    }

    GUITextLabel* Label(const std::u16string& text, float width, const std::string& group = "") {
        GUITextLabel* label = gui_->CreateTextLabel({0, 0}, {width, 40}, nullptr, nullptr, nullptr);
        label->SetFont("big", label->GetBaseRule());
        label->SetText(text);
        if (!group.empty()) label->SetGroup(group);
        return label;
    }

    static float Width(GUITextLabel& label) {
        const CorvaneEngine::Transform& bounds = label.Refresh();
        return bounds.localMax.x - bounds.localMin.x;
    }

    GUITextLabelGroupManager* groups_ = nullptr;
};

TEST_F(GUITextLabelGroupTest, MembersShowTheirTextAtTheSmallestScale) {
    // Alone, "aaaa" (43 wide) fits 34.6 at 0.8 and "aaaaaa" (65 wide) fits 39.3 at 0.6;
    // "a" fits 100 at scale 1.
    GUITextLabel* four = Label(u"aaaa", 34.6f, "row");
    GUITextLabel* six = Label(u"aaaaaa", 39.3f, "row");
    GUITextLabel* one = Label(u"a", 100.0f, "row");
    GUITextLabel* outside = Label(u"aaaa", 34.6f);
    outside->SetAutoFit(true);

    EXPECT_NEAR(Width(*four), 43 * 0.6f, 1e-3f);
    EXPECT_NEAR(Width(*outside), 43 * 0.8f, 1e-3f);
    for (GUITextLabel* member : {four, six, one}) {
        EXPECT_FLOAT_EQ(member->GetFitScale(), 0.6f);
        EXPECT_FALSE(member->IsAutoFit());
        EXPECT_NEAR(Width(*member), static_cast<float>(member->GetText().size() * 11 - 1) * 0.6f, 1e-3f);
    }

    // A shorter text in one member refits the whole group: the smallest is now 0.8.
    six->SetText(u"a");
    EXPECT_TRUE(four->groupLayoutPending);
    gui_->UpdateVisuals();
    EXPECT_FLOAT_EQ(four->GetFitScale(), 0.8f);
    EXPECT_FLOAT_EQ(six->GetFitScale(), 0.8f);
    EXPECT_NEAR(Width(*one), 10 * 0.8f, 1e-3f);
}

TEST_F(GUITextLabelGroupTest, LeavingAGroupKeepsItsScaleAndStopsRefits) {
    GUITextLabel* four = Label(u"aaaa", 34.6f, "row");
    GUITextLabel* six = Label(u"aaaaaa", 39.3f, "row");
    four->Refresh();
    six->SetGroup("");
    EXPECT_TRUE(six->GetGroupName().empty());
    EXPECT_EQ(groups_->GetGroup("row"), std::vector<GUITextLabel*>{four});
    EXPECT_FLOAT_EQ(six->GetFitScale(), 0.6f);

    // The group no longer reaches it, and what is left fits at its own scale.
    four->SetText(u"aaa");
    four->Refresh();
    EXPECT_FLOAT_EQ(four->GetFitScale(), 1.0f);
    EXPECT_NEAR(Width(*six), 65 * 0.6f, 1e-3f);
    EXPECT_FLOAT_EQ(six->GetFitScale(), 0.6f);

    // A deleted member leaves its group; the others refit without it.
    six->SetGroup("row");
    gui_->DeleteTextLabel(six);
    EXPECT_EQ(groups_->GetGroup("row"), std::vector<GUITextLabel*>{four});
    four->SetText(u"aaaa");
    four->Refresh();
    EXPECT_FLOAT_EQ(four->GetFitScale(), 0.8f);
}

TEST_F(GUITextLabelGroupTest, GroupsKeepEachLabelOnceInJoiningOrder) {
    GUITextLabel* first = Label(u"a", 100.0f);
    GUITextLabel* second = Label(u"a", 100.0f);
    using Group = std::vector<GUITextLabel*>;
    EXPECT_TRUE(groups_->GetGroup("").empty());
    EXPECT_TRUE(groups_->GetGroup("never used").empty());

    first->SetGroup("row");
    second->SetGroup("row");
    EXPECT_EQ(groups_->GetGroup("row"), (Group{first, second}));
    // Joining again (or setting the same name) keeps one entry, moved to the end.
    first->SetGroup("row");
    EXPECT_EQ(groups_->GetGroup("row"), (Group{second, first}));
    EXPECT_EQ(first->GetGroupName(), "row");
    // Joining another group leaves the first.
    second->SetGroup("column");
    EXPECT_EQ(groups_->GetGroup("row"), Group{first});
    EXPECT_EQ(groups_->GetGroup("column"), Group{second});
    // The empty name holds nobody.
    groups_->AddLabel(first, "");
    EXPECT_TRUE(groups_->GetGroup("row").empty());
    EXPECT_TRUE(groups_->GetGroup("").empty());
    groups_->RemoveLabel(first);  // held by no group: nothing happens
    EXPECT_EQ(groups_->GetGroup("column"), Group{second});
}

}  // namespace
