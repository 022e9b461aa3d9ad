// The reader against files spelled out field by field here (independently of the
// authoring writer), so a field-order mistake cannot hide in both.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "particles/CEmberException.h"
#include "particles/CEmberFile.h"
#include "particles/CException.h"
#include "tests/particles/EmberTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

using namespace EmberTest;

// Little-endian fields, appended in the order of the format tables.
class Spell {
public:
    // The shift works on the unsigned value, so negative numbers are well defined, and the lowest
    // byte goes out first: 0x28000 becomes 00 80 02 00. Returning the object lets a record be
    // written as one chain in file order.
    Spell& I32(int32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF));
        return *this;
    }
    // The float's bit pattern is copied unchanged and written as an integer, so 1.0f (0x3F800000)
    // becomes 00 00 80 3F.
    Spell& F32(float f) {
        int32_t v;
        std::memcpy(&v, &f, 4);
        return I32(v);
    }
    Spell& U8(uint8_t v) {
        bytes.push_back(static_cast<char>(v));
        return *this;
    }
    Spell& U16(uint16_t v) { return U8(static_cast<uint8_t>(v & 0xFF)).U8(static_cast<uint8_t>(v >> 8)); }
    Spell& Raw(const std::string& text) {
        bytes += text;
        return *this;
    }
    // The length prefix is a single byte, so this form suits texts of at most 254 characters. A
    // prefix of 255 announces a 16-bit length instead, which the malformed cases below spell by
    // hand.
    Spell& Str(const std::string& text) { return U8(static_cast<uint8_t>(text.size())).Raw(text); }
    // A curve of one key (time 0, the value), extra fields 0, not smooth.
    Spell& Curve(float value) {
        // One key is seven floats: time, value and five extras. With the key count in front and
        // the smooth flag behind, a curve takes nine words, 36 bytes.
        I32(1).F32(0.0f).F32(value);
        for (int i = 0; i < 5; ++i) F32(0.0f);
        return I32(0);
    }
    // One curve per number, each key holding its own curve number.
    Spell& Curves(std::initializer_list<int> numbers) {
        // Because the value equals the slot number, a test can loop over the loaded curves and
        // expect slot i to give i. A curve read into the wrong slot then shows up by itself.
        for (int n : numbers) Curve(static_cast<float>(n));
        return *this;
    }

    std::string bytes;
};

// These are the two ends of the accepted range: 0x28001 is refused as too new and 0x23FFF as too
// old. kOld also lies below each version gate used here, so it leaves out every optional field.
constexpr int32_t kNew = 0x28000;
constexpr int32_t kOld = 0x24000;

using SpellRecords = std::function<void(Spell&)>;

// An emitter record with plain values whose layers `layers` spells (count included).
void SpellPlainEmitter(Spell& s, int32_t version, const SpellRecords& layers) {
    // The numbers are curve slots in file order, which is not slot order. Together with the gated
    // curve 16 and the two later lists, they cover slots 0 to 19 once each.
    s.Curves({0, 10, 1, 3, 5, 2, 11, 12, 13, 6, 8, 14, 15});
    if (version >= 0x25000) s.Curve(16);
    s.Curves({9, 17}).F32(0).F32(0).Curve(7);
    // The callback has to write the layer count itself, even when it is zero. Without it the name
    // that follows would be read as a count.
    layers(s);
    s.Str("smoke").F32(1).F32(1).F32(1).F32(1);  // name, tint
    s.I32(0).I32(1);                             // uniform, point count 1
    if (version >= 0x25000) s.I32(1);            // point count 2
    s.I32(0).I32(1).I32(0).I32(0);               // reverse, both, shape type, flags
    s.Curves({18, 19, 4}).I32(0).F32(100.0f);    // trigger, duration
}

// Declared ahead because SpellChain needs it before its definition.
void SpellLayer(Spell& s, int32_t version, const SpellRecords& subEmitters);

// An emitter whose sub-emitters nest `depth` levels deep.
void SpellChain(Spell& s, int depth) {
    // Each level writes one emitter holding one layer, whose single sub-emitter is the next level,
    // until depth 0 writes an emitter with no layers. Depth 2 therefore gives three emitters and
    // two layers. The callbacks run in the middle of the outer record, which is how the nesting
    // ends up in the right place in the bytes.
    SpellPlainEmitter(s, kNew, [depth](Spell& s) {
        if (depth == 0) {
            s.I32(0);
            return;
        }
        s.I32(1);
        SpellLayer(s, kNew, [depth](Spell& s) {
            s.I32(1);
            SpellChain(s, depth - 1);
        });
    });
}

