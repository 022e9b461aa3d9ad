/*
 * Checks how a place element of the levels XML turns into a LocationInfo record, and which defects
 * in it are fatal. Each test parses its XML from memory, hands the root element to Load and reads
 * the record back through its getters. Item-groups files are read from disk, so tests that need
 * one write it before loading. Expected paths are data\scenes, the folder and the file name, and
 * an optional file left out gives an empty string, not a bare folder. Failed loads are checked by
 * their message and by the last log entry.
 */
#include <memory>
#include <string>
#include <vector>

#include "quest/LocationInfo.h"
#include "tests/quest/QuestTestSupport.h"
#include "tools/XMLParser.h"

namespace {

using Element = GameTools::XMLNode<char>;

// The caller owns the returned root and must keep it alive while Load reads it. The text comes
// from memory, so the file name serves only as a label.
std::unique_ptr<Element> Parse(const std::string& xml) {
    return GameTools::XMLParser().ParseMemory(xml.data(), xml.size(), u"levels.xml");
}

class LocationInfoTest : public QuestTest::QuestFixture {
protected:
    // An item-groups file in the "moor" scene folder.
    void WriteGroups(const std::string& name, const std::string& text) { dir_.Write("data/scenes/moor/" + name, text); }
};

// What one subscreen must report. Its name is the tag of its element, as with chest and shelf
// below.
struct SubscreenExpectation {
    std::string name;
    std::string sceneFile;
    std::string glintsFile;
};

TEST_F(LocationInfoTest, RecordsTakeTheirPathsFromThePlaceElement) {
    // The middle group has a count but no items_file, so the expected list goes from a.xml
    // straight to c.xml. The test writes neither of those two files: only their paths are
    // compared.
    WriteGroups("groups.xml",
                "<groups><first items_file=\"a.xml\"/><second count=\"3\"/>"
                "<third items_file=\"c.xml\"/></groups>");
    struct Case {
        const char* what;
        std::string place;
        std::string sceneFile;
        std::string glintsFile;
        std::string hintsFile;
        std::string itemsFile;
        std::vector<std::string> itemFiles;
        std::vector<SubscreenExpectation> subscreens;
    };
    const Case cases[] = {
        {"every file",
         "<p place=\"moor_gate\" scene_folder=\"moor\" scene_file=\"gate.xml\" glints_file=\"glints.xml\" "
         "hints_file=\"hints.xml\"/>",
         "data\\scenes\\moor\\gate.xml",
         "data\\scenes\\moor\\glints.xml",
         "data\\scenes\\moor\\hints.xml",
         "",
         {},
         {}},
        {"no glints or hints",
         "<p place=\"moor_gate\" scene_folder=\"moor\" scene_file=\"gate.xml\"/>",
         "data\\scenes\\moor\\gate.xml",
         "",
         "",
         "",
         {},
         {}},
        {"items file beats item groups",
         "<p place=\"moor_gate\" scene_folder=\"moor\" scene_file=\"gate.xml\" item_groups_file=\"groups.xml\" "
         "items_file=\"items.xml\"/>",
         "data\\scenes\\moor\\gate.xml",
         "",
         "",
         "data\\scenes\\moor\\items.xml",
         {"data\\scenes\\moor\\items.xml"},
         {}},
        {"a folder ending in a backslash",
         "<p place=\"moor_gate\" scene_folder=\"moor\\\" scene_file=\"gate.xml\" items_file=\"items.xml\"/>",
         "data\\scenes\\moor\\gate.xml",
         "",
         "",
         "data\\scenes\\moor\\items.xml",
         {"data\\scenes\\moor\\items.xml"},
         {}},
        {"item groups without items file skipped",
         "<p place=\"moor_gate\" scene_folder=\"moor\" scene_file=\"gate.xml\" item_groups_file=\"groups.xml\"/>",
         "data\\scenes\\moor\\gate.xml",
         "",
         "",
         "",
         {"data\\scenes\\moor\\a.xml", "data\\scenes\\moor\\c.xml"},
         {}},
        {"subscreens by their tags, nested elements unread",
         "<p place=\"ferry\" scene_folder=\"ferry\" scene_file=\"ferry.xml\"><resources/><subscreens>"
         "<chest scene_folder=\"ferry\\chest\" scene_file=\"chest.xml\" glints_file=\"g.xml\">"
         "<lid broken=\"1\"/></chest>"
         "<shelf scene_folder=\"shelf\" scene_file=\"shelf.xml\"/></subscreens></p>",
         "data\\scenes\\ferry\\ferry.xml",
         "",
         "",
         "",
         {},
         {{"chest", "data\\scenes\\ferry\\chest\\chest.xml", "data\\scenes\\ferry\\chest\\g.xml"},
          {"shelf", "data\\scenes\\shelf\\shelf.xml", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto element = Parse(c.place);
        // A new record for each row, so that no value left by one row can pass for the result of
        // the next.
        Ostrel::LocationInfo info;
        info.Load(*element);
        EXPECT_EQ(info.GetSceneFile(), c.sceneFile);
        EXPECT_EQ(info.GetGlintsFile(), c.glintsFile);
        EXPECT_EQ(info.GetHintsFile(), c.hintsFile);
        // This getter reports the items_file attribute alone, while GetItemFiles is the list that
        // applies either way. With only item groups the first is empty and the second holds a.xml
        // and c.xml.
        EXPECT_EQ(info.GetItemsFile(), c.itemsFile);
        EXPECT_EQ(info.GetItemFiles(), c.itemFiles);
        // The flag follows the list, not the attribute, so a place with only item groups counts as
        // well.
        EXPECT_EQ(info.IsHiddenObjectPlace(), !c.itemFiles.empty());
        // A wrong count must end the test here, because the loop below indexes both lists with the
        // same i.
        ASSERT_EQ(info.GetSubscreens().size(), c.subscreens.size());
        for (size_t i = 0; i < c.subscreens.size(); ++i) {
            const Ostrel::SubscreenInfo& subscreen = *info.GetSubscreens()[i];
            EXPECT_EQ(subscreen.GetName(), c.subscreens[i].name);
            EXPECT_EQ(subscreen.GetSceneFile(), c.subscreens[i].sceneFile);
            EXPECT_EQ(subscreen.GetGlintsFile(), c.subscreens[i].glintsFile);
            EXPECT_TRUE(subscreen.GetSubscreens().empty());
        }
    }
}

// The second element lacks the glints, the items and the subscreens of the first, so Load has to
// clear these itself; setting only what it finds would leave g.xml, i.xml and the subscreen s
// behind.
TEST_F(LocationInfoTest, ReloadingReplacesWhatTheRecordHeld) {
    const auto full = Parse(
        "<p place=\"a\" scene_folder=\"moor\" scene_file=\"a.xml\" glints_file=\"g.xml\" items_file=\"i.xml\">"
        "<subscreens><s scene_folder=\"s\" scene_file=\"s.xml\"/></subscreens></p>");
    const auto bare = Parse("<p place=\"b\" scene_folder=\"heath\" scene_file=\"b.xml\"/>");
    Ostrel::LocationInfo info;
    info.Load(*full);
    info.Load(*bare);
    EXPECT_EQ(info.GetPlaceName(), "b");
    EXPECT_EQ(info.GetFolder(), "heath");
    EXPECT_EQ(info.GetSceneFile(), "data\\scenes\\heath\\b.xml");
    EXPECT_EQ(info.GetGlintsFile(), "");
    EXPECT_EQ(info.GetItemsFile(), "");
    EXPECT_TRUE(info.GetItemFiles().empty());
    EXPECT_TRUE(info.GetSubscreens().empty());
}

TEST_F(LocationInfoTest, BrokenPlacesStopTheGameWithAMessageNamingTheDefect) {
    // The a element is not closed, which shows at the closing groups tag. The opening tag takes 8
    // characters, the a tag 22 and the closing bracket with its slash 2, so the mismatching name
    // starts at offset 32, the position in the message.
    WriteGroups("broken.xml", "<groups><a items_file=\"a.xml\"></groups>");
    struct Case {
        const char* what;
        std::string place;
        std::string message;
    };
    // Each row has a single defect, so the message does not depend on the order of the checks.
    // Messages quote the element's tag, moor_gate or chest, not the value of its place attribute.
    const Case cases[] = {
        {"a place without folder", "<moor_gate place=\"m\" scene_file=\"gate.xml\"/>",
         "Scene info: element 'moor_gate' has no 'scene_folder' attribute!"},
        {"a place without scene file", "<moor_gate place=\"m\" scene_folder=\"moor\"/>",
         "Scene info: element 'moor_gate' has no 'scene_file' attribute!"},
        {"a place without name", "<moor_gate scene_folder=\"moor\" scene_file=\"gate.xml\"/>",
         "Scene info: element 'moor_gate' has no 'place' attribute!"},
        {"a subscreen without folder",
         "<p place=\"m\" scene_folder=\"moor\" scene_file=\"gate.xml\"><subscreens><chest scene_file=\"c.xml\"/>"
         "</subscreens></p>",
         "Scene info: element 'chest' has no 'scene_folder' attribute!"},
        {"a missing item-groups file",
         "<p place=\"m\" scene_folder=\"moor\" scene_file=\"gate.xml\" item_groups_file=\"none.xml\"/>",
         "Failed to open '" + QuestTest::Utf8(Engine(dir_.Path())) + "\\data\\scenes\\moor\\none.xml' file"},
        {"a malformed item-groups file",
         "<p place=\"m\" scene_folder=\"moor\" scene_file=\"gate.xml\" item_groups_file=\"broken.xml\"/>",
         "XML format error in file '" + QuestTest::Utf8(Engine(dir_.Path())) +
             "\\data\\scenes\\moor\\broken.xml' at position 32: Start-end tags mismatch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto element = Parse(c.place);
        // Parsing is done before this point, so the text caught here can only come from the record
        // and its Load.
        const std::string message = FatalText([&] {
            Ostrel::LocationInfo info;
            info.Load(*element);
        });
        EXPECT_EQ(message, c.message);
        // The fatal error must also be the last thing logged, with the prefix and a line end
        // around the same text.
        EXPECT_EQ(TakeLog().back(), "PROGRAM ABORTING: " + c.message + "\n");
    }
}

}  // namespace
