// Loading a scene-sized XML file into the engine's node tree, beside pugixml's own
// parse of the same bytes, and name lookups in the loaded tree.
//
// XmlEngineTreeVsPugixml runs both in turn in every iteration, so the pair meets the same
// load of the machine, and reports the lowest time of each and their ratio (goal: the
// engine's tree at most 3 times pugixml's parse). Pin it to one idle core:
//   taskset -c 7 bench_XmlLoad --benchmark_filter=VsPugixml --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FileManager.h"
#include "engine/core/NativePath.h"
#include "tools/XMLParser.h"

namespace {

// About 1 MB shaped like a scene file: resources, layers with attributes and key-frame
// animations, variables and a script.
const std::string& SceneXml() {
    static const std::string xml = [] {
        std::string out =
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<scene name=\"hall\" size=\"1366 768\" "
            "music=\"hall_theme\">\n";
        out += "  <resources>\n";
        for (int i = 0; i < 200; ++i)
            out += "    <file file_name=\"data\\scenes\\hall\\res_" + std::to_string(i) + ".xml\"/>\n";
        out += "  </resources>\n  <layers>\n";
        for (int i = 0; out.size() < 1000000; ++i) {
            const std::string n = std::to_string(i);
            out += "    <layer name=\"layer_" + n + "\" type=\"sprite\" texture_name=\"hall\\obj_" + n +
                   "\" position=\"" + std::to_string(i % 1366) + " " + std::to_string(i % 768) +
                   "\" size=\"128 96\" order=\"" + n + "\" visible=\"1\" on_click=\"%_click_" + n + "%\">\n";
            out += "      <animation name=\"idle\" loop=\"1\">\n";
            for (int k = 0; k < 4; ++k) {
                out += "        <key time=\"" + std::to_string(k) + ".25\" position=\"" + std::to_string(k * 3) +
                       " 0\" alpha=\"0.75\" scale=\"1 1\"/>\n";
            }
            out += "      </animation>\n      <text>Caption of layer " + n + "</text>\n    </layer>\n";
        }
        out += "  </layers>\n  <variables>\n";
        for (int i = 0; i < 100; ++i) out += "    <var name=\"_v" + std::to_string(i) + "\" value=\"0\"/>\n";
        out += "  </variables>\n  <script><![CDATA[function update() end]]></script>\n</scene>\n";
        return out;
    }();
    return xml;
}

// The scene file on disk, in a private install folder served by a file manager.
struct SceneFolder {
    SceneFolder() {
        folder = (std::filesystem::temp_directory_path() / "corvane-bench-XXXXXX").string();
        if (mkdtemp(folder.data()) == nullptr) std::abort();
        std::ofstream(folder + "/hall.xml", std::ios::binary) << SceneXml();
        CorvaneEngine::FileManager::Instance(new CorvaneEngine::FileManager(
            CorvaneEngine::FromNativePath(folder), CorvaneEngine::FromNativePath(folder + "/user"), false));
        file = CorvaneEngine::FromNativePath(folder + "/hall.xml");
    }
    ~SceneFolder() { std::filesystem::remove_all(folder); }

