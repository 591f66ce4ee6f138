/*
 * Names messaging error codes and reduces failure trees to their leaves, for logging.
 */
#include "platform/services/Task.h"

namespace Platform
{

std::string MessagingErrorName(MessagingError error)
{
    switch (error)
    {
    case MessagingError::Unknown:
        return "Unknown";
    case MessagingError::MissingDeviceId:
        return "MissingDeviceId";
    case MessagingError::ServiceNotAvailable:
        return "ServiceNotAvailable";
    case MessagingError::InvalidTopicName:
        return "InvalidTopicName";
    case MessagingError::TooManyTopics:
        return "TooManyTopics";
    case MessagingError::NotAllowed:
        return "NotAllowed";
    }
    // A value outside the enum, such as one cast from a service's integer, comes out as its
    // number: 9 gives "9".
    return std::to_string(static_cast<int>(error));
}

namespace
{

// Appends to one shared list to keep depth-first order. A failure holding others is left out along
// with its own message: A(B, C(D)) gives B, D.
void Flatten(const std::vector<TaskFailure>& failures, std::vector<TaskFailure>& leaves)
{
    for (const TaskFailure& failure : failures)
    {
        if (failure.inner.empty())
        {
            leaves.push_back(failure);
        }
        else
        {
            Flatten(failure.inner, leaves);
        }
    }
}

} // namespace

std::vector<TaskFailure> FlattenFailures(const std::vector<TaskFailure>& failures)
{
    std::vector<TaskFailure> leaves;
    Flatten(failures, leaves);
    return leaves;
}

} // namespace Platform
