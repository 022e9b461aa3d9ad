/*
 * Prepares a crash report's fixed parts ahead of time and turns a signal's context into a text
 * file when the crash comes. The constructor collects what needs memory or library locks: the
 * header, the module table, the offset from UTC, two buffers and a pipe. Write then fills the text
 * buffer in report order, looking addresses up in the table and reading memory through the pipe,
 * and SaveToFile encodes the text into the second buffer and writes it out. Buffers and pipe are
 * shared, so only one Write may run at a time.
 */
#include "platform/system/CrashReport.h"

#include "platform/system/Folders.h"

#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <ucontext.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <ctime>

namespace Platform {
namespace {

// Bytes of text before encoding. The encoded buffer is twice as large, which is enough: a byte of
// UTF-8 gives at most one 16-bit unit, four bytes making a pair and a malformed byte one U+FFFD.
constexpr size_t kTextCapacity = 32768;
constexpr int kStackRecords = 20;
constexpr int kInstructionBytes = 16;

// Month, day and year of a count of days since 1970-01-01 (proleptic Gregorian).
struct Date {
    unsigned month, day;
    long year;
};

Date DateFromDays(long days) {
    // Days are counted from 0000-03-01 instead, so that a leap day comes last in its year. Day 0,
    // 1970-01-01, becomes 719468, which is era 4 (of 400 years, 146097 days each) and day 135080
    // in it.
    days += 719468;
    // Integer division cuts toward zero; taking 146096 off a negative count first rounds it down,
    // so dayOfEra stays within 0 to 146096.
    long era = (days >= 0 ? days : days - 146096) / 146097;
    unsigned dayOfEra = static_cast<unsigned>(days - era * 146097);
    // Leap days are taken out before dividing by 365: one in 1460 days, fewer by one each 36524,
    // and the era's last day is held in year 399. Day 135080 gives (135080 - 92 + 3 - 0) / 365 =
    // 369, and day 306 of that year.
    unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Five months from March on hold 153 days, which lets one division find the month. Day 306
    // gives (1530 + 2) / 153 = 10, day 1, and month 10 counted from March is January, so the year
    // is 369 + 1600 + 1 = 1970.
    unsigned shiftedMonth = (5 * dayOfYear + 2) / 153;
    unsigned day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    unsigned month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    long year = static_cast<long>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0);
    return {month, day, year};
}

// The registers of the faulting thread, as far as the report shows them.
struct Registers {
    uintptr_t pc = 0;
    uintptr_t framePointer = 0;
    bool writeFault = false;
};

// Without a context, or on another processor, everything stays zero: the report then shows address
// 0 and the stack walk ends after its first record.
Registers ReadRegisters(const void* userContext) {
    Registers registers;
    const auto* context = static_cast<const ucontext_t*>(userContext);
    if (context == nullptr) return registers;
#if defined(__x86_64__)
    const greg_t* g = context->uc_mcontext.gregs;
    registers.pc = static_cast<uintptr_t>(g[REG_RIP]);
    registers.framePointer = static_cast<uintptr_t>(g[REG_RBP]);
    registers.writeFault = (g[REG_ERR] & 2) != 0;  // page-fault error code: the access was a write
#elif defined(__aarch64__)
    registers.pc = context->uc_mcontext.pc;
    registers.framePointer = context->uc_mcontext.regs[29];
#endif
    return registers;
}

}  // namespace

// A text that grows in a fixed buffer; what does not fit is cut.
class CrashReport::Text {
public:
    Text(char* data, size_t capacity) : data_(data), capacity_(capacity) {}

