// Scenes built from XML and run frame by frame, on the headless engine (SDL's dummy drivers,
// the software device) in a temporary install folder generated when the program starts.
//
//   SceneBuildVsPugixml: a hall of 500 layers and 200 named animations, part of both coming
//     from an included scene, 150 layers made from a template of it, their pictures four
//     shared materials. Each iteration times, in turn: pugixml's parse of the three files'
//     bytes (already in memory); the XML layer's own load of the same files (read through the
//     file manager into the engine's tree); the scene loader alone (the same reads plus the
//     includes and templates); and the whole build of a scene player from the file (layers,
//     sprites, windows, animations, maps). The lowest of each is reported with the ratios
//     aimed at: build_ratio = whole build / pugixml (goal at most 50), loader_ratio = loader
//     / XML layer (goal at most 1.5).
//   SubAnimationFrameVsLoop: 500 layers built through the scene's layer container, each
//     running a looping fade, movement and rotate (1,500 running sub-animations); one frame
//     of the container's update (clocks, sub-animations, layout) against a hand-written loop
//     that sets the same opacity, position and rotation on the same sprites. frame_ratio is
//     the lowest frame over the lowest loop (goal at most 2).
//
// The machine may be shared: pin the program to one idle core and take the lowest of
// several repetitions, e.g.
//   taskset -c 7 build/bench/bench/bench_scene_player --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "authoring/WriteFile.h"
#include "engine/Engine.h"
#include "engine/core/NativePath.h"
#include "engine/core/TimerManager.h"
#include "engine/graphics/Image.h"
#include "engine/gui/GUIManager.h"
#include "platform/system/ManualClock.h"
#include "scene/SceneAnimation.h"
#include "scene/SceneAnimationContainer.h"
#include "scene/SceneEventManager.h"
#include "scene/SceneLayer.h"
#include "scene/SceneLayerContainer.h"
#include "scene/SceneLoader.h"
#include "scene/ScenePlayer.h"
#include "scene/SceneVariableManager.h"
#include "tools/DataKeeper.h"
#include "tools/Sprite2D.h"
#include "tools/SpriteManager.h"
#include "tools/XMLParser.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Node = GameTools::XMLNode<char>;

constexpr int kScreenWidth = 1366, kScreenHeight = 768;
constexpr int kPictures = 4;

