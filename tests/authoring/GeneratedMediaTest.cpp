// The writers of generated pictures, sounds and the texture table, read back with the
// engine's own readers.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "authoring/Canvas.h"
#include "authoring/ParticleDescription.h"
#include "authoring/PicturePainter.h"
#include "authoring/SoundSynth.h"
#include "authoring/TexturePackDescription.h"
#include "authoring/TextureTableWriter.h"
#include "authoring/VorbisWriter.h"
#include "authoring/WavWriter.h"
#include "platform/audio/MemoryByteSource.h"
#include "platform/audio/PcmDecoder.h"

namespace {

using Authoring::PcmBuffer;

// Opens the file's bytes with the engine's decoder and gives its samples interleaved, with rate
// and channel count through the two references. `file` must outlive the call only, as the samples
// are copied out. A file that the decoder refuses throws, which fails the test that asked for it.
std::vector<int16_t> Decode(const std::string& file, uint32_t& rate, uint32_t& channels) {
    Platform::MemoryByteSource source(std::span(reinterpret_cast<const uint8_t*>(file.data()), file.size()));
    auto decoder = Platform::OpenPcmDecoder(source);
    if (!decoder.Ok()) throw std::runtime_error("the decoder refused the file");
    rate = decoder.value->Rate();
    channels = decoder.value->Channels();
    std::vector<int16_t> samples(decoder.value->TotalFrames() * channels);
    // Read counts frames, not samples, so its result is multiplied by the channels. Cutting the
    // vector to what was really read makes a short read show up as a wrong size in the callers'
    // checks.
    samples.resize(decoder.value->Read(samples.data(), decoder.value->TotalFrames()) * channels);
    return samples;
}

// An interleaved test tone of half the full level. Each channel runs one frame ahead of the one
// before it, so swapped channels would be noticed: at frame 0 the left sample is 0 and the right
// is 0.5 × sin(0.05), about 0.025, or 819 as a 16-bit value.
PcmBuffer Sine(uint32_t rate, uint32_t channels, size_t frames) {
    PcmBuffer sound{rate, channels, {}};
    for (size_t i = 0; i < frames; ++i) {
        for (uint32_t c = 0; c < channels; ++c)
            sound.samples.push_back(0.5f * std::sin(0.05f * static_cast<float>(i + c)));
    }
    return sound;
}

// A parse error marks the test as failed but does not stop it; the caller then works on whatever
// document is left.
pugi::xml_document Description(const char* xml) {
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(xml));
    return document;
}

TEST(GeneratedMedia, WavFilesCarryTheSamplesAsSixteenBitPcm) {
    PcmBuffer sound = Sine(22050, 2, 1000);
    sound.samples[0] = 2.0f;  // clipped, not wrapped
    uint32_t rate = 0, channels = 0;
    const auto samples = Decode(Authoring::WavWriter::Build(sound), rate, channels);
    EXPECT_EQ(rate, 22050u);
    EXPECT_EQ(channels, 2u);
    ASSERT_EQ(samples.size(), sound.samples.size());
    // 2.0 is held at full level, 1.0 × 32767. Scaled without a limit it would be 65534, which
    // wraps to -2 in sixteen bits.
    EXPECT_EQ(samples[0], 32767);
    // Starts at 1 because sample 0 was clipped and no longer matches its source. The tolerance of
    // one step accepts either rounding or cutting off the fraction.
    for (size_t i = 1; i < samples.size(); ++i) ASSERT_NEAR(samples[i], sound.samples[i] * 32767.0f, 1.0f) << i;
}

