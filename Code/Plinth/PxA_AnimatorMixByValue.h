// The "MixByValue" animator: a mix weighted by one control value against ascending per-child
// thresholds; between two neighbouring thresholds the two children share the weight linearly. The
// control value is a named float parameter, or a constant when the file names none.
//
// Chunk data: f32 constant control value, control parameter name (zero-terminated, empty: none),
// u8 synchronised, u32 child count, then per child: f32 threshold, f32 static weight, child chunk.
#pragma once

#include "Plinth/PxA_AnimatorMix.h"

namespace Plinth::Animation
{
class CAnimatorMixByValue : public CAnimatorMix
{
public:
    static constexpr const char* kTypeName = "MixByValue";
    // The last control value a new player remembers, so that its first Apply always re-weights.
    static constexpr float kNoControlValue = -1000000.0f;

    class CPlayer : public CAnimatorMix::CPlayer
    {
    public:
        CPlayer(CAnimatorMixByValue* animator, const SAttachItem* items, void* const* targets, uint64_t count,
                NamedParamList* names);
        // Null when the animator has no control parameter.
        CNamedParamFloat* GetControl() const { return m_Control; }
        float GetLastControlValue() const { return m_LastValue; }

    private:
        friend class CAnimatorMixByValue;
        float m_LastValue = kNoControlValue;
        CNamedParamFloat* m_Control = nullptr;
    };

    static CAnimator* Create(uint16_t version, VirtualFileSystem::CFile* file, const char* directory,
                             NamedParamList* names, std::string* error);

    CAnimator::CPlayer* CreatePlayer(const SAttachItem* items, void* const* targets, uint64_t count,
                                     NamedParamList* names) override;
    // A control value that moved by 0.0001 or more re-weights the children: at or below the first
    // threshold the first child alone, at or above the last the last alone, else the two around it.
    void Apply(CAnimator::CPlayer* player, float weight) override;

    float GetThreshold(uint32_t child) const { return m_Thresholds[child]; }
    float GetConstantValue() const { return m_Constant; }

private:
    CAnimatorMixByValue(SMixParts& parts, bool synchronised, float constant, CNamedParamBase* control,
                        std::vector<float> thresholds);

    std::vector<float> m_Thresholds;
    float m_Constant;
    CNamedParamBase* m_ControlEntry;
};
}
