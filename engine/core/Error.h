#pragma once

#include <string>

namespace CorvaneEngine {

// The engine's exception: a wide message. Catching Error by reference catches
// FatalError and FileError too.
class Error {
public:
    explicit Error(std::u16string message) : message_(std::move(message)) {}
    virtual ~Error() = default;

    const std::u16string& GetMessage() const { return message_; }

private:
    std::u16string message_;
};

}  // namespace CorvaneEngine
