// Keyframe tracks of floats, 3-vectors and rotations: the key search with its hint, linear and
// spherical interpolation, and the reader of track records and track-pack headers.
//
// Track pack (".atp", little-endian): "ATP\0", u16 version 0x0100, u16 track count, then the track
// records back to back. Track record: zero-terminated name (255 characters kept), u8 type (1 float,
// 3 vector, 20 quaternion), u32 key count K, then K keys of f32 time followed by 1, 3 or 4 f32.
#pragma once

#include "Plinth/PlinthMath.h"

#include <cstdint>
#include <string>

namespace Plinth::VirtualFileSystem
{
class CFile;
}

namespace Plinth::Animation
{
constexpr uint8_t kTrackTypeFloat = 1;
constexpr uint8_t kTrackTypeVector = 3;
constexpr uint8_t kTrackTypeQuaternion = 20;

constexpr uint32_t kTrackPackMagic = 0x00505441;
constexpr uint16_t kTrackPackVersion = 0x0100;
constexpr uint32_t kTrackPackHeaderSize = 8;
constexpr int32_t kTrackNameSize = 256;

struct SKey
{
    float time;
    // 1 / (next key's time - this key's time); 1 for the last key.
    float inverseSpan;
};

// Where a time falls between two keys: the value is key a's plus fraction of the way to key b's.
struct SKeyPosition
{
    uint32_t a;
    uint32_t b;
    float fraction;
};

class CTrackBase
{
public:
    // count >= 1 keys with rising, finite times (ReadTrack refuses anything else).
    CTrackBase(const float* times, uint32_t count);
    virtual ~CTrackBase();
    CTrackBase(const CTrackBase&) = delete;
    CTrackBase& operator=(const CTrackBase&) = delete;

    // Before the first key, at or below 0, or with one key: the first key. At or past the last key:
    // the last key. Otherwise the two keys around the time, searched from the hint (which is then
    // updated; null: from the start). A time exactly at a key gives that key as b with fraction 1.
    SKeyPosition FindKey(float time, uint32_t* hint) const;
    // Last key time - first key time.
    float GetDuration() const;
    uint32_t GetCount() const { return m_Count; }
    const SKey& GetKey(uint32_t index) const { return m_Keys[index]; }

private:
    SKey* m_Keys;
    uint32_t m_Count;
};

inline float Interpolate(float a, float b, float f)
{
    return a + (b - a) * f;
}
inline V3X Interpolate(const V3X& a, const V3X& b, float f)
{
    return V3X{a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f};
}
inline Qt Interpolate(const Qt& a, const Qt& b, float f)
{
    return Qt::Slerp(a, b, f);
}

template <class T> class CTrack : public CTrackBase
{
public:
    // values: count values, copied.
    CTrack(const float* times, const T* values, uint32_t count)
        : CTrackBase(times, count), m_Values(new T[count])
    {
        for (uint32_t i = 0; i < count; ++i)
            m_Values[i] = values[i];
    }
    ~CTrack() override { delete[] m_Values; }

    T Evaluate(float time, uint32_t* hint) const
    {
        const SKeyPosition at = FindKey(time, hint);
        return Interpolate(m_Values[at.a], m_Values[at.b], at.fraction);
    }
    const T& GetValue(uint32_t index) const { return m_Values[index]; }

private:
    T* m_Values;
};

using CTrackFloat = CTrack<float>;
using CTrackVector = CTrack<V3X>;
using CTrackQuaternion = CTrack<Qt>;

// Reads one track record at the file's position into a new track (CTrack of float, V3X or Qt as
// *type says) owned by the caller; the name goes into name (kTrackNameSize bytes). Null, with the
// reason in *error, when the record is cut short, its type is none of 1, 3 and 20 ("Unsupported
// type"), it has no keys, more keys than the file holds, or key times that are not finite or do not
// rise. Never reads past the file.
CTrackBase* ReadTrack(VirtualFileSystem::CFile* file, uint8_t* type, char* name, std::string* error);

// Reads and checks the pack header at the file's position. False, with the reason in *error, when it
// is short or not "ATP\0" ("Not an animation track pack file") or its version is not 0x0100
// ("Unsupported version 0x%X").
bool ReadTrackPackHeader(VirtualFileSystem::CFile* file, uint16_t* trackCount, std::string* error);
}
