// Files made by the authoring writer, read back by the kit at every version threshold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "authoring/EmberWriter.h"
#include "particles/CEmberException.h"
#include "particles/CEmberFile.h"
#include "particles/CEmberParticleEmitter.h"
#include "particles/files/CMemoryFile.h"
#include "tests/particles/EmberTestSupport.h"

namespace {

using namespace EmberTest;
using Authoring::EmberCurve;
using Authoring::EmberDocument;
using Authoring::EmberEmitter;
using Authoring::EmberLayer;
using Authoring::EmberShape;
using Authoring::EmberWriter;

// Writes small effect documents to bytes with EmberWriter, loads them back through a
// LibraryOnDevice and compares the loaded records with what went in. The helpers give paired
// curves and sizes different values, so a test can tell which stored curve reached which slot.
// Later tests load string lengths, shape use and provider shapes the same way, and the last one
// turns a record into a live emitter with particles. In each test the host is declared before the
// loaded file, so the file is destroyed first.
EmberCurve OneKey(float value) { return EmberCurve{{{0.0f, value}}, false}; }

// The frame bytes are a placeholder, not a decodable picture. That is enough here because these
// tests load files without creating textures.
EmberShape ShapeWithFrame(int32_t id, const std::string& name) {
    EmberShape shape;
    shape.id = id;
    shape.name = name;
    shape.frames.push_back({"PNG!", 32.0f, 16.0f});
    // Set to true so that the 0x24000 case, which expects false, shows the value was not carried
    // over.
    shape.randomStart = true;
    return shape;
}

// An emitter "fire" with one layer on shape 1, whose curves carry recognisable values.
EmberDocument ThresholdDocument(int32_t version) {
    EmberDocument document;
    document.version = version;
    document.shapes.push_back(ShapeWithFrame(1, "spark"));
    EmberEmitter emitter;
    emitter.name = "fire";
    // Width 10 and height 6 differ on purpose, as do the point counts 3 and 5 below. At 0x24000
    // both sizes read back as 20, twice the width, and both counts as 3, so the second value of
    // each pair is replaced by one derived from the first.
    emitter.curves[15] = OneKey(10.0f);
    emitter.curves[16] = OneKey(6.0f);
    emitter.pointCount1 = 3;
    emitter.pointCount2 = 5;
    EmberLayer layer;
    layer.shape = 1;
    // Curves 7 and 8, 17 and 18, and 30 and 31 form pairs that the version test tells apart by
    // value. Below 0x26000 the second slot of each pair reads back with the value of the first,
    // for example 7 in slot 8.
    layer.curves[7] = OneKey(7.0f);
    layer.curves[8] = OneKey(8.0f);
    layer.curves[17] = OneKey(17.0f);
    layer.curves[18] = OneKey(18.0f);
    layer.curves[30] = OneKey(0.3f);
    layer.curves[31] = OneKey(0.31f);
    // This value survives from 0x27000 on; the earlier versions expect 0 in the same slot.
    layer.curves[23] = OneKey(0.7f);
    emitter.layers.push_back(layer);
    document.emitters.push_back(emitter);
    return document;
}

// Writes the same document at five versions and expects each one's own conversions, so a change to
// one threshold shows up in its neighbouring row.
TEST(EmberRoundTrip, EveryVersionThresholdWithItsConversions) {
    struct Case {
        int32_t version;
        float width, height;
        int32_t pointCount2;
        float layerHeight, heightVariation, heightOverLife, opacityVariation;
        bool randomStart;
    };
    // Neighbouring rows show what each version changes: 0x25000 keeps height, second point count
    // and random start, 0x26000 keeps the second curve of each layer pair, and 0x27000 keeps curve
    // 23. 0x28000 expects the same values as 0x27000.
    const Case cases[] = {
        {0x24000, 20.0f, 20.0f, 3, 7.0f, 17.0f, 0.3f, 0.0f, false},
        {0x25000, 10.0f, 6.0f, 5, 7.0f, 17.0f, 0.3f, 0.0f, true},
        {0x26000, 10.0f, 6.0f, 5, 8.0f, 18.0f, 0.31f, 0.0f, true},
        {0x27000, 10.0f, 6.0f, 5, 8.0f, 18.0f, 0.31f, 0.7f, true},
        {0x28000, 10.0f, 6.0f, 5, 8.0f, 18.0f, 0.31f, 0.7f, true},
    };
    LibraryOnDevice host;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        const auto loaded = host.Load(EmberWriter::Write(ThresholdDocument(c.version)));
        auto& file = static_cast<CEmberFile&>(*loaded);
        const CEmberParticleEmitterPrototype& fire = *file.GetEmitterRecord(0);
        EXPECT_EQ(fire.curves[15].GetValue(0.0f), c.width);
        EXPECT_EQ(fire.curves[16].GetValue(0.0f), c.height);
        EXPECT_EQ(fire.pointCount1, 3);
        EXPECT_EQ(fire.pointCount2, c.pointCount2);
        const CEmberParticleLayerPrototype& layer = *fire.GetLayer(0);
        EXPECT_EQ(layer.curves[8].GetValue(0.0f), c.layerHeight);
        EXPECT_EQ(layer.curves[18].GetValue(0.0f), c.heightVariation);
        EXPECT_EQ(layer.curves[31].GetValue(0.0f), c.heightOverLife);
        // Versions that drop the value still have to leave one key in the curve, with value 0,
        // rather than an empty curve.
        EXPECT_EQ(layer.curves[23].GetKeyCount(), 1);
        EXPECT_EQ(layer.curves[23].GetValue(0.0f), c.opacityVariation);
        EXPECT_EQ(layer.shape, file.GetShape(0));
        EXPECT_EQ(file.GetShape(0)->randomStart, c.randomStart);
        // An assertion rather than an expectation, since the next line indexes the first frame.
        ASSERT_EQ(file.GetShape(0)->frames.size(), 1u);
        EXPECT_EQ(file.GetShape(0)->frames[0].baseHeight, 16.0f);
    }
}