    std::string folder;
    std::u16string file;  // as the engine names it
};

const std::u16string& SceneFile() {
    static const SceneFolder scene;
    return scene.file;
}

// The whole reader path: open the file, read it, parse it and build the engine's tree.
void XmlEngineTreeLoad(benchmark::State& state) {
    const std::u16string& path = SceneFile();
    GameTools::XMLParser parser;
    for (auto _ : state) {
        auto root = parser.ParseDiskFile(path);
        benchmark::DoNotOptimize(root.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * SceneXml().size()));
}
BENCHMARK(XmlEngineTreeLoad)->Unit(benchmark::kMillisecond);

// The same bytes already in memory: pugixml's parse plus the copy into the engine's tree.
void XmlEngineTreeFromMemory(benchmark::State& state) {
    const std::string& xml = SceneXml();
    GameTools::XMLParser parser;
    for (auto _ : state) {
        auto root = parser.ParseMemory(xml.data(), xml.size(), u"hall.xml");
        benchmark::DoNotOptimize(root.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
}
BENCHMARK(XmlEngineTreeFromMemory)->Unit(benchmark::kMillisecond);

void XmlPugixmlParse(benchmark::State& state) {
    const std::string& xml = SceneXml();
    for (auto _ : state) {
        pugi::xml_document document;
        benchmark::DoNotOptimize(document.load_buffer(xml.data(), xml.size()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
}
BENCHMARK(XmlPugixmlParse)->Unit(benchmark::kMillisecond);

// Seconds taken by `work`.
template <typename Work>
double Seconds(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each iteration: the whole reader path from disk (tree deleted again), the same bytes
// from memory into the engine's tree, and pugixml's parse of them (document deleted).
void XmlEngineTreeVsPugixml(benchmark::State& state) {
    const std::u16string& path = SceneFile();
    const std::string& xml = SceneXml();
    GameTools::XMLParser parser;
    double load = 1e9, fromMemory = 1e9, pugixml = 1e9;
    for (auto _ : state) {
        load = std::min(load, Seconds([&] { benchmark::DoNotOptimize(parser.ParseDiskFile(path).get()); }));
        fromMemory = std::min(
            fromMemory,
            Seconds([&] { benchmark::DoNotOptimize(parser.ParseMemory(xml.data(), xml.size(), u"hall.xml").get()); }));
        pugixml = std::min(pugixml, Seconds([&] {
                               pugi::xml_document document;
                               benchmark::DoNotOptimize(document.load_buffer(xml.data(), xml.size()));
                           }));
    }
    state.counters["load_ms"] = load * 1e3;
    state.counters["memory_ms"] = fromMemory * 1e3;
    state.counters["pugixml_ms"] = pugixml * 1e3;
    state.counters["load_ratio"] = load / pugixml;
    state.counters["memory_ratio"] = fromMemory / pugixml;
}
BENCHMARK(XmlEngineTreeVsPugixml)->Unit(benchmark::kMillisecond);

// 10,000 attribute lookups the way readers make them: child by name, then attributes
// by name. The first pass sorts the indexes; later passes only search.
void XmlAttributeLookups(benchmark::State& state) {
    const std::string& xml = SceneXml();
    auto root = GameTools::XMLParser().ParseMemory(xml.data(), xml.size(), u"hall.xml");
    GameTools::XMLNode<char>* layers = root->FindChild("layers");
    std::vector<GameTools::XMLNode<char>*> nodes;
    for (std::size_t i = 0; nodes.size() < 2500; ++i) nodes.push_back(layers->GetChild(i % layers->GetChildCount()));
    static const char* const names[] = {"texture_name", "position", "order", "on_click"};
    for (auto _ : state) {
        std::size_t found = 0;
        for (GameTools::XMLNode<char>* node : nodes) {
            for (const char* name : names) found += node->GetAttribute(name) != nullptr;
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * nodes.size() * 4));
}
BENCHMARK(XmlAttributeLookups)->Unit(benchmark::kMicrosecond);

// The whole reader path: load the file, then find 10,000 attributes through child lookups.
void XmlLoadAndLookUp(benchmark::State& state) {
    const std::u16string& path = SceneFile();
    GameTools::XMLParser parser;
    for (auto _ : state) {
        auto root = parser.ParseDiskFile(path);
        GameTools::XMLNode<char>* layers = root->FindChild("layers");
        std::size_t found = 0;
        for (std::size_t i = 0; i < 2500; ++i) {
            GameTools::XMLNode<char>* layer = layers->GetChild(i % layers->GetChildCount());
            found += layer->GetAttribute("texture_name") != nullptr;
            found += layer->GetAttribute("position") != nullptr;
            GameTools::XMLNode<char>* key = layer->FindChild("animation")->FindChild("key");
            found += key->GetAttribute("time") != nullptr;
            found += key->GetAttribute("alpha") != nullptr;
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(XmlLoadAndLookUp)->Unit(benchmark::kMillisecond);

}  // namespace
