/*
 * Checks how a scene's XML files become one merged tree, with included sections, resolved
 * templates and depth reserved for the scenes that layers host. Each test writes small files into
 * a temporary folder, loads scene.xml through the fixture's loader and compares tags, attributes
 * or the text of the fatal error. A root's include attribute names a list file that gives aliases
 * to scene files, and sections, templates and hosts refer to these aliases. The file manager is
 * shared by the whole program, so the fixture mounts it on its own folder and resets it at the
 * end. Records of hosted scenes are read from the loader after the load.
 */
#include "scene/SceneLoader.h"

#include "authoring/PackWriter.h"
#include "engine/core/FatalError.h"
#include "engine/core/FileManager.h"
#include "engine/core/NativePath.h"
#include "engine/core/StringUtils.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using SceneTools::SceneLoader;
using Node = SceneLoader::Node;

// Scene files in a temporary install folder; a fatal error is thrown as FatalError, as the
// engine does without a log.
class SceneLoaderTest : public ::testing::Test {
protected:
    SceneLoaderTest() { Mount(); }
    // The destructor's body runs before the members are destroyed, so the file manager is gone
    // before the folder it was mounted on.
    ~SceneLoaderTest() override { CorvaneEngine::FileManager::Reset(); }

    void Write(const std::string& enginePath, const std::string& text) {
        dir_.Write("base/" + CorvaneEngine::ToNativePath(enginePath), text);
    }
    // The constructor has already mounted the folder when a test gets here, so a new file manager
    // is mounted once the pack is in place. The pack lies in data, which is why its entry
    // packed\b.xml is read as \data\packed\b.xml.
    void WritePack(const Authoring::PackWriter& pack) {
        pack.WriteTo(dir_.Path() / "base" / "data" / "scenes.pak");
        Mount();
    }

    std::unique_ptr<Node> Load(const std::string& scene = "data\\scenes\\scene.xml") { return loader_.Load(scene); }

    std::u16string FatalText(const std::string& scene = "data\\scenes\\scene.xml") {
        try {
            Load(scene);
        } catch (const CorvaneEngine::FatalError& error) {
            return error.GetMessage();
        }
        // No real message reads like this, so a load that succeeds by mistake fails the comparison
        // with a clear text.
        return u"(no fatal error)";
    }

    static std::vector<std::string> ChildTags(Node* node) {
        std::vector<std::string> tags;
        for (size_t i = 0; node != nullptr && i < node->GetChildCount(); ++i)
            tags.push_back(node->GetChild(i)->GetName());
        return tags;
    }
    // A missing attribute gives (none), which keeps it apart from one that is present but empty,
    // as template is after it has been resolved.
    static std::string Attribute(Node* node, const char* name) {
        const char* value = node != nullptr ? node->GetAttribute(name) : nullptr;
        return value != nullptr ? value : "(none)";
    }

    TestSupport::TempDir dir_;
    SceneLoader loader_;

private:
    void Mount() {
        CorvaneEngine::FileManager::Instance(
            new CorvaneEngine::FileManager(CorvaneEngine::FromNativePath((dir_.Path() / "base").string()),
                                           CorvaneEngine::FromNativePath((dir_.Path() / "user").string()), true));
    }
};

