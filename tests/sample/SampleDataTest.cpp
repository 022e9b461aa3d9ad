// Every file the sample game ships is read with the engine's own readers.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "engine/core/FileBinary.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/ModelFileData.h"
#include "engine/graphics/ModelFileReader.h"
#include "engine/graphics/ParticleSystemFile.h"
#include "engine/graphics/ShaderDescriptor.h"
#include "engine/graphics/TextureInfoBox.h"
#include "framework/LevelManagerBase.h"
#include "platform/audio/MemoryByteSource.h"
#include "platform/audio/PcmDecoder.h"
#include "tests/framework/TestProfiles.h"
#include "tests/support/TempDir.h"
#include "tools/TexturePackFile.h"
#include "tools/XMLParser.h"

namespace {

namespace fs = std::filesystem;
using GameTools::XMLNode;
using TestSupport::EnginePath;

// Walks the built install folder and checks that its data agrees with itself: pictures with the
// texture table, playlists with the sound list, levels and materials with their textures, and the
// pack with the loose files. The walk yields native paths while the readers take backslash paths
// through the FileManager singleton, so small helpers convert between the two. The fixture mounts
// the loose files before a test and inspects the log after it, so an error that a reader merely
// logs still fails the test. The pack test replaces that mount with one that uses packs.
const fs::path kInstall = fs::path(CORVANE_BINARY_DIR) / "install";

// The base class leaves the creation of its records to a subclass. Plain base records are enough
// here, because the test reads just their XML elements.
class SampleLevelManager : public GameFramework::LevelManagerBase {
public:
    std::unique_ptr<GameFramework::StageRecord> CreateStage() override {
        return std::make_unique<GameFramework::StageRecord>();
    }
    std::unique_ptr<GameFramework::LevelRecord> CreatePlace() override {
        return std::make_unique<GameFramework::LevelRecord>();
    }
};

// The engine path ("data\audio\audio.xml") of a file under the install folder.
std::string DataPath(const fs::path& file) {
    // generic_string() gives forward slashes on every platform, so one replacement is enough to
    // reach the engine's form.
    std::string path = file.lexically_relative(kInstall).generic_string();
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// Every file under the data folder but the pack, with the extension given (any when empty).
std::vector<fs::path> DataFiles(const std::string& extension = "") {
    std::vector<fs::path> files;
    for (const auto& item : fs::recursive_directory_iterator(kInstall / "data")) {
        // The pack is a container for the other files. Counting it would break the comparison of
        // its entry count with the number of loose files.
        if (!item.is_regular_file() || item.path().filename() == "pack0.pak") continue;
        if (extension.empty() || item.path().extension() == extension) files.push_back(item.path());
    }
    // The order of a directory walk is unspecified; sorting makes the order of checks and failures
    // repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

// Calls visit(element, slash path) for every element of an audio.xml tree that has a file.
void VisitSounds(XMLNode<char>* node, const std::string& path,
                 const std::function<void(XMLNode<char>*, const std::string&)>& visit) {
    // The names are built on the way down and the root's own name is left out: a book_open element
    // inside ui inside sounds is visited as "sounds/ui/book_open". An element with a file_name
    // ends the descent, so anything nested in it is not visited.
    for (size_t i = 0; i < node->GetChildCount(); ++i) {
        XMLNode<char>* child = node->GetChild(i);
        const std::string name = path.empty() ? child->GetName() : path + "/" + child->GetName();
        if (child->HasAttribute("file_name"))
            visit(child, name);
        else
            VisitSounds(child, name, visit);
    }
}

class SampleDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so a missing build gives this
        // one message instead of a failure for each file. TearDown still runs.
        ASSERT_TRUE(fs::exists(kInstall / "data" / "pack0.pak")) << "the sample data is not built";
        Mount(false);
    }
    void TearDown() override {
        // Message kinds are ordered by severity here, so everything below kError is tolerated. The
        // log can still be read at this point because log_ is a member and outlives TearDown.
        for (const auto& message : CorvaneEngine::MessageManager::Instance()->GetMessages()) {
            EXPECT_LT(message.kind, CorvaneEngine::MessageManager::kError) << TestSupport::Utf8(message.text);
        }
        CorvaneEngine::FileManager::Reset();
    }

    // Makes a new manager the singleton, with the temporary folder as the user folder so that
    // nothing is written into the install folder's place for it. SetUp passes false to work on
    // loose files; the pack test resets the singleton and passes true.
    void Mount(bool packs) {
        CorvaneEngine::FileManager::Instance(
            new CorvaneEngine::FileManager(EnginePath(kInstall), EnginePath(user_.Path()), packs));
    }

    // The caller owns the tree and must hold on to it while using any raw node pointer taken from
    // it.
    static std::unique_ptr<XMLNode<char>> Parse(const std::string& path) {
        return GameTools::XMLParser().ParseFile(path);
    }

    // Must be declared before log_, whose initializer takes this folder's path; destruction then
    // runs the other way round, log first.
    TestSupport::TempDir user_;
    TestSupport::ScopedTestLog log_{user_.Path()};
};

TEST_F(SampleDataTest, EveryXmlFileParses) {
    const auto files = DataFiles(".xml");
    // The lower bound keeps the test from passing on a folder where the walk finds nothing.
    EXPECT_GE(files.size(), 6u);
    for (const fs::path& file : files) {
        SCOPED_TRACE(DataPath(file));
        EXPECT_NE(Parse(DataPath(file)), nullptr);
    }
}

TEST_F(SampleDataTest, TheDistributorNamesTheSample) {
    auto root = Parse("data\\distributor.xml");
    ASSERT_EQ(root->GetName(), "distributor");
    EXPECT_STREQ(root->GetAttribute("name"), "sample");
}

TEST_F(SampleDataTest, EveryPictureIsListedInTheTextureTableWithItsSize) {
    CorvaneEngine::TextureInfoBox table;
    const auto pictures = DataFiles(".png");
    // Equal counts, together with the lookup of every picture below, also rule out table records
    // that have no picture.
    ASSERT_EQ(table.GetRecords().size(), pictures.size());
    for (const fs::path& file : pictures) {
        const std::string path = DataPath(file);
        SCOPED_TRACE(path);
        // The table is asked for names without an extension, so the four characters of ".png" are
        // cut off.
        const std::string name = path.substr(0, path.size() - 4);
        std::string colour, alpha;
        const auto* record = table.FindTexture(name, &colour, &alpha);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(colour, path);
        // The picture must be found as a single file, with no separate file for its alpha.
        EXPECT_EQ(alpha, "");
        CorvaneEngine::Image picture;
        ASSERT_TRUE(picture.Load(path));
        EXPECT_EQ(record->width, picture.GetWidth());
        EXPECT_EQ(record->height, picture.GetHeight());
        EXPECT_EQ(record->bits, picture.GetBits());
        // The format has to follow from the bit depth: 3 for a 32-bit picture, 1 for any other
        // depth.
        EXPECT_EQ(record->format, picture.GetBits() == 32 ? 3u : 1u);
    }
    // The loop only compares the table with the files, so a picture built at the wrong size would
    // agree with its record. This fixes one size in absolute numbers.
    const auto* background = table.FindTexture("data\\scenes\\moor_gate\\background", nullptr, nullptr);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->width, 2048u);
    EXPECT_EQ(background->height, 1024u);
}

