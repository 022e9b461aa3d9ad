// The video file: headers, frame times, seeking with the seek table, the seek file's checks
// and broken input, on videos made by corvane-video whose frames carry their numbers.
#include "engine/core/Error.h"
#include "engine/core/FatalError.h"
#include "engine/core/StringUtils.h"
#include "tests/tools/video/VideoTestSupport.h"

#include <ogg/ogg.h>

#include <cstring>
#include <functional>

namespace {

namespace fs = std::filesystem;

using GameTools::VideoFile;
using VideoTest::FrameNumber;
using VideoTest::ReadBytes;

constexpr uint32_t kCell = 32;  // the numbers video's cells
constexpr int32_t kError = CorvaneEngine::MessageManager::kError;

// Every page of an Ogg file through `edit` (page index, byte offset, header bytes, body
// bytes), with its checksum made again.
std::string RewritePages(const std::string& bytes,
                         const std::function<void(int, size_t, std::string&, std::string&)>& edit) {
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(bytes.size()));
    std::memcpy(buffer, bytes.data(), bytes.size());
    ogg_sync_wrote(&sync, static_cast<long>(bytes.size()));
    std::string out;
    ogg_page page;
    for (int index = 0; ogg_sync_pageout(&sync, &page) > 0; ++index) {
        std::string header(reinterpret_cast<char*>(page.header), static_cast<size_t>(page.header_len));
        std::string body(reinterpret_cast<char*>(page.body), static_cast<size_t>(page.body_len));
        edit(index, out.size(), header, body);
        ogg_page copy{reinterpret_cast<unsigned char*>(header.data()), static_cast<long>(header.size()),
                      reinterpret_cast<unsigned char*>(body.data()), static_cast<long>(body.size())};
        ogg_page_checksum_set(&copy);
        out += header + body;
    }
    ogg_sync_clear(&sync);
    return out;
}

class VideoFileTest : public VideoTest::VideoFixture {
protected:
    void SetUp() override {
        VideoFixture::SetUp();
        // The numbers video without its seek table, and without a dot in its name.
        fs::copy_file(Folder() / "numbers.ogv", Folder() / "linear.ogv");
        fs::copy_file(Folder() / "numbers.ogv", Folder() / "numbersnodot");
        fs::copy_file(Folder() / "numbers.vkf", Folder() / "numbersnodot.vkf");
    }
};

TEST_F(VideoFileTest, OpensHeadersAndSeekTable) {
    VideoFile video("video\\numbers.ogv");
    EXPECT_EQ(video.GetState(), VideoFile::kOpen);
    EXPECT_EQ(video.GetCodedWidth(), 640u);
    EXPECT_EQ(video.GetCodedHeight(), 368u);
    EXPECT_EQ(video.GetPictureWidth(), 640u);
    EXPECT_EQ(video.GetSeekFileName(), "video\\numbers.vkf");
    ASSERT_TRUE(video.HasSeekTable());
    EXPECT_EQ(video.GetSeekPhase(), VideoFile::kNoSeekYet);
    ASSERT_EQ(video.GetSeekTable().size(), 5u);
    EXPECT_FLOAT_EQ(video.GetSeekTable()[1].time, 0.8f);
    // Before any seek a video with a seek table decodes nothing.
    EXPECT_FALSE(video.DecodeUntil(true, 0.0));
}

TEST_F(VideoFileTest, OneFrameDecodeOnAFreshFileDecodesExactlyOne) {
    VideoFile video("video\\linear.ogv");
    EXPECT_FALSE(video.HasSeekTable());
    EXPECT_EQ(video.GetSeekPhase(), VideoFile::kSeekIdle);
    ASSERT_TRUE(video.DecodeUntil(true, 0.0));
    EXPECT_EQ(FrameNumber(video, kCell), 0u);
    EXPECT_NEAR(video.GetCurrentTime(), 0.1, 1e-9);
    ASSERT_TRUE(video.DecodeUntil(true, 0.0));
    EXPECT_EQ(FrameNumber(video, kCell), 1u);
}

