// The "MixByHand" animator: a mix whose weights are named float parameters, one per child, read at
// every Apply; a child without a parameter keeps its initial weight.
//
// Chunk data: u8 synchronised, u32 child count, then per child: f32 initial weight, parameter name
// (zero-terminated, empty: none), f32 static weight, child animator chunk.
#pragma once

#include "Plinth/PxA_AnimatorMix.h"

namespace Plinth::Animation
{
class CAnimatorMixByHand : public CAnimatorMix
{
public:
    static constexpr const char* kTypeName = "MixByHand";

    class CPlayer : public CAnimatorMix::CPlayer
    {
    public:
        CPlayer(CAnimatorMixByHand* animator, const SAttachItem* items, void* const* targets, uint64_t count,
                NamedParamList* names);
        // Null for a child without a parameter.
        CNamedParamFloat* GetParameter(uint32_t child) const { return m_Parameters[child]; }

    private:
        friend class CAnimatorMixByHand;
        std::vector<CNamedParamFloat*> m_Parameters;
    };

    // Refuses a version other than 0x0100, a cut-short chunk, a child count the file cannot hold, a
    // parameter name that the table holds with another type and a child that cannot be read.
    static CAnimator* Create(uint16_t version, VirtualFileSystem::CFile* file, const char* directory,
                             NamedParamList* names, std::string* error);

    // Resolves the parameters in the player's table (a non-float there is fatal "Wrong type. ...").
    CAnimator::CPlayer* CreatePlayer(const SAttachItem* items, void* const* targets, uint64_t count,
                                     NamedParamList* names) override;
    // Takes each parameter's value (after its updater) as its child's weight; a change re-syncs the
    // durations. Then the mix's blending.
    void Apply(CAnimator::CPlayer* player, float weight) override;

    float GetInitialWeight(uint32_t child) const { return m_InitialWeights[child]; }
    // The entry in the animator's table (normally a prototype); null when the child has none.
    CNamedParamBase* GetParameterEntry(uint32_t child) const { return m_Entries[child]; }

private:
    CAnimatorMixByHand(SMixParts& parts, bool synchronised, std::vector<float> initialWeights,
                       std::vector<CNamedParamBase*> entries);

    std::vector<float> m_InitialWeights;
    std::vector<CNamedParamBase*> m_Entries;
};
}
