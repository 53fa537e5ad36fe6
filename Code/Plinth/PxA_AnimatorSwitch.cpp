// The "Switch" animator.
#include "Plinth/PxA_AnimatorSwitch.h"

#include "Plinth/PxA_Reader_private.h"

#include <algorithm>

namespace Plinth::Animation
{
namespace
{
// Size of the buffer with its terminating zero, hence the 255 characters kept.
constexpr int32_t kChildNameSize = 256;
// A one-byte name, u32 value, f32 static weight and the smallest chunk.
constexpr uint32_t kMinChildBytes = 1 + 4 + 4 + 5;
}

// The child records hold fields that only this animator knows, so the shared ReadFlagFile gets a
// callback for them and fills parts and the synchronised flag itself.
CAnimator* CAnimatorSwitch::Create(uint16_t version, VirtualFileSystem::CFile* file, const char* directory,
                                   NamedParamList* names, std::string* error)
{
    SMixParts parts(names);
    std::vector<std::string> childNames;
    std::vector<uint32_t> values;
    // Captures the local lists and error by reference, so it may be called only while Create is
    // running.
    const auto readRecord = [&](CCheckedReader& in, float* staticWeight) {
        char name[kChildNameSize];
        uint32_t value = 0;
        if (!in.String(name, kChildNameSize) || !in.U32(&value) || !in.F32(staticWeight)) {
            *error = "a child record is cut short";
            return false;
        }
        // Name and value are added together after all three fields were read, which keeps both
        // lists the same length.
        childNames.emplace_back(name);
        values.push_back(value);
        return true;
    };
    bool synchronised = false;
    if (!ReadFlagFile(version, file, directory, kMinChildBytes, parts, &synchronised, error, readRecord))
        return nullptr;
    return new CAnimatorSwitch(parts, synchronised, std::move(childNames), std::move(values));
}

CAnimatorSwitch::CAnimatorSwitch(SMixParts& parts, bool synchronised, std::vector<std::string> names,
                                 std::vector<uint32_t> values)
    : CAnimatorMix(FindAnimatorType(kTypeName), parts.names, parts.ownsNames, synchronised, parts.children,
                   parts.staticWeights),
      m_Names(std::move(names)), m_Values(std::move(values))
{
    parts.Release();
}

CAnimator::CPlayer* CAnimatorSwitch::CreatePlayer(const SAttachItem* items, void* const* targets,
                                                  uint64_t count, NamedParamList* names)
{
    return new CPlayer(this, items, targets, count, names);
}

// The base is built before m_Rates, so GetChildCount is valid here and there is one rate per
// child.
CAnimatorSwitch::CPlayer::CPlayer(CAnimatorSwitch* animator, const SAttachItem* items, void* const* targets,
                                  uint64_t count, NamedParamList* names)
    : CAnimatorMix::CPlayer(animator, items, targets, count, names), m_Rates(GetChildCount(), 0.0f)
{
    SyncDurations();
}

// With weights (1, 0) and a switch to the second child over 0.5 s, the rates are (-2, 2); a dt of
// 0.1 gives (0.8, 0.2). The rates stay set after the ramp, and the clamp then holds the weights at
// 0 and 1.
void CAnimatorSwitch::CPlayer::Update(float dt)
{
    bool changed = false;
    for (uint32_t i = 0; i < GetChildCount(); ++i) {
        const float w = std::clamp(m_Weights[i] + m_Rates[i] * dt, 0.0f, 1.0f);
        // A weight resting at its limit compares equal, so a finished ramp costs no further
        // duration sync.
        if (w != m_Weights[i]) {
            m_Weights[i] = w;
            changed = true;
        }
    }
    if (changed)
        SyncDurations();
    CAnimatorMix::CPlayer::Update(dt);
}

// A ramp starts from the present weights, so a child already at 0.6 with a rampTime of 0.5 is full
// after 0.2 s. Among three or more children the weights need not add up to 1 on the way. childName
// must not be null.
bool CAnimatorSwitch::CPlayer::SwitchTo(const char* childName, float rampTime)
{
    const auto& animator = static_cast<const CAnimatorSwitch&>(Mix());
    // The child count stands for "not found"; the loop ends at the first match.
    uint32_t chosen = GetChildCount();
    for (uint32_t i = 0; i < GetChildCount() && chosen == GetChildCount(); ++i)
        if (animator.GetChildName(i) == childName)
            chosen = i;
    if (chosen == GetChildCount())
        return false;
    // Also keeps the division below away from zero. Clearing the rates stops an earlier ramp from
    // moving the weights again in the next Update.
    if (rampTime <= 0.0f) {
        for (uint32_t i = 0; i < GetChildCount(); ++i) {
            m_Weights[i] = i == chosen ? 1.0f : 0.0f;
            m_Rates[i] = 0.0f;
        }
        // Needed here because the next Update sees no weight change and would skip it.
        SyncDurations();
        return true;
    }
    const float rate = 1.0f / rampTime;
    // Only the rates change; the weights begin to move with the next Update.
    for (uint32_t i = 0; i < GetChildCount(); ++i)
        m_Rates[i] = i == chosen ? rate : -rate;
    return true;
}
}