void SpellLayer(Spell& s, int32_t version, const SpellRecords& subEmitters) {
    // Shape id 3 is the "spark" shape of SpellFile. The chain files reuse this layer without any
    // shapes or mesh instances, and the sixteen-level one still loads, so an id without a match
    // must not fail the load.
    s.I32(1).I32(3);          // shape flag, shape id
    s.Str("sparks");          // name
    s.I32(0).I32(2).I32(45);  // additive, direction mode, direction angle
    s.I32(1).I32(0);          // flip horizontally, vertically
    // The sum is 53, which leaves bits 2 and 8 clear. The set and clear bits are mixed so that a
    // wrong mask changes at least one of the flags checked later.
    s.I32(1 | 4 | 16 | 32);   // single burst, random spin sign, random orbit sign, separate height
    // Two keys of five floats each, time first and alpha last: (0, 1, 0, 0, 1) and (1, 0, 0, 1,
    // 0.5).
    s.I32(2).F32(0).F32(1).F32(0).F32(0).F32(1).F32(1).F32(0).F32(0).F32(1).F32(0.5f);  // colour keys
    s.I32(2).I32(1);                                                                    // repeat, random colour
    // Slots in file order again. The new layout spells 42 curves over the whole layer, slots 0 to
    // 41 once each; the old one spells 38, without 8, 18, 31 and 23.
    s.Curves({0, 7, 4, 6, 1, 2, 10, 16, 17, 19, 24, 20, 30, 35, 32, 33});
    if (version >= 0x26000) s.Curves({8, 18, 31});
    s.Curves({9, 37, 27, 11, 22, 36, 39});
    if (version >= 0x27000) s.Curve(23);
    s.F32(0.25f).I32(1);  // follow-emitter factor, newest first
    s.Curves({3, 21, 38});
    // The sub-emitters sit in the middle of the layer, not at its end. A nested record that is one
    // field too long or too short shifts the rest of this layer as well.
    subEmitters(s);
    s.I32(2).F32(0.1f).F32(0.2f).F32(0.3f);  // orientation mode, rotation angles
    s.Curves({12, 13, 14, 15, 25, 26, 40, 41, 28});
    s.I32(1).I32(11).I32(3).F32(0.5f).I32(1);  // mesh list: instance 11, weight 3, scale, random axis
    s.I32(0).I32(5);                           // source alpha, burst count
    s.Curves({5, 29, 34});
    s.F32(0.5f).F32(-0.5f);  // pivot
}

void SpellEmitter(Spell& s, int32_t version) {
    // Curve 0 carries distinct extra fields: the file holds key fields 3, 4, 6, 5, 7.
    s.I32(1).F32(0.0f).F32(0.0f).F32(3).F32(4).F32(6).F32(5).F32(7).I32(1);
    // Slot 0 is already written above, so this list starts at 10, where SpellPlainEmitter's starts
    // at 0.
    s.Curves({10, 1, 3, 5, 2, 11, 12, 13, 6, 8, 14, 15});
    if (version >= 0x25000) s.Curve(16);
    s.Curves({9, 17});
    s.F32(1.5f).F32(-2.5f);  // default external force
    s.Curve(7);
    s.I32(1);  // layers
    SpellLayer(s, version, [version](Spell& s) {
        s.I32(1);  // one sub-emitter without layers
        SpellPlainEmitter(s, version, [](Spell& s) { s.I32(0); });
    });
    s.Str("fire").F32(0.1f).F32(0.2f).F32(0.3f).F32(0.4f);  // name, tint
    // The point counts differ from each other and from the plain emitter's 1, so swapped counts,
    // or a second count filled from the first, can be told apart.
    s.I32(1).I32(3);                                        // uniform emission, point count 1
    if (version >= 0x25000) s.I32(4);
    s.I32(1).I32(0).I32(4).I32(1);  // reverse, both directions, shape type, flags (3D)
    s.Curves({18, 19, 4});
    s.I32(1).F32(7.5f);  // sub-emitter trigger, duration
}

