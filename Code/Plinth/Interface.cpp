// Type ids of the concrete classes behind Plinth::Interface.
#include "Plinth/Interface.h"

#include <atomic>

namespace Plinth
{
namespace
{
// Classes take their ids inside their first construction, which may happen on a loading thread.
std::atomic<uint32_t> g_NextTypeId{0};
}

uint32_t Interface::NewTypeId()
{
    return g_NextTypeId.fetch_add(1);
}
}
