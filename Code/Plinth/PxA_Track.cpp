// Keyframe tracks and their reader.
#include "Plinth/PxA_Track.h"

#include "Plinth/PxA_Reader_private.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace Plinth::Animation
{
// Turns keyframe records into heap-allocated tracks and finds the two keys around a given time.
// ReadTrack checks the type and key count, ReadKeys checks the key times and builds the CTrack,
// and the base constructor stores the times with the inverse spans that FindKey multiplies by. The
// search relies on that checking: FindKey and GetDuration index m_Count - 1 without testing for an
// empty track.
CTrackBase::CTrackBase(const float* times, uint32_t count) : m_Keys(new SKey[count]), m_Count(count)
{
    for (uint32_t i = 0; i < count; ++i) {
        m_Keys[i].time = times[i];
        m_Keys[i].inverseSpan = 1.0f;
        // A span is known only when the following key arrives, so it is filled in one step late.
        // Times 0, 2 and 6 give 0.5, 0.25 and, for the last key, the 1 set above.
        if (i > 0)
            m_Keys[i - 1].inverseSpan = 1.0f / (times[i] - times[i - 1]);
    }
}

CTrackBase::~CTrackBase()
{
    delete[] m_Keys;
}

SKeyPosition CTrackBase::FindKey(float time, uint32_t* hint) const
{
    const uint32_t last = m_Count - 1;
    SKeyPosition at{0, 0, 0.0f};
    if (time >= m_Keys[last].time) {
        at = SKeyPosition{last, last, 0.0f};
    } else if (time <= 0.0f || m_Count == 1 || time < m_Keys[0].time) {
        at = SKeyPosition{0, 0, 0.0f};
    } else {
        // At least two keys exist here, so m_Count - 2 cannot wrap. Capping the hint there keeps i
        // + 1 a valid index even when the hint comes from a longer track.
        uint32_t i = std::min(hint != nullptr ? *hint : 0u, m_Count - 2);
        // Both walks stop inside the array: the time lies below the last key and at or above the first.
        if (time >= m_Keys[i + 1].time) {
            while (m_Keys[i + 1].time < time)
                ++i;
        } else {
            while (time < m_Keys[i].time)
                --i;
        }
        // With keys at 0, 2 and 6, time 3 and hint 0, the walk moves to i = 1 and the fraction is
        // (3 - 2) * 0.25 = 0.25.
        at = SKeyPosition{i, i + 1, (time - m_Keys[i].time) * m_Keys[i].inverseSpan};
    }
    if (hint != nullptr)
        *hint = at.a;
    return at;
}

float CTrackBase::GetDuration() const
{
    return m_Keys[m_Count - 1].time - m_Keys[0].time;
}

namespace
{
template <class T> CTrackBase* ReadKeys(CCheckedReader& in, uint32_t count, std::string* error)
{
    constexpr uint32_t kFloats = sizeof(T) / sizeof(float);
    std::vector<float> raw(size_t(count) * (1 + kFloats));
    // The whole block is copied as floats in host byte order, so the values are right on a
    // little-endian machine.
    if (!in.Bytes(raw.data(), uint32_t(raw.size() * sizeof(float)))) {
        *error = "the keys are cut short";
        return nullptr;
    }
    std::vector<float> times(count);
    std::vector<T> values(count);
    for (uint32_t i = 0; i < count; ++i) {
        const float* key = &raw[size_t(i) * (1 + kFloats)];
        times[i] = key[0];
        std::memcpy(&values[i], key + 1, sizeof(T));
        // Equal neighbours would give an infinite span and NaN values between them.
        if (!std::isfinite(times[i]) || (i > 0 && !(times[i] > times[i - 1]))) {
            char text[96];
            std::snprintf(text, sizeof text, "key %u: its time does not rise or is not finite", i);
            *error = text;
            return nullptr;
        }
    }
    return new CTrack<T>(times.data(), values.data(), count);
}
}

// Each call makes its own reader, so only the file position carries over; that is how back-to-back
// records are read by repeated calls.
CTrackBase* ReadTrack(VirtualFileSystem::CFile* file, uint8_t* type, char* name, std::string* error)
{
    static_assert(sizeof(V3X) == 12 && sizeof(Qt) == 16, "track values are packed floats");
    CCheckedReader in(file);
    uint32_t count = 0;
    if (!in.String(name, kTrackNameSize) || !in.U8(type) || !in.U32(&count)) {
        *error = "the track record is cut short";
        return nullptr;
    }
    uint32_t floats = 0;
    switch (*type) {
    case kTrackTypeFloat:
        floats = 1;
        break;
    case kTrackTypeVector:
        floats = 3;
        break;
    case kTrackTypeQuaternion:
        floats = 4;
        break;
    default:
        *error = "Unsupported type";
        return nullptr;
    }
    if (count == 0) {
        *error = "the track has no keys";
        return nullptr;
    }
    // This has to precede ReadKeys, which allocates by count. A vector key takes 4 * (1 + 3) = 16
    // bytes, so 100 keys need 1600 bytes left.
    if (!in.Fits(count, 4 * (1 + floats))) {
        *error = "the key count runs past the end of the file";
        return nullptr;
    }
    switch (*type) {
    case kTrackTypeFloat:
        return ReadKeys<float>(in, count, error);
    case kTrackTypeVector:
        return ReadKeys<V3X>(in, count, error);
    default:
        return ReadKeys<Qt>(in, count, error);
    }
}

bool ReadTrackPackHeader(VirtualFileSystem::CFile* file, uint16_t* trackCount, std::string* error)
{
    CCheckedReader in(file);
    uint32_t magic = 0;
    uint16_t version = 0;
    if (!in.U32(&magic) || magic != kTrackPackMagic) {
        *error = "Not an animation track pack file";
        return false;
    }
    // A short read and a wrong version both end here, and Failed() picks the message.
    if (!in.U16(&version) || version != kTrackPackVersion) {
        char text[64];
        std::snprintf(text, sizeof text, "Unsupported version 0x%X", unsigned(version));
        *error = in.Failed() ? "Not an animation track pack file" : text;
        return false;
    }
    if (!in.U16(trackCount)) {
        *error = "Not an animation track pack file";
        return false;
    }
    return true;
}
}
