#pragma once

#include <atomic>
#include <cstdarg>

namespace Engine {

// The kit's shared string: the characters live in one block behind a reference count,
// their length and the capacity; copies share the block and a write makes a private copy.
// Every empty string shares one static block. Counts are atomic, so strings may be
// copied and released from any thread.
class CString {
public:
    CString();
    CString(const char* text);  // NOLINT: converts like a C string; null gives the empty string
    CString(const char* text, int length);
    CString(const CString& other);
    CString(CString&& other) noexcept;
    CString& operator=(const CString& other);
    CString& operator=(CString&& other) noexcept;
    ~CString();

    // printf-style formatting; the buffer doubles until the text fits.
    static CString Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static CString FormatV(const char* format, va_list arguments);

    const char* GetString() const { return Characters(header_); }
    int GetLength() const { return header_->length; }
    bool IsEmpty() const { return header_->length == 0; }
    // A private buffer of `length` characters (plus the terminator) to fill in place;
    // the string's length is `length` afterwards.
    char* GetBufferSetLength(int length);

    bool operator==(const char* text) const;
    bool operator==(const CString& other) const { return *this == other.GetString(); }

private:
    struct Header {
        std::atomic<int> references;
        int length;
        int capacity;
    };

    static Header* EmptyHeader();
    static Header* Allocate(int length);
    static char* Characters(Header* header) { return reinterpret_cast<char*>(header + 1); }
    static void Release(Header* header);

    Header* header_;
};

}  // namespace Engine
