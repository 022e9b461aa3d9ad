#include "platform/system/CrashGuard.h"

#include "platform/system/Folders.h"
#include "platform/system/Utf8.h"
#include "tests/support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace {

using Platform::CrashGuard;
using testing::HasSubstr;
using testing::StartsWith;

// The faults are real ones: kept out of the sanitizers' checks, through pointers the
// compiler cannot see through.
__attribute__((noinline, no_sanitize("address", "undefined"))) void WriteThroughNull() {
    volatile int* volatile pointer = nullptr;
    *pointer = 1;
}

__attribute__((noinline, no_sanitize("address", "undefined"))) void JumpToNowhere() {
    using Function = void (*)();
    Function volatile target = reinterpret_cast<Function>(0x10);
    target();
}

void CrashOnAnotherThread() {
    std::thread worker(WriteThroughNull);
    worker.join();
}

std::string DecodeReport(const std::string& bytes) {
    std::u16string wide;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        wide += static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
    }
    return Platform::ToUtf8(wide);
}

const char kHeaderLine[] = "Game Version: 205\tDistributor: default";

// Runs the crash under a guard in a child process that ends as the game's loader would,
// and gives the report file's bytes.
std::string CrashInChild(void (*crash)()) {
    TestSupport::TempDir dir;
    const std::string path = dir.Native() + "/error_report.txt";
    EXPECT_EXIT(
        {
            CrashGuard guard({path, {kHeaderLine}});
            _exit(guard.Run(crash) == CrashGuard::Outcome::Crashed ? Platform::kCrashExitCode : 1);
        },
        testing::ExitedWithCode(Platform::kCrashExitCode), "");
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

TEST(CrashGuard, ACrashOnAnotherThreadEndsTheProcessAfterTheReport) {
    const std::string text = DecodeReport(CrashInChild(CrashOnAnotherThread));
    EXPECT_THAT(text, HasSubstr("SIGSEGV"));
}

TEST(CrashGuard, ReturnsToTheCallerAndPutsBackTheSignalHandling) {
    struct sigaction before{};
    sigaction(SIGSEGV, nullptr, &before);

    CrashGuard guard({"", {kHeaderLine}});
    EXPECT_EQ(guard.Run([] {}), CrashGuard::Outcome::Finished);
    EXPECT_EQ(guard.LastSignal(), 0);
    EXPECT_EQ(guard.Run(WriteThroughNull), CrashGuard::Outcome::Crashed);
    EXPECT_EQ(guard.LastSignal(), SIGSEGV);
    EXPECT_THAT(guard.LastReportText(), StartsWith("\nLinux:  "));
    EXPECT_EQ(guard.Run([] { raise(SIGFPE); }), CrashGuard::Outcome::Crashed);  // guards again after a crash
    EXPECT_EQ(guard.LastSignal(), SIGFPE);
    EXPECT_THROW(guard.Run([] { throw std::runtime_error("passes through"); }), std::runtime_error);

    struct sigaction after{};
    sigaction(SIGSEGV, nullptr, &after);
    EXPECT_EQ(after.sa_sigaction, before.sa_sigaction);
}

}  // namespace