// A frame's time is its end: frame n ends at (n + 1) / 10 s. A decode stops at the first
// frame whose time exceeds speed × target + 0.0001.
TEST_F(VideoFileTest, DecodesUpToTheTargetTimesTheSpeed) {
    struct Case {
        float speed;
        double target;
        uint32_t frame;
        double time;
    };
    for (const Case& c :
         {Case{1.0f, 0.35, 3, 0.4}, Case{1.0f, 0.4, 4, 0.5}, Case{2.0f, 1.0, 20, 2.1}, Case{0.5f, 1.0, 5, 0.6}}) {
        VideoFile video("video\\linear.ogv");
        video.speed = c.speed;
        ASSERT_TRUE(video.DecodeUntil(false, c.target)) << c.speed << " " << c.target;
        EXPECT_EQ(FrameNumber(video, kCell), c.frame) << c.speed << " " << c.target;
        EXPECT_NEAR(video.GetCurrentTime(), c.time, 1e-6) << c.speed << " " << c.target;
        // Already there: nothing more to decode.
        EXPECT_FALSE(video.DecodeUntil(false, c.target));
    }
}

TEST_F(VideoFileTest, PlaysToTheEndAndFinishes) {
    VideoFile video("video\\linear.ogv");
    video.Start();
    EXPECT_EQ(video.GetState(), VideoFile::kPlaying);
    ASSERT_TRUE(video.DecodeUntil(false, 100.0));
    EXPECT_EQ(FrameNumber(video, kCell), 39u);
    EXPECT_EQ(video.GetState(), VideoFile::kPlaying);
    EXPECT_FALSE(video.DecodeUntil(false, 100.0));
    EXPECT_EQ(video.GetState(), VideoFile::kFinished);
    EXPECT_EQ(video.GetCurrentTime(), 0.0);
    // Without a seek table a finished video stays finished.
    EXPECT_FALSE(video.Seek(0.0));
    EXPECT_EQ(video.GetState(), VideoFile::kFinished);
}

TEST_F(VideoFileTest, SeekUsesTheLastPointNotAfterTheTarget) {
    struct Case {
        double target;
        float point;
        uint32_t frame;
    };
    // Exactly a point's time, before every point, between points, and the last frame.
    for (const Case& c : {Case{0.8, 0.8f, 8}, Case{-1.0, 0.0f, 0}, Case{0.0, 0.0f, 0}, Case{2.05, 1.6f, 20},
                          Case{1.55, 0.8f, 15}, Case{3.95, 3.2f, 39}}) {
        VideoFile video("video\\numbers.ogv");
        ASSERT_TRUE(video.Seek(c.target)) << c.target;
        EXPECT_FLOAT_EQ(video.GetLastSeekPoint().time, c.point) << c.target;
        EXPECT_FLOAT_EQ(video.GetTimeBase(), c.point) << c.target;
        EXPECT_EQ(video.GetSeekPhase(), VideoFile::kSeekIdle);
        EXPECT_EQ(video.GetState(), VideoFile::kOpen);
        EXPECT_EQ(FrameNumber(video, kCell), c.frame) << c.target;
        EXPECT_NEAR(video.GetCurrentTime(), (c.frame + 1) / 10.0, 1e-6) << c.target;
    }
}

TEST_F(VideoFileTest, FirstDecodeAfterASeekReportsTheSeekFrameWithoutDecoding) {
    VideoFile video("video\\numbers.ogv");
    ASSERT_TRUE(video.Seek(1.0));
    const double time = video.GetCurrentTime();
    EXPECT_TRUE(video.DecodeUntil(false, 5.0));
    EXPECT_EQ(video.GetCurrentTime(), time);
    // Frame 9 ends at 1.0 s, the first time not earlier than the target.
    EXPECT_EQ(FrameNumber(video, kCell), 9u);
    // The next one decodes on.
    EXPECT_TRUE(video.DecodeUntil(false, 1.25));
    EXPECT_EQ(FrameNumber(video, kCell), 12u);
}