    Text& operator<<(const char* text) {
        while (text != nullptr && *text != '\0') Put(*text++);
        return *this;
    }
    Text& Append(const char* text, size_t length) {
        for (size_t i = 0; i < length; ++i) Put(text[i]);
        return *this;
    }
    // Pads with zeros up to minDigits but never cuts a longer number: 11 with 8 digits gives
    // 0000000B. Sixteen digits hold a whole 64-bit value.
    Text& Hex(uint64_t value, int minDigits) {
        char digits[16];
        int count = 0;
        do {
            digits[count++] = "0123456789ABCDEF"[value & 0xF];
            value >>= 4;
        } while (value != 0);
        for (int i = count; i < minDigits; ++i) Put('0');
        while (count > 0) Put(digits[--count]);
        return *this;
    }
    Text& Decimal(uint64_t value, int minDigits) {
        char digits[20];
        int count = 0;
        do {
            digits[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        for (int i = count; i < minDigits; ++i) Put('0');
        while (count > 0) Put(digits[--count]);
        return *this;
    }
    Text& Address(uintptr_t address) { return Hex(address, 2 * sizeof(uintptr_t)); }
    size_t Length() const { return length_; }

private:
    // The one place that writes to the buffer, so the bound is kept here alone.
    void Put(char c) {
        if (length_ < capacity_) data_[length_++] = c;
    }

    char* data_;
    size_t capacity_;
    size_t length_ = 0;
};

const char* CrashReport::SignalName(int signal) noexcept {
    switch (signal) {
        case SIGSEGV:
            return "SIGSEGV";
        case SIGBUS:
            return "SIGBUS";
        case SIGFPE:
            return "SIGFPE";
        case SIGILL:
            return "SIGILL";
        case SIGABRT:
            return "SIGABRT";
        default:
            return "";
    }
}

// Runs before any crash, where allocating is allowed. executable_ and utcOffset_ must be set
// before ListModules, which reads both.
CrashReport::CrashReport(const CrashReportSettings& settings)
    : reportPath_(settings.reportPath),
      executable_(ExecutablePath()),
      text_(kTextCapacity),
      encoded_(kTextCapacity * 2) {
    utsname system{};
    header_ = "\nLinux:  ";
    if (uname(&system) == 0) {
        header_ += std::string(system.sysname) + " " + system.release + " " + system.version + " " + system.machine;
    }
    header_ += "\r\nProcess:  " + executable_;
    for (const std::string& line : settings.headerLines) header_ += "\r\n" + line;

    // The offset from UTC is taken now because localtime_r may lock and load time zone data.
    time_t now = time(nullptr);
    tm local{};
    if (localtime_r(&now, &local) != nullptr) utcOffset_ = local.tm_gmtoff;
    ListModules();
    if (pipe2(probe_, O_CLOEXEC | O_NONBLOCK) != 0) probe_[0] = probe_[1] = -1;
}

// Looking modules up at the crash (dladdr) would take the dynamic loader's lock, which
// the crashed code may hold: the table is made now.
void CrashReport::ListModules() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* self) {
            auto& report = *static_cast<CrashReport*>(self);
            Module module;
            bool any = false;
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& segment = info->dlpi_phdr[i];
                if (segment.p_type != PT_LOAD) continue;
                uintptr_t start = info->dlpi_addr + segment.p_vaddr;
                uintptr_t end = start + segment.p_memsz;
                module.start = any ? std::min(module.start, start) : start;
                module.end = any ? std::max(module.end, end) : end;
                any = true;
            }
            if (!any) return 0;
            const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
            // Page sizes are powers of two, so the mask rounds down: with 4096-byte pages,
            // 0x401234 gives 0x401000. The stack shows offsets from this base.
            module.base = module.start & ~(page - 1);
            // The program itself comes without a name: it goes by its full path.
            const bool program = info->dlpi_name == nullptr || info->dlpi_name[0] == '\0';
            module.path = program ? report.executable_ : info->dlpi_name;
            if (module.path.empty()) return 0;
            struct stat file {};
            if (stat(module.path.c_str(), &file) == 0) {
                long seconds = static_cast<long>(file.st_mtime) + report.utcOffset_;
                module.hasDate = true;
                // Rounds down to whole local days, also before 1970: -1 second divides to 0 with a
                // remainder of -1, which makes day -1.
                module.modifiedDays = seconds / 86400 - (seconds % 86400 < 0 ? 1 : 0);
            }
            report.modules_.push_back(std::move(module));
            return 0;
        },
        this);
}

CrashReport::~CrashReport() {
    if (probe_[0] >= 0) close(probe_[0]);
    if (probe_[1] >= 0) close(probe_[1]);
}

// Reads memory by handing it to the kernel: an address that cannot be read gives an
// error (EFAULT) instead of a second fault. Raw system calls, so that no sanitizer
// interceptor looks at the bytes first.
bool CrashReport::Probe(uintptr_t address, void* out, size_t count) const noexcept {
    if (probe_[1] < 0 || address == 0) return false;
    long put = syscall(SYS_write, probe_[1], reinterpret_cast<const void*>(address), count);
    if (put <= 0) return false;
    // What went into the pipe is drained even when it is less than asked for, because leftover
    // bytes would be taken for the next probe's.
    size_t got = 0;
    while (got < static_cast<size_t>(put)) {
        long read = syscall(SYS_read, probe_[0], static_cast<char*>(out) + got, static_cast<size_t>(put) - got);
        if (read <= 0) break;
        got += static_cast<size_t>(read);
    }
    // A range that is only partly readable counts as unreadable, though out may hold its first
    // bytes by then.
    return static_cast<size_t>(put) == count && got == count;
}