void SpellShape(Spell& s, int32_t version, const std::string& name, int32_t id, const std::string& frame) {
    // The frame count moved: old files have it before the name, files from 0x28000 on have it
    // after the flags word. Just one frame is spelled below, so both places must say 1.
    if (version < 0x28000) s.I32(1);  // frame count
    s.Str(name).I32(id);
    if (version >= 0x28000) s.I32(0).I32(1);  // flags, frame count
    // A frame is its byte count, the raw bytes, then base width and height. The bytes need not be
    // a real image for these tests, since only their number is checked.
    s.I32(static_cast<int32_t>(frame.size())).Raw(frame).F32(32.0f).F32(16.0f);
    s.I32(2).F32(10.0f).U8(1).U8(0);  // loop count, fps, reverse, ping-pong
    if (version >= 0x25000) s.U8(1);  // random start
}

std::string SpellFile(int32_t version) {
    Spell s;
    // The sections must come in this order: images, materials, objects, mesh instances, shapes,
    // emitters, trailer. Each starts with its count, except the trailer. Later records refer to
    // earlier ones by id, so the ids below have to match across sections.
    s.Raw("EMBR").I32(version);
    // Scene: one image, one material, one geometry object, one mesh instance.
    s.I32(1).I32(7).Str("img").I32(3).Raw("abc");
    // Material id 5 is the one the geometry object names after its mesh.
    s.I32(1).I32(5);
    for (int i = 1; i <= 13; ++i) s.I32(i);
    s.I32(0);                                                 // no map 1
    // The leading 1 says the map is present. Five values follow, then image id 7, which the reader
    // turns into a pointer to the image above.
    s.I32(1).I32(21).I32(22).I32(23).I32(24).I32(25).I32(7);  // map 2 on image 7
    // One object of type 1 with id 9; the mesh instance below refers to that id.
    s.I32(1).I32(1).I32(9).Str("quad");
    for (int i = 0; i < 12; ++i) s.F32(static_cast<float>(i));
    s.I32(3).F32(0).F32(0).F32(0).F32(1).F32(0).F32(0).F32(0).F32(1).F32(0);                // vertices
    s.I32(1).I32(0).I32(1).I32(2);                                                          // faces
    // One texture channel with three vertices of two floats each, then its own face count and one
    // face of three indices.
    s.I32(1).I32(3).F32(0).F32(0).F32(1).F32(0).F32(0).F32(1).I32(1).I32(0).I32(1).I32(2);  // channel 0
    s.I32(5);                                                                               // material id
    // Instance 11 shows object 9 at scale (1, 2, 3). The layer's mesh list picks it by the id 11.
    s.I32(1).I32(11).I32(9).F32(1).F32(2).F32(3);                                           // mesh instance
    // Shapes: one used by the layer, one by nobody.
    s.I32(2);
    SpellShape(s, version, "spark", 3, "PN");
    SpellShape(s, version, "unused", 4, "x");
    s.I32(1);
    SpellEmitter(s, version);
    for (int i = 0; i < 13; ++i) s.I32(0);  // trailer
    return s.bytes;
}

