// A 1280 x 720 Theora video made by the authoring writer: the video player's work per
// frame (decoding up to the clock, converting into the frame image and uploading the
// texture to the software device) beside libtheora's own decoding of the same frames
// (theora_decode_packetin and theora_decode_YUVout over packets already in memory). The
// ratio is printed at the end (goal: at most 2 times the library's decode). Pin it to one
// idle core:
//   taskset -c 7 bench_video --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <cstdio>

#include <string>
#include <vector>

#include <ogg/ogg.h>
#include <theora/theora.h>

#include "authoring/VideoDescription.h"
#include "authoring/WriteFile.h"
#include "bench/LowestTimeReporter.h"
#include "engine/core/Timer.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Texture2D.h"
#include "tests/support/HeadlessEngine.h"
#include "tools/VideoFile.h"
#include "tools/VideoFrameConverter.h"
#include "tools/VideoPlayer.h"

namespace {

constexpr double kFrameTime = 1.0 / 24.0;

// Moving discs and a lantern over a field, so that every frame changes.
Authoring::VideoDescription::Encoded MakeVideo() {
    pugi::xml_document document;
    document.load_string(R"(<video width="1280" height="720" fps="24" frames="48" key_interval="24" quality="48">
        <fill color="0.25 0.3 0.45 1"/>
        <disc x="100" y="360" radius="160" to_x="1180" to_y="360" color="0.9 0.6 0.2 1"/>
        <disc x="640" y="80" radius="90" to_x="640" to_y="640" color="0.2 0.8 0.5 0.8"/>
        <lantern x="300" y="200" size="300"/>
        <frame_number x="0" y="0" cell="32"/>
        </video>)");
    return Authoring::VideoDescription::EncodeElement(document.child("video"));
}

// The engine and the video with its seek table in its install folder, made once.
struct World {
    TestSupport::HeadlessEngine engine{u"Video Bench", "1280x720x32"};
    std::string video;

    World() {
        const auto made = MakeVideo();
        video = made.video;
        Authoring::WriteFile(engine.Install() / "clip.ogv", made.video);
        Authoring::WriteFile(engine.Install() / "clip.vkf", made.seekTable);
    }
};

World& TheWorld() {
    static World world;
    return world;
}

// Every Theora packet of the file after the three headers, and the header information.
struct Packets {
    theora_info info{};
    theora_comment comment{};
    std::vector<std::vector<unsigned char>> data;
    std::vector<ogg_packet> packets;

    explicit Packets(const std::string& bytes) {
        theora_info_init(&info);
        theora_comment_init(&comment);
        ogg_sync_state sync;
        ogg_sync_init(&sync);
        char* buffer = ogg_sync_buffer(&sync, static_cast<long>(bytes.size()));
        std::copy(bytes.begin(), bytes.end(), buffer);
        ogg_sync_wrote(&sync, static_cast<long>(bytes.size()));
        ogg_stream_state stream;
        bool started = false;
        int headers = 0;
        ogg_page page;
        while (ogg_sync_pageout(&sync, &page) > 0) {
            if (!started) ogg_stream_init(&stream, ogg_page_serialno(&page));
            started = true;
            ogg_stream_pagein(&stream, &page);
            ogg_packet packet;
            while (ogg_stream_packetout(&stream, &packet) > 0) {
                if (headers < 3) {
                    theora_decode_header(&info, &comment, &packet);
                    ++headers;
                    continue;
                }
                data.emplace_back(packet.packet, packet.packet + packet.bytes);
                packets.push_back(packet);
            }
        }
        for (size_t i = 0; i < packets.size(); ++i) packets[i].packet = data[i].data();
        if (started) ogg_stream_clear(&stream);
        ogg_sync_clear(&sync);
    }
    ~Packets() {
        theora_comment_clear(&comment);
        theora_info_clear(&info);
    }
};

void BM_PlayerFrame(benchmark::State& state) {
    World& world = TheWorld();
    GameTools::VideoPlayer player(nullptr, "", "clip.ogv", "", "", {0, 0}, {1280, 720}, nullptr);
    player.loop = true;
    player.Play();
    // The clock stands still but for the bench's own steps, one frame each.
    player.GetClock()->paused = true;
    for (auto _ : state) {
        // At the end the player seeks back to the start, its clock to 0.
        player.GetClock()->time += static_cast<float>(kFrameTime);
        player.Update();
    }
    state.SetItemsProcessed(state.iterations());
    (void)world;
}
BENCHMARK(BM_PlayerFrame)->Unit(benchmark::kMillisecond);

// The parts of the player's frame: the conversion of one decoded picture into the frame
// image, and the upload of the frame texture.
void BM_PlayerConversion(benchmark::State& state) {
    TheWorld();
    GameTools::VideoFile video("clip.ogv");
    video.Seek(0.5);
    CorvaneEngine::Image frame;
    frame.Create(2048, 1024, 32, true, 0, 5);
    const GameTools::VideoFrameConverter converter(video.GetCodedWidth(), video.GetCodedHeight());
    for (auto _ : state) {
        converter.Plain(video.GetPicture(), frame);
        benchmark::DoNotOptimize(frame.GetPixels());
    }
}
BENCHMARK(BM_PlayerConversion)->Unit(benchmark::kMillisecond);

void BM_PlayerUpload(benchmark::State& state) {
    TheWorld();
    GameTools::VideoPlayer player(nullptr, "", "clip.ogv", "", "", {0, 0}, {1280, 720}, nullptr);
    player.Play();
    for (auto _ : state) player.GetFrameTexture()->UploadPart(1280, 720);
}
BENCHMARK(BM_PlayerUpload)->Unit(benchmark::kMillisecond);

void BM_LibraryDecode(benchmark::State& state) {
    const Packets packets(TheWorld().video);
    theora_state decoder{};
    theora_decode_init(&decoder, const_cast<theora_info*>(&packets.info));
    yuv_buffer picture;
    size_t next = 0;
    for (auto _ : state) {
        if (next == packets.packets.size()) {
            theora_clear(&decoder);
            decoder = {};
            theora_decode_init(&decoder, const_cast<theora_info*>(&packets.info));
            next = 0;
        }
        ogg_packet packet = packets.packets[next++];
        theora_decode_packetin(&decoder, &packet);
        theora_decode_YUVout(&decoder, &picture);
        benchmark::DoNotOptimize(picture.y);
    }
    theora_clear(&decoder);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LibraryDecode)->Unit(benchmark::kMillisecond);

class RatioReporter : public LowestTimeReporter {
public:
    void PrintRatios() const {
        const double frame = Find("BM_PlayerFrame"), decode = Find("BM_LibraryDecode");
        const double conversion = Find("BM_PlayerConversion"), upload = Find("BM_PlayerUpload");
        std::printf(
            "\nLowest real time per frame, ms: player %.3f (conversion %.3f, upload %.3f), library decode %.3f\n",
            frame, conversion, upload, decode);
        if (decode > 0)
            std::printf("player / library %.2fx (goal 2x: %s)\n", frame / decode,
                        frame / decode <= 2 ? "met" : "missed");
    }
};

}  // namespace

int main(int argc, char** argv) { return RunAndPrintRatios<RatioReporter>(argc, argv); }
