#pragma once

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

// The exit code of a program whose run ended in a crash: not 0, which reads as
// success, and not the code of a normal end.
constexpr int kCrashExitCode = 70;

// What the crash report holds besides the facts gathered at the crash.
struct CrashReportSettings {
    // The report file, created or replaced at a crash; empty: no report is written.
    std::string reportPath;
    // Lines placed after the system and process lines, for instance
    // "Game Version: 205\tDistributor: default" (UTF-8).
    std::vector<std::string> headerLines;
};

// The crash report of one program run. Made ahead of time (system facts, buffers and a
// memory probe are prepared here); Write is then safe to call from a signal handler:
// it allocates nothing, reads memory only through the probe, and uses
// async-signal-safe calls.
//
// The text, written as UTF-16 little-endian without byte-order mark:
//   \nLinux:  <system> <release> <version> <machine>
//   \r\nProcess:  <executable>
//   \r\n<each header line>
//   \r\nModule:  <module>  and  \r\nDate Modified:  MM/DD/YYYY   (or \r\nException Addr:  <address>)
//   \r\nException Code:  <signal number, 8 hex digits>  <signal name>
//   \r\nRead Address:  <address>   or Write (faults on memory only)
//   \r\nInstruction:  XX XX ...   (16 bytes at the faulting address, ?? where unreadable)
//   \r\nRegisters:  and the faulting thread's registers
//   \r\nCall Stack:  and up to 20 frames, each "\r\n  +<offset>" under a
//                    "\r\n<module base>  <module>" line, or "\r\n<address>" outside modules
class CrashReport {
public:
    explicit CrashReport(const CrashReportSettings& settings);
    ~CrashReport();
    CrashReport(const CrashReport&) = delete;
    CrashReport& operator=(const CrashReport&) = delete;

    // Builds the report for a signal and writes it to the report file.
    void Write(int signal, const siginfo_t* info, const void* userContext) noexcept;

    // The text of the last report, as UTF-8 (for tests and for the log).
    std::string LastText() const;

private:
    class Text;

    bool Probe(uintptr_t address, void* out, size_t count) const noexcept;
    // The path of the module holding address (the program by its full path), and its
    // base; null outside every module.
    const char* FindModule(uintptr_t address, uintptr_t& base) const noexcept;
    void AppendModuleOf(Text& text, uintptr_t address) const noexcept;
    void AppendInstruction(Text& text, uintptr_t address) const noexcept;
    void AppendStack(Text& text, uintptr_t pc, uintptr_t framePointer) const noexcept;
    void SaveToFile(size_t length) noexcept;

    std::string reportPath_;
    std::string header_;      // the lines known ahead of time
    std::string executable_;  // the program's full path
    uintptr_t programBase_ = 0;
    long utcOffset_ = 0;      // seconds east of UTC, for the module's date
    int probe_[2] = {-1, -1};
    std::vector<char> text_;  // the report being built
    size_t textLength_ = 0;
    std::vector<uint8_t> encoded_;
};

}  // namespace Platform