const CrashReport::Module* CrashReport::FindModule(uintptr_t address) const noexcept {
    for (const Module& module : modules_) {
        if (address >= module.start && address < module.end) return &module;
    }
    return nullptr;
}

void CrashReport::AppendModuleOf(Text& text, uintptr_t address) const noexcept {
    const Module* module = FindModule(address);
    if (module == nullptr) {
        text << "\r\nException Addr:  ";
        text.Address(address);
        return;
    }
    text << "\r\nModule:  " << module->path.c_str();
    if (module->hasDate) {
        Date date = DateFromDays(module->modifiedDays);
        text << "\r\nDate Modified:  ";
        text.Decimal(date.month, 2) << "/";
        text.Decimal(date.day, 2) << "/";
        text.Decimal(static_cast<uint64_t>(date.year), 1);
    }
}

void CrashReport::AppendInstruction(Text& text, uintptr_t address) const noexcept {
    text << "\r\nInstruction: ";
    for (int i = 0; i < kInstructionBytes; ++i) {
        uint8_t byte = 0;
        text << " ";
        if (Probe(address + i, &byte, 1))
            text.Hex(byte, 2);
        else
            text << "??";
    }
}

// Frame records are [saved frame pointer, return address]; the first is made of the
// faulting frame pointer and the faulting address. The walk stops at an unreadable
// record, a return address that cannot be read, or a frame that does not lie above the
// previous one.
void CrashReport::AppendStack(Text& text, uintptr_t pc, uintptr_t framePointer) const noexcept {
    text << "\r\nCall Stack:";
    uintptr_t lastBase = 0;
    uintptr_t frame = 0;
    uintptr_t next = framePointer;
    uintptr_t returnAddress = pc;
    for (int record = 0; record < kStackRecords; ++record) {
        if (record > 0) {
            // Frames must rise, which also ends a walk through records that point back at
            // themselves. frame is 0 until the first record is taken up, so the starting pointer
            // is only checked for 0.
            if (next == 0 || (frame != 0 && next <= frame)) break;
            frame = next;
            uintptr_t words[2];
            uint8_t code = 0;
            if (!Probe(frame, words, sizeof words)) break;
            next = words[0];
            returnAddress = words[1];
            if (!Probe(returnAddress, &code, 1)) break;
        }
        const Module* module = FindModule(returnAddress);
        if (module == nullptr) {
            text << "\r\n";
            text.Address(returnAddress);
            continue;
        }
        if (module->base != lastBase) {
            text << "\r\n";
            text.Address(module->base) << "  " << module->path.c_str();
            lastBase = module->base;
        }
        text << "\r\n  +";
        text.Hex(returnAddress - module->base, 8);
        // The five words above the saved pair, starting 16 bytes up on a 64-bit system. They are
        // left out when they cannot be read.
        uintptr_t arguments[5];
        if (record == 0) {
            text << "  Exception Offset";
        } else if (Probe(frame + 2 * sizeof(uintptr_t), arguments, sizeof arguments)) {
            text << "  (";
            for (int i = 0; i < 5; ++i) {
                if (i > 0) text << ", ";
                text.Hex(arguments[i], 1);
            }
            text << ")";
        }
    }
}

