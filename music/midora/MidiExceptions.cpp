/*
 * Builds the three forms of InvalidDataException, each handing its message to std::runtime_error
 * for what().
 */
#include "music/midora/MidiExceptions.h"

#include <utility>

namespace Midora
{

InvalidDataException::InvalidDataException() : std::runtime_error("Found invalid data while decoding.")
{
}

InvalidDataException::InvalidDataException(const std::string& message) : std::runtime_error(message)
{
}

// Moving the exception_ptr shares the original exception instead of copying it.
InvalidDataException::InvalidDataException(const std::string& message, std::exception_ptr inner)
    : std::runtime_error(message), inner(std::move(inner))
{
}

} // namespace Midora
