// The animator registry, the chunk reader and the player's clock.
#include "Plinth/PxA_Animator.h"

#include "Plinth/Log.h"
#include "Plinth/NamedParams.h"
#include "Plinth/Plinth.h"
#include "Plinth/PxA_AnimatorMixByHand.h"
#include "Plinth/PxA_AnimatorMixByValue.h"
#include "Plinth/PxA_AnimatorSwitch.h"
#include "Plinth/PxA_AnimatorTracks.h"
#include "Plinth/PxA_Reader_private.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace Plinth::Animation
{
namespace
{
SAnimatorType* g_Types = nullptr;

SAnimatorType g_TracksType;
SAnimatorType g_MixByHandType;
SAnimatorType g_SwitchType;
SAnimatorType g_MixByValueType;

// Below this a player's duration counts as none: its clock stays at 0.
constexpr float kMinDuration = 0.0001f;

bool IsRegistered(const SAnimatorType* record)
{
    for (const SAnimatorType* t = g_Types; t != nullptr; t = t->next)
        if (t == record)
            return true;
    return false;
}

// fmod whose result is moved into [0, m).
float PositiveFmod(float x, float m)
{
    float r = std::fmod(x, m);
    if (r < 0.0f)
        r += m;
    return r;
}
}

void RegisterAnimatorType(SAnimatorType* record, const char* name, AnimatorFactory factory)
{
    if (FindAnimatorType(name) != nullptr)
        PLINTH_FATAL("\"%s\" already registered", name);
    record->name = name;
    record->factory = factory;
    record->next = g_Types;
    g_Types = record;
}

void UnregisterAnimatorType(SAnimatorType* record)
{
    for (SAnimatorType** link = &g_Types; *link != nullptr; link = &(*link)->next) {
        if (*link == record) {
            *link = record->next;
            record->next = nullptr;
            return;
        }
    }
}

SAnimatorType* FindAnimatorType(const char* name)
{
    for (SAnimatorType* t = g_Types; t != nullptr; t = t->next)
        if (std::strcmp(t->name, name) == 0)
            return t;
    return nullptr;
}

void RegisterBuiltinAnimatorTypes()
{
    const struct
    {
        SAnimatorType* record;
        const char* name;
        AnimatorFactory factory;
    } builtins[] = {
        {&g_TracksType, CAnimatorTracks::kTypeName, CAnimatorTracks::Create},
        {&g_MixByHandType, CAnimatorMixByHand::kTypeName, CAnimatorMixByHand::Create},
        {&g_SwitchType, CAnimatorSwitch::kTypeName, CAnimatorSwitch::Create},
        {&g_MixByValueType, CAnimatorMixByValue::kTypeName, CAnimatorMixByValue::Create},
    };
    for (const auto& b : builtins)
        if (!IsRegistered(b.record))
            RegisterAnimatorType(b.record, b.name, b.factory);
}

void UnregisterBuiltinAnimatorTypes()
{
    for (SAnimatorType* record : {&g_TracksType, &g_MixByHandType, &g_SwitchType, &g_MixByValueType})
        UnregisterAnimatorType(record);
}

CAnimator* ReadAnimatorChunk(VirtualFileSystem::CFile* file, const char* directory, NamedParamList* names,
                             std::string* error)
{
    error->clear();
    CCheckedReader in(file);
    if (in.AtEnd())
        return nullptr;
    char typeName[kAnimatorTypeNameSize];
    uint32_t size = 0;
    if (!in.String(typeName, kAnimatorTypeNameSize) || !in.U32(&size)) {
        *error = "the animator chunk is cut short";
        return nullptr;
    }
    if (size > in.Remaining()) {
        *error = std::string("the \"") + typeName + "\" chunk runs past the end of the file";
        return nullptr;
    }
    const SAnimatorType* type = FindAnimatorType(typeName);
    if (type == nullptr) {
        in.Skip(size);
        return nullptr;
    }
    uint16_t version = 0;
    if (size < 2 || !in.U16(&version)) {
        *error = std::string("the \"") + typeName + "\" chunk has no version";
        return nullptr;
    }
    std::string reason;
    CAnimator* animator = type->factory(version, file, directory, names, &reason);
    if (animator == nullptr)
        *error = std::string(typeName) + ": " + (reason.empty() ? "refused" : reason);
    return animator;
}

CAnimator* LoadAnimator(VirtualFileSystem::CFile* file, const char* directory, NamedParamList* names)
{
    std::string error;
    CAnimator* animator = ReadAnimatorChunk(file, directory, names, &error);
    if (animator == nullptr && !error.empty())
        Log("Animation: animator not loaded: %s\n", error.c_str());
    return animator;
}

void FormatAnimatorPath(char* buffer, const char* directory, const char* name, const char* extension)
{
    if (extension != nullptr)
        std::snprintf(buffer, kAnimatorPathSize, "%s/%s.%s", directory, name, extension);
    else
        std::snprintf(buffer, kAnimatorPathSize, "%s/%s", directory, name);
}

CAnimator::CAnimator(const SAnimatorType* type, NamedParamList* names, bool ownsNames)
    : m_Type(type), m_Names(names != nullptr ? names : new NamedParamList()),
      m_OwnsNames(names == nullptr || ownsNames)
{}

CAnimator::~CAnimator()
{
    if (m_OwnsNames)
        delete m_Names;
}

CAnimator::CPlayer::CPlayer(CAnimator* animator, const SAttachItem* items, void* const* targets,
                            uint64_t count, NamedParamList* names)
    : m_Animator(animator), m_Names(names != nullptr ? names : new NamedParamList()),
      m_OwnsNames(names == nullptr), m_Items(new SAttachItem[count]), m_Targets(new void*[count]),
      m_Count(count)
{
    for (uint64_t i = 0; i < count; ++i) {
        m_Items[i] = items[i];
        m_Targets[i] = targets[i];
    }
}

CAnimator::CPlayer::~CPlayer()
{
    delete[] m_Targets;
    delete[] m_Items;
    if (m_OwnsNames)
        delete m_Names;
}

void CAnimator::CPlayer::CollectPlayers(std::vector<CPlayer*>& list, const SAnimatorType* type)
{
    if (type == nullptr || type == m_Animator->GetType())
        list.push_back(this);
}

void CAnimator::CPlayer::Update(float dt)
{
    if (!m_Paused)
        Advance(m_Speed * dt);
}

void CAnimator::CPlayer::SetSpeedForDuration(float total)
{
    // A total of 0 (a mix whose weights are all 0) would make the speed infinite.
    m_Speed = m_Duration > 0.0f && total > 0.0f ? m_Duration / total : 1.0f;
}

void CAnimator::CPlayer::SetProgress(float fraction)
{
    m_Time = m_Duration * fraction;
    OnTimeChanged();
}

void CAnimator::CPlayer::Advance(float delta)
{
    const bool forward = (m_Forward != 0) != (delta < 0.0f);
    const float step = std::fabs(delta);
    const float d = m_Duration;
    if (d < kMinDuration) {
        // Also when moving backward: the wraps below divide by the duration.
        m_Time = 0.0f;
    } else if (forward) {
        m_Time += step;
        if (m_Time >= d) {
            if (m_LoopMode == kLoopOnce) {
                m_Time = d;
            } else if (m_LoopMode == kLoopRepeat) {
                m_Time = std::fmod(m_Time - d, d);
            } else if (m_LoopMode == kLoopPingPong) {
                const float p = PositiveFmod(2.0f * d - m_Time, 2.0f * d);
                if (p <= d) {
                    m_Time = p;
                    m_Forward ^= 1;
                } else {
                    m_Time = p - d;
                }
            }
        }
    } else {
        m_Time -= step;
        if (m_Time <= 0.0f) {
            if (m_LoopMode == kLoopOnce) {
                m_Time = 0.0f;
            } else if (m_LoopMode == kLoopRepeat) {
                m_Time += d;
            } else if (m_LoopMode == kLoopPingPong) {
                const float p = PositiveFmod(-m_Time, 2.0f * d);
                if (p <= d) {
                    m_Time = p;
                    m_Forward ^= 1;
                } else {
                    m_Time = p - d;
                }
            }
        }
    }
    OnTimeChanged();
}
}