// Tells apart a curve left out of the document, which comes back with a single neutral key, and a
// curve present without keys, which stays empty.
TEST(EmberRoundTrip, OmittedCurvesGetNeutralKeysAndFieldsTheirDefaults) {
    EmberDocument document;
    EmberEmitter emitter;
    emitter.name = "plain";
    emitter.layers.emplace_back();
    emitter.layers[0].curves[2] = EmberCurve{};  // present without keys
    document.emitters.push_back(emitter);
    LibraryOnDevice host;
    const auto loaded = host.Load(EmberWriter::Write(document));
    const CEmberParticleEmitterPrototype& record = *static_cast<CEmberFile&>(*loaded).GetEmitterRecord(0);
    for (int i = 0; i < CEmberParticleEmitterPrototype::kCurveCount; ++i) {
        ASSERT_EQ(record.curves[i].GetKeyCount(), 1) << i;
        EXPECT_EQ(record.curves[i].GetValue(0.0f), EmberWriter::NeutralEmitterValue(i)) << i;
    }
    // The loop above compares with the writer's own table, so these literals pin some of its
    // values independently: a wrong entry in the table would otherwise pass.
    EXPECT_EQ(record.curves[1].GetValue(0.0f), 1.0f);   // rate factor
    EXPECT_EQ(record.curves[8].GetValue(0.0f), 1.0f);   // zoom
    EXPECT_EQ(record.curves[9].GetValue(0.0f), 0.0f);   // tint amount
    EXPECT_EQ(record.curves[12].GetValue(0.0f), 0.0f);  // emission angle
    const CEmberParticleLayerPrototype& layer = *record.GetLayer(0);
    EXPECT_EQ(layer.curves[0].GetValue(0.0f), 0.0f);
    EXPECT_EQ(layer.curves[30].GetValue(0.0f), 1.0f);
    EXPECT_EQ(layer.curves[41].GetValue(0.0f), 1.0f);
    // The empty curve keeps its zero keys through the round trip and evaluates to 0, here at time
    // 3.
    EXPECT_EQ(layer.curves[2].GetKeyCount(), 0);
    EXPECT_EQ(layer.curves[2].GetValue(3.0f), 0.0f);
    // Record defaults the file does not change.
    EXPECT_TRUE(layer.uniformSize);
    EXPECT_EQ(layer.orientationMode, 1);
    EXPECT_TRUE(layer.sourceAlpha);
    EXPECT_EQ(layer.burstCount, 1);
    EXPECT_TRUE(layer.additive);
    EXPECT_EQ(layer.shape, nullptr);
    EXPECT_EQ(record.tint[0], 0.5f);
    EXPECT_TRUE(record.bothDirections);
    EXPECT_EQ(record.duration, 100.0f);
    EXPECT_FALSE(record.is3D);
}

