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
    // The report file, created or replaced at a crash; empty: no report is written. Only a
    // plain file is replaced: a symbolic link, a pipe or a device of its name is left alone,
    // and the report skipped.
    std::string reportPath;
    // Lines placed after the system and process lines, for instance
    // "Game Version: 205\tDistributor: default" (UTF-8).
    std::vector<std::string> headerLines;
    // The name that starts the crash's line on standard error (UTF-8); empty: the process's
    // own name.
    std::string programName{};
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
//   \r\nRead Address:  <address>   or Write (faults the kernel raised on memory only; a
//                                 signal sent by a process carries no address)
//   \r\nInstruction:  XX XX ...   (16 bytes at the faulting address, ?? where unreadable)
//   \r\nRegisters:  and the faulting thread's registers
//   \r\nCall Stack:  and up to 20 frames, each "\r\n  +<offset>" under a
//                    "\r\n<module base>  <module>" line, or "\r\n<address>" outside modules
//
// The modules (the program and the libraries loaded when the report is made) are listed
// ahead of time with their address ranges and dates; an address in a library loaded
// later is shown as a bare address.
class CrashReport {
public:
    explicit CrashReport(const CrashReportSettings& settings);
    ~CrashReport();
    CrashReport(const CrashReport&) = delete;
    CrashReport& operator=(const CrashReport&) = delete;

    // Builds the report for a signal and writes it to the report file; whether the whole
    // report reached the file (false too when there is no report file).
    bool Write(int signal, const siginfo_t* info, const void* userContext) noexcept;

    // "SIGSEGV" and the like for the signals a crash comes with; empty for any other.
    static const char* SignalName(int signal) noexcept;

private:
    class Text;
    struct Module {
        uintptr_t start = 0;  // the lowest address of its loaded segments
        uintptr_t end = 0;    // one past the highest
        uintptr_t base = 0;   // where it was loaded
        std::string path;
        bool hasDate = false;
        long modifiedDays = 0;  // local date of its last change, in days since 1970-01-01
    };

    void ListModules();

    bool Probe(uintptr_t address, void* out, size_t count) const noexcept;
    // The module holding address (the program named by its full path); null outside
    // every listed module.
    const Module* FindModule(uintptr_t address) const noexcept;
    void AppendModuleOf(Text& text, uintptr_t address) const noexcept;
    void AppendInstruction(Text& text, uintptr_t address) const noexcept;
    void AppendStack(Text& text, uintptr_t pc, uintptr_t framePointer) const noexcept;
    bool SaveToFile(size_t length) noexcept;

    std::string reportPath_;
    std::string header_;      // the lines known ahead of time
    std::string executable_;  // the program's full path
    std::vector<Module> modules_;
    long utcOffset_ = 0;  // seconds east of UTC, for the module's date
    int probe_[2] = {-1, -1};
    std::vector<char> text_;  // the report being built
    size_t textLength_ = 0;
    std::vector<uint8_t> encoded_;
};

}  // namespace Platform
