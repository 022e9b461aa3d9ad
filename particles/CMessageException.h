#pragma once

#include <exception>

namespace Engine {

// The base of the kit's exceptions: a message duplicated on construction (and on copy)
// and freed by the destructor.
class CMessageException : public std::exception {
public:
    explicit CMessageException(const char* message);
    CMessageException(const CMessageException& other);
    CMessageException& operator=(const CMessageException& other);
    ~CMessageException() override;

    const char* GetMessage() const { return message_; }
    const char* what() const noexcept override { return message_; }

private:
    char* message_;
};

}  // namespace Engine
