#include "platform/system/CrashGuard.h"

#include "platform/system/Folders.h"
#include "platform/system/Utf8.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Crashes.h"
#include "tests/support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace {

using Platform::CrashGuard;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

using TestSupport::DoubleFreeUnderTheAllocatorLock;
using TestSupport::WriteThroughNull;

// The faults are real ones: kept out of the sanitizers' checks, through pointers the
// compiler cannot see through.
__attribute__((noinline, no_sanitize("address", "undefined"))) void JumpToNowhere() {
    using Function = void (*)();
    Function volatile target = reinterpret_cast<Function>(0x10);
    target();
}

void CrashOnAnotherThread() {
    std::thread worker(WriteThroughNull);
    worker.join();
}

// Runs out of stack: the handler can only run on the alternate stack.
volatile bool g_keepRecursing = true;

__attribute__((noinline, no_sanitize("address", "undefined"))) int Recurse(int depth) {
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    if (!g_keepRecursing) return frame[0];
    return Recurse(depth + 1) + frame[0];
}

void OverflowTheStack() { Recurse(0); }

std::string DecodeReport(const std::string& bytes) {
    std::u16string wide;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        wide += static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
    }
    return Platform::ToUtf8(wide);
}

const char kHeaderLine[] = "Game Version: 205\tDistributor: default";

// Runs the crash under a guard in a child process and gives what the child wrote to its
// standard error. The child must end by itself with the crash code: a crash never comes back
// to the caller.
std::string CrashInChildSaying(void (*crash)(), const Platform::CrashReportSettings& settings) {
    TestSupport::TempDir dir;
    const std::string errors = dir.Native() + "/standard-error.txt";
    const pid_t child = TestSupport::StartChild([&] {
        const int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || dup2(fd, STDERR_FILENO) < 0) _exit(4);
        CrashGuard guard(settings);
        guard.Run(crash);
        _exit(3);  // the crash came back
    });
    const TestSupport::ChildEnd end = TestSupport::WaitForChild(child);
    EXPECT_TRUE(end.exited && end.code == Platform::kCrashExitCode) << end.Describe();
    return TestSupport::ReadFileBytes(errors);
}

// The report file's bytes of a crash under a guard in a child process.
std::string CrashInChild(void (*crash)()) {
    TestSupport::TempDir dir;
    const std::string path = dir.Native() + "/error_report.txt";
    CrashInChildSaying(crash, {path, {kHeaderLine}});
    return TestSupport::ReadFileBytes(path);
}

TEST(CrashGuard, NullDereferenceWritesTheReportAndEndsWithTheCrashCode) {
    const std::string bytes = CrashInChild(WriteThroughNull);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), std::string("\n\0", 2));  // UTF-16 little-endian, starting with a line feed
    const std::string text = DecodeReport(bytes);
    const std::string program = Platform::ExecutablePath();
    EXPECT_THAT(text, StartsWith("\nLinux:  Linux "));
    EXPECT_THAT(text, HasSubstr("\r\nProcess:  " + program + "\r\n" + kHeaderLine + "\r\nModule:  " + program +
                                "\r\nDate Modified:  "));
    EXPECT_THAT(text, HasSubstr("\r\nException Code:  0000000B  SIGSEGV\r\nWrite Address:  0000000000000000"
                                "\r\nInstruction:  "));
    EXPECT_THAT(text, HasSubstr("\r\nRegisters:\r\nRAX: "));
    EXPECT_THAT(text, HasSubstr("\r\nCall Stack:\r\n"));
    EXPECT_THAT(text, HasSubstr("  Exception Offset\r\n  +"));  // the walk goes on past the faulting frame
}

TEST(CrashGuard, AJumpOutsideEveryModuleIsReportedByAddress) {
    const std::string text = DecodeReport(CrashInChild(JumpToNowhere));
    EXPECT_THAT(text, HasSubstr("\r\nException Addr:  0000000000000010\r\nException Code:  0000000B  SIGSEGV"));
    EXPECT_THAT(text, HasSubstr("\r\nInstruction:  ?? ?? ?? ?? ?? ?? ?? ?? ?? ?? ?? ?? ?? ?? ?? ??\r\n"));
    EXPECT_THAT(text, HasSubstr("\r\nCall Stack:\r\n0000000000000010\r\n"));
}