// Loads the newest layout and compares the loaded fields with the values spelled above. ASSERT
// guards the sizes before an element is used, so a wrong count ends the test instead of reading
// past a vector.
TEST(EmberFileReader, ReadsEveryFieldOfASpelledOutFile) {
    LibraryOnDevice host;
    const auto loaded = host.Load(SpellFile(kNew));
    auto& file = static_cast<CEmberFile&>(*loaded);
    EXPECT_EQ(file.GetVersion(), kNew);

    CEmberAse& scene = file.GetScene();
    ASSERT_EQ(scene.images.size(), 1u);
    EXPECT_EQ(scene.images[0]->name, "img");
    EXPECT_EQ(std::string(scene.images[0]->bytes.begin(), scene.images[0]->bytes.end()), "abc");
    ASSERT_EQ(scene.materials.size(), 1u);
    EXPECT_EQ(scene.materials[0]->values[12], 13u);
    EXPECT_EQ(scene.materials[0]->map1, nullptr);
    ASSERT_NE(scene.materials[0]->map2, nullptr);
    EXPECT_EQ(scene.materials[0]->map2->values[4], 25u);
    // Comparing addresses shows that the id was resolved to the loaded image itself and not to a
    // copy. The object, shape and mesh instance checks below work the same way.
    EXPECT_EQ(scene.materials[0]->map2->image, scene.images[0].get());
    ASSERT_EQ(scene.objects.size(), 1u);
    auto& object = static_cast<CEmberAse::CGeomObject&>(*scene.objects[0]);
    EXPECT_EQ(object.name, "quad");
    EXPECT_EQ(object.transform[11], 11.0f);
    EXPECT_EQ(object.mesh.GetVertexCount(), 3);
    EXPECT_EQ(object.mesh.GetFaceCount(), 1);
    ASSERT_EQ(object.mesh.channels.size(), 1u);
    // Index 2 is the first coordinate of the second texture vertex, since each vertex takes two
    // floats.
    EXPECT_EQ(object.mesh.channels[0].textureVertices[2], 1.0f);
    EXPECT_EQ(object.material, scene.materials[0].get());
    ASSERT_EQ(scene.meshInstances.size(), 1u);
    EXPECT_EQ(scene.meshInstances[0]->object, &object);
    EXPECT_EQ(scene.meshInstances[0]->scale[2], 3.0f);

    ASSERT_EQ(file.GetNumShapes(), 2);
    CEmberParticleShape& spark = *file.GetShape(0);
    EXPECT_EQ(spark.name, "spark");
    EXPECT_EQ(spark.id, 3);
    ASSERT_EQ(spark.frames.size(), 1u);
    EXPECT_EQ(spark.frames[0].bytes.size(), 2u);
    EXPECT_EQ(spark.frames[0].baseWidth, 32.0f);
    EXPECT_EQ(spark.frames[0].baseHeight, 16.0f);
    EXPECT_EQ(spark.loopCount, 2);
    EXPECT_EQ(spark.framesPerSecond, 10.0f);
    EXPECT_TRUE(spark.reverse);
    EXPECT_FALSE(spark.pingPong);
    EXPECT_TRUE(spark.randomStart);
    // The host is created without kKeepUnusedShapes, so the shape record stays in the list but its
    // frame data is dropped.
    EXPECT_TRUE(file.GetShape(1)->frames.empty()) << "no layer uses the second shape";

    ASSERT_EQ(file.GetNumEmitters(), 1);
    CEmberParticleEmitterPrototype& fire = *file.GetEmitterRecord(0);
    EXPECT_STREQ(fire.GetName(), "fire");
    // Starts at 1 because slot 0 is spelled by hand with value 0; its key is checked field by
    // field below.
    for (int i = 1; i < CEmberParticleEmitterPrototype::kCurveCount; ++i) {
        EXPECT_EQ(fire.curves[i].GetValue(0.0f), static_cast<float>(i)) << "emitter curve " << i;
    }
    // The file holds the extras as 3, 4, 6, 5, 7, and the key must end up with 3, 4, 5, 6, 7. The
    // reader has to swap the third and fourth, which the zero extras of the other curves could not
    // reveal.
    const CEmberCurveKey& key = fire.curves[0].GetKey(0);
    EXPECT_EQ(key.extra[0], 3.0f);
    EXPECT_EQ(key.extra[1], 4.0f);
    EXPECT_EQ(key.extra[2], 5.0f);
    EXPECT_EQ(key.extra[3], 6.0f);
    EXPECT_EQ(key.extra[4], 7.0f);
    EXPECT_TRUE(fire.curves[0].IsSmooth());
    float x, y, z;
    fire.GetExternalForce(&x, &y, &z);
    EXPECT_EQ(x, 1.5f);
    EXPECT_EQ(y, -2.5f);
    // The file stores only two force components, so z comes back as zero.
    EXPECT_EQ(z, 0.0f);
    EXPECT_EQ(fire.tint[3], 0.4f);
    EXPECT_TRUE(fire.uniformEmission);
    EXPECT_EQ(fire.pointCount1, 3);
    EXPECT_EQ(fire.pointCount2, 4);
    EXPECT_TRUE(fire.reverseDirection);
    EXPECT_FALSE(fire.bothDirections);
    EXPECT_EQ(fire.shapeType, 4);
    EXPECT_TRUE(fire.Is3D());
    EXPECT_EQ(fire.subEmitterTrigger, 1);
    EXPECT_EQ(fire.GetDuration(), 7.5f);

    ASSERT_EQ(fire.GetNumLayers(), 1);
    CEmberParticleLayerPrototype& layer = *fire.GetLayer(0);
    EXPECT_EQ(layer.shape, &spark);
    EXPECT_EQ(layer.name, "sparks");
    EXPECT_FALSE(layer.additive);
    EXPECT_EQ(layer.directionMode, 2);
    EXPECT_EQ(layer.directionAngle, 45);
    EXPECT_TRUE(layer.flipHorizontally);
    EXPECT_FALSE(layer.flipVertically);
    EXPECT_TRUE(layer.singleBurst);
    EXPECT_FALSE(layer.unlimitedLife);
    EXPECT_TRUE(layer.randomSpinSign);
    EXPECT_TRUE(layer.randomOrbitSign);
    // The file bit means separate height, so the loaded flag is its opposite: bit 32 set gives
    // uniformSize false.
    EXPECT_FALSE(layer.uniformSize);
    ASSERT_EQ(layer.colorCurve.GetKeyCount(), 2);
    EXPECT_EQ(layer.colorCurve.GetKey(1).a, 0.5f);
    EXPECT_EQ(layer.colorCurve.GetRepeat(), 2);
    EXPECT_TRUE(layer.colorCurve.IsRandom());
    for (int i = 0; i < CEmberParticleLayerPrototype::kCurveCount; ++i) {
        EXPECT_EQ(layer.curves[i].GetValue(0.0f), static_cast<float>(i)) << "layer curve " << i;
    }
    EXPECT_EQ(layer.followEmitter, 0.25f);
    EXPECT_TRUE(layer.newestFirst);
    EXPECT_EQ(layer.orientationMode, 2);
    EXPECT_EQ(layer.rotation[2], 0.3f);
    ASSERT_EQ(layer.meshList.entries.size(), 1u);
    EXPECT_EQ(layer.meshList.entries[0].instance, scene.meshInstances[0].get());
    // With a single entry the sum is just that entry's weight, 3.
    EXPECT_EQ(layer.meshList.weightSum, 3);
    EXPECT_EQ(layer.meshList.entries[0].meshScale, 0.5f);
    EXPECT_TRUE(layer.meshList.entries[0].randomAxis);
    EXPECT_FALSE(layer.sourceAlpha);
    EXPECT_EQ(layer.burstCount, 5);
    EXPECT_EQ(layer.pivot[1], -0.5f);

    ASSERT_EQ(layer.subEmitters.size(), 1u);
    CEmberParticleEmitterPrototype& smoke = *layer.subEmitters[0];
    EXPECT_STREQ(smoke.GetName(), "smoke");
    EXPECT_EQ(smoke.parentLayer, &layer);
    EXPECT_EQ(smoke.parentRecord, &fire);
    // The field holds the record's own flag, 0 in SpellPlainEmitter, while the method asks the
    // outermost emitter, whose flag is 1.
    EXPECT_FALSE(smoke.is3D);
    EXPECT_TRUE(smoke.Is3D()) << "a sub-emitter answers for its root";
    EXPECT_EQ(file.FindEmitter("smoke"), nullptr) << "only top-level records are found by name";
}

