// The hint system's searches beside the same work written out over index arrays.
//
// HintNearestScene*: a chain of 60 locations (each linked both ways) with one open quest
// far from the player: the scene search fails, the breadth-first walk finds the scene and
// the depth-first path gives the first exit. HintExplanation*: every reachable scene is
// done, so the walk fails and the final quest is explained: all paths to it, a lock on the
// last step, and all paths to the quest that opens it.
// AllPathsLadder*: every path through twelve rungs of two locations each (4,096 paths).
//
// The *VsPlain benchmarks run the library and the plain version in turn in every
// iteration and report the lowest time of each and their ratio (goal: at most 10).
// Pin to one idle core: taskset -c 7 bench_quest_hints --benchmark_filter=VsPlain
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FileManager.h"
#include "engine/core/NativePath.h"
#include "quest/NavigationGraph.h"
#include "quest/QuestGraph.h"
#include "quest/QuestItem.h"
#include "quest/hints/HintResult.h"
#include "quest/hints/HintSystem.h"
#include "scene/SceneVariableManager.h"

namespace {

constexpr int kChain = 60;
constexpr int kRungs = 12;

std::string Location(int i) { return "l" + std::to_string(i); }
std::string Rung(int i, int side) { return (side == 0 ? "a" : "b") + std::to_string(i); }

// The chain: one click quest per location; the final quest at the far end behind a step
// locked by an inactive condition quest halfway.
std::string ChainQuests() {
    std::string xml = "<q final_quest=\"final\">";
    for (int i = 0; i < kChain; ++i) {
        xml += "<" + Location(i) + "><q" + std::to_string(i) + " type=\"click\" click_layer=\"c" + std::to_string(i) +
               "\"/>";
        if (i == kChain / 2) {
            xml +=
                "<lever type=\"condition\" condition=\"lever='1'\" highlight_layer=\"lever\" "
                "inactive_for_current_scene_search=\"1\"/>";
        }
        if (i == kChain - 1) xml += "<final type=\"click\" click_layer=\"final\"/>";
        xml += "</" + Location(i) + ">";
    }
    return xml + "</q>";
}

std::string ChainNavigation() {
    std::string xml = "<n>";
    for (int i = 0; i < kChain; ++i) {
        xml += "<" + Location(i) + ">";
        if (i > 0) xml += "<" + Location(i - 1) + " layer=\"back" + std::to_string(i) + "\"/>";
        if (i + 1 < kChain) {
            xml += "<" + Location(i + 1) + " layer=\"on" + std::to_string(i) + "\"" +
                   (i + 1 == kChain - 1 ? " condition=\"lever\"" : "") + "/>";
        }
        xml += "</" + Location(i) + ">";
    }
    return xml + "</n>";
}

std::string LadderNavigation() {
    std::string xml = "<n><start><a0/><b0/></start>";
    for (int i = 0; i < kRungs; ++i) {
        for (int side = 0; side < 2; ++side) {
            const std::string next = i + 1 < kRungs ? "<" + Rung(i + 1, 0) + "/><" + Rung(i + 1, 1) + "/>" : "<end/>";
            xml += "<" + Rung(i, side) + ">" + next + "</" + Rung(i, side) + ">";
        }
    }
    return xml + "<end/></n>";
}

// The generated files in a private install folder served by a file manager.
struct HintFolder {
    HintFolder() {
        folder = (std::filesystem::temp_directory_path() / "corvane-bench-XXXXXX").string();
        if (mkdtemp(folder.data()) == nullptr) std::abort();
        std::ofstream(folder + "/chain_quests.xml") << ChainQuests();
        std::ofstream(folder + "/chain_navigation.xml") << ChainNavigation();
        std::ofstream(folder + "/ladder_quests.xml") << "<q final_quest=\"none\"/>";
        std::ofstream(folder + "/ladder_navigation.xml") << LadderNavigation();
        std::ofstream(folder + "/specialty.xml") << "<s active=\"0\"/>";
        CorvaneEngine::FileManager::Instance(new CorvaneEngine::FileManager(
            CorvaneEngine::FromNativePath(folder), CorvaneEngine::FromNativePath(folder + "/user"), false));
    }
    ~HintFolder() { std::filesystem::remove_all(folder); }
    std::string folder;
};

void EnsureFolder() { static const HintFolder folder; }

// The chain's hint system with every quest done but the one at `open` (none: -1) and the final one.
struct ChainHints {
    explicit ChainHints(int open) {
        EnsureFolder();
        hints = std::make_unique<Ostrel::HintSystem>(
            Ostrel::HintSystemSettings{&variables, "chain_navigation.xml", "chain_quests.xml", "specialty.xml"});
        for (int i = 0; i < kChain; ++i) {
            if (i != open) hints->GetMainQuestGraph().FindQuest("q" + std::to_string(i))->SetDone(true);
        }
    }
    SceneTools::SceneVariableManager variables;
    std::unique_ptr<Ostrel::HintSystem> hints;
};

// The plain versions: locations are indices, transitions lists of indices.
struct PlainGraph {
    std::vector<std::vector<int>> next;
    std::vector<char> open;    // a quest can be done there
    std::vector<char> locked;  // the way into the location is locked
};

PlainGraph PlainChain(int open) {
    PlainGraph graph;
    graph.next.resize(kChain);
    graph.open.assign(kChain, 0);
    graph.locked.assign(kChain, 0);
    for (int i = 0; i < kChain; ++i) {
        if (i > 0) graph.next[i].push_back(i - 1);
        if (i + 1 < kChain) graph.next[i].push_back(i + 1);
    }
    if (open >= 0) graph.open[open] = 1;
    graph.locked[kChain - 1] = 1;
    return graph;
}

// Breadth first from `start` to the nearest open location (ties: first dequeued), -1 when none.
int PlainNearest(const PlainGraph& graph, int start) {
    std::vector<float> distance(graph.next.size(), 0.0f);
    std::vector<char> seen(graph.next.size(), 0);
    std::deque<int> queue{start};
    seen[start] = 1;
    int nearest = -1;
    while (!queue.empty()) {
        const int at = queue.front();
        queue.pop_front();
        if (at != start && graph.open[at] && (nearest < 0 || distance[at] < distance[nearest])) nearest = at;
        for (int to : graph.next[at]) {
            if (seen[to] || graph.locked[to]) continue;
            seen[to] = 1;
            distance[to] = distance[at] + 0.5f;
            queue.push_back(to);
        }
    }
    return nearest;
}

bool PlainPath(const PlainGraph& graph, int at, int target, std::vector<char>& visited, std::vector<int>& path) {
    visited[at] = 1;
    for (int to : graph.next[at]) {
        if (visited[to] || graph.locked[to]) continue;
        if (to == target || PlainPath(graph, to, target, visited, path)) {
            path.push_back(to);
            return true;
        }
    }
    return false;
}

// The first step toward the nearest open location.
int PlainNearestHint(const PlainGraph& graph, int start) {
    const int nearest = PlainNearest(graph, start);
    if (nearest < 0) return -1;
    std::vector<char> visited(graph.next.size(), 0);
    std::vector<int> path;
    PlainPath(graph, start, nearest, visited, path);
    return path.back();
}

void PlainAllPaths(const PlainGraph& graph, int at, int target, std::vector<int>& path,
                   std::vector<std::vector<int>>& paths) {
    path.push_back(at);
    if (at == target) {
        paths.push_back(path);
    } else {
        for (int to : graph.next[at]) {
            if (std::find(path.begin(), path.end(), to) == path.end()) PlainAllPaths(graph, to, target, path, paths);
        }
    }
    path.pop_back();
}

// The walk fails; all paths to the end, the lock on the last step, all paths halfway.
int PlainExplanation(const PlainGraph& graph, int start) {
    if (PlainNearest(graph, start) >= 0) return -1;
    std::vector<std::vector<int>> paths;
    std::vector<int> path;
    PlainAllPaths(graph, start, kChain - 1, path, paths);
    int first = -1;
    for (const auto& found : paths) {
        const bool locked = std::any_of(found.begin() + 1, found.end(), [&](int at) { return graph.locked[at] != 0; });
        if (!locked) continue;
        std::vector<std::vector<int>> toLever;
        PlainAllPaths(graph, start, kChain / 2, path, toLever);
        first = toLever.front()[1];
        break;
    }
    return first;
}

PlainGraph PlainLadder() {
    // 0 start, 1 + 2i + side the rungs, last the end.
    const int end = 1 + 2 * kRungs;
    PlainGraph graph;
    graph.next.resize(end + 1);
    graph.next[0] = {1, 2};
    for (int i = 0; i < kRungs; ++i) {
        for (int side = 0; side < 2; ++side) {
            graph.next[1 + 2 * i + side] =
                i + 1 < kRungs ? std::vector<int>{3 + 2 * i, 4 + 2 * i} : std::vector<int>{end};
        }
    }
    return graph;
}

template <typename Work>
double Seconds(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void ReportPair(benchmark::State& state, double library, double plain) {
    state.counters["library_us"] = library * 1e6;
    state.counters["plain_us"] = plain * 1e6;
    state.counters["ratio"] = library / plain;
}

// A hint asked at the chain's first location, beside the plain search of the same case.
template <typename Plain>
void HintVsPlain(benchmark::State& state, int open, Plain plainHint) {
    ChainHints chain(open);
    const PlainGraph plain = PlainChain(open);
    double library = 1e9, written = 1e9;
    for (auto _ : state) {
        library = std::min(library, Seconds([&] {
                               Ostrel::HintResult hint;
                               chain.hints->GetHint("l0", hint);
                               benchmark::DoNotOptimize(hint.layers.data());
                           }));
        written = std::min(written, Seconds([&] { benchmark::DoNotOptimize(plainHint(plain, 0)); }));
    }
    ReportPair(state, library, written);
}

void HintNearestSceneVsPlain(benchmark::State& state) { HintVsPlain(state, 45, PlainNearestHint); }
BENCHMARK(HintNearestSceneVsPlain)->Unit(benchmark::kMicrosecond);

void HintExplanationVsPlain(benchmark::State& state) { HintVsPlain(state, -1, PlainExplanation); }
BENCHMARK(HintExplanationVsPlain)->Unit(benchmark::kMicrosecond);

void AllPathsLadderVsPlain(benchmark::State& state) {
    EnsureFolder();
    const Ostrel::QuestGraph quests(nullptr, "ladder_quests.xml", "");
    Ostrel::NavigationGraph navigation(quests, "ladder_navigation.xml");
    Ostrel::LocationNode* start = navigation.FindLocation("start");
    Ostrel::LocationNode* end = navigation.FindLocation("end");
    const PlainGraph plain = PlainLadder();
    double library = 1e9, written = 1e9;
    size_t count = 0;
    for (auto _ : state) {
        library = std::min(library, Seconds([&] {
                               Ostrel::NavigationGraph::Paths paths;
                               navigation.FindAllPaths(start, end, paths);
                               count = paths.size();
                           }));
        written = std::min(written, Seconds([&] {
                               std::vector<std::vector<int>> paths;
                               std::vector<int> path;
                               PlainAllPaths(plain, 0, static_cast<int>(plain.next.size()) - 1, path, paths);
                               benchmark::DoNotOptimize(paths.data());
                           }));
    }
    if (count != 4096) state.SkipWithError("the ladder does not hold 4,096 paths");
    ReportPair(state, library, written);
}
BENCHMARK(AllPathsLadderVsPlain)->Unit(benchmark::kMillisecond);

}  // namespace
