/*
 * Feeds XML text to ResourceFileParser and checks the records it hands to its callback: their
 * names, kinds, material stages and paths. ParseResources parses the text in memory and gathers
 * the records in a map by name, and the tests look them up there. The resource files named in the
 * XML need not exist, since only the resulting path text is compared.
 */
#include "tools/ResourceFileParser.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tools/XMLParser.h"

namespace GameTools {
namespace {

using CorvaneEngine::ShaderStage;

// A name that occurs twice keeps its first record, because emplace does not overwrite, so each
// test needs distinct names.
std::map<std::string, ResourceRecord> ParseResources(const std::string& xml) {
    auto root = XMLParser().ParseMemory(xml.data(), xml.size(), u"resources.xml");
    std::map<std::string, ResourceRecord> records;
    // std::move is only a cast here, and the map's pair builds its key before its value, so the
    // name is copied before the record is moved from.
    ResourceFileParser parser("data\\levels\\resources.xml",
                              [&](ResourceRecord&& record) { records.emplace(record.name, std::move(record)); });
    parser.ParseNode(*root, "");
    return records;
}

// The names come out sorted by the map, not in document order: "hero" is written last but listed
// first.
std::vector<std::string> NamesOf(const std::map<std::string, ResourceRecord>& records) {
    std::vector<std::string> names;
    for (const auto& [name, record] : records) names.push_back(name);
    return names;
}

TEST(ResourceFileParserTest, NestingSpellsTheNameAndResourcesGroupsAddNothing) {
    const auto records = ParseResources(R"(
        <resources>
          <shader name="root"/>
          <ui>
            <buttons><shader name="ok"/></buttons>
            <resources><model name="inner" file_name="a.mdl"/></resources>
            <shader name=""><particles name="unnamed_parent"/></shader>
          </ui>
          <sound name="ignored"><shader name="never"/></sound>
          <texture_pack name="hero"/>
        </resources>)");
    // A shader with an empty name makes no record and acts as a group under its element name,
    // hence "ui/shader/unnamed_parent". The sound element is skipped together with the shader
    // inside it.
    EXPECT_EQ(NamesOf(records),
              (std::vector<std::string>{"hero", "root", "ui/buttons/ok", "ui/inner", "ui/shader/unnamed_parent"}));
    EXPECT_EQ(records.at("ui/inner").kind, ResourceRecord::kModel);
    EXPECT_EQ(records.at("hero").kind, ResourceRecord::kTexturePack);
    EXPECT_EQ(records.at("ui/shader/unnamed_parent").kind, ResourceRecord::kParticleSystem);
}

// With a texture_name, net_size selects a tile grid, a frame_count of 4 without it a frame
// sequence, and a frame_count of 1 a single texture. Without a texture_name there is no stage at
// all.
TEST(ResourceFileParserTest, ShaderEntriesChooseTheirStageFromFramesAndGrid) {
    const auto records = ParseResources(R"(
        <resources>
          <shader name="grid" texture_name="fx\sparks" frame_count="4" net_size="2, 2" animation_speed="8"/>
          <shader name="frames" texture_name="fx\walk0000" frame_count="4" mip_map="1" border_clamp="0"/>
          <shader name="single" texture_name="ui\button" frame_count="1" alpha_blend="1"/>
          <shader name="plain" life_time="-1" temporary_textures="0" do_not_skip_frames="1"/>
          <shader name="timed" texture_name="ui\x" life_time="300"/>
        </resources>)");
    const auto& grid = records.at("grid").material;
    ASSERT_EQ(grid.stages.size(), 1u);
    EXPECT_EQ(grid.stages[0].kind, ShaderStage::kTileGrid);
    EXPECT_EQ(grid.stages[0].columns, 2u);
    EXPECT_EQ(grid.stages[0].rows, 2u);
    EXPECT_EQ(grid.stages[0].frameCount, 4u);
    EXPECT_EQ(grid.stages[0].speed, 8.0f);

    const auto& frames = records.at("frames").material;
    ASSERT_EQ(frames.stages.size(), 1u);
    EXPECT_EQ(frames.stages[0].kind, ShaderStage::kFrameSequence);
    EXPECT_TRUE(frames.stages[0].mipMap);
    EXPECT_NE(frames.stages[0].wrap, 0u);  // border_clamp 0 wraps

    const auto& single = records.at("single").material;
    ASSERT_EQ(single.stages.size(), 1u);
    EXPECT_EQ(single.stages[0].kind, ShaderStage::kSingleTexture);
    EXPECT_EQ(single.stages[0].fileName, "ui\\button");
    EXPECT_EQ(single.stages[0].wrap, 0u);  // clamped by default
    EXPECT_TRUE(single.alphaBlend);
    EXPECT_EQ(single.sourceBlend, 4u);
    EXPECT_EQ(single.destinationBlend, 5u);
    // True is the default when the attribute is absent; "plain" turns it off with 0.
    EXPECT_TRUE(records.at("single").temporaryTextures);

    const ResourceRecord& plain = records.at("plain");
    EXPECT_TRUE(plain.material.stages.empty());
    EXPECT_FALSE(plain.material.alphaBlend);
    EXPECT_FALSE(plain.temporaryTextures);
    EXPECT_TRUE(plain.doNotSkipFrames);
    EXPECT_EQ(plain.lifeTime, -1);
    EXPECT_EQ(records.at("timed").lifeTime, 300);
}

TEST(ResourceFileParserTest, FilesResolveAgainstTheResourcesFolderAndModelsKeepTheirOwnSpeed) {
    const auto records = ParseResources(R"(
        <resources>
          <model name="own_speed" file_name="..\models\door.mdl"/>
          <model name="stopped" file_name="\data\models\door.mdl" animation_speed="0" color_verticies="0"/>
          <model name="fast" file_name="door.mdl" animation_speed="12.5"/>
          <particles name="no_file"/>
          <texture_pack name="empty_file" file_name=""/>
        </resources>)");
    const ResourceRecord& own = records.at("own_speed");
    // The path starts from data\levels, the folder of the XML file, and ".." climbs out of it. A
    // leading backslash, as in "stopped", starts from the root instead and is dropped from the
    // result.
    EXPECT_EQ(own.path, "data\\models\\door.mdl");
    EXPECT_FALSE(own.animated);
    EXPECT_TRUE(own.vertexColours);

    const ResourceRecord& stopped = records.at("stopped");
    EXPECT_EQ(stopped.path, "data\\models\\door.mdl");
    // The presence of animation_speed sets this, not its value, so a speed of 0 still overrides
    // the model's own.
    EXPECT_TRUE(stopped.animated);
    EXPECT_EQ(stopped.animationSpeed, 0.0f);
    EXPECT_FALSE(stopped.vertexColours);

    EXPECT_EQ(records.at("fast").path, "data\\levels\\door.mdl");
    EXPECT_EQ(records.at("fast").animationSpeed, 12.5f);
    // A missing or empty file_name falls back to the path of the XML file itself.
    EXPECT_EQ(records.at("no_file").path, "data\\levels\\resources.xml");
    EXPECT_EQ(records.at("empty_file").path, "data\\levels\\resources.xml");
}

}  // namespace
}  // namespace GameTools
