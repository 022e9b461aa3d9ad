// The XML description of an effect file, written by corvane-ember's writer and read by the kit,
// and the committed fuzz seeds made from it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "authoring/EmberDescription.h"
#include "authoring/EmberWriter.h"
#include "authoring/PicturePainter.h"
#include "particles/CEmberFile.h"
#include "tests/particles/EmberTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

using namespace EmberTest;

// Follows effect descriptions from XML through the writer to the binary form and back into loaded
// objects. The first test compares one effect field by field, the second gives descriptions that
// have to be refused, and the third loads each stored seed. The descriptions and the picture
// source are read from this folder; generated files go to a temporary one.
const std::filesystem::path kData = std::filesystem::path(CORVANE_SOURCE_DIR) / "tests/particles/data";

TEST(EmberDescription, WritesAFileTheKitReads) {
    TestSupport::TempDir folder;
    // WriteFiles is given only the two effect paths, and the picture's bytes turn up inside the
    // effect, so the painted picture and the copied description must both be in the folder before
    // it runs.
    Authoring::PicturePainter::WritePng(kData / "glow.xml", folder.Path() / "glow.png");
    std::filesystem::copy_file(kData / "effect.xml", folder.Path() / "effect.xml");
    Authoring::EmberDescription::WriteFiles(folder.Path() / "effect.xml", folder.Path() / "effect.ember");

    LibraryOnDevice host;
    const auto loaded = host.Load(TestSupport::ReadFileBytes(folder.Path() / "effect.ember"));
    // The cast reaches the records behind the kit's interface, such as the scene and the shapes.
    auto& file = static_cast<CEmberFile&>(*loaded);
    const std::string png = TestSupport::ReadFileBytes(folder.Path() / "glow.png");
    CEmberAse& scene = file.GetScene();
    ASSERT_EQ(scene.images.size(), 1u);
    EXPECT_EQ(std::string(scene.images[0]->bytes.begin(), scene.images[0]->bytes.end()), png);
    // Comparing addresses shows that a reference in the file leads to the one loaded object and
    // not to a copy; the mesh instance, the mesh list and the attached emitter's shape are checked
    // the same way.
    EXPECT_EQ(scene.materials[0]->map2->image, scene.images[0].get());
    EXPECT_EQ(scene.meshInstances[0]->object, scene.objects[0].get());

    ASSERT_EQ(file.GetNumShapes(), 3);
    EXPECT_EQ(file.GetShape(0)->frames.size(), 2u);
    EXPECT_EQ(file.GetShape(0)->frames[1].baseWidth, 16.0f);
    EXPECT_TRUE(file.GetShape(0)->pingPong);
    EXPECT_TRUE(file.GetShape(1)->frames.empty()) << "unused";
    EXPECT_TRUE(file.GetShape(2)->frames.empty()) << "provider frames without a provider";

    ASSERT_EQ(file.GetNumEmitters(), 2);
    CEmberParticleEmitterPrototype& fire = *file.GetEmitterRecord(0);
    EXPECT_STREQ(fire.GetName(), "fire");
    EXPECT_EQ(fire.shapeType, 2);
    EXPECT_EQ(fire.pointCount2, 6);
    EXPECT_TRUE(fire.curves[1].IsSmooth());
    EXPECT_FLOAT_EQ(fire.curves[1].GetValue(50.0f), 0.75f);
    const CEmberParticleLayerPrototype& flames = *fire.GetLayer(0);
    EXPECT_FALSE(flames.uniformSize);
    EXPECT_EQ(flames.curves[8].GetValue(0.0f), 18.0f);
    EXPECT_EQ(flames.colorCurve.GetKeyCount(), 3);
    EXPECT_EQ(flames.colorCurve.GetRepeat(), 2);
    EXPECT_EQ(flames.meshList.entries[0].instance, scene.meshInstances[0].get());
    // An ASSERT, because the lines below index the list and would read past its end if it were
    // empty.
    ASSERT_EQ(flames.subEmitters.size(), 1u);
    EXPECT_EQ(flames.subEmitters[0]->subEmitterTrigger, 1);
    EXPECT_EQ(flames.subEmitters[0]->GetLayer(0)->shape, file.GetShape(2));
    EXPECT_TRUE(flames.subEmitters[0]->IsInfinite());
    EXPECT_TRUE(file.GetEmitterRecord(1)->Is3D());
    EXPECT_TRUE(file.GetEmitterRecord(1)->GetLayer(0)->newestFirst);
}

TEST(EmberDescription, BadDescriptionsNameTheElement) {
    pugi::xml_document document;
    document.load_string("<ember><emitter><curve name=\"nonsense\">0 1</curve></emitter></ember>");
    try {
        Authoring::EmberDescription::Read(document.document_element(), kData);
        // FAIL returns from the test and does not throw, so the catch below does not take it for
        // the expected error.
        FAIL() << "an unknown curve was accepted";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "<curve>: no curve is named \"nonsense\"");
    }
    document.load_string("<ember version=\"0x23000\"/>");
    // Read and Write stand in one expression, so the version may be refused by either of them.
    EXPECT_THROW(Authoring::EmberWriter::Write(Authoring::EmberDescription::Read(document.document_element(), kData)),
                 std::runtime_error);
}

TEST(EmberDescription, EveryCommittedFuzzSeedLoads) {
    LibraryOnDevice host;
    int seeds = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(CORVANE_SOURCE_DIR) / "fuzz/corpus/fuzz_ember")) {
        SCOPED_TRACE(entry.path().string());
        // Every file in the folder has to load and hold two emitters, but only names that begin
        // with "effect_" enter the count below.
        const auto loaded = host.Load(TestSupport::ReadFileBytes(entry.path()));
        EXPECT_EQ(loaded->GetNumEmitters(), 2);
        if (entry.path().filename().string().starts_with("effect_")) ++seeds;
    }
    EXPECT_EQ(seeds, 5) << "one seed per layout version";
}

}  // namespace
