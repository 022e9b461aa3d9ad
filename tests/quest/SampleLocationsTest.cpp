/*
 * Checks that the sample's level list, scenes, resource lists and pictures fit together. The
 * fixture points the file manager at the sample sources and parses the level list once, and
 * Places() flattens it into place elements. One test loads each place into a location record and
 * compares the paths. The other gathers the materials of a place's resource lists, checking on the
 * way that their pictures exist, and then looks up the shader of every scene layer among them.
 */
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "quest/LocationInfo.h"
#include "tests/quest/QuestTestSupport.h"
#include "tools/XMLParser.h"

namespace {

using Element = GameTools::XMLNode<char>;
using Strings = std::vector<std::string>;

const std::filesystem::path kSample = std::filesystem::path(CORVANE_SOURCE_DIR) / "sample";

// The sample's level list and scenes, read from their sources (the build copies them
// unchanged).
class SampleLocationsTest : public QuestTest::QuestFixture {
protected:
    SampleLocationsTest() {
        // Must come before the level list is parsed, since its path is resolved through the
        // current file manager. The user folder stays in the temporary directory.
        CorvaneEngine::FileManager::Instance(
            new CorvaneEngine::FileManager(Engine(kSample), Engine(dir_.Path() / "user"), false));
        TakeLog();
        levels_ = GameTools::XMLParser().ParseFile("data\\levels\\levels.xml");
    }

    // Every place element, level by level.
    std::vector<Element*> Places() const {
        // The pointers lead into levels_ and are valid as long as it is. Their order is that of
        // the file, and the first test depends on it.
        std::vector<Element*> places;
        for (size_t l = 0; l < levels_->GetChildCount(); ++l) {
            Element* level = levels_->GetChild(l);
            for (size_t p = 0; p < level->GetChildCount(); ++p) places.push_back(level->GetChild(p));
        }
        return places;
    }

    // The material names a resource list declares ("ferry_house/chest"), each checked
    // against the picture its texture is painted from.
    static std::set<std::string> Materials(const std::string& resourceFile) {
        std::set<std::string> names;
        const auto root = GameTools::XMLParser().ParseFile(resourceFile);
        // Groups name the path; entries carry "name".
        std::function<void(Element&, const std::string&)> visit = [&](Element& node, const std::string& prefix) {
            // An element with a name is an entry: the names of the groups around it form the
            // prefix, so "chest" inside the group ferry_house becomes "ferry_house/chest". An
            // element without a name is a group and is searched further.
            if (const char* name = node.GetAttribute("name")) {
                names.insert(prefix + name);
                if (const char* texture = node.GetAttribute("texture_name")) {
                    const char* frames = node.GetAttribute("frame_count");
                    // Only a frame count above 1 means numbered frames. An entry without the
                    // attribute, or with 1, must have a picture under its exact name.
                    if (frames != nullptr && std::atoi(frames) > 1) {
                        ExpectFramePictures(texture);
                    } else {
                        ExpectPicture(texture);
                    }
                }
                return;
            }
            for (size_t i = 0; i < node.GetChildCount(); ++i) visit(*node.GetChild(i), prefix + node.GetName() + "/");
        };
        // Starts with the children of the root, so that the root element's own name stays out of
        // the prefixes.
        for (size_t i = 0; i < root->GetChildCount(); ++i) visit(*root->GetChild(i), "");
        return names;
    }

    // "data\scenes\x\y" is painted from sample/pictures/scenes/x/y.png.xml.
    static void ExpectPicture(std::string texture) {
        std::replace(texture.begin(), texture.end(), '\\', '/');
        // substr(5) cuts off "data/", so "data/scenes/x/y" leaves "scenes/x/y". A texture name
        // must therefore have at least five characters.
        const std::filesystem::path picture = kSample / "pictures" / (texture.substr(5) + ".png.xml");
        EXPECT_TRUE(std::filesystem::exists(picture)) << picture;
    }

    // The numbered frames "data\scenes\x\name_000" onwards are copies of the pictures painted
    // from sample/frames/scenes/x/*.png.xml.
    static void ExpectFramePictures(std::string texture) {
        std::replace(texture.begin(), texture.end(), '\\', '/');
        // The frame's own name is dropped and only its folder is kept, because a numbered frame
        // need not have a source picture of the same name. One painted picture in the folder is
        // enough.
        const std::filesystem::path folder = (kSample / "frames" / texture.substr(5)).parent_path();
        bool painted = false;
        // Iterating over a folder that does not exist would throw; with this check it becomes an
        // ordinary failed expectation that names the folder.
        if (std::filesystem::is_directory(folder)) {
            for (const auto& entry : std::filesystem::directory_iterator(folder)) {
                painted = painted || entry.path().string().ends_with(".png.xml");
            }
        }
        EXPECT_TRUE(painted) << folder;
    }