TEST(GeneratedMedia, VorbisFilesDecodeToTheSoundAndAreTheSameEveryTime) {
    const PcmBuffer sound = Sine(44100, 1, 44100);
    const std::string file = Authoring::VorbisWriter::Build(sound, 0.3f);
    // Two builds of the same sound must agree byte for byte, so nothing that differs between
    // calls, such as a random stream number, may get into the file.
    EXPECT_EQ(file, Authoring::VorbisWriter::Build(sound, 0.3f));
    uint32_t rate = 0, channels = 0;
    const auto samples = Decode(file, rate, channels);
    EXPECT_EQ(rate, 44100u);
    EXPECT_EQ(channels, 1u);
    // The length must survive exactly, although the codec works in blocks: one second at 44100
    // gives 44100 samples back.
    ASSERT_EQ(samples.size(), sound.samples.size());
    // Vorbis is lossy, so samples are not compared one by one. The mean absolute difference must
    // stay under 0.01, with full level as 1; the tone itself peaks at 0.5.
    double error = 0;
    for (size_t i = 0; i < samples.size(); ++i) error += std::abs(samples[i] / 32767.0 - sound.samples[i]);
    EXPECT_LT(error / samples.size(), 0.01);
    EXPECT_THROW(Authoring::VorbisWriter::Build(PcmBuffer{44100, 3, {}}, 0.3f), std::invalid_argument);
}

TEST(GeneratedMedia, SoundDescriptionsLastTheirLengthAndNameTheElementThatIsWrong) {
    auto good =
        Description(R"(<sound rate="8000" channels="1" length="0.5"><voice tempo="120">C4/1 -/1</voice></sound>)");
    const PcmBuffer sound = Authoring::SoundSynth::Synthesise(good.first_child());
    // 8000 frames a second for 0.5 seconds is 4000 frames; the length attribute decides this.
    EXPECT_EQ(sound.Frames(), 4000u);
    float peak = 0;
    for (float sample : sound.samples) peak = std::max(peak, std::abs(sample));
    // The lower limit shows that the voice was really heard, the upper one that the mix stays
    // within full level.
    EXPECT_GT(peak, 0.1f);
    EXPECT_LE(peak, 1.0f);

    // An unknown note, an unknown instrument, a tone without its other attributes and an empty
    // drum. Each must throw a runtime_error whose message starts with an element in angle
    // brackets; an exception of another type leaves the loop and fails the test.
    for (const char* bad :
         {R"(<sound><voice>H4</voice></sound>)", R"(<sound><voice instrument="kazoo">C4</voice></sound>)",
          R"(<sound><tone frequency="440"/></sound>)", R"(<sound><drum/></sound>)"}) {
        auto document = Description(bad);
        try {
            Authoring::SoundSynth::Synthesise(document.first_child());
            ADD_FAILURE() << bad;
        } catch (const std::runtime_error& error) {
            // substr on an empty message gives an empty string, so a message without text fails
            // here too instead of reading past its end.
            EXPECT_EQ(std::string(error.what()).substr(0, 1), "<") << error.what();
        }
    }
}

TEST(GeneratedMedia, PicturesAreTheSameEveryTimeAndKeepTheirAlpha) {
    auto description = Description(R"(<picture width="32" height="32" alpha="1" seed="3">
        <ellipse x="16" y="16" rx="10" ry="10" color="#c08040"/><noise amount="0.1" scale="4"/></picture>)");
    // Starts as the opposite of what the description asks for, so the check below shows that Paint
    // set it.
    bool alpha = false;
    auto first = Authoring::PicturePainter::Paint(description.first_child(), alpha);
    // Painted again from the same description and seed: the noise has to come from the seed alone
    // and not from state left by the first painting.
    auto second = Authoring::PicturePainter::Paint(description.first_child(), alpha);
    EXPECT_TRUE(alpha);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            ASSERT_EQ(first->Get(x, y).r, second->Get(x, y).r);
            ASSERT_EQ(first->Get(x, y).a, second->Get(x, y).a);
        }
    }
    // The corner lies about 22 pixels from the centre of an ellipse of radius 10, so it stays
    // fully transparent: the noise must not add alpha there. The centre pixel is fully covered.
    EXPECT_EQ(first->Get(0, 0).a, 0.0f);
    EXPECT_NEAR(first->Get(16, 16).a, 1.0f, 1e-4);

    auto bad =
        Description(R"(<picture width="8" height="8"><ellipse x="1" y="1" rx="2" ry="2" color="red"/></picture>)");
    // Colours are given as # and hex digits; a colour name is refused.
    EXPECT_THROW(Authoring::PicturePainter::Paint(bad.first_child(), alpha), std::runtime_error);
    auto unknown = Description(R"(<picture width="8" height="8"><sparkle/></picture>)");
    EXPECT_THROW(Authoring::PicturePainter::Paint(unknown.first_child(), alpha), std::runtime_error);
}