TEST_F(VideoFileTest, SeekMidVideoGivesTheFrameOfALinearDecode) {
    VideoFile sought("video\\numbers.ogv");
    VideoFile linear("video\\linear.ogv");
    ASSERT_TRUE(sought.Seek(2.05));
    ASSERT_TRUE(linear.DecodeUntil(false, 2.05));
    const yuv_buffer& a = sought.GetPicture();
    const yuv_buffer& b = linear.GetPicture();
    ASSERT_EQ(a.y_width, b.y_width);
    ASSERT_EQ(a.y_height, b.y_height);
    EXPECT_NEAR(sought.GetCurrentTime(), linear.GetCurrentTime(), 1e-6);
    for (int row = 0; row < a.y_height; ++row) {
        ASSERT_EQ(std::memcmp(a.y + row * a.y_stride, b.y + row * b.y_stride, static_cast<size_t>(a.y_width)), 0)
            << "luma row " << row;
    }
    for (int row = 0; row < a.uv_height; ++row) {
        ASSERT_EQ(std::memcmp(a.u + row * a.uv_stride, b.u + row * b.uv_stride, static_cast<size_t>(a.uv_width)), 0);
        ASSERT_EQ(std::memcmp(a.v + row * a.uv_stride, b.v + row * b.uv_stride, static_cast<size_t>(a.uv_width)), 0);
    }
}

// A seek that runs out of data ends at the end of the video instead of leaving every later
// decode refused: the owner's end-of-video path runs, and a seek back to 0 works.
TEST_F(VideoFileTest, SeekPastTheEndFinishesTheVideo) {
    const std::string bytes = ReadBytes(Folder() / "numbers.ogv");
    WriteVideoFile("truncated.ogv", bytes.substr(0, bytes.size() / 2));
    fs::copy_file(Folder() / "numbers.vkf", Folder() / "truncated.vkf");
    for (const char* name : {"video\\numbers.ogv", "video\\truncated.ogv"}) {
        VideoFile video(name);
        EXPECT_FALSE(video.Seek(name[6] == 'n' ? 100.0 : 3.5)) << name;
        EXPECT_EQ(video.GetSeekPhase(), VideoFile::kSeekIdle) << name;
        EXPECT_EQ(video.GetState(), VideoFile::kFinished) << name;
        EXPECT_FALSE(video.DecodeUntil(false, 1.0));
        ASSERT_TRUE(video.Seek(0.0)) << name;
        EXPECT_EQ(video.GetState(), VideoFile::kOpen);
        EXPECT_TRUE(video.DecodeUntil(false, 0.0));
        EXPECT_EQ(FrameNumber(video, kCell), 0u);
    }
}

TEST_F(VideoFileTest, MissingSeekFileIsLoggedAndSeekDoesNothing) {
    VideoFile video("video\\linear.ogv");
    EXPECT_EQ(CountLogged(kError, u"(VideoFile::LoadSeekFile): File 'video\\linear.vkf' not found!"), 1);
    EXPECT_FALSE(video.Seek(1.0));
    EXPECT_EQ(video.GetState(), VideoFile::kOpen);
}

TEST_F(VideoFileTest, NameWithoutDotTakesTheWholeNameForItsSeekFile) {
    VideoFile video("video\\numbersnodot");
    EXPECT_EQ(video.GetSeekFileName(), "video\\numbersnodot.vkf");
    EXPECT_TRUE(video.HasSeekTable());
}

// Any broken seek file leaves the video without a seek table and logs nothing.
TEST_F(VideoFileTest, MalformedSeekFilesAreIgnoredSilently) {
    const std::string good = ReadBytes(Folder() / "numbers.vkf");
    auto withU32 = [&](size_t at, uint32_t value) {
        std::string bytes = good;
        std::memcpy(bytes.data() + at, &value, 4);
        return bytes;
    };
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"size one larger", withU32(0, static_cast<uint32_t>(good.size() + 1))},
        {"size one smaller", withU32(0, static_cast<uint32_t>(good.size() - 1))},
        {"magic", std::string(good).replace(4, 5, "CVVKG")},
        {"version", withU32(9, 101)},
        {"count beyond the file", withU32(13, 6)},
        {"count far beyond the file", withU32(13, 0x10000000)},
        {"header cut short", good.substr(0, 10)},
        {"empty", std::string()},
    };
    for (const Case& c : cases) {
        WriteVideoFile("broken.vkf", c.bytes);
        fs::remove(Folder() / "broken.ogv");
        fs::copy_file(Folder() / "numbers.ogv", Folder() / "broken.ogv");
        const size_t logged = LogSize();
        VideoFile video("video\\broken.ogv");
        EXPECT_FALSE(video.HasSeekTable()) << c.what;
        EXPECT_TRUE(video.GetSeekTable().empty()) << c.what;
        EXPECT_EQ(video.GetSeekPhase(), VideoFile::kSeekIdle) << c.what;
        EXPECT_EQ(LogSize(), logged) << c.what;
    }
}

