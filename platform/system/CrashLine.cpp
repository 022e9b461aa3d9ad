/*
 * Builds one sentence about a crash in two steps, so that the handler's step needs no new memory.
 * The constructor composes the texts around the signal and sizes the buffer; Write then joins
 * start, signal and one ending in that buffer through a Filler and passes the bytes filled to
 * StandardError.
 */
#include "platform/system/CrashLine.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/system/StandardError.h"

namespace Platform {
namespace {

// "4294967295 (SIGSEGV)": the longest number and more than the longest name.
constexpr size_t kSignalTextSize = 32;

// A text that grows in a fixed buffer; what does not fit is cut.
class Filler {
public:
    Filler(char* data, size_t capacity) : data_(data), capacity_(capacity) {}

    void Add(const char* text, size_t length) {
        for (size_t i = 0; i < length && length_ < capacity_; ++i) data_[length_++] = text[i];
    }
    void Add(const char* text) { Add(text, std::strlen(text)); }
    void Add(const std::string& text) { Add(text.data(), text.size()); }
    void AddNumber(unsigned value) {
        // Ten digits hold 4294967295, the largest 32-bit value. They come out lowest first, so
        // they are added from the last one back.
        char digits[10];
        size_t count = 0;
        do {
            digits[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        while (count > 0) Add(&digits[--count], 1);
    }
    size_t Length() const { return length_; }

private:
    char* data_;
    size_t capacity_;
    size_t length_ = 0;
};

}  // namespace

CrashLine::CrashLine(const CrashReportSettings& settings) {
    const std::string program = settings.programName.empty() ? program_invocation_short_name : settings.programName;
    start_ = program + ": the program crashed on signal ";
    if (settings.reportPath.empty()) {
        written_ = notWritten_ = "; no crash report was written\n";
    } else {
        written_ = "; its crash report is in '" + settings.reportPath + "'\n";
        notWritten_ = "; its crash report could not be written to '" + settings.reportPath + "'\n";
    }
    // Sized now for the longer ending, because growing the string at the crash would allocate.
    // Write passes the filled length on, so the unused room is not printed.
    line_.resize(start_.size() + kSignalTextSize + std::max(written_.size(), notWritten_.size()));
}

void CrashLine::Write(int signal, bool reportWritten) noexcept {
    Filler line(line_.data(), line_.size());
    line.Add(start_);
    line.AddNumber(static_cast<unsigned>(signal));
    if (const char* name = CrashReport::SignalName(signal); name[0] != '\0') {
        line.Add(" (");
        line.Add(name);
        line.Add(")");
    }
    line.Add(reportWritten ? written_ : notWritten_);
    StandardError::Write({line_.data(), line.Length()});
}

}  // namespace Platform