// A backslash path from a data file as a relative native path.
fs::path NativeRelative(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// The assertions are fatal only to this helper: it returns early, and the calling test goes on
// with the next sound.
void ExpectSoundDecodes(const fs::path& path) {
    const std::string file = TestSupport::ReadFileBytes(path);
    ASSERT_FALSE(file.empty());
    // The source is given a view of the string's bytes and the decoder is opened on the source, so
    // the three locals must stay in this order to be destroyed in reverse.
    Platform::MemoryByteSource source(std::span(reinterpret_cast<const uint8_t*>(file.data()), file.size()));
    auto decoder = Platform::OpenPcmDecoder(source);
    ASSERT_TRUE(decoder.Ok());
    EXPECT_GT(decoder.value->TotalFrames(), 0u);
    // Read() counts in frames while the buffer counts in samples, so it needs room for each
    // channel: 4096 frames of stereo take 8192 values. A short sound may fill less, hence the test
    // for more than zero.
    std::vector<int16_t> frames(4096 * decoder.value->Channels());
    EXPECT_GT(decoder.value->Read(frames.data(), 4096), 0u);
}

// The GUI sound list names files from the install folder; each element adds one sound to
// the set it is named after.
TEST_F(SampleDataTest, GUISoundListFillsTheThreeDefaultSetsWithSoundsThatDecode) {
    auto list = Parse("data\\audio\\gui_sounds.xml");
    std::map<std::string, int> sets;
    for (size_t i = 0; i < list->GetChildCount(); ++i) {
        XMLNode<char>* element = list->GetChild(i);
        SCOPED_TRACE(element->GetName());
        // Element names repeat on purpose: two elements named gui_default_button_click make that
        // count 2.
        ++sets[element->GetName()];
        EXPECT_STREQ(element->GetAttribute("store_in_memory"), "1");
        // These paths start at the install folder, unlike those of audio.xml, which start at
        // data/audio.
        ExpectSoundDecodes(kInstall / NativeRelative(element->GetAttribute("file_name")));
    }
    EXPECT_EQ(sets, (std::map<std::string, int>{{"gui_default_button_click", 2},
                                                {"gui_default_button_select", 1},
                                                {"gui_default_edit_box_print", 1}}));
}

TEST_F(SampleDataTest, EverySoundOfTheSoundListDecodesAndEveryPlaylistTrackIsASound) {
    auto audio = Parse("data\\audio\\audio.xml");
    std::set<std::string> names;
    VisitSounds(audio.get(), "", [&](XMLNode<char>* element, const std::string& name) {
        SCOPED_TRACE(name);
        // Collected as full slash paths, since that is how the playlists below refer to a track.
        names.insert(name);
        ExpectSoundDecodes(kInstall / "data" / "audio" / NativeRelative(element->GetAttribute("file_name")));
    });
    // The sets must be equal, so a sound added to or dropped from the sample's list needs the same
    // change here.
    EXPECT_EQ(names, (std::set<std::string>{"music/moor_theme",
                                            "sounds/click",
                                            "sounds/pickup",
                                            "sounds/wrong",
                                            "sounds/ho_item_cross_out",
                                            "sounds/ho_good_click",
                                            "sounds/ho_bad_click",
                                            "sounds/ho_item_fly",
                                            "sounds/ho_item_land",
                                            "sounds/ho_puzzle_solved",
                                            "sounds/rapid_click_penalty",
                                            "sounds/flint_strike",
                                            "sounds/show_give_item_pop_up",
                                            "sounds/music_volume_slider",
                                            "sounds/environment_volume_slider",
                                            "sounds/volume_slider",
                                            "sounds/voice_volume_slider",
                                            "sounds/ui/book_open",
                                            "sounds/ui/book_close",
                                            "environment/wind",
                                            "logos/back1_logo_big",
                                            "sounds/mini_games/ho_puzzle/pick",
                                            "sounds/mini_games/ho_puzzle/apply",
                                            "sounds/ho_alternative/card_select",
                                            "sounds/ho_alternative/selected_cards_failed",
                                            "sounds/ho_alternative/selected_cards_agree",
                                            "sounds/ho_alternative/cards_panel_is_full",
                                            "sounds/ho_alternative/all_pairs_collected",
                                            "sounds/inventory/pick_item",
                                            "sounds/inventory/put_item",
                                            "sounds/inventory/show_give_item_pop_up",
                                            "sounds/inventory/give_item_pop_up_item_fly"}));

    auto playlists = Parse("data\\audio\\playlists.xml");
    ASSERT_GE(playlists->GetChildCount(), 1u);
    for (size_t p = 0; p < playlists->GetChildCount(); ++p) {
        XMLNode<char>* playlist = playlists->GetChild(p);
        for (size_t i = 0; i < playlist->GetChildCount(); ++i) {
            XMLNode<char>* item = playlist->GetChild(i);
            // Playlist elements of other kinds are passed over; only tracks have to name a known
            // sound.
            if (item->GetName() == "track") {
                EXPECT_TRUE(names.count(item->GetAttribute("music"))) << item->GetAttribute("music");
            }
        }
    }
}

TEST_F(SampleDataTest, LevelsHoldTwoStagesWhoseResourceFilesParseAndNameListedTextures) {
    SampleLevelManager levels;
    levels.Load();
    // Fatal, because the loop below indexes both stages.
    ASSERT_EQ(levels.GetStageCount(), 2u);
    CorvaneEngine::TextureInfoBox table;
    for (size_t s = 0; s < 2; ++s) {
        ASSERT_GE(levels.GetLevelCount(s), 1u);
        XMLNode<char>* first = levels.GetLevel(s, 0)->element;
        // The place a stage starts in must be the place of its first level.
        EXPECT_STREQ(levels.GetStage(s)->element->GetAttribute("start_place"), first->GetAttribute("place"));
        XMLNode<char>* resources = first->FindChild("resources");
        ASSERT_NE(resources, nullptr);
        for (size_t r = 0; r < resources->GetChildCount(); ++r) {
            const std::string file = resources->GetChild(r)->GetAttribute("file_name");
            SCOPED_TRACE(file);
            auto tree = Parse(file);
            // Held in a std::function and captured by reference so that the lambda can call itself
            // and reach shader elements at any depth. A shader without a texture_name is skipped.
            std::function<void(XMLNode<char>*)> check = [&](XMLNode<char>* node) {
                if (node->GetName() == "shader" && node->HasAttribute("texture_name")) {
                    // Texture names are found from the data root, as the shader manager finds them.
                    const std::string texture = node->GetAttribute("texture_name");
                    EXPECT_NE(table.FindTexture(texture, nullptr, nullptr), nullptr) << texture;
                }
                for (size_t i = 0; i < node->GetChildCount(); ++i) check(node->GetChild(i));
            };
            check(tree.get());
        }
    }
}

TEST_F(SampleDataTest, MaterialsModelsParticleSystemsAndTexturePacksRead) {
    CorvaneEngine::TextureInfoBox table;
    const auto materials = DataFiles(".srf");
    // An exact count, to be changed together with the number of materials in the sample.
    EXPECT_EQ(materials.size(), 18u);  // five are the fonts' materials
    for (const fs::path& file : materials) {
        SCOPED_TRACE(DataPath(file));
        const CorvaneEngine::ShaderDescriptor material(DataPath(file));
        // Fatal, as the lookup below asks for the first frame of stage 0.
        ASSERT_EQ(material.stages.size(), 1u);
        // The backdrop is the one material allowed to be opaque; every other one must blend.
        EXPECT_TRUE(material.alphaBlend || file.stem() == "backdrop");
        EXPECT_NE(table.FindTexture(material.GetFrameFileName(0, 0), nullptr, nullptr), nullptr)
            << material.GetFrameFileName(0, 0);
    }
    for (const fs::path& file : DataFiles(".mdl")) {
        SCOPED_TRACE(DataPath(file));
        CorvaneEngine::FileBinary binary(DataPath(file), 0);
        CorvaneEngine::ModelFileData model;
        CorvaneEngine::ModelFileReader(binary, DataPath(file)).Read(model, 0);
        // Every model in the sample is expected to have just four vertices.
        EXPECT_EQ(model.vertexCount, 4u);
    }
    for (const fs::path& file : DataFiles(".psf")) {
        SCOPED_TRACE(DataPath(file));
        CorvaneEngine::ParticleSystemParameters parameters;
        CorvaneEngine::ParticleSystemFile::Read(DataPath(file), parameters);
        // A system that allows no particles or emits none would read without error yet show
        // nothing.
        EXPECT_GT(parameters.maximumParticles, 0u);
        EXPECT_GT(parameters.emission[0], 0.0f);
    }
    const auto packs = DataFiles(".gtp");
    ASSERT_EQ(packs.size(), 3u);
    const auto leaves =
        std::find_if(packs.begin(), packs.end(), [](const fs::path& file) { return file.stem() == "leaves"; });
    // Must hold before the iterator is dereferenced below.
    ASSERT_NE(leaves, packs.end());
    GameTools::TexturePackFile::Layers layers;
    GameTools::TexturePackFile::Read(DataPath(*leaves), layers);
    // Checked first because operator[] on a map would insert an empty layer under a missing name.
    ASSERT_EQ(layers.count("turn"), 1u);
    EXPECT_EQ(layers["turn"].frames.size(), 4u);
    // Four equal frames in a row are a quarter wide each, so frame 1 starts at 1 x 0.25.
    EXPECT_FLOAT_EQ(layers["turn"].frames[1].u1, 0.25f);
}

// The build lists what the sources generate and removes anything else an older build left.
TEST_F(SampleDataTest, TheDataFolderHoldsExactlyTheFilesTheSourcesGenerate) {
    // The list lies in the build folder, outside the data folder, so it does not count as a data
    // file itself.
    std::ifstream list(fs::path(CORVANE_BINARY_DIR) / "sample" / "sample_data_files.txt");
    ASSERT_TRUE(list.good());
    std::set<std::string> listed;
    for (std::string line; std::getline(list, line);) {
        if (!line.empty()) listed.insert(line);
    }
    // DataFiles() leaves the pack out although the list names it, so it is put in by hand. SetUp
    // has already made sure that it exists.
    std::set<std::string> present = {"pack0.pak"};
    for (const fs::path& file : DataFiles()) {
        present.insert(file.lexically_relative(kInstall / "data").generic_string());
    }
    // Comparing whole sets catches both a listed file that was not built and a leftover that is no
    // longer listed.
    EXPECT_EQ(present, listed);
    // Materials written beside particle systems, texture packs and models are listed too.
    for (const char* material :
         {"scenes/common/fireflies.srf", "scenes/common/leaves.srf", "scenes/moor_gate/backdrop.srf"}) {
        EXPECT_EQ(listed.count(material), 1u) << material;
    }
}

TEST_F(SampleDataTest, ThePackHoldsEveryDataFileByteForByte) {
    // SetUp has mounted the loose files, so that manager is dropped before one with packs takes
    // its place.
    CorvaneEngine::FileManager::Reset();
    Mount(true);
    auto* files = CorvaneEngine::FileManager::Instance();
    ASSERT_EQ(files->GetPackCount(), 1u);
    EXPECT_EQ(files->GetPackPrefix(0), "data\\");
    const auto loose = DataFiles();
    // With every loose file found in the pack below, equal counts mean that the pack holds nothing
    // else.
    EXPECT_EQ(files->GetPack(0).FileCount(), loose.size());
    for (const fs::path& file : loose) {
        const std::string path = DataPath(file);
        SCOPED_TRACE(path);
        // The loose files still lie on disk under the same paths, so the entry is requested from
        // the packs explicitly.
        auto entry = files->OpenFromPacks(path);
        ASSERT_NE(entry, nullptr);
        const std::string bytes = TestSupport::ReadFileBytes(file);
        // Fatal, because the comparison below runs over the length of the loose file and would
        // otherwise read past a shorter entry.
        ASSERT_EQ(entry->Size(), bytes.size());
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), reinterpret_cast<const char*>(entry->GetMemory())));
    }
}

}  // namespace
