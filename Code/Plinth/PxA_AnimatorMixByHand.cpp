// The "MixByHand" animator.
#include "Plinth/PxA_AnimatorMixByHand.h"

#include "Plinth/PxA_Reader_private.h"

namespace Plinth::Animation
{
namespace
{
// f32 initial weight, an empty name, f32 static weight and the smallest chunk (a one-byte name and
// its size).
constexpr uint32_t kMinChildBytes = 4 + 1 + 4 + 5;
}

// ReadFlagFile walks the chunk and calls readRecord for each child just before reading that
// child's own chunk, so the lists filled here line up with those in parts.
CAnimator* CAnimatorMixByHand::Create(uint16_t version, VirtualFileSystem::CFile* file, const char* directory,
                                      NamedParamList* names, std::string* error)
{
    // Owns whatever has been read, so the early return below frees it.
    SMixParts parts(names);
    std::vector<float> initialWeights;
    std::vector<CNamedParamBase*> entries;
    const auto readRecord = [&](CCheckedReader& in, float* staticWeight) {
        float initial = 0.0f;
        CNamedParamBase* entry = nullptr;
        if (!in.F32(&initial) || !ReadParameterName(in, *parts.names, &entry, error) ||
            !in.F32(staticWeight)) {
            // A type clash leaves its own message while the reader is still good, and that message
            // is kept. A failed read gets the general text instead.
            if (error->empty() || in.Failed())
                *error = "a child record is cut short";
            return false;
        }
        // Stored only once the whole record is read, so no list gets ahead of the other.
        initialWeights.push_back(initial);
        entries.push_back(entry);
        return true;
    };
    bool synchronised = false;
    if (!ReadFlagFile(version, file, directory, kMinChildBytes, parts, &synchronised, error, readRecord))
        return nullptr;
    return new CAnimatorMixByHand(parts, synchronised, std::move(initialWeights), std::move(entries));
}

CAnimatorMixByHand::CAnimatorMixByHand(SMixParts& parts, bool synchronised, std::vector<float> initialWeights,
                                       std::vector<CNamedParamBase*> entries)
    : CAnimatorMix(FindAnimatorType(kTypeName), parts.names, parts.ownsNames, synchronised, parts.children,
                   parts.staticWeights),
      m_InitialWeights(std::move(initialWeights)), m_Entries(std::move(entries))
{
    // The base was given copies of the child pointers. Without this call, parts would delete those
    // same children when Create returns.
    parts.Release();
}

CAnimatorMixByHand::CPlayer::CPlayer(CAnimatorMixByHand* animator, const SAttachItem* items,
                                     void* const* targets, uint64_t count, NamedParamList* names)
    : CAnimatorMix::CPlayer(animator, items, targets, count, names)
{
    for (uint32_t i = 0; i < GetChildCount(); ++i) {
        // Replaces the base's (1, 0, ..., 0). A parameter's value is not read until the first
        // Apply, so the initial weight holds until then.
        m_Weights[i] = animator->GetInitialWeight(i);
        m_Parameters.push_back(ResolveFloatParameter(animator->GetParameterEntry(i), *GetNameTable()));
    }
    // Comes after the loop because the total needs every weight.
    SyncDurations();
}

CAnimator::CPlayer* CAnimatorMixByHand::CreatePlayer(const SAttachItem* items, void* const* targets,
                                                     uint64_t count, NamedParamList* names)
{
    return new CPlayer(this, items, targets, count, names);
}

void CAnimatorMixByHand::Apply(CAnimator::CPlayer* base, float weight)
{
    auto* player = static_cast<CPlayer*>(base);
    bool changed = false;
    for (uint32_t i = 0; i < player->GetChildCount(); ++i) {
        CNamedParamFloat* parameter = player->m_Parameters[i];
        if (parameter == nullptr)
            continue;
        // Must precede GetValue, so that the weight is this frame's value and not the previous
        // one.
        parameter->RunUpdater();
        const float value = parameter->GetValue();
        // An unchanged weight skips the sync, which would set every child back to the first one's
        // progress.
        if (value != player->m_Weights[i]) {
            player->m_Weights[i] = value;
            changed = true;
        }
    }
    // One sync covers all changes, and it precedes the blend so that children apply at their new
    // times. In step, with durations 2 and 4 and static weights 1, going from (1, 0) to (0.5, 0.5)
    // changes the duration from 2 to 3.
    if (changed)
        player->SyncDurations();
    CAnimatorMix::Apply(player, weight);
}
}