TEST_F(VideoFileTest, OtherStreamsAreIgnored) {
    VideoFile video("video\\numbers_vorbis.ogv");
    EXPECT_EQ(video.GetCodedWidth(), 640u);
    ASSERT_TRUE(video.DecodeUntil(false, 1.05));
    EXPECT_EQ(FrameNumber(video, kCell), 10u);
    ASSERT_TRUE(video.DecodeUntil(false, 100.0));
    EXPECT_EQ(FrameNumber(video, kCell), 39u);
}

TEST_F(VideoFileTest, FilesThatAreNotTheoraRaiseTheFormatError) {
    const std::string bytes = ReadBytes(Folder() / "numbers.ogv");
    WriteVideoFile("noise.ogv", std::string(5000, '\x5a'));
    WriteVideoFile("headers_cut.ogv", bytes.substr(0, 200));
    // A coded width of 2049 macroblocks (32784 pixels) is beyond the largest frame image.
    WriteVideoFile("huge.ogv", RewritePages(bytes, [](int index, size_t, std::string&, std::string& body) {
                       if (index == 0) {
                           body[10] = 0x08;
                           body[11] = 0x01;
                       }
                   }));
    for (const char* name : {"video\\tone.ogg", "video\\noise.ogv", "video\\headers_cut.ogv", "video\\huge.ogv"}) {
        try {
            VideoFile video(name);
            ADD_FAILURE() << name << " opened";
        } catch (const CorvaneEngine::FatalError&) {
            ADD_FAILURE() << name << " was fatal";
        } catch (const CorvaneEngine::Error& error) {
            EXPECT_EQ(error.GetMessage(), u"Incorrect file '" + CorvaneEngine::ToWideString(name) + u"' format");
        }
    }
}

TEST_F(VideoFileTest, MissingVideoIsFatal) { EXPECT_THROW(VideoFile("video\\absent.ogv"), CorvaneEngine::FatalError); }

// A data packet marked as a header is refused by the decoder: the error line, and the
// decode step ends there.
TEST_F(VideoFileTest, BadPacketIsLoggedAndEndsTheDecodeStep) {
    const std::string bytes = ReadBytes(Folder() / "numbers.ogv");
    // The page of the key frame at 0.8 s begins with its packet.
    const size_t keyFrame = VideoFile("video\\numbers.ogv").GetSeekTable()[1].offset;
    WriteVideoFile("badpacket.ogv", RewritePages(bytes, [&](int, size_t offset, std::string&, std::string& body) {
                       if (offset == keyFrame) body[0] = static_cast<char>(body[0] | 0x80);
                   }));
    VideoFile video("video\\badpacket.ogv");
    ASSERT_TRUE(video.DecodeUntil(false, 1.0));
    EXPECT_EQ(FrameNumber(video, kCell), 7u);
    EXPECT_EQ(CountLogged(kError, u"Incorrect file 'video\\badpacket.ogv' format"), 1);
    // The frames after the broken one still decode.
    EXPECT_TRUE(video.DecodeUntil(false, 1.0));
}

TEST_F(VideoFileTest, CloseAndStartOpenAgain) {
    VideoFile video("video\\linear.ogv");
    ASSERT_TRUE(video.DecodeUntil(false, 1.0));
    video.Close();
    EXPECT_EQ(video.GetState(), VideoFile::kClosed);
    EXPECT_FALSE(video.DecodeUntil(false, 1.0));
    video.Start();
    EXPECT_EQ(video.GetState(), VideoFile::kPlaying);
    ASSERT_TRUE(video.DecodeUntil(true, 0.0));
    EXPECT_EQ(FrameNumber(video, kCell), 0u);
}

}  // namespace
