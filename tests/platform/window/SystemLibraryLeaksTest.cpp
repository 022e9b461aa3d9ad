// The leak checker of the test programs forgives the memory a library loaded at run time keeps
// to the end (as the display drivers SDL loads for a window do), also when the library was
// closed again, and still reports a block the program's own code leaks.
#include <gtest/gtest.h>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define CORVANE_LEAK_CHECKER 1
#endif

namespace {

__attribute__((noinline)) void LeakABlockOfOurs() {
    volatile char* block = new char[64];
    block[0] = 1;
    block = nullptr;
}

struct LeakCase {
    const char* what;
    bool leakOfOurs;
};

// The case's name, not its bytes (which hold an address): test listings stay the same run after run.
void PrintTo(const LeakCase& leakCase, std::ostream* out) { *out << leakCase.what; }

class SystemLibraryLeaks : public ::testing::TestWithParam<LeakCase> {};

TEST_P(SystemLibraryLeaks, OnlyABlockOfOursIsReported) {
#ifndef CORVANE_LEAK_CHECKER
    GTEST_SKIP() << "needs the leak checker of the sanitizer build";
#else
    TestSupport::TempDir folder;
    const std::string report = (folder.Path() / "report.txt").string();
    const bool leakOfOurs = GetParam().leakOfOurs;
    const pid_t child = TestSupport::StartChild([&] {
        const int out = open(report.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || dup2(out, STDERR_FILENO) < 0) _exit(4);
        void* library = dlopen(KEPT_BLOCK_LIBRARY, RTLD_NOW);
        if (library == nullptr) _exit(5);
        auto keep = reinterpret_cast<void (*)()>(dlsym(library, "KeepABlock"));
        if (keep == nullptr) _exit(6);
        keep();
        dlclose(library);
        if (leakOfOurs) LeakABlockOfOurs();
        _exit(__lsan_do_recoverable_leak_check() != 0 ? 3 : 0);
    });
    ASSERT_GT(child, 0);
    const TestSupport::ChildEnd end = TestSupport::WaitForChild(child);
    std::ostringstream text;
    text << std::ifstream(report).rdbuf();
    EXPECT_TRUE(end.exited) << end.Describe();
    EXPECT_EQ(end.code, leakOfOurs ? 3 : 0) << text.str();
    EXPECT_EQ(text.str().find("LeakABlockOfOurs") != std::string::npos, leakOfOurs) << text.str();
    EXPECT_EQ(text.str().find("unknown module"), std::string::npos) << text.str();
#endif
}

INSTANTIATE_TEST_SUITE_P(Blocks, SystemLibraryLeaks,
                         ::testing::Values(LeakCase{"KeptByALibraryClosedAgain", false},
                                           LeakCase{"AlsoLeakedByOurCode", true}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