    // Every "shader" a layer of the scene names, with the layer's name.
    static std::vector<std::pair<std::string, std::string>> LayerShaders(const std::string& sceneFile) {
        std::vector<std::pair<std::string, std::string>> shaders;
        const auto scene = GameTools::XMLParser().ParseFile(sceneFile);
        // Visits a layer before its children, at any depth, so shaders of nested layers are
        // collected too. The names are copied into strings, since the scene tree is gone when the
        // function returns.
        std::function<void(Element&)> visit = [&](Element& layer) {
            if (const char* shader = layer.GetAttribute("shader")) shaders.emplace_back(layer.GetName(), shader);
            for (size_t i = 0; i < layer.GetChildCount(); ++i) visit(*layer.GetChild(i));
        };
        Element* layers = scene->FindChild("layers");
        // The ASSERT macros cannot be used in a function that returns a value, so the failure is
        // recorded here and the null case is handled separately below.
        EXPECT_NE(layers, nullptr) << sceneFile;
        if (layers != nullptr) visit(*layers);
        return shaders;
    }

    std::unique_ptr<Element> levels_;
};

TEST_F(SampleLocationsTest, EveryPlaceCarriesWhatItsLocationRecordReads) {
    struct Expected {
        std::string place;
        std::string sceneFile;
        std::string glintsFile;
        std::string hintsFile;
        Strings itemFiles;
    };
    // The rows follow the order of the level list. An empty text or list means that the place must
    // not name such a file; only moor_gate has item files, for instance. moor_gate_dusk has its
    // own scene file in the folder of moor_gate.
    const Expected expected[] = {
        {"moor_gate",
         "data\\scenes\\moor_gate\\moor_gate.xml",
         "",
         "data\\scenes\\moor_gate\\hints.xml",
         {"data\\scenes\\moor_gate\\items.xml", "data\\scenes\\moor_gate\\items_cards.xml"}},
        {"ferry_house", "data\\scenes\\ferry_house\\ferry_house.xml", "data\\scenes\\ferry_house\\glints.xml", "", {}},
        {"moor_gate_dusk", "data\\scenes\\moor_gate\\moor_gate_dusk.xml", "", "", {}},
    };
    const std::vector<Element*> places = Places();
    // Stops here if a place was added or removed, since the loop pairs places and rows by index.
    ASSERT_EQ(places.size(), std::size(expected));
    for (size_t i = 0; i < places.size(); ++i) {
        SCOPED_TRACE(expected[i].place);
        Ostrel::LocationInfo location;
        location.Load(*places[i]);
        EXPECT_EQ(location.GetPlaceName(), expected[i].place);
        EXPECT_EQ(location.GetSceneFile(), expected[i].sceneFile);
        EXPECT_EQ(location.GetGlintsFile(), expected[i].glintsFile);
        EXPECT_EQ(location.GetHintsFile(), expected[i].hintsFile);
        EXPECT_EQ(location.GetItemFiles(), expected[i].itemFiles);
        for (const auto& subscreen : location.GetSubscreens()) {
            // Subscreens are not compared by path; it is enough that their scene file exists and
            // can be parsed.
            EXPECT_NO_THROW(GameTools::XMLParser().ParseFile(subscreen->GetSceneFile())) << subscreen->GetName();
        }
    }
    EXPECT_TRUE(TakeLog().empty());
}

// The scene of every place draws only materials that the place's resource lists declare.
TEST_F(SampleLocationsTest, EveryPlaceSceneUsesMaterialsOfItsResourceLists) {
    for (Element* place : Places()) {
        Ostrel::LocationInfo location;
        location.Load(*place);
        SCOPED_TRACE(location.GetPlaceName());
        // Filled from all lists of this one place and new for each place, so a material declared
        // only for another place does not count.
        std::set<std::string> materials;
        Element* resources = place->FindChild("resources");
        ASSERT_NE(resources, nullptr);
        for (size_t r = 0; r < resources->GetChildCount(); ++r) {
            // Every child of "resources" must carry file_name, as its value is used without a
            // check.
            materials.merge(Materials(resources->GetChild(r)->GetAttribute("file_name")));
        }
        for (const auto& [layer, shader] : LayerShaders(location.GetSceneFile())) {
            // The shader must match the full name including its group; a set holds a name at most
            // once, so 1 means declared and 0 means missing.
            EXPECT_EQ(materials.count(shader), 1u) << layer << " draws " << shader;
        }
    }
}

}  // namespace
