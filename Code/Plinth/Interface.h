// The base of the engine objects that are asked for their capabilities through the feature registry
// (fonts, text attributes, attributed-text parsers): every concrete class has a type id of its own,
// which its constructor sets.
#pragma once

#include <cstdint>

namespace Plinth
{
class Interface
{
public:
    // The id of an object whose concrete class set none: no registration ever matches it.
    static constexpr uint32_t kNoTypeId = 0xFFFFFFFFu;

    virtual ~Interface() = default;

    // Hands out 0, 1, 2 ..., one per call. Any thread.
    static uint32_t NewTypeId();

    uint32_t GetTypeId() const { return m_TypeId; }

protected:
    Interface() = default;
    Interface(const Interface&) = default;
    Interface& operator=(const Interface&) = default;

    // Called by the concrete class's constructor with TypeIdOf<itself>().
    void SetTypeId(uint32_t id) { m_TypeId = id; }

private:
    uint32_t m_TypeId = kNoTypeId;
};

// The type id of class T, taken on the first call and kept for the run.
template <class T> uint32_t TypeIdOf()
{
    static const uint32_t id = Interface::NewTypeId();
    return id;
}
}