// Seconds taken by `work`.
template <typename Work>
double Seconds(Work work) {
    const Clock::time_point start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A position on the screen that depends only on the number.
std::string Spot(int i) { return std::to_string((i * 97) % 1300) + " " + std::to_string((i * 53) % 700); }

// ---------------------------------------------------------------- the generated install folder

// The included scene: 20 animations, a templated layer with a child and 48 plain layers.
std::string LibraryScene() {
    std::ostringstream out;
    out << "<library>\n  <animations>\n";
    for (int i = 0; i < 20; ++i) {
        out << "    <lib_" << i << "><fade alpha=\"0 1\" time=\"" << 1 + i % 3 << "\"/><rotate angle=\"0 " << 10 * i
            << "\" speed=\"30\"/></lib_" << i << ">\n";
    }
    out << "  </animations>\n  <layers>\n"
        << "    <base_layer shader=\"bench/p0\" size=\"48 48\" cursor=\"click\" alpha=\"0.9\">"
           "<glow shader=\"bench/p1\" size=\"12 12\" position=\"18 18\"/></base_layer>\n";
    for (int i = 0; i < 48; ++i) {
        out << "    <lib_layer_" << i << " shader=\"bench/p" << i % kPictures << "\" size=\"32 32\" position=\""
            << Spot(i) << "\"/>\n";
    }
    out << "  </layers>\n  <maps/>\n</library>\n";
    return out.str();
}

// The hall: 180 own animations besides the included ones, 150 layers from the template (two
// layers each), 150 plain layers subscribed to 20 maps, besides the 50 included layers.
std::string HallScene() {
    std::ostringstream out;
    out << "<hall include=\"includes.xml\">\n  <animations include=\"lib\">\n";
    for (int i = 0; i < 180; ++i) {
        out << "    <anim_" << i << "><fade alpha=\"1 0.5\" time=\"2\"/><movement speed=\"40\" loop=\"1\"><points><p>"
            << Spot(i) << "</p><p>" << Spot(i + 7) << "</p></points></movement></anim_" << i << ">\n";
    }
    out << "  </animations>\n  <layers include=\"lib\">\n";
    for (int i = 0; i < 150; ++i)
        out << "    <copy_" << i << " template=\"lib:base_layer\" position=\"" << Spot(i) << "\"/>\n";
    for (int i = 0; i < 150; ++i) {
        out << "    <own_" << i << " shader=\"bench/p" << i % kPictures << "\" size=\"40 24\" position=\""
            << Spot(i + 3) << "\" maps=\"m" << i % 20 << "\"/>\n";
    }
    out << "  </layers>\n  <maps>\n";
    for (int i = 0; i < 20; ++i) {
        out << "    <m" << i << "><a event=\"show_" << i << "\" animation=\"anim_" << i << "\" start_time=\"0,0.5\"/>"
            << "<b event=\"turn\" animation=\"lib_" << i << "\"/></m" << i << ">\n";
    }
    out << "  </maps>\n</hall>\n";
    return out.str();
}

// The engine on SDL's dummy drivers over a temporary install folder that holds the shared
// pictures, their materials and the scene files; a manual clock drives the frames.
class BenchWorld {
public:
    BenchWorld() {
        root_ = fs::temp_directory_path() / ("corvane_bench_scene_player_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "run");
        setenv("XDG_RUNTIME_DIR", (root_ / "run").c_str(), 1);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        WriteData();
        CorvaneEngine::EngineSettings settings;
        settings.title = u"Scene Bench";
        settings.baseFolder = CorvaneEngine::FromNativePath((root_ / "install").string());
        settings.configurationName = u"Scene Bench";
        settings.userFolder = CorvaneEngine::FromNativePath(root_.string());
        settings.configurationFolder = settings.userFolder;
        settings.logFolder = settings.userFolder;
        settings.videoMode = std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x32";
        engine_ = std::make_unique<CorvaneEngine::Engine>(settings);
        CorvaneEngine::GUIManager::Instance()->SetVirtualResolution(kScreenWidth, kScreenHeight);
        GameTools::SpriteManager::Instance(new GameTools::SpriteManager);
        resources_ = std::make_unique<GameTools::DataKeeper>();
        resources_->LoadFromFile("data\\bench\\resources.xml", true);
    }
    ~BenchWorld() {
        resources_.reset();
        GameTools::SpriteManager::Reset();
        engine_.reset();
        fs::remove_all(root_);
    }

    GameTools::DataKeeper& Resources() { return *resources_; }
    // The bytes of the scene files, as the loader reads them.
    const std::vector<std::string>& SceneBytes() const { return sceneBytes_; }
    static const std::vector<std::string>& SceneFiles() {
        static const std::vector<std::string> files = {"data\\bench\\hall.xml", "data\\bench\\includes.xml",
                                                       "data\\bench\\library.xml"};
        return files;
    }

    // One frame of the timers only: the scene clocks move by the milliseconds.
    void Tick(uint32_t milliseconds) {
        clock_.Advance(milliseconds);
        CorvaneEngine::TimerManager::Instance()->Update();
    }

private:
    void WriteData() {
        const fs::path data = root_ / "install" / "data" / "bench";
        fs::create_directories(data);
        std::string resources = "<resources><bench>\n";
        for (int i = 0; i < kPictures; ++i) {
            CorvaneEngine::Image picture;
            picture.Create(64, 64, 32);
            picture.Fill(0.25f * static_cast<float>(i), 0.5f, 1.0f - 0.25f * static_cast<float>(i), 1.0f);
            const fs::path file = data / ("p" + std::to_string(i) + ".png");
            picture.Save(CorvaneEngine::FromNativePath(file.string()));
            resources += "  <shader name=\"p" + std::to_string(i) + "\" texture_name=\"data\\bench\\p" +
                         std::to_string(i) + "\" alpha_blend=\"1\"/>\n";
        }
        resources += "</bench></resources>\n";
        Authoring::WriteFile(data / "resources.xml", resources);
        sceneBytes_ = {HallScene(), "<list>\n  <lib file_name=\"library.xml\"/>\n</list>\n", LibraryScene()};
        Authoring::WriteFile(data / "hall.xml", sceneBytes_[0]);
        Authoring::WriteFile(data / "includes.xml", sceneBytes_[1]);
        Authoring::WriteFile(data / "library.xml", sceneBytes_[2]);
    }

    fs::path root_;
    Platform::ManualClock clock_{1000};
    Platform::ScopedClock scopedClock_{clock_};
    std::unique_ptr<CorvaneEngine::Engine> engine_;
    std::unique_ptr<GameTools::DataKeeper> resources_;
    std::vector<std::string> sceneBytes_;
};

BenchWorld& World() {
    static BenchWorld world;
    return world;
}

// ---------------------------------------------------------------- building

std::unique_ptr<SceneTools::ScenePlayer> BuildPlayer(BenchWorld& world) {
    return std::make_unique<SceneTools::ScenePlayer>(BenchWorld::SceneFiles().front(), &world.Resources(),
                                                     CorvaneEngine::GUIManager::Instance()->GetMiddleLayerWindow(),
                                                     nullptr, nullptr, nullptr, nullptr, nullptr, false);
}

void SceneBuildVsPugixml(benchmark::State& state) {
    BenchWorld& world = World();
    {
        // One build first, so that the pictures are loaded and every later build shares them.
        auto warm = BuildPlayer(world);
        state.counters["layers"] = static_cast<double>(warm->GetLayerContainer()->GetLayers().size());
    }
    double pugixml = 1e9, xmlLayer = 1e9, loader = 1e9, build = 1e9;
    for (auto _ : state) {
        pugixml = std::min(pugixml, Seconds([&] {
                               for (const std::string& bytes : world.SceneBytes()) {
                                   pugi::xml_document document;
                                   benchmark::DoNotOptimize(document.load_buffer(bytes.data(), bytes.size()));
                               }
                           }));
        xmlLayer = std::min(xmlLayer, Seconds([&] {
                                for (const std::string& file : BenchWorld::SceneFiles()) {
                                    benchmark::DoNotOptimize(GameTools::XMLParser().ParseFile(file).get());
                                }
                            }));
        loader = std::min(loader, Seconds([&] {
                              SceneTools::SceneLoader sceneLoader;
                              benchmark::DoNotOptimize(sceneLoader.Load(BenchWorld::SceneFiles().front()).get());
                          }));
        std::unique_ptr<SceneTools::ScenePlayer> player;
        build = std::min(build, Seconds([&] { player = BuildPlayer(world); }));
        state.PauseTiming();
        player.reset();
        state.ResumeTiming();
    }
    state.counters["pugixml_ms"] = pugixml * 1e3;
    state.counters["xml_layer_ms"] = xmlLayer * 1e3;
    state.counters["loader_ms"] = loader * 1e3;
    state.counters["build_ms"] = build * 1e3;
    state.counters["build_ratio"] = build / pugixml;
    state.counters["loader_ratio"] = loader / xmlLayer;
}
BENCHMARK(SceneBuildVsPugixml)->Unit(benchmark::kMillisecond)->Iterations(20);

// ---------------------------------------------------------------- running sub-animations

constexpr int kRunningLayers = 500;
constexpr float kFadeSeconds = 2.0f;
constexpr float kWalkSpeed = 50.0f, kWalkLength = 100.0f;
constexpr float kTurnSpeed = 45.0f, kTurnSpan = 90.0f;

// 500 layers under one parent, each running a looping fade, movement and rotate.
std::string RunningScene() {
    std::ostringstream out;
    out << "<field><animations><run>"
        << "<fade alpha=\"0 1\" time=\"" << kFadeSeconds << "\" loop=\"1\"/>"
        << "<movement speed=\"" << kWalkSpeed << "\" loop=\"1\"><points><p>0,0</p><p>" << kWalkLength
        << ",0</p></points></movement>"
        << "<rotate angle=\"0 " << kTurnSpan << "\" speed=\"" << kTurnSpeed << "\" loop=\"1\"/>"
        << "</run></animations><layers>";
    for (int i = 0; i < kRunningLayers; ++i) {
        out << "<l" << i << " shader=\"bench/p" << i % kPictures << "\" size=\"16 16\" position=\"" << Spot(i)
            << "\"/>";
    }
    out << "</layers><maps/></field>";
    return out.str();
}

// The layers as the scene player builds them: container, sprites, animations; each layer then
// plays "run".
class RunningField {
public:
    explicit RunningField(BenchWorld& world) {
        const std::string xml = RunningScene();
        root_ = GameTools::XMLParser().ParseMemory(xml.data(), xml.size(), u"field.xml");
        layers_ = std::make_unique<SceneTools::SceneLayerContainer>(
            nullptr, *root_, &world.Resources(), &variables_,
            CorvaneEngine::GUIManager::Instance()->GetMiddleLayerWindow());
        layers_->InitializeStep();
        animations_ = std::make_unique<SceneTools::SceneAnimationContainer>(*root_);
        layers_->LoadMaps(*root_, events_, *animations_);
        const SceneTools::SceneLayerContainer::Layers& all = layers_->GetLayers();
        for (size_t i = 0; i < all.size(); ++i) {
            all[i]->GetAnimation()->Change(*animations_->Find("run"), all[i]->GetClock(), 0.0f, Delay(i));
        }
    }

    // Each layer starts its run a little later than the one before.
    static float Delay(size_t layer) { return 0.001f * static_cast<float>(layer); }

    SceneTools::SceneLayerContainer& Layers() { return *layers_; }

private:
    std::unique_ptr<Node> root_;
    SceneTools::SceneVariableManager variables_;
    SceneTools::SceneEventManager events_;
    std::unique_ptr<SceneTools::SceneAnimationContainer> animations_;
    std::unique_ptr<SceneTools::SceneLayerContainer> layers_;
};

// What the three sub-animations compute, written out for known loops: the same values, from
// each sprite's own start, set on the same sprites through the same sprite operations.
class HandWrittenLoop {
public:
    explicit HandWrittenLoop(SceneTools::SceneLayerContainer& layers) {
        const SceneTools::SceneLayerContainer::Layers& all = layers.GetLayers();
        for (size_t i = 0; i < all.size(); ++i) {
            GameTools::Sprite2D* sprite = all[i]->GetSprite();
            const CorvaneEngine::Vector2 size = sprite->GetControl()->GetSize();
            sprites_.push_back({sprite, {size.x / 2.0f, size.y / 2.0f}, RunningField::Delay(i)});
        }
    }

    void Frame(float seconds) {
        for (const Entry& entry : sprites_) {
            const float t = std::max(seconds - entry.start, 0.0f);
            entry.sprite->SetAlpha(std::fmod(t, kFadeSeconds) / kFadeSeconds);
            entry.sprite->SetPosition({std::fmod(t * kWalkSpeed, kWalkLength), 0.0f});
            entry.sprite->SetRotation(entry.pivot, std::fmod(t * kTurnSpeed, kTurnSpan));
        }
    }

private:
    struct Entry {
        GameTools::Sprite2D* sprite;
        CorvaneEngine::Vector2 pivot;
        float start;
    };
    std::vector<Entry> sprites_;
};

void SubAnimationFrameVsLoop(benchmark::State& state) {
    BenchWorld& world = World();
    RunningField field(world);
    HandWrittenLoop loop(field.Layers());
    constexpr uint32_t kFrameMs = 16;
    world.Tick(kFrameMs);
    field.Layers().Update();
    float seconds = 0.0f;
    double frame = 1e9, handWritten = 1e9;
    for (auto _ : state) {
        world.Tick(kFrameMs);
        seconds += kFrameMs / 1000.0f;
        frame = std::min(frame, Seconds([&] { field.Layers().Update(); }));
        handWritten = std::min(handWritten, Seconds([&] { loop.Frame(seconds); }));
    }
    state.counters["running_subanimations"] = 3.0 * kRunningLayers;
    state.counters["frame_us"] = frame * 1e6;
    state.counters["loop_us"] = handWritten * 1e6;
    state.counters["frame_ratio"] = frame / handWritten;
}
BENCHMARK(SubAnimationFrameVsLoop)->Unit(benchmark::kMicrosecond);

}  // namespace
