#pragma once
// FirebaseStatus: the remote-services wrapper's state, and the code handed to
// every status callback. NoInternet is never produced.
#include <cstdint>
#include <functional>
#include <string>

enum class FirebaseStatus : std::int32_t
{
    UnAvailable = 0,
    Checking = 1,
    Available = 2,
    Initialing = 3,
    Initialized = 4,
    Getting = 5,
    Completed = 6,
    Faulted = 7,
    Canceled = 8,
    TimeOut = 9,
    NoInternet = 10,
    UnkownError = 11,
};

std::string FirebaseStatusName(FirebaseStatus status);

// A status callback; an empty one is simply not called.
using FirebaseStatusCallback = std::function<void(FirebaseStatus)>;