TEST(EmberFileReader, OldLayoutFillsTheMissingFields) {
    LibraryOnDevice host;
    const auto loaded = host.Load(SpellFile(kOld));
    auto& file = static_cast<CEmberFile&>(*loaded);
    CEmberParticleEmitterPrototype& fire = *file.GetEmitterRecord(0);
    // Slot 15 was spelled as 15 and must load as 30. Slot 16 is not in the old file and takes the
    // value after doubling, so it is 30 too, not 15.
    EXPECT_EQ(fire.curves[15].GetValue(0.0f), 30.0f) << "old shape widths are doubled";
    EXPECT_EQ(fire.curves[16].GetValue(0.0f), 30.0f);
    EXPECT_EQ(fire.pointCount2, 3);
    const CEmberParticleLayerPrototype& layer = *fire.GetLayer(0);
    // Slots 8, 18 and 31 are missing from the old file and take the curves of slots 7, 17 and 30,
    // so they give those slot numbers.
    EXPECT_EQ(layer.curves[8].GetValue(0.0f), 7.0f);
    EXPECT_EQ(layer.curves[18].GetValue(0.0f), 17.0f);
    EXPECT_EQ(layer.curves[31].GetValue(0.0f), 30.0f);
    // Slot 23 has no neighbour to copy. It gets one zero key, which is zero at any time, rather
    // than staying empty.
    ASSERT_EQ(layer.curves[23].GetKeyCount(), 1);
    EXPECT_EQ(layer.curves[23].GetValue(5.0f), 0.0f);
    EXPECT_FALSE(file.GetShape(0)->randomStart);
    EXPECT_EQ(file.GetShape(0)->frames.size(), 1u);
}