TEST(CrashGuard, EveryCrashEndsTheProcessWithTheCrashCodeAfterTheReport) {
    struct Case {
        const char* name;
        void (*crash)();
        const char* signal;
    };
    const Case cases[] = {
        {"another thread", CrashOnAnotherThread, "SIGSEGV"},
        {"double free under the allocator lock", DoubleFreeUnderTheAllocatorLock, "SIGABRT"},
        {"abort", [] { std::abort(); }, "SIGABRT"},
        {"division signal", [] { raise(SIGFPE); }, "SIGFPE"},
        {"stack overflow", OverflowTheStack, "SIGSEGV"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = DecodeReport(CrashInChild(c.crash));
        EXPECT_THAT(text, HasSubstr(std::string("  ") + c.signal + "\r\n"));
        EXPECT_THAT(text, HasSubstr("\r\nCall Stack:"));
    }
}

// Something other than a plain file under the report's name is left alone, and the crash
// still ends the process at once: a pipe nobody reads does not hold it, and a symbolic link
// is not written through, so the file it leads to keeps its bytes. Standard error says the
// report could not be written.
TEST(CrashGuard, AReportNameTakenByAPipeOrALinkIsSkippedWithoutHolding) {
    struct Case {
        const char* name;
        bool (*take)(const std::string& path, const std::string& target);
        bool targetThere;  // whether the file elsewhere is there before the crash
    };
    const Case cases[] = {
        {"a pipe", [](const std::string& path, const std::string&) { return mkfifo(path.c_str(), 0644) == 0; }, true},
        {"a link to a file",
         [](const std::string& path, const std::string& target) { return symlink(target.c_str(), path.c_str()) == 0; },
         true},
        {"a link to a missing file",
         [](const std::string& path, const std::string& target) {
             return unlink(target.c_str()) == 0 && symlink(target.c_str(), path.c_str()) == 0;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::TempDir dir;
        const std::string path = dir.Native() + "/error_report.txt";
        const std::string target = dir.Write("elsewhere/precious.txt", "precious").string();
        struct stat before {};
        ASSERT_TRUE(c.take(path, target));
        ASSERT_EQ(lstat(path.c_str(), &before), 0);
        EXPECT_THAT(CrashInChildSaying(WriteThroughNull, {path, {kHeaderLine}}),
                    EndsWith("; its crash report could not be written to '" + path + "'\n"));
        struct stat after {};
        ASSERT_EQ(lstat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_ino, before.st_ino);
        if (c.targetThere) {
            EXPECT_EQ(TestSupport::ReadFileBytes(target), "precious");
        } else {
            EXPECT_FALSE(std::filesystem::exists(target));
        }
    }
}

// A signal sent by another process carries the sender's id where a fault's address would
// be: the report shows no address then.
TEST(CrashGuard, ASignalSentByAProcessShowsNoFaultAddress) {
    const std::string text = DecodeReport(CrashInChild([] { kill(getpid(), SIGSEGV); }));
    EXPECT_THAT(text, HasSubstr("\r\nException Code:  0000000B  SIGSEGV\r\nInstruction:  "));
    EXPECT_THAT(text, Not(HasSubstr(" Address:  ")));
}

TEST(CrashGuard, ReturnsAfterANormalRunAndPutsBackTheSignalHandling) {
    struct sigaction before {};
    sigaction(SIGSEGV, nullptr, &before);
    stack_t stackBefore{};
    sigaltstack(nullptr, &stackBefore);

    CrashGuard guard({"", {kHeaderLine}});
    bool ran = false;
    guard.Run([&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_THROW(guard.Run([] { throw std::runtime_error("passes through"); }), std::runtime_error);

    struct sigaction after {};
    sigaction(SIGSEGV, nullptr, &after);
    EXPECT_EQ(after.sa_sigaction, before.sa_sigaction);
    stack_t stackAfter{};
    sigaltstack(nullptr, &stackAfter);
    EXPECT_EQ(stackAfter.ss_sp, stackBefore.ss_sp);
    EXPECT_EQ(stackAfter.ss_flags, stackBefore.ss_flags);
}

// The crash's one line on standard error names the program, the signal and where the report
// is, or says that the report could not be written there, or that there was none to write.
TEST(CrashGuard, TellsTheCrashOnStandardErrorWithTheSignalAndTheReport) {
    TestSupport::TempDir dir;
    const std::string report = dir.Native() + "/error_report.txt";
    const std::string unwritable = dir.Native() + "/missing folder/error_report.txt";
    const std::string crashed = "Quillmoor 5 CE: the program crashed on signal ";
    struct Case {
        const char* name;
        void (*crash)();
        Platform::CrashReportSettings settings;
        std::string line;
        bool reportWritten;
    };
    const Case cases[] = {
        {"the report written",
         WriteThroughNull,
         {report, {kHeaderLine}, "Quillmoor 5 CE"},
         crashed + "11 (SIGSEGV); its crash report is in '" + report + "'\n",
         true},
        {"the report's folder missing",
         [] { std::abort(); },
         {unwritable, {kHeaderLine}, "Quillmoor 5 CE"},
         crashed + "6 (SIGABRT); its crash report could not be written to '" + unwritable + "'\n",
         false},
        {"no report file",
         [] { raise(SIGBUS); },
         {"", {}, "Quillmoor 5 CE"},
         crashed + "7 (SIGBUS); no crash report was written\n",
         false},
        {"no program name",
         [] { raise(SIGILL); },
         {report, {}, ""},
         std::string(program_invocation_short_name) +
             ": the program crashed on signal 4 (SIGILL); its crash report is in '" + report + "'\n",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(report);
        EXPECT_EQ(CrashInChildSaying(c.crash, c.settings), c.line);
        EXPECT_EQ(!TestSupport::ReadFileBytes(report).empty(), c.reportWritten);
    }
}

}  // namespace
