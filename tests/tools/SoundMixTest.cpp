// The sound that comes out: the library's sounds mixed by the device, read back frame by
// frame.
#include "tools/SoundLibrary.h"

#include "authoring/PackWriter.h"
#include "engine/core/Sound.h"
#include "tests/engine/core/SoundTestWorld.h"
#include "tests/platform/audio/AudioChannelSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

using namespace AudioTest;
using CorvaneEngine::Sound;
using GameTools::SoundLibrary;
using SoundTest::kFrameMilliseconds;
using SoundTest::kRate;
using SoundTest::SoundWorld;

// Samples of one side in a game frame: 44100 × 16 / 1000 = 705.6, cut to 705.
constexpr size_t kFrameSamples = kRate * kFrameMilliseconds / 1000;

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string, not
// an error.
std::string ReadFixture(const char* name) {
    std::ifstream in(std::string(SOUND_FIXTURES) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The four default volumes are 1, so a file comes out at its own level unless a test sets a group
// volume or a fade. A test writes its sound files, calls Load with the text of audio.xml and steps
// frames, which add to world_.output.
class SoundMixTest : public ::testing::Test {
protected:
    void Load(const std::string& audioXml) {
        world_.WriteFile("data\\audio\\audio.xml", audioXml);
        library_ = std::make_unique<SoundLibrary>(1.0f, 1.0f, 1.0f, 1.0f);
        library_->Load();
        // Set after Load, when library_ is in place, so the step needs no check for null.
        world_.gameSteps = [this] { library_->Update(); };
    }
    // RMS of the left side over one game frame of output.
    double FrameRms(size_t frame) const { return Rms(world_.output, 0, frame * kFrameSamples, kFrameSamples); }

    SoundWorld world_;
    std::unique_ptr<SoundLibrary> library_;
};

TEST_F(SoundMixTest, AToneAtHalfVolumeMixesToHalfItsLevel) {
    world_.WriteFile("data\\audio\\tone.wav", Wav16(Sine(1000, 0.8, kRate, kRate), 1, kRate));
    // The same tone as a plain sound and as a sample in memory. Neither names a track, so the
    // volume of the group sounds governs both.
    Load(R"(<a><tone file_name="tone.wav"/><tone_memory file_name="tone.wav" memory="1"/></a>)");
    library_->SetGroupVolume("sounds", 0.5f);
    for (const char* name : {"tone", "tone_memory"}) {
        library_->PlaySound(name, false, 0.0f);
        world_.Frame();
        const size_t start = world_.OutputFrames();
        world_.Frames(30);
        for (int side : {0, 1}) {
            // Half of 0.8 is an amplitude of 0.4, and a sine's RMS is its amplitude / √2, here
            // about 0.283. The mono file has to give this on both sides.
            EXPECT_NEAR(Rms(world_.output, side, start, world_.OutputFrames() - start), 0.4 / std::sqrt(2.0), 0.002)
                << name;
        }
        // 30 × 16 ms = 0.48 s, in which 1 kHz makes 480 cycles.
        EXPECT_NEAR(Cycles(world_.output, start, world_.OutputFrames() - start), 480, 1) << name;
        // Stopped so that the next tone is not mixed on top of this one.
        library_->StopSound(name, false, 0.0f);
    }
}

TEST_F(SoundMixTest, AFadeInOverTwoSecondsRamps) {
    world_.WriteFile("data\\audio\\tone.wav", Wav16(Sine(1000, 0.8, kRate, 4 * kRate), 1, kRate));
    Load(R"(<a><tone file_name="tone.wav"/></a>)");
    library_->PlaySound("tone", true, 2.0f);
    const size_t first = world_.OutputFrames() / kFrameSamples;
    // Runs past the 125 frames of the fade and covers frame 130, read at the end. The tone lasts 4
    // s and does not run out.
    world_.Frames(135);
    const double full = 0.8 / std::sqrt(2.0);
    double previous = 0.0;
    // Frame k sounds at the volume the library set at its start: k frames of 16 ms into 2 s.
    for (size_t k = 1; k < 125; ++k) {
        const double rms = FrameRms(first + k);
        // Frame 50, for example, is 0.8 s in: 50 × 0.008 = 0.4 of the full level, an RMS of about
        // 0.226.
        EXPECT_NEAR(rms, full * std::min(1.0, k * 0.008), 0.006) << "frame " << k;
        EXPECT_GE(rms, previous - 0.002) << "frame " << k;
        previous = rms;
    }
    EXPECT_NEAR(FrameRms(first + 130), full, 0.002);
}

TEST_F(SoundMixTest, ALoopingSampleLoopsWithoutASeam) {
    const std::vector<int16_t> cycle = Sine(1000, 0.8, kRate, 441);  // ten whole cycles
    world_.WriteFile("data\\audio\\cycle.wav", Wav16(cycle, 1, kRate));
    Load(R"(<a><cycle file_name="cycle.wav" memory="1" loop="1"/></a>)");
    library_->PlaySound("cycle", false, 0.0f);
    // Taken before the first frame, so that output sample start + i lines up with sample i of the
    // repeated cycle.
    const size_t start = world_.OutputFrames();
    world_.Frames(60);
    // The library's volume is 1 give or take its jitter; the wave must run on unbroken.
    double worst = 0.0;
    // 60 frames are 0.96 s, about 96 passes through the 441 samples. A sample lost or doubled at a
    // join would shift the wave from there on. The output holds left and right in turn, so 2 ×
    // picks the left.
    for (size_t i = 0; i + start < world_.OutputFrames(); ++i) {
        const double expected = cycle[i % cycle.size()] / 32768.0;
        worst = std::max(worst, std::fabs(world_.output[2 * (start + i)] - expected));
    }
    EXPECT_LT(worst, 0.001);
    EXPECT_EQ(library_->GetSoundState("cycle"), Sound::kPlaying);
}

TEST_F(SoundMixTest, AnOggVorbisTrackPlaysFromAPackThroughTheFileCalls) {
    Authoring::PackWriter pack;
    // Paths in the pack start below data: this entry answers when the library asks for
    // data\audio\music\theme.ogg.
    pack.AddFile("audio\\music\\theme.ogg", ReadFixture("tone_1khz_stereo.ogg"));
    world_.WritePack("data/pack0.pak", pack);
    // Opens with the signature of an Ogg page, so the damage lies in what follows. Load does not
    // throw for it; the log reports it as a failure to play.
    world_.WriteFile("data\\audio\\broken.ogg", "OggS" + std::string(300, '\x01'));
    Load(R"(<a><music><theme file_name="music\theme.ogg" track="music"/>)"
         R"(<broken file_name="broken.ogg" track="music"/></music></a>)");

    library_->PlaySound("music/theme", false, 0.0f);
    world_.Frame();
    const size_t start = world_.OutputFrames();
    world_.Frames(40);
    // sox's tone: 1 kHz at half of full scale, on both sides.
    EXPECT_NEAR(Rms(world_.output, 0, start, world_.OutputFrames() - start), 0.5 / std::sqrt(2.0), 0.01);
    EXPECT_NEAR(Rms(world_.output, 1, start, world_.OutputFrames() - start), 0.5 / std::sqrt(2.0), 0.01);
    // 40 × 16 ms = 0.64 s, so 640 cycles.
    EXPECT_NEAR(Cycles(world_.output, start, world_.OutputFrames() - start), 640, 2);
    EXPECT_FLOAT_EQ(library_->FindSound("music/theme")->sound->GetLength(), 1.0f);
    world_.Frames(30);  // the one-second tone has ended
    EXPECT_EQ(library_->GetSoundState("music/theme"), Sound::kStopped);

    // A file libvorbisfile will not take: silence, and a line in the log.
    library_->PlaySound("music/broken", false, 0.0f);
    const size_t after = world_.OutputFrames();
    world_.Frames(5);
    // An exact 0 is possible because the theme has ended before.
    EXPECT_EQ(Peak(world_.output, after, world_.OutputFrames() - after), 0.0f);
    EXPECT_EQ(library_->GetSoundState("music/broken"), Sound::kStopped);
    EXPECT_TRUE(world_.Logged(u"\nFailed to play 'data\\audio\\broken.ogg' sound file - damaged sound data!"));
}

}  // namespace
