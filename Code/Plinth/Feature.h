// The feature registry: how the engine asks an object for a capability without the language's own
// type queries. Every capability class derives from Plinth::Feature and has a feature id; for each
// feature id the registry records, per concrete type id (Plinth::Interface), the byte offset of the
// feature part from the object's Interface part. A concrete class registers its features in its
// constructor (RegisterFeature); users ask with QueryFeature, which gives null for an object whose
// class never registered the feature.
//
// The registry is emptied when the text system is destroyed (ClearRegistry). A class registers once
// per registry: after a clear, queries of its objects give null until its next construction registers
// the class again.
//
// Registrations and queries may come from any thread (fonts are made on the loading thread); the
// registry is locked inside each call.
#pragma once

#include "Plinth/Interface.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <new>
#include <type_traits>

namespace Plinth
{
class Feature
{
public:
    // Type id -> offset of the feature part (its address minus the address of the Interface part).
    using OffsetMap = std::map<uint32_t, int32_t>;

    virtual ~Feature() = default;

    // Hands out 0, 1, 2 ..., one per call, independently of the type ids. Any thread.
    static uint32_t NewFeatureId();

    // The map of a feature id, the registry grown to hold id + 1 maps. The reference stays valid until
    // ClearRegistry; reading or changing the map through it is the caller's to serialise (main thread).
    static OffsetMap& GetRegistry(uint32_t featureId);
    // Number of maps the registry holds (0 once cleared).
    static size_t GetRegistrySize();
    // Destroys every map; ids keep counting.
    static void ClearRegistry();

    // Locked forms of what RegisterFeature and QueryFeature do.
    static void Register(uint32_t featureId, uint32_t typeId, int32_t offset);
    // False when the type never registered the feature.
    static bool FindOffset(uint32_t featureId, uint32_t typeId, int32_t* offset);
    // Counts the clears of the registry, so that classes know to register again.
    static uint32_t GetGeneration();

protected:
    Feature() = default;
    Feature(const Feature&) = default;
    Feature& operator=(const Feature&) = default;
};

// The feature id of feature class F, taken on the first call and kept for the run.
template <class F> uint32_t FeatureIdOf()
{
    static_assert(std::is_base_of<Feature, F>::value, "a feature derives from Plinth::Feature");
    static const uint32_t id = Feature::NewFeatureId();
    return id;
}

// Records where the F part of objects of the concrete class T lies. Called from T's constructor with
// `this`; registers once per registry.
template <class F, class T> void RegisterFeature(T* object)
{
    static_assert(std::is_base_of<Interface, T>::value && std::is_base_of<F, T>::value,
                  "the class is an Interface and has the feature");
    // Generation + 1, so that the zero it starts at never equals a generation.
    static std::atomic<uint32_t> registeredIn{0};
    const uint32_t generation = Feature::GetGeneration() + 1;
    if (registeredIn.load() == generation)
        return;
    const char* feature = reinterpret_cast<const char*>(static_cast<const F*>(object));
    const char* base = reinterpret_cast<const char*>(static_cast<const Interface*>(object));
    Feature::Register(FeatureIdOf<F>(), TypeIdOf<T>(), static_cast<int32_t>(feature - base));
    registeredIn.store(generation);
}

// The object's F part, or null when its class did not register F (or the object is null).
template <class F> F* QueryFeature(Interface* object)
{
    int32_t offset = 0;
    if (object == nullptr || !Feature::FindOffset(FeatureIdOf<F>(), object->GetTypeId(), &offset))
        return nullptr;
    return std::launder(reinterpret_cast<F*>(reinterpret_cast<char*>(object) + offset));
}
template <class F> const F* QueryFeature(const Interface* object)
{
    return QueryFeature<F>(const_cast<Interface*>(object));
}
}
