#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>

namespace GameTools {

// A zero-terminated name, text or attribute value of an XML tree, or no text at all.
// Parsed trees borrow theirs from the file's arena, which outlives every node made in
// it; texts given by hand are copied to the heap and owned. Reads like a string (names)
// and like an optional string (values): `if (value)`, `*value`.
template <typename Char>
class XMLText {
public:
    using View = std::basic_string_view<Char>;

    XMLText() = default;
    // Memory that outlives the text, holding `size` units and a terminating zero.
    static XMLText Borrowed(const Char* data, std::size_t size) { return XMLText(data, size, false); }
    // The same, measured on first use: most values of a file are never read as views.
    static XMLText Borrowed(const Char* data) { return XMLText(data, kUnmeasured, false); }
    static XMLText Copy(View text) {
        Char* copy = new Char[text.size() + 1];
        std::char_traits<Char>::copy(copy, text.data(), text.size());
        copy[text.size()] = Char();
        return XMLText(copy, text.size(), true);
    }
    static XMLText Copy(std::optional<View> text) { return text ? Copy(*text) : XMLText(); }

    XMLText(XMLText&& other) noexcept : data_(other.data_), size_(other.size_), owned_(other.owned_) { other.Forget(); }
    XMLText& operator=(XMLText&& other) noexcept {
        if (this != &other) {
            Free();
            data_ = other.data_;
            size_ = other.size_;
            owned_ = other.owned_;
            other.Forget();
        }
        return *this;
    }
    XMLText(const XMLText&) = delete;
    XMLText& operator=(const XMLText&) = delete;
    ~XMLText() { Free(); }

    bool has_value() const { return data_ != nullptr; }
    explicit operator bool() const { return has_value(); }
    // Null when there is no text.
    const Char* c_str() const { return data_; }
    std::size_t size() const { return Measured(); }
    bool empty() const { return data_ == nullptr || data_[0] == Char(); }

    View view() const { return data_ != nullptr ? View(data_, Measured()) : View(); }
    View operator*() const { return view(); }
    // NOLINTBEGIN(google-explicit-constructor): the text is taken wherever a string or a view of one is.
    operator View() const { return view(); }
    operator std::basic_string<Char>() const { return std::basic_string<Char>(view()); }
    operator std::optional<View>() const { return data_ != nullptr ? std::optional<View>(view()) : std::nullopt; }
    // NOLINTEND(google-explicit-constructor)

    friend bool operator==(const XMLText& a, View b) { return a.view() == b; }
    friend bool operator<(const XMLText& a, const XMLText& b) { return a.view() < b.view(); }
    friend std::ostream& operator<<(std::ostream& out, const XMLText& text) requires std::is_same_v<Char, char> {
        return out << text.view();
    }

private:
    static constexpr uint32_t kUnmeasured = UINT32_MAX;

    XMLText(const Char* data, std::size_t size, bool owned)
        : data_(data), size_(static_cast<uint32_t>(size)), owned_(owned) {}

    uint32_t Measured() const {
        if (size_ == kUnmeasured) size_ = static_cast<uint32_t>(std::char_traits<Char>::length(data_));
        return size_;
    }
    void Free() {
        if (owned_) delete[] data_;
    }
    void Forget() {
        data_ = nullptr;
        size_ = 0;
        owned_ = false;
    }

    const Char* data_ = nullptr;
    mutable uint32_t size_ = 0;
    bool owned_ = false;
};

}  // namespace GameTools