// Aliases are separated by semicolons and the spaces around them do not count, though the
// attribute itself is left as written. A file name in the list is relative to the list's own
// folder, so ..\a.xml leads from lists back to scenes; one with a leading backslash starts at the
// install folder. Only the section that asks is extended: the maps of a.xml stay out.
TEST_F(SceneLoaderTest, ASectionIncludeAppendsTheAliasedSectionsInOrderAlsoFromAPack) {
    Write("data\\scenes\\scene.xml",
          R"(<room include="lists\inc.xml"><layers include=" a ;b"><own/></layers><scripts><s/></scripts></room>)");
    Write("data\\scenes\\lists\\inc.xml",
          R"(<list><a file_name="..\a.xml"/><b file_name="\data\packed\b.xml"/></list>)");
    Write("data\\scenes\\a.xml", R"(<a><layers><a1 x="1"><deep/></a1><a2/></layers><maps><m/></maps></a>)");
    Authoring::PackWriter pack;
    pack.AddFile("packed\\b.xml", R"(<b><layers><b1/></layers></b>)");
    WritePack(pack);

    std::unique_ptr<Node> root = Load();
    Node* layers = root->FindChild("layers");
    EXPECT_EQ(ChildTags(layers), (std::vector<std::string>{"own", "a1", "a2", "b1"}));
    EXPECT_EQ(Attribute(layers->FindChild("a1"), "x"), "1");
    EXPECT_EQ(ChildTags(layers->FindChild("a1")), (std::vector<std::string>{"deep"}));
    EXPECT_EQ(Attribute(layers, "include"), " a ;b");
    EXPECT_EQ(root->FindChild("maps"), nullptr);
    EXPECT_EQ(ChildTags(root->FindChild("scripts")), (std::vector<std::string>{"s"}));
}

// The element's own attributes win and the template fills in the missing ones: speed stays 5 and
// loop comes in as 1. Text goes the other way, the template's new replacing old. Children with the
// same tag are merged by the same rules, and the others are added.
TEST_F(SceneLoaderTest, TemplatesMergeAttributesTextAndChildren) {
    Write("data\\scenes\\scene.xml", R"(<room include="inc.xml"><animations>
        <whole template="lib:"/>
        <walk template="lib:walk" speed="5">old<step n="own"/></walk>
        <chained template="lib:chained"/>
      </animations></room>)");
    Write("data\\scenes\\inc.xml", R"(<list><lib file_name="lib.xml"/><base file_name="base.xml"/></list>)");
    Write("data\\scenes\\lib.xml", R"(<lib><animations>
        <walk speed="1" loop="1">new<step n="lib" d="2"/><sound/></walk>
        <chained template="base:root" own="lib"/>
      </animations></lib>)");
    // lib.xml refers to the alias base without an include of its own: the list named by scene.xml
    // serves it too.
    Write("data\\scenes\\base.xml", R"(<base><animations><root own="base" from_base="yes"/></animations></base>)");

    std::unique_ptr<Node> root = Load();
    Node* animations = root->FindChild("animations");
    // "lib:" merges the whole section: its children are copied in.
    EXPECT_EQ(ChildTags(animations->FindChild("whole")), (std::vector<std::string>{"walk", "chained"}));

    Node* walk = animations->FindChild("walk");
    EXPECT_EQ(Attribute(walk, "speed"), "5");
    EXPECT_EQ(Attribute(walk, "loop"), "1");
    EXPECT_EQ(Attribute(walk, "template"), "");
    EXPECT_STREQ(walk->GetText(), "new");
    // The XML layer keeps a text run as a child without a tag: it merges like any other child.
    EXPECT_EQ(ChildTags(walk), (std::vector<std::string>{"", "step", "sound"}));
    EXPECT_EQ(Attribute(walk->FindChild("step"), "n"), "own");
    EXPECT_EQ(Attribute(walk->FindChild("step"), "d"), "2");

    // The source's own template is resolved before it is merged.
    Node* chained = animations->FindChild("chained");
    // The value of chained in lib.xml wins over the one in base.xml, because each merge keeps what
    // the nearer element already has.
    EXPECT_EQ(Attribute(chained, "own"), "lib");
    EXPECT_EQ(Attribute(chained, "from_base"), "yes");
    // The element kept its place among its siblings.
    EXPECT_EQ(ChildTags(animations), (std::vector<std::string>{"whole", "walk", "chained"}));
}