// Works within the prepared buffers and allocates nothing. True means that the whole report
// reached the file.
bool CrashReport::Write(int signal, const siginfo_t* info, const void* userContext) noexcept {
    Text text(text_.data(), text_.size());
    text.Append(header_.data(), header_.size());
    Registers registers = ReadRegisters(userContext);
    AppendModuleOf(text, registers.pc);
    text << "\r\nException Code:  ";
    text.Hex(static_cast<uint32_t>(signal), 8) << "  " << SignalName(signal);
    // Only a fault the kernel raised has an address; a signal another process sent
    // carries the sender's id in that place (si_code 0 or below).
    if ((signal == SIGSEGV || signal == SIGBUS) && info != nullptr && info->si_code > 0) {
        text << "\r\n" << (registers.writeFault ? "Write" : "Read") << " Address:  ";
        text.Address(reinterpret_cast<uintptr_t>(info->si_addr));
    }
    AppendInstruction(text, registers.pc);

    text << "\r\nRegisters:";
#if defined(__x86_64__)
    // Built at compile time, so its first use at the crash needs no initialisation guard.
    static constexpr struct {
        const char* name;
        int index;
    } kRegisters[] = {
        {"\r\nRAX: ", REG_RAX}, {"  RBX: ", REG_RBX}, {"  RCX: ", REG_RCX}, {"  RDX: ", REG_RDX},
        {"\r\nRSI: ", REG_RSI}, {"  RDI: ", REG_RDI}, {"  RSP: ", REG_RSP}, {"  RBP: ", REG_RBP},
        {"\r\nR8:  ", REG_R8},  {"  R9:  ", REG_R9},  {"  R10: ", REG_R10}, {"  R11: ", REG_R11},
        {"\r\nR12: ", REG_R12}, {"  R13: ", REG_R13}, {"  R14: ", REG_R14}, {"  R15: ", REG_R15},
        {"\r\nRIP: ", REG_RIP},
    };
    if (const auto* context = static_cast<const ucontext_t*>(userContext)) {
        for (const auto& reg : kRegisters) {
            text << reg.name;
            text.Address(static_cast<uintptr_t>(context->uc_mcontext.gregs[reg.index]));
        }
        text << "  EFlags: ";
        text.Hex(static_cast<uint32_t>(context->uc_mcontext.gregs[REG_EFL]), 8);
    }
#elif defined(__aarch64__)
    if (const auto* context = static_cast<const ucontext_t*>(userContext)) {
        for (int i = 0; i < 31; ++i) {
            text << (i % 4 == 0 ? "\r\nX" : "  X");
            text.Decimal(static_cast<uint64_t>(i), 2) << ": ";
            text.Address(context->uc_mcontext.regs[i]);
        }
        text << "\r\nSP:  ";
        text.Address(context->uc_mcontext.sp) << "  PC:  ";
        text.Address(context->uc_mcontext.pc) << "  PState: ";
        text.Hex(context->uc_mcontext.pstate, 8);
    }
#endif
    AppendStack(text, registers.pc, registers.framePointer);
    textLength_ = text.Length();
    return SaveToFile(textLength_);
}

bool CrashReport::SaveToFile(size_t length) noexcept {
    // UTF-8 to UTF-16 little-endian; a malformed byte becomes U+FFFD.
    size_t out = 0;
    auto putUnit = [&](uint32_t unit) {
        if (out + 2 > encoded_.size()) return;
        encoded_[out++] = static_cast<uint8_t>(unit & 0xFF);
        encoded_[out++] = static_cast<uint8_t>(unit >> 8);
    };
    const auto* bytes = reinterpret_cast<const uint8_t*>(text_.data());
    for (size_t i = 0; i < length;) {
        uint32_t lead = bytes[i];
        // The lead byte's top bits tell how many bytes follow; 9 marks one that cannot begin a
        // sequence. 0xC3 has one follower, and C3 A9 gives (3 << 6) | 0x29 = 0xE9.
        size_t extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : 9;
        uint32_t code = extra == 0 ? lead : extra == 1 ? (lead & 0x1F) : extra == 2 ? (lead & 0x0F) : (lead & 0x07);
        bool valid = extra <= 3 && i + extra < length;
        for (size_t k = 1; valid && k <= extra; ++k) {
            valid = (bytes[i + k] & 0xC0) == 0x80;
            code = (code << 6) | (bytes[i + k] & 0x3F);
        }
        if (!valid) {
            putUnit(0xFFFD);
            // Moves on by one byte only, so a valid character right after the bad byte is kept.
            i += 1;
            continue;
        }
        if (code >= 0x10000) {
            // Beyond 16 bits a surrogate pair is needed: U+1F600 leaves 0xF600, which gives 0xD83D
            // and 0xDE00.
            code -= 0x10000;
            putUnit(0xD800 | (code >> 10));
            putUnit(0xDC00 | (code & 0x3FF));
        } else {
            putUnit(code);
        }
        i += extra + 1;
    }
    if (reportPath_.empty()) return false;
    // Opened without blocking and kept only when it is a plain file: a pipe or a device of
    // the report's name must never hold the crashed program. Emptied once known plain. A
    // symbolic link of the report's name is not followed: whatever it leads to stays as it is.
    int fd = open(reportPath_.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return false;  // a report that cannot be created is skipped
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || ftruncate(fd, 0) != 0) {
        close(fd);
        return false;
    }
    size_t done = 0;
    while (done < out) {
        // A write may take fewer bytes than offered, so the rest is offered again; one that takes
        // none ends the loop, which keeps it from spinning.
        ssize_t put = ::write(fd, encoded_.data() + done, out - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) break;
        done += static_cast<size_t>(put);
    }
    // A failed close counts as a failed report, as the system may tell of a write error only then.
    return close(fd) == 0 && done == out;
}

}  // namespace Platform
