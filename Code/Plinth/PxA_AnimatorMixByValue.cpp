// The "MixByValue" animator.
#include "Plinth/PxA_AnimatorMixByValue.h"

#include "Plinth/PxA_Reader_private.h"

#include <cmath>

namespace Plinth::Animation
{
namespace
{
// f32 threshold, f32 static weight and the smallest chunk.
constexpr uint32_t kMinChildBytes = 4 + 4 + 5;
// Compared with the control value of the last re-weighting, not of the last call, so slow drift
// still adds up: steps of 0.00004 are passed over twice and re-weight on the third call, at
// 0.00012.
constexpr float kControlEpsilon = 0.0001f;
}

// Reads the fields in file order, constant, parameter name, flag and count, then one record per
// child. On failure it returns null with *error set.
CAnimator* CAnimatorMixByValue::Create(uint16_t version, VirtualFileSystem::CFile* file,
                                       const char* directory, NamedParamList* names, std::string* error)
{
    if (!CheckVersion(version, error))
        return nullptr;
    CCheckedReader in(file);
    SMixParts parts(names);
    float constant = 0.0f;
    CNamedParamBase* control = nullptr;
    uint8_t synchronised = 0;
    uint32_t count = 0;
    if (!in.F32(&constant) || !ReadParameterName(in, *parts.names, &control, error) ||
        !in.U8(&synchronised)) {
        // A reason already left by ReadParameterName is kept, unless the reader itself failed;
        // then the short header is what gets reported.
        if (error->empty() || in.Failed())
            *error = "no header";
        return nullptr;
    }
    if (!ReadChildCount(in, kMinChildBytes, &count, error))
        return nullptr;
    std::vector<float> thresholds;
    for (uint32_t i = 0; i < count; ++i) {
        float threshold = 0.0f;
        float staticWeight = 0.0f;
        CAnimator* child = nullptr;
        if (!in.F32(&threshold) || !in.F32(&staticWeight)) {
            *error = "a child record is cut short";
            return nullptr;
        }
        if (!ReadChild(in, directory, parts.names, &child, error))
            return nullptr;
        // The three lists grow only once the whole record and its child have been read, so index i
        // means the same child in each of them. Apply relies on that when it sets w[j] from
        // m_Thresholds[j].
        thresholds.push_back(threshold);
        parts.staticWeights.push_back(staticWeight);
        parts.children.push_back(child);
    }
    return new CAnimatorMixByValue(parts, synchronised != 0, constant, control, std::move(thresholds));
}

CAnimatorMixByValue::CAnimatorMixByValue(SMixParts& parts, bool synchronised, float constant,
                                         CNamedParamBase* control, std::vector<float> thresholds)
    : CAnimatorMix(FindAnimatorType(kTypeName), parts.names, parts.ownsNames, synchronised, parts.children,
                   parts.staticWeights),
      m_Thresholds(std::move(thresholds)), m_Constant(constant), m_ControlEntry(control)
{
    // Must stay in the body: the base initialiser above still reads the names, children and
    // weights out of parts.
    parts.Release();
}

// The control is looked up in this player's own name table, which the base constructor has to set
// up first. The animator itself holds only the entry to look up.
CAnimatorMixByValue::CPlayer::CPlayer(CAnimatorMixByValue* animator, const SAttachItem* items,
                                      void* const* targets, uint64_t count, NamedParamList* names)
    : CAnimatorMix::CPlayer(animator, items, targets, count, names),
      m_Control(ResolveFloatParameter(animator->m_ControlEntry, *GetNameTable()))
{
    SyncDurations();
}

CAnimator::CPlayer* CAnimatorMixByValue::CreatePlayer(const SAttachItem* items, void* const* targets,
                                                      uint64_t count, NamedParamList* names)
{
    return new CPlayer(this, items, targets, count, names);
}

void CAnimatorMixByValue::Apply(CAnimator::CPlayer* base, float weight)
{
    auto* player = static_cast<CPlayer*>(base);
    float v = m_Constant;
    if (player->m_Control != nullptr) {
        // The updater runs before the read, so a value it sets already counts in this Apply.
        player->m_Control->RunUpdater();
        v = player->m_Control->GetValue();
    }
    if (std::fabs(v - player->m_LastValue) < kControlEpsilon) {
        CAnimatorMix::Apply(player, weight);
        return;
    }
    player->m_LastValue = v;
    const uint32_t n = player->GetChildCount();
    // With no children there is no m_Thresholds[0], and n - 1 would wrap round.
    if (n == 0)
        return;
    std::vector<float>& w = player->m_Weights;
    // Clearing all weights first leaves at most two children with a share, whichever branch runs
    // below.
    w.assign(n, 0.0f);
    if (v <= m_Thresholds[0]) {
        w[0] = 1.0f;
    } else if (v >= m_Thresholds[n - 1]) {
        w[n - 1] = 1.0f;
    } else {
        for (uint32_t j = 0; j + 1 < n; ++j) {
            if (m_Thresholds[j] <= v && v < m_Thresholds[j + 1]) {
                // With thresholds 0, 2 and 6 and v = 3, j is 1 and f = (3 - 2) / (6 - 2) = 0.25,
                // giving weights 0, 0.75 and 0.25. Two equal neighbours can't satisfy the test
                // above, so the divisor is not zero here.
                const float f = (v - m_Thresholds[j]) / (m_Thresholds[j + 1] - m_Thresholds[j]);
                w[j] = 1.0f - f;
                w[j + 1] = f;
                break;
            }
        }
    }
    // Follows the weight change and precedes the mix's Apply, so that the durations fit the new
    // weights when the children are blended.
    player->SyncDurations();
    CAnimatorMix::Apply(player, weight);
}
}