TEST_F(SceneLoaderTest, BrokenIncludesAndTemplatesEndTheProgram) {
    Write("data\\scenes\\inc.xml", R"(<list><a file_name="a.xml"/></list>)");
    Write("data\\scenes\\inc2.xml", R"(<list><a file_name="other.xml"/></list>)");
    Write("data\\scenes\\same.xml", R"(<list><a file_name="a.xml"/></list>)");
    Write("data\\scenes\\a.xml", R"(<a include="same.xml"><layers><x/></layers></a>)");
    // The list inc2.xml gives the alias a to another file than dup.xml does, which is the clash in
    // the first case. other.xml is not written at all: the two names are enough to find the clash.
    Write("data\\scenes\\b.xml", R"(<b include="inc2.xml"/>)");
    Write("data\\scenes\\dup.xml", R"(<list><a file_name="a.xml"/><b file_name="b.xml"/></list>)");
    // A template must have the form alias:path, and the path is looked up in the section of the
    // same name. So a:y fails for want of y in the layers of a.xml, and a: with an empty path
    // fails because that file has no maps section.
    const struct {
        const char* scene;
        const char16_t* fatal;
    } cases[] = {
        {R"(<s include="dup.xml"><layers include="a;b"/></s>)",
         u"Trying to add different include file to library with the same alias 'a' !"},
        {R"(<s include="inc.xml"><layers include="a;zz"/></s>)", u"Can't find include scene with alias 'zz'!"},
        {R"(<s include="inc.xml"><maps><m template="a"/></maps></s>)",
         u"Wrong template attribute value 'a' in node 'm'"},
        {R"(<s include="inc.xml"><layers><m template="a:y"/></layers></s>)",
         u"Can't find src template node by path: 'y' in scene 'a'!"},
        {R"(<s include="inc.xml"><maps><m template="a:"/></maps></s>)",
         u"Can't find src template node by path: '' in scene 'a'!"},
    };
    for (const auto& c : cases) {
        Write("data\\scenes\\scene.xml", c.scene);
        EXPECT_EQ(FatalText(), c.fatal) << c.scene;
    }
    // One alias given the same file twice is fine; an aliased scene without the section adds nothing.
    Write("data\\scenes\\scene.xml", R"(<s include="inc.xml"><layers include="a"/><maps include="a"><m/></maps></s>)");
    std::unique_ptr<Node> root = Load();
    EXPECT_EQ(ChildTags(root->FindChild("layers")), (std::vector<std::string>{"x"}));
    EXPECT_EQ(ChildTags(root->FindChild("maps")), (std::vector<std::string>{"m"}));
}

// A layer with scene_player needs room for the hosted scene's layers above its own subtree, so
// their depth is added to the extra_height of the next layer after it. For map.xml this is 1 for
// back, 1 + 2 for pins and 1 for pin, in all 5, and next goes from 1 to 6. The attribute is then
// emptied and the alias's file is kept in a record.
TEST_F(SceneLoaderTest, HostedScenesReserveDepthAndLeaveRecordsInDocumentOrder) {
    Write("data\\scenes\\inc.xml",
          R"(<list><map file_name="map.xml"/><diary file_name="diary.xml"/><bare file_name="bare.xml"/></list>)");
    Write("data\\scenes\\map.xml", R"(<map><layers><back/><pins extra_height="2"><pin/></pins></layers></map>)");
    Write("data\\scenes\\diary.xml", R"(<diary><layers><page/></layers></diary>)");
    Write("data\\scenes\\bare.xml", R"(<bare/>)");

    Write("data\\scenes\\scene.xml", R"(<s include="inc.xml"><layers>
        <room><door scene_player="map"><knob/></door></room>
        <next extra_height="1"/>
        <shelf scene_player="bare"/>
        <book scene_player="diary"/>
      </layers></s>)");
    std::unique_ptr<Node> root = Load();
    Node* layers = root->FindChild("layers");
    // Three layers, one with two extra steps: five steps before the next layer after the subtree.
    EXPECT_EQ(Attribute(layers->FindChild("next"), "extra_height"), "6");
    EXPECT_EQ(Attribute(layers->FindChild("room")->FindChild("door"), "scene_player"), "");
    EXPECT_EQ(Attribute(layers->FindChild("room")->FindChild("door")->FindChild("knob"), "extra_height"), "(none)");
    // A hosted scene without layers adds nothing; the last top-level host's one layer is
    // reserved by an appended element.
    EXPECT_EQ(Attribute(layers->FindChild("shelf"), "extra_height"), "(none)");
    // book is the last layer, so there is no later one to raise and an element is appended. Its
    // name ends in the tag of the first layer, room, and not in that of the host.
    EXPECT_EQ(ChildTags(layers),
              (std::vector<std::string>{"room", "next", "shelf", "book", "__engine_extra_height_layer_room"}));
    EXPECT_EQ(Attribute(layers->FindChild("__engine_extra_height_layer_room"), "extra_height"), "1");

    // shelf leaves no record, because the scene it names has no layers.
    ASSERT_EQ(loader_.GetChildScenes().size(), 2u);
    EXPECT_EQ(loader_.GetChildScenes()[0].layerPath, "room/door");
    EXPECT_EQ(loader_.GetChildScenes()[0].sceneFile, "data\\scenes\\map.xml");
    EXPECT_EQ(loader_.GetChildScenes()[1].layerPath, "book");
    EXPECT_EQ(loader_.GetChildScenes()[1].sceneFile, "data\\scenes\\diary.xml");

    Write("data\\scenes\\scene.xml", R"(<s include="inc.xml"><layers><only scene_player="map"/></layers></s>)");
    root = Load();
    EXPECT_EQ(Attribute(root->FindChild("layers")->FindChild("__engine_extra_height_layer_only"), "extra_height"), "5");

    Write("data\\scenes\\scene.xml", R"(<s include="inc.xml"><layers><only scene_player="zz"/></layers></s>)");
    EXPECT_EQ(FatalText(), u"Can't find include scene with alias 'zz'!");
}