// Checks the length prefix three ways: against literal bytes, against what the kit's own archive
// stores, and by loading a file whose emitter has such a name.
TEST(EmberRoundTrip, StringLengthsAtTheEncodingBoundaries) {
    struct Case {
        size_t length;
        std::string prefix;
    };
    // Lengths up to 254 take one byte. 255 takes FF and a 16-bit low-byte-first length, FF 00.
    // 65534 would be FF FE as a 16-bit value, yet it already moves to the 32-bit form: FF, FF FF,
    // then FE FF 00 00. The explicit string sizes keep the zero bytes that a plain literal would
    // cut off.
    const Case cases[] = {
        {254, std::string("\xFE", 1)},
        {255, std::string("\xFF\xFF\x00", 3)},
        {65533, std::string("\xFF\xFD\xFF", 3)},
        {65534, std::string("\xFF\xFF\xFF\xFE\xFF\x00\x00", 7)},
    };
    LibraryOnDevice host;
    for (const Case& c : cases) {
        const std::string name(c.length, 'n');
        Authoring::ByteWriter written;
        EmberWriter::String(written, name);
        EXPECT_EQ(written.Result(), c.prefix + name) << c.length;

        Engine::CMemoryFile memory;
        Engine::CArchive storing(memory, true);
        storing.WriteString(Engine::CString(name.c_str()));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(memory.GetData()), static_cast<size_t>(memory.GetSize())),
                  written.Result())
            << "the kit's archive writes " << c.length << " characters the same way";

        EmberDocument document;
        document.emitters.emplace_back().name = name;
        const auto loaded = host.Load(EmberWriter::Write(document));
        EXPECT_EQ(std::string(loaded->GetEmitter(0)->GetName()), name);
    }
}

// A shape counts as used when a layer at any depth shown here refers to it. Shape 1 is used by the
// top emitter, shape 2 by its sub-emitter and shape 3 by nobody.
TEST(EmberRoundTrip, UnusedShapesLoseTheirFramesUnlessKept) {
    EmberDocument document;
    for (int32_t id : {1, 2, 3}) document.shapes.push_back(ShapeWithFrame(id, "shape" + std::to_string(id)));
    EmberEmitter sub;
    sub.layers.emplace_back().shape = 2;  // shape 2 is drawn only by a sub-emitter
    EmberEmitter top;
    top.name = "top";
    top.layers.emplace_back().shape = 1;
    top.layers[0].subEmitters.push_back(sub);
    document.emitters.push_back(top);
    const std::string bytes = EmberWriter::Write(document);

    struct Case {
        uint32_t flags;
        size_t framesOfUnused;
    };
    // The same bytes are loaded twice, so the library flag alone decides whether shape 3 keeps its
    // frame.
    for (const Case& c : {Case{0, 0}, Case{CEmberParticleLibrary::kKeepUnusedShapes, 1}}) {
        LibraryOnDevice host(c.flags);
        const auto loaded = host.Load(bytes);
        auto& file = static_cast<CEmberFile&>(*loaded);
        EXPECT_EQ(file.GetShape(0)->frames.size(), 1u);
        EXPECT_EQ(file.GetShape(1)->frames.size(), 1u) << "used by a sub-emitter";
        EXPECT_EQ(file.GetShape(2)->frames.size(), c.framesOfUnused);
        EXPECT_EQ(file.GetShape(2)->id, 3) << "the record stays";
    }
}

