#pragma once
// The errors of the MIDI library. Malformed input is reported by throwing;
// callers that must not fail catch std::exception.
#include <exception>
#include <stdexcept>
#include <string>

namespace Midora
{

// Malformed or truncated MIDI data.
class InvalidDataException : public std::runtime_error
{
public:
    InvalidDataException();
    explicit InvalidDataException(const std::string& message);
    // Keeps the failure that led to this one.
    InvalidDataException(const std::string& message, std::exception_ptr inner);

    const std::exception_ptr& Inner() const { return inner; }

private:
    std::exception_ptr inner;
};

// Well-formed data that this library does not read (format 2, time-code division).
class NotSupportedException : public std::runtime_error
{
public:
    explicit NotSupportedException(const std::string& message) : std::runtime_error(message) {}
};

// An operation that an interface declares but an implementation refuses.
class NotImplementedException : public std::logic_error
{
public:
    explicit NotImplementedException(const std::string& message) : std::logic_error(message) {}
};

// A bad argument to a constructor or call of the library.
class ArgumentException : public std::invalid_argument
{
public:
    explicit ArgumentException(const std::string& message) : std::invalid_argument(message) {}
};

} // namespace Midora