// A backdrop painted on the bottom-left part of a larger picture, the part a layer shows
// through its texture-coordinate scale: the shapes see only that part (the gradient spans
// its height), and the rest repeats its edge.
TEST(GeneratedMedia, PictureAreaIsPaintedInTheCornerAndItsEdgeRepeated) {
    // The 10 by 6 area sits in the bottom-left of the 16 by 8 picture, so it covers columns 0 to 9
    // and rows 2 to 7. The rectangle is placed by its centre: x 9.5 with width 1 spans 9 to 10,
    // the area's last column, and y 3 with height 6 spans the area's full height.
    auto description = Description(R"(<picture width="16" height="8" area="10 6" alpha="0">
        <gradient><stop at="0" color="#000000"/><stop at="1" color="#ffffff"/></gradient>
        <rect x="9.5" y="3" width="1" height="6" color="#ff0000" soft="0.5"/></picture>)");
    bool alpha = true;
    auto canvas = Authoring::PicturePainter::Paint(description.first_child(), alpha);
    ASSERT_EQ(canvas->Width(), 16u);
    ASSERT_EQ(canvas->Height(), 8u);
    // With six rows, the middle of the first is 0.5 / 6, about 0.08, of the way down the gradient,
    // and the middle of the last 5.5 / 6, about 0.92. The limits leave room for that.
    EXPECT_LT(canvas->Get(0, 2).g, 0.15f) << "the gradient starts on the area's top row";
    EXPECT_GT(canvas->Get(0, 7).g, 0.85f) << "and ends on the picture's bottom row";
    for (int y = 0; y < 8; ++y) {
        SCOPED_TRACE(y);
        EXPECT_NEAR(canvas->Get(15, y).r, 1.0f, 1e-4f) << "the right column repeats";
        // For rows 0 and 1, max gives row 2, the area's top row, which they must copy. From row 2
        // on, the pixel is compared with itself and passes trivially.
        EXPECT_NEAR(canvas->Get(3, y).g, canvas->Get(3, std::max(y, 2)).g, 1e-6f) << "the top row repeats";
    }

    // Wider than the picture, zero width, too few numbers, too many numbers and no numbers at all.
    for (const char* area : {"17 8", "0 4", "10", "10 6 2", "a b"}) {
        SCOPED_TRACE(area);
        pugi::xml_document bad;
        bad.append_child("picture").append_attribute("width") = 16;
        bad.first_child().append_attribute("height") = 8;
        bad.first_child().append_attribute("area") = area;
        EXPECT_THROW(Authoring::PicturePainter::Paint(bad.first_child(), alpha), std::runtime_error);
    }
}

// As a signed char, 0xE9 is -23 and would sort before the letters. As unsigned bytes the order is
// B (0x42), b (0x62), 0xE9, which is what the table needs.
TEST(GeneratedMedia, TextureTableIsSortedByUnsignedBytes) {
    std::vector<Authoring::TextureTableWriter::Entry> entries(3);
    entries[0].name = "data\\\xe9t\xe9";
    entries[1].name = "data\\b";
    entries[2].name = "data\\B";
    Authoring::TextureTableWriter::Sort(entries);
    EXPECT_EQ(entries[0].name, "data\\B");
    EXPECT_EQ(entries[1].name, "data\\b");
    EXPECT_EQ(entries[2].name, "data\\\xe9t\xe9");
    const std::string table = Authoring::TextureTableWriter::Build(entries);
    EXPECT_EQ(table.substr(4, 5), "CVSTF");
    // The first bytes hold the size of the whole table, low byte first. Two of them are enough for
    // a table this small.
    EXPECT_EQ(static_cast<unsigned char>(table[0]) | static_cast<unsigned char>(table[1]) << 8, table.size());
}

}  // namespace