// Reports three frames for any shape and remembers the name of the latest count request, with a
// null name stored as "(null)" so it can be compared as text.
class RecordingSource : public IEmberFrameSource {
public:
    int GetFrameCount(const char* shapeName) override {
        countedFor = shapeName == nullptr ? "(null)" : shapeName;
        return 3;
    }
    ITexture* CreateFrameTexture(const char*, int, int*, int*, float*, float*, float*, float*) override {
        return nullptr;
    }
    std::string countedFor;
};

// Hands out the one source it owns for every request and logs each as "source/shape". Opens and
// closes are recorded separately so a test can check that they balance.
class RecordingProvider : public IEmberImageProvider {
public:
    IEmberFrameSource* OpenSource(const char* sourceName, const char* shapeName) override {
        opened.push_back(std::string(sourceName == nullptr ? "(null)" : sourceName) + "/" +
                         (shapeName == nullptr ? "(null)" : shapeName));
        return &source;
    }
    void CloseSource(IEmberFrameSource* closedSource) override {
        EXPECT_EQ(closedSource, &source);
        ++closed;
    }
    RecordingSource source;
    std::vector<std::string> opened;
    int closed = 0;
};

// The provider is declared outside the inner scope because the file closes its sources in its
// destructor, and the counts are read after that.
TEST(EmberRoundTrip, ProviderShapesAskTheProviderOrGetNoFrames) {
    EmberDocument document;
    EmberShape named;
    named.id = 1;
    named.name = "live";
    named.fromProvider = true;
    named.source = "atlas";
    EmberShape anonymous;
    anonymous.id = 2;
    anonymous.fromProvider = true;
    document.shapes = {named, anonymous};
    EmberEmitter emitter;
    emitter.layers.emplace_back().shape = 1;
    emitter.layers.emplace_back().shape = 2;
    document.emitters.push_back(emitter);
    const std::string bytes = EmberWriter::Write(document);

    RecordingProvider provider;
    {
        LibraryOnDevice host(0, &provider);
        const auto loaded = host.Load(bytes);
        auto& file = static_cast<CEmberFile&>(*loaded);
        // Requests come in document order, and the anonymous shape's empty source and name arrive
        // as null pointers, not as empty strings.
        EXPECT_EQ(provider.opened, (std::vector<std::string>{"atlas/live", "(null)/(null)"}));
        // Holds the latest request only, which is the one for the second, nameless shape.
        EXPECT_EQ(provider.source.countedFor, "(null)");
        EXPECT_EQ(file.GetShape(0)->frames.size(), 3u);
        EXPECT_EQ(provider.closed, 0);
    }
    EXPECT_EQ(provider.closed, 2) << "the file returns its sources when it goes";

    LibraryOnDevice withoutProvider;
    const auto loaded = withoutProvider.Load(bytes);
    EXPECT_TRUE(static_cast<CEmberFile&>(*loaded).GetShape(0)->frames.empty());

    // Version 0x27000 cannot express shapes from a provider, so the writer refuses the document
    // instead of dropping the information.
    document.version = 0x27000;
    EXPECT_THROW(EmberWriter::Write(document), std::runtime_error);
}