// a.xml starts with a_own and asks for b.xml, which in turn asks for a.xml. That one is still in
// work and is taken as it stands, so b becomes b_own, a_own. Then a becomes a_own, b_own, a_own,
// and the scene puts its s_own in front. Starting a again at that point would never end.
TEST_F(SceneLoaderTest, ScenesThatIncludeEachOtherAreParsedOnceEach) {
    Write("data\\scenes\\inc.xml", R"(<list><a file_name="a.xml"/><b file_name="b.xml"/></list>)");
    Write("data\\scenes\\a.xml", R"(<a include="inc.xml"><layers include="b"><a_own/></layers></a>)");
    Write("data\\scenes\\b.xml", R"(<b include="inc.xml"><layers include="a"><b_own/></layers></b>)");
    Write("data\\scenes\\scene.xml", R"(<s include="inc.xml"><layers include="a"><s_own/></layers></s>)");
    std::unique_ptr<Node> root = Load();
    // b took a's section while a was still being prepared; a then took b's.
    EXPECT_EQ(ChildTags(root->FindChild("layers")), (std::vector<std::string>{"s_own", "a_own", "b_own", "a_own"}));
}

TEST_F(SceneLoaderTest, DeepNestingAndSelfReferringTemplatesEndTheLoadInsteadOfTheStack) {
    std::string deep = R"(<s><layers>)";
    for (int i = 0; i < 5000; ++i) deep += "<l>";
    for (int i = 0; i < 5000; ++i) deep += "</l>";
    deep += "</layers></s>";
    Write("data\\scenes\\scene.xml", deep);
    EXPECT_EQ(FatalText(),
              u"Loading scene 'data\\scenes\\scene.xml': elements, templates and included scenes nest deeper "
              u"than 1000 levels");

    Write("data\\scenes\\inc.xml", R"(<list><self file_name="self.xml"/></list>)");
    // y lies inside x and names x as its template, so each copy would bring in another y to be
    // resolved. The error names self.xml, where the template stands, and not the scene being
    // loaded.
    Write("data\\scenes\\self.xml", R"(<self include="inc.xml"><layers><x><y template="self:x"/></x></layers></self>)");
    Write("data\\scenes\\scene.xml", R"(<s include="inc.xml"><layers include="self"/></s>)");
    EXPECT_EQ(FatalText(),
              u"Loading scene 'data\\scenes\\self.xml': template 'self:x' of node 'y' names the node's own branch");
}

}  // namespace
