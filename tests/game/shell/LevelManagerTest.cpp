/*
 * Checks that a level list in XML becomes stage and place indexes, start places and resource
 * lists. Each test writes a list into a temporary folder through Load and then queries the same
 * LevelManager. Errors are compared as text, which FatalText takes out of the thrown FatalError.
 * The fixture sets the FileManager singleton to that folder before a test runs and resets it
 * afterwards, so no test inherits another's folder.
 */
#include "game/shell/LevelManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/FatalError.h"
#include "engine/core/FileManager.h"
#include "tests/framework/TestProfiles.h"
#include "tests/support/TempDir.h"

namespace {

using TestSupport::EnginePath;
using TestSupport::Utf8;
using TheGame::PlacePosition;

// Two gameplays: the main game starts at "gate", the bonus chapter has no start place.
// "gate" is there twice, and "Gate" differs only in case.
const char* const kLevels = R"(<levels>
  <main start_place="gate">
    <place place="Gate"/>
    <place place="gate">
      <resources><r file_name="data\scenes\common\resources.xml"/><r/><r file_name="data\scenes\gate\resources.xml"/></resources>
    </place>
    <place place="ferry"/>
  </main>
  <bonus>
    <place place="gate"/>
    <place/>
    <place place="dusk"><resources/></place>
  </bonus>
</levels>)";

class GameLevelManagerTest : public ::testing::Test {
protected:
    GameLevelManagerTest() : log_(dir_.Path() / "logs") {
        CorvaneEngine::FileManager::Instance(
            new CorvaneEngine::FileManager(EnginePath(dir_.Path()), EnginePath(dir_.Path() / "user"), false));
    }
    ~GameLevelManagerTest() override { CorvaneEngine::FileManager::Reset(); }

    void Load(const std::string& xml) {
        dir_.Write("data/levels/levels.xml", xml);
        levels_.Load();
    }

    // A call that throws nothing yields a marker text, so a missing error fails the comparison
    // instead of passing unnoticed. Other exception types are not caught here.
    template <typename Call>
    static std::string FatalText(Call call) {
        try {
            call();
        } catch (const CorvaneEngine::FatalError& error) {
            return Utf8(error.GetMessage());
        }
        return "<no fatal error>";
    }

    // Declared before log_, whose initialiser uses its path; it is therefore also destroyed after
    // the log.
    TestSupport::TempDir dir_;
    TestSupport::ScopedTestLog log_;
    TheGame::LevelManager levels_;
};

TEST_F(GameLevelManagerTest, PlacesAreFoundByTheirExactNameTheFirstOneWinning) {
    Load(kLevels);
    ASSERT_EQ(levels_.GetStageCount(), 2u);
    // The nameless entry counts as well, which is why "dusk" below has index 2 and not 1.
    EXPECT_EQ(levels_.GetLevelCount(1), 3u);
    EXPECT_EQ(levels_.FindPlace("gate"), (PlacePosition{0, 1}));
    EXPECT_EQ(levels_.FindPlace("Gate"), (PlacePosition{0, 0}));
    EXPECT_EQ(levels_.FindPlace("dusk"), (PlacePosition{1, 2}));
    for (const char* unknown : {"GATE", "gat", "gate ", ""}) {
        EXPECT_EQ(FatalText([&] { levels_.FindPlace(unknown); }),
                  "Can't find level by place name '" + std::string(unknown) + "'!");
    }
}

TEST_F(GameLevelManagerTest, StartPlacesComeFromEachGameplaysStartPlace) {
    Load(kLevels);
    EXPECT_EQ(levels_.GetStartPlace(false), (PlacePosition{0, 1}));
    // Without "start_place" a gameplay starts at the first place of the list.
    EXPECT_EQ(levels_.GetStartPlace(true), (PlacePosition{0, 0}));

    // Loading again on the same object replaces the earlier list. The unknown start place is no
    // error here; it is reported when GetStartPlace looks it up.
    Load(R"(<levels><main start_place="nowhere"><p place="a"/></main></levels>)");
    EXPECT_EQ(FatalText([&] { levels_.GetStartPlace(false); }), "Can't find level by place name 'nowhere'!");
    // A list without a bonus chapter: its start is the first place too.
    EXPECT_EQ(levels_.GetStartPlace(true), (PlacePosition{0, 0}));
}

TEST_F(GameLevelManagerTest, APlacesResourceListsAreAppendedInOrder) {
    Load(kLevels);
    std::vector<std::string> files = {"already.xml"};
    levels_.LoadLevelResources(PlacePosition{0, 1}, files);
    // The entry without "file_name" names nothing.
    EXPECT_EQ(files, (std::vector<std::string>{"already.xml", "data\\scenes\\common\\resources.xml",
                                               "data\\scenes\\gate\\resources.xml"}));
    // In turn: a place without a resources element, one whose element is empty, a stage past the
    // end and a place past the end. None of them is an error, and the vector keeps what it had.
    for (PlacePosition none : {PlacePosition{0, 0}, PlacePosition{1, 2}, PlacePosition{5, 0}, PlacePosition{0, 9}}) {
        std::vector<std::string> unchanged = {"x"};
        levels_.LoadLevelResources(none, unchanged);
        EXPECT_EQ(unchanged, std::vector<std::string>{"x"});
    }
}

}  // namespace