TEST(EmberFileReader, TruncationAnywhereGivesTheShortReadText) {
    const std::string whole = SpellFile(kNew);
    LibraryOnDevice host;
    struct Case {
        size_t cut;
        const char* text;
    };
    // The cuts follow the layout. Magic and version take 8 bytes, so 9 leaves one byte of the
    // image count. Count, id and length byte end at 17, so the three-byte name finds nothing. The
    // last case leaves three bytes of the final trailer word.
    const Case cases[] = {
        {0, "Archive serialization error: Cannot read 4 bytes, 0 readed"},
        {2, "Archive serialization error: Cannot read 4 bytes, 2 readed"},
        {9, "Archive serialization error: Cannot read 4 bytes, 1 readed"},   // inside the image count
        {17, "Archive serialization error: Cannot read 3 bytes, 0 readed"},  // inside the image name
        {whole.size() - 1, "Archive serialization error: Cannot read 4 bytes, 3 readed"},
    };
    for (const Case& c : cases) {
        try {
            host.Load(whole.substr(0, c.cut));
            // ADD_FAILURE records the problem without leaving the function, so the remaining cuts
            // are still tried.
            ADD_FAILURE() << "cut at " << c.cut << " was read";
        } catch (const CEmberException& error) {
            EXPECT_STREQ(error.GetMessage(), c.text) << "cut at " << c.cut;
        }
    }
    // Every other cut fails too, and frees what it read.
    for (size_t cut = 0; cut < whole.size(); cut += 7) {
        EXPECT_THROW(host.Load(whole.substr(0, cut)), CEmberException) << cut;
    }
}

std::string Header(int32_t version = kNew) { return Spell().Raw("EMBR").I32(version).bytes; }

std::string Trailer() {
    Spell s;
    for (int i = 0; i < 13; ++i) s.I32(0);
    return s.bytes;
}

// A file with an empty scene, no shapes and the emitters `emitters` spells (count included).
std::string FileWithEmitters(const SpellRecords& emitters) {
    Spell s;
    // The five zeros are the counts of images, materials, objects, mesh instances and shapes.
    s.Raw(Header()).I32(0).I32(0).I32(0).I32(0).I32(0);
    emitters(s);
    return s.bytes + Trailer();
}

std::string ChainFile(int depth) {
    return FileWithEmitters([depth](Spell& s) {
        s.I32(1);
        SpellChain(s, depth);
    });
}

// Turns a load into a text that can be compared. Only CEmberException is caught, so another
// exception type would fail the calling test.
std::string LoadError(LibraryOnDevice& host, const std::string& bytes) {
    try {
        host.Load(bytes);
    } catch (const CEmberException& error) {
        return error.GetMessage();
    }
    return "(loaded)";
}

// Data loaded from memory has no file name, so the text stops after the space. Loading by path
// puts the quoted path there.
constexpr const char* kCorrupt = "Invalid or corrupted .ember file ";

TEST(EmberFileReader, RefusesMalformedFilesWithTheirTexts) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string text;
    };
    // Each case is correct up to the one field it is about, so the expected text can only come
    // from that field. The versions lie one outside the accepted range on either side. In the
    // channel case the 48 zero bytes are the twelve floats of the transform. The string cases use
    // the length escapes: 255 leads to a 16-bit length, and 65535 there leads to a 32-bit one.
    const Case cases[] = {
        {"wrong magic", Spell().Raw("EMBX").I32(kNew).bytes, "Invalid .ember file ID"},
        {"old version", Header(0x23FFF), "File was saved using old Ember editor. Please, update this .ember file."},
        {"new version", Header(0x28001),
         "File was saved using new Ember editor. Please, make sure your are using SDK from the same distribution."},
        {"negative count", Header() + Spell().I32(-1).bytes, kCorrupt},
        {"object type 2", Header() + Spell().I32(0).I32(0).I32(1).I32(2).bytes, kCorrupt},
        {"129 channels",
         Header() + Spell().I32(0).I32(0).I32(1).I32(1).I32(9).Str("").bytes + std::string(48, '\0') +
             Spell().I32(0).I32(0).I32(129).bytes,
         kCorrupt},
        {"negative frame size",
         Header() + Spell().I32(0).I32(0).I32(0).I32(0).I32(1).Str("s").I32(1).I32(0).I32(1).I32(-5).bytes + Trailer(),
         kCorrupt},
        {"sub-emitters 17 deep", ChainFile(17), kCorrupt},
        {"trailing byte", ChainFile(0) + "x", kCorrupt},
        {"image size beyond the data", Header() + Spell().I32(1).I32(7).Str("").I32(0x7FFFFFFF).Raw("abc").bytes,
         "Archive serialization error: Cannot read 2147483647 bytes, 3 readed"},
        {"string length beyond the data",
         Header() + Spell().I32(1).I32(7).U8(255).U16(65535).I32(0x7FFFFFF0).Raw("ab").bytes,
         "Archive serialization error: Cannot read 2147483632 bytes, 2 readed"},
        {"16-bit string length beyond the data", Header() + Spell().I32(1).I32(7).U8(255).U16(600).Raw("ab").bytes,
         "Archive serialization error: Cannot read 600 bytes, 2 readed"},
    };
    LibraryOnDevice host;
    for (const Case& c : cases) EXPECT_EQ(LoadError(host, c.bytes), c.text) << c.what;
    // Together with the refused 17 this fixes the limit exactly: depth 16 is the last that loads.
    EXPECT_EQ(LoadError(host, ChainFile(16)), "(loaded)") << "sixteen levels of sub-emitters are fine";
}

