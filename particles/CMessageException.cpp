/*
 * Gives each exception object its own strdup copy of the text, so that one can be destroyed while
 * its copies are still in use.
 */
#include "particles/CMessageException.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace Engine {

namespace {

// strdup needs a valid pointer, so a null message is stored as empty text.
char* Duplicate(const char* message) { return strdup(message == nullptr ? "" : message); }

}  // namespace

CMessageException::CMessageException(const char* message) : message_(Duplicate(message)) {}

CMessageException::CMessageException(const CMessageException& other)
    : std::exception(other), message_(Duplicate(other.message_)) {}

CMessageException& CMessageException::operator=(const CMessageException& other) {
    if (this != &other) {
        char* copy = Duplicate(other.message_);
        std::free(message_);
        message_ = copy;
    }
    return *this;
}

CMessageException::~CMessageException() { std::free(message_); }

}  // namespace Engine
