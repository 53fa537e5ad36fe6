// The feature registry. The maps are held by pointer, so a map handed out by GetRegistry does not move
// when the registry grows.
#include "Plinth/Feature.h"

#include "Plinth/Thread.h"

#include <memory>
#include <vector>

namespace Plinth
{
namespace
{
// Maps each feature id and type id to a byte offset, under one mutex. Register and GetRegistry
// create maps as needed, while FindOffset only looks. The two counters are atomic and read without
// the lock; a clear raises the generation, which tells classes to register again.
std::atomic<uint32_t> g_NextFeatureId{0};
std::atomic<uint32_t> g_Generation{0};

struct Registry
{
    CMutex mutex;
    // Created on first use; null again after a clear.
    std::unique_ptr<std::vector<std::unique_ptr<Feature::OffsetMap>>> maps;
};

// A local static is built on first use, even during another file's static initialisation, and its
// construction is thread-safe.
Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

// The caller must hold the mutex. Gaps are filled too: id 3 in a registry of one map adds maps 1,
// 2 and 3.
Feature::OffsetMap& MapLocked(Registry& registry, uint32_t featureId)
{
    if (!registry.maps)
        registry.maps = std::make_unique<std::vector<std::unique_ptr<Feature::OffsetMap>>>();
    while (registry.maps->size() <= featureId)
        registry.maps->push_back(std::make_unique<Feature::OffsetMap>());
    return *(*registry.maps)[featureId];
}
}

uint32_t Feature::NewFeatureId()
{
    return g_NextFeatureId.fetch_add(1);
}

Feature::OffsetMap& Feature::GetRegistry(uint32_t featureId)
{
    Registry& registry = TheRegistry();
    CMutexLock lock(registry.mutex);
    return MapLocked(registry, featureId);
}

size_t Feature::GetRegistrySize()
{
    Registry& registry = TheRegistry();
    CMutexLock lock(registry.mutex);
    return registry.maps ? registry.maps->size() : 0;
}

void Feature::ClearRegistry()
{
    Registry& registry = TheRegistry();
    CMutexLock lock(registry.mutex);
    registry.maps.reset();
    g_Generation.fetch_add(1);
}

void Feature::Register(uint32_t featureId, uint32_t typeId, int32_t offset)
{
    Registry& registry = TheRegistry();
    CMutexLock lock(registry.mutex);
    // Registering the same pair again overwrites the offset.
    MapLocked(registry, featureId)[typeId] = offset;
}

bool Feature::FindOffset(uint32_t featureId, uint32_t typeId, int32_t* offset)
{
    Registry& registry = TheRegistry();
    CMutexLock lock(registry.mutex);
    if (!registry.maps || featureId >= registry.maps->size())
        return false;
    const OffsetMap& map = *(*registry.maps)[featureId];
    // lower_bound may land on a larger key: with types 2 and 5, asking for 3 finds 5, hence the
    // equality test.
    const auto it = map.lower_bound(typeId);
    if (it == map.end() || it->first != typeId)
        return false;
    *offset = it->second;
    return true;
}

uint32_t Feature::GetGeneration()
{
    return g_Generation.load();
}
}