TEST(EmberFileReader, HugeCountsEndAtTheRealEndOfTheData) {
    // The count promises over two thousand million shapes but only the 52 trailer bytes follow, so
    // the reader has to run into the end of the data instead of reserving memory for the count.
    const std::string hugeShapes = Header() + Spell().I32(0).I32(0).I32(0).I32(0).I32(0x7FFFFFFF).bytes + Trailer();
    const std::string hugeKeys = FileWithEmitters([](Spell& s) { s.I32(1).I32(0x7FFFFFFF).F32(0).F32(1); });
    const std::string hugeEmitters = FileWithEmitters([](Spell& s) { s.I32(0x7FFFFFFF); });
    LibraryOnDevice host;
    for (const std::string& bytes : {hugeShapes, hugeKeys, hugeEmitters}) {
        // rfind with position 0 tests only the start of the text, so this is a prefix check. The
        // byte numbers after it depend on where the data ran out.
        EXPECT_EQ(LoadError(host, bytes).rfind("Archive serialization error: Cannot read ", 0), 0u)
            << LoadError(host, bytes);
    }
}

TEST(EmberFileReader, PathFormNamesTheFileAndPassesArchiveErrors) {
    TestSupport::TempDir folder;
    LibraryOnDevice host;
    const std::string trailing = folder.Write("trailing.ember", ChainFile(0) + "x").string();
    try {
        // The caller owns the returned file. Deleting it here avoids a leak in case the load
        // wrongly succeeds.
        delete host.library->LoadEmberFile(trailing.c_str());
        ADD_FAILURE() << "a trailing byte was accepted";
    } catch (const CEmberException& error) {
        EXPECT_EQ(std::string(error.GetMessage()), "Invalid or corrupted .ember file '" + trailing + "'");
    }
    const std::string deep = folder.Write("deep.ember", ChainFile(40)).string();
    try {
        delete host.library->LoadEmberFile(deep.c_str());
        ADD_FAILURE() << "deep nesting was accepted";
    } catch (const CEmberException& error) {
        EXPECT_EQ(std::string(error.GetMessage()), "Invalid or corrupted .ember file '" + deep + "'");
    }
    const std::string cut = folder.Write("cut.ember", Header() + "\x01").string();
    try {
        delete host.library->LoadEmberFile(cut.c_str());
        // The archive's text arrives without the path, unlike the other failures here, and is
        // caught as Engine::CException.
        ADD_FAILURE() << "a cut file was accepted";
    } catch (const Engine::CException& error) {
        EXPECT_STREQ(error.GetMessage(), "Archive serialization error: Cannot read 4 bytes, 1 readed");
    }
    const std::string missing = (folder.Path() / "missing.ember").string();
    try {
        delete host.library->LoadEmberFile(missing.c_str());
        ADD_FAILURE() << "a missing file was opened";
    } catch (const CEmberException& error) {
        EXPECT_EQ(std::string(error.GetMessage()), "Unable to open .ember file '" + missing + "'");
    }
    const std::string good = folder.Write("good.ember", SpellFile(kNew)).string();
    std::unique_ptr<IEmberFile> file(host.library->LoadEmberFile(good.c_str()));
    EXPECT_EQ(file->GetNumEmitters(), 1);
}

}  // namespace
