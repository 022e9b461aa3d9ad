// Saving and loading a game profile whose two gameplays have visited 40 scenes each, beside
// the plain file work the same bytes need: every file the save leaves (profile, folder and
// backup) written to a temporary file, flushed to the disk and renamed, and every file a
// load reads read back. The ratios are printed at the end (goal: at most 1.5 times the
// plain work). Pin it to one idle core:
//   taskset -c 7 bench_profile_save --benchmark_repetitions=5
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/LowestTimeReporter.h"
#include "engine/core/FileManager.h"
#include "engine/core/NativePath.h"
#include "engine/core/StringUtils.h"
#include "game/shell/Profile.h"
#include "quest/saves/ProfileScene.h"
#include "scene/SceneVariableManager.h"

namespace {

namespace fs = std::filesystem;
using TheGame::Profile;

constexpr int kScenesPerGameplay = 40;

// A folder under the system's temporary folder, removed at the end.
struct BenchFolder {
    BenchFolder() {
        std::string pattern = (fs::temp_directory_path() / "corvane-profile-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        path = pattern;
    }
    ~BenchFolder() { fs::remove_all(path); }
    fs::path path;
};

// The profile "Bench" on the sample's quest data: 40 scenes of three lists of ten items in
// each gameplay, an inventory and a few hundred variables.
class BenchProfile {
public:
    BenchProfile() {
        CorvaneEngine::FileManager::Instance(new CorvaneEngine::FileManager(
            CorvaneEngine::FromNativePath((fs::path(CORVANE_SOURCE_DIR) / "sample").string()), User(), false));
        profile_ = std::make_unique<Profile>(User(), GameFramework::ProfileBase::kCreateNew, u"Bench", false);
        profile_->Reset(true);
        Fill(profile_->GetMainGameState());
        Fill(profile_->GetBonusGameState());
        Save();
    }

    // What leaving the places and then saving the profile writes.
    void Save() {
        for (Ostrel::ProfileGameState* state : {&profile_->GetMainGameState(), &profile_->GetBonusGameState()}) {
            for (const auto& scene : state->GetScenes()) state->SaveSceneInfo(*scene);
        }
        if (!profile_->Save()) std::abort();
    }

    // A start's load of the profile.
    void Load() const {
        Profile loaded(User(), GameFramework::ProfileBase::kOpenExisting, profile_->GetFileName(), false);
        loaded.Reset(false);
        loaded.Load();
    }

    const fs::path& UserPath() const { return folder_.path; }

private:
    std::u16string User() const { return CorvaneEngine::FromNativePath(folder_.path.string()); }

    static void Fill(Ostrel::ProfileGameState& state) {
        for (int s = 0; s < kScenesPerGameplay; ++s) {
            Ostrel::ProfileScene& scene = *state.AddScene("scene_" + std::to_string(s));
            for (uint32_t r = 0; r < 3; ++r) {
                auto& record = scene.GetRecord(r);
                record.groups = {"group_" + std::to_string(r)};
                for (int i = 0; i < 10; ++i) record.items.push_back({"item_" + std::to_string(i), i % 2 == 0});
            }
        }
        for (int i = 0; i < 300; ++i) state.GetVariables().SetVariable("_var_" + std::to_string(i), std::to_string(i));
        for (int i = 0; i < 10; ++i) state.GetInventory().entries.push_back({"item_" + std::to_string(i), {"part"}, 1});
    }

    BenchFolder folder_;
    std::unique_ptr<Profile> profile_;
};

BenchProfile& Bench() {
    static BenchProfile bench;
    return bench;
}

// Every file under a folder with its bytes.
std::vector<std::pair<fs::path, std::string>> FilesUnder(const fs::path& folder) {
    std::vector<std::pair<fs::path, std::string>> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files.emplace_back(fs::relative(entry.path(), folder),
                           std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }
    return files;
}

// The files the save leaves, rewritten plainly in a folder of their own.
struct PlainFiles {
    PlainFiles() : files(FilesUnder(Bench().UserPath())) {
        for (const auto& file : files) fs::create_directories((folder.path / file.first).parent_path());
    }

    void Write() const {
        for (const auto& [name, bytes] : files) {
            const std::string target = (folder.path / name).string();
            const std::string temporary = target + ".tmp";
            const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
                ::fsync(fd) != 0) {
                std::abort();
            }
            ::close(fd);
            if (std::rename(temporary.c_str(), target.c_str()) != 0) std::abort();
        }
    }

    // The files of the profile itself (not the backup), as a load reads them.
    size_t Read() const {
        size_t total = 0;
        std::vector<char> buffer;
        for (const auto& [name, bytes] : files) {
            if (*name.begin() != "profiles") continue;
            const int fd = ::open((folder.path / name).c_str(), O_RDONLY);
            buffer.resize(bytes.size() + 1);
            const ssize_t got = ::read(fd, buffer.data(), buffer.size());
            ::close(fd);
            total += static_cast<size_t>(got);
        }
        return total;
    }

    std::vector<std::pair<fs::path, std::string>> files;
    BenchFolder folder;
};

const PlainFiles& Plain() {
    static const PlainFiles plain;
    return plain;
}

void BM_ProfileSave(benchmark::State& state) {
    for (auto _ : state) Bench().Save();
}
BENCHMARK(BM_ProfileSave)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainWriteFsyncRename(benchmark::State& state) {
    for (auto _ : state) Plain().Write();
    state.counters["files"] = static_cast<double>(Plain().files.size());
}
BENCHMARK(BM_PlainWriteFsyncRename)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ProfileLoad(benchmark::State& state) {
    for (auto _ : state) Bench().Load();
}
BENCHMARK(BM_ProfileLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainRead(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Plain().Read());
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->UseRealTime();

class RatioReporter : public LowestTimeReporter {
public:
    void PrintRatios() const {
        const double save = Find("BM_ProfileSave/real_time"), write = Find("BM_PlainWriteFsyncRename/real_time");
        const double load = Find("BM_ProfileLoad/real_time"), read = Find("BM_PlainRead/real_time");
        std::printf("\nLowest real time, ms: save %.3f, plain write %.3f; load %.3f, plain read %.3f\n", save, write,
                    load, read);
        if (write > 0 && read > 0) {
            const double both = (save + load) / (write + read);
            std::printf(
                "save / plain write %.2fx, load / plain read %.2fx, save and load / plain %.2fx (goal 1.5x: %s)\n",
                save / write, load / read, both, both <= 1.5 ? "met" : "missed");
        }
    }
};

}  // namespace

int main(int argc, char** argv) { return RunAndPrintRatios<RatioReporter>(argc, argv); }