// Covers lookup by name, the error for a missing emitter, and the state of a live emitter from
// creation through restart to destruction.
TEST(EmberRoundTrip, EmittersByNameAndLiveEmitters) {
    EmberDocument document;
    EmberEmitter sub;
    sub.name = "sparkle";
    EmberEmitter fire;
    fire.name = "fire";
    fire.flags = 1;  // 3D
    fire.tint[0] = 0.25f;
    fire.layers.emplace_back().subEmitters.push_back(sub);
    fire.layers.emplace_back().flags = 2;  // unlimited life
    document.emitters.push_back(fire);
    document.emitters.emplace_back();  // no name
    LibraryOnDevice host;
    const auto loaded = host.Load(EmberWriter::Write(document));

    EXPECT_EQ(loaded->GetNumEmitters(), 2);
    EXPECT_EQ(loaded->GetEmitter(1)->GetName(), nullptr);
    EXPECT_EQ(loaded->FindEmitter(nullptr), nullptr);
    EXPECT_EQ(loaded->FindEmitter("Fire"), nullptr) << "names compare case-sensitively";
    EXPECT_EQ(loaded->FindEmitter("fire"), loaded->GetEmitter(0));
    // A null name must fail like an unknown one; its message shows empty quotes.
    for (const char* missing : {static_cast<const char*>(nullptr), "smoke"}) {
        try {
            delete loaded->CreateEmitter(missing);
            ADD_FAILURE() << "created an emitter for a missing name";
        } catch (const CEmberException& error) {
            EXPECT_EQ(std::string(error.GetMessage()),
                      std::string("Unable to find Ember emitter '") + (missing ? missing : "") + "'");
        }
    }

    // Declared after the file, so the emitter goes first, while the records it points to still
    // exist.
    std::unique_ptr<IEmberParticleEmitter> live(loaded->CreateEmitter("fire"));
    auto& emitter = static_cast<CEmberParticleEmitter&>(*live);
    EXPECT_STREQ(emitter.GetName(), "fire");
    EXPECT_TRUE(emitter.Is3D());
    EXPECT_TRUE(emitter.IsInfinite());
    float r, g, b, a;
    emitter.GetTintColor(&r, &g, &b, &a);
    EXPECT_EQ(r, 0.25f);
    emitter.GetColorFactor(&r, &g, &b, &a);
    // The four factors start at 1 each, so their sum is 4.
    EXPECT_EQ(r + g + b + a, 4.0f);
    EXPECT_EQ(emitter.GetScale(), 1.0f);
    EXPECT_EQ(emitter.GetFrameRate(), 50.0f);
    EXPECT_TRUE(emitter.IsTransformIdentity());
    EXPECT_TRUE(emitter.IsEmitting());
    EXPECT_EQ(emitter.GetFile(), loaded.get());
    EXPECT_EQ(emitter.GetLibrary(), host.library.get());
    ASSERT_EQ(emitter.GetNumLayers(), 2);

    // Particles with a sub-emitter attached, counted with the sub-emitter's own.
    CEmberParticleLayer& layer = *emitter.GetLayer(0);
    // This pointer is used again after the second AddParticle, so adding a particle must leave the
    // address of an earlier one valid.
    CEmberParticle* carrier = layer.AddParticle();
    layer.AddParticle();
    auto* attached = new CEmberParticleEmitter(layer.record->subEmitters[0].get(), &emitter);
    carrier->attached.push_back({0.0f, attached});
    EXPECT_TRUE(attached->Is3D()) << "a sub-emitter answers for its root";
    // Two particles in the layer plus none in the attached emitter.
    EXPECT_EQ(emitter.GetNumParticles(), 2);
    EXPECT_TRUE(emitter.HasParticles());
    // Three rows of four values, a quarter turn about the third axis. Element 1 is -1 and lands in
    // row 0, column 1, which is what the attached emitter is asked for.
    const float turn[12] = {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
    emitter.SetRotation(turn);
    EXPECT_EQ(attached->GetRotation()[0][1], -1.0f) << "attached emitters share the rotation";
    emitter.SetTransform(turn);
    EXPECT_FALSE(emitter.IsTransformIdentity());

    // Set by hand so that Restart has something to clear. Restart also removes the particles, so
    // carrier and attached must not be used past that call.
    layer.burstDone = true;
    emitter.Restart();
    EXPECT_EQ(emitter.GetNumParticles(), 0);
    EXPECT_FALSE(layer.burstDone);
    layer.AddParticle()->attached.push_back(
        {0.0f, new CEmberParticleEmitter(layer.record->subEmitters[0].get(), &emitter)});
    // The emitter's destruction frees the particle and its attached emitter.
}

}  // namespace