namespace {

TEST(GeneratedMedia, ParticleAndTexturePackDescriptionsFillTheirRecords) {
    // The box lists the minimum corner and then the maximum, so the third number, -3, is
    // localMin.z. Emission has one value and colour six, as both forms are allowed.
    auto particles = Description(R"(<particles texture="glow" blend="add" maximum="7" gravity="off" mode="box"
        box="-1 -2 -3 1 2 3"><emission>5</emission><colour>1 0 0 0; 1 0 0 1; 1 0 0 1; 1 0 0 1; 1 0 0 1; 1 0 0 0</colour>
        </particles>)");
    CorvaneEngine::ParticleSystemParameters parameters;
    CorvaneEngine::ShaderDescriptor material;
    Authoring::ParticleDescription::Read(particles.first_child(), parameters, material);
    EXPECT_EQ(parameters.maximumParticles, 7u);
    EXPECT_FALSE(parameters.gravityOn);
    // The description says nothing about the floor, so this is the value that a missing attribute
    // leaves.
    EXPECT_TRUE(parameters.floorOn);
    EXPECT_EQ(parameters.emissionMode, 1u);
    EXPECT_EQ(parameters.emissionBox.localMin.z, -3.0f);
    // The single emission value fills the whole curve, down to its last checked point.
    EXPECT_EQ(parameters.emission[5], 5.0f);
    EXPECT_EQ(parameters.colour[1].a, 1.0f);
    EXPECT_EQ(parameters.colour[5].a, 0.0f);
    EXPECT_EQ(material.destinationBlend, 1u);
    ASSERT_EQ(material.stages.size(), 1u);
    EXPECT_EQ(material.stages[0].fileName, "glow");

    auto pack = Description(R"(<texture_pack pages="sheet0" width="200" height="100">
        <layer name="a" rate="4"><frame rect="50 10 100 50" offset="3 4"/></layer></texture_pack>)");
    std::vector<Authoring::TexturePackWriter::NamedLayer> layers;
    CorvaneEngine::ShaderDescriptor pages;
    Authoring::TexturePackDescription::Read(pack.first_child(), layers, pages);
    ASSERT_EQ(layers.size(), 1u);
    const GameTools::TexturePackFrame& frame = layers[0].layer.frames.at(0);
    // The rect gives left, top, width and height in pixels: u1 is 50 / 200 = 0.25.
    EXPECT_EQ(layers[0].layer.frameRate, 4.0f);
    // Rows 10 to 60 from the page's top are v 0.4 to 0.9 from its bottom.
    EXPECT_FLOAT_EQ(frame.u1, 0.25f);
    EXPECT_FLOAT_EQ(frame.v1, 0.4f);
    EXPECT_FLOAT_EQ(frame.v2, 0.9f);
    EXPECT_EQ(frame.y, 4.0f);
    EXPECT_EQ(pages.GetFrameFileName(0, 0), "sheet0");

    // Two values for a curve, an unknown blend, no texture, a page beyond the only one named, and
    // a pack without layers. Every description goes to both readers, so each reader must also
    // refuse the other's element.
    for (
        const char* bad :
        {R"(<particles texture="glow"><size>1; 2</size></particles>)",
         R"(<particles texture="glow" blend="multiply"/>)", R"(<particles/>)",
         R"(<texture_pack pages="p0" width="8" height="8"><layer name="a"><frame page="1" rect="0 0 1 1"/></layer></texture_pack>)",
         R"(<texture_pack pages="p0" width="8" height="8"/>)"}) {
        auto document = Description(bad);
        // Layers read by an earlier case would otherwise still be in the vector when the next
        // description is read.
        layers.clear();
        EXPECT_THROW(Authoring::ParticleDescription::Read(document.first_child(), parameters, material),
                     std::runtime_error)
            << bad;
        EXPECT_THROW(Authoring::TexturePackDescription::Read(document.first_child(), layers, pages), std::runtime_error)
            << bad;
    }
}

}  // namespace
