// The link between the platform-services object and the attestation answers it waits for: an answer
// comes on the service's thread, maybe after the object is gone.
#pragma once

#include "Nimbrel/Utils/Utils.h"

#include <mutex>

namespace Nimbrel
{
namespace Utils
{
struct Utils::AppCheckLink
{
    std::mutex mutex;
    // Null once the object is gone; an answer uses it only under the mutex.
    Utils* owner = nullptr;
};
}
}
