/*
 * Implements a reference-counted string: the handle points at a header, and the characters follow
 * it in the same block. Allocate hands out a block with a count of one, copying adds a reference,
 * and Release drops one and frees the block with the last. The shared empty block stays outside
 * the counting, so the copy constructor and Release compare with EmptyHeader first.
 */
#include "particles/CString.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace Engine {

namespace {

// The shared empty value: never allocated, never freed.
struct EmptyBlock {
    alignas(8) unsigned char header[16];
    char terminator;
};

}  // namespace

CString::Header* CString::EmptyHeader() {
    static_assert(sizeof(Header) <= sizeof(EmptyBlock::header));
    // Zero-filled, so the character right behind the Header already reads as a terminator.
    static EmptyBlock block{};
    static Header* header = new (block.header) Header{{1}, 0, 0};
    return header;
}

CString::Header* CString::Allocate(int length) {
    void* memory = ::operator new(sizeof(Header) + static_cast<size_t>(length) + 1);
    Header* header = new (memory) Header{{1}, length, length};
    Characters(header)[length] = '\0';
    return header;
}

void CString::Release(Header* header) {
    if (header == EmptyHeader()) return;
    // fetch_sub returns the count before the subtraction, so 1 means this was the last reference.
    if (header->references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        header->~Header();
        ::operator delete(header);
    }
}

CString::CString() : header_(EmptyHeader()) {}

CString::CString(const char* text) : CString(text, text == nullptr ? 0 : static_cast<int>(std::strlen(text))) {}

CString::CString(const char* text, int length) : header_(EmptyHeader()) {
    if (text == nullptr || length <= 0) return;
    header_ = Allocate(length);
    std::memcpy(Characters(header_), text, static_cast<size_t>(length));
}

CString::CString(const CString& other) : header_(other.header_) {
    if (header_ != EmptyHeader()) header_->references.fetch_add(1, std::memory_order_relaxed);
}

CString::CString(CString&& other) noexcept : header_(std::exchange(other.header_, EmptyHeader())) {}

CString& CString::operator=(const CString& other) {
    if (this != &other) {
        // The copy takes its reference first; after the swap it holds the old block and releases
        // it on leaving the scope.
        CString copy(other);
        std::swap(header_, copy.header_);
    }
    return *this;
}

CString& CString::operator=(CString&& other) noexcept {
    std::swap(header_, other.header_);
    return *this;
}

CString::~CString() { Release(header_); }

CString CString::Format(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    CString text = FormatV(format, arguments);
    va_end(arguments);
    return text;
}

CString CString::FormatV(const char* format, va_list arguments) {
    std::vector<char> buffer(128);
    for (;;) {
        va_list copy;
        // vsnprintf uses up its argument list, so each try needs a fresh copy.
        va_copy(copy, arguments);
        const int written = std::vsnprintf(buffer.data(), buffer.size(), format, copy);
        va_end(copy);
        if (written < 0) return CString();
        // The result leaves out the terminator: 127 characters fit in 128 bytes, while 128 need
        // another pass with 256.
        if (static_cast<size_t>(written) < buffer.size()) return CString(buffer.data(), written);
        buffer.resize(buffer.size() * 2);
    }
}

char* CString::GetBufferSetLength(int length) {
    if (length <= 0) {
        Release(header_);
        header_ = EmptyHeader();
        return Characters(header_);
    }
    Header* fresh = Allocate(length);
    // Going from 10 characters to 4 keeps the first 4; when growing, the added characters are
    // uninitialised until the caller fills them.
    std::memcpy(Characters(fresh), Characters(header_), static_cast<size_t>(std::min(length, header_->length)));
    Release(header_);
    header_ = fresh;
    return Characters(header_);
}

bool CString::operator==(const char* text) const { return std::strcmp(GetString(), text == nullptr ? "" : text) == 0; }

}  // namespace Engine
