// The "Switch" animator: a mix whose weights ramp towards one chosen child. Each child has a name; a
// switch to a child gives it a rising rate and every other child a falling one, and every Update
// moves each weight by rate x dt within [0, 1].
//
// Chunk data: u8 synchronised, u32 child count, then per child: name (zero-terminated, 255
// characters kept), u32 value (kept, not used), f32 static weight, child animator chunk.
#pragma once

#include "Plinth/PxA_AnimatorMix.h"

namespace Plinth::Animation
{
class CAnimatorSwitch : public CAnimatorMix
{
public:
    static constexpr const char* kTypeName = "Switch";

    class CPlayer : public CAnimatorMix::CPlayer
    {
    public:
        // Rates start at 0: the weights stay (1, 0, ..., 0) until a switch.
        CPlayer(CAnimatorSwitch* animator, const SAttachItem* items, void* const* targets, uint64_t count,
                NamedParamList* names);

        // Ramps the weights first (re-syncing the durations when one moved), then the mix's update.
        void Update(float dt) override;

        // Turns to the first child of that name over rampTime seconds: its weight rises and every
        // other child's falls by 1 / rampTime per second. A rampTime of 0 or less switches at once.
        // False, and nothing changes, when no child has the name.
        bool SwitchTo(const char* childName, float rampTime);
        float GetRate(uint32_t child) const { return m_Rates[child]; }

    private:
        std::vector<float> m_Rates;
    };

    static CAnimator* Create(uint16_t version, VirtualFileSystem::CFile* file, const char* directory,
                             NamedParamList* names, std::string* error);

    CAnimator::CPlayer* CreatePlayer(const SAttachItem* items, void* const* targets, uint64_t count,
                                     NamedParamList* names) override;

    const std::string& GetChildName(uint32_t child) const { return m_Names[child]; }
    uint32_t GetChildValue(uint32_t child) const { return m_Values[child]; }

private:
    CAnimatorSwitch(SMixParts& parts, bool synchronised, std::vector<std::string> names,
                    std::vector<uint32_t> values);

    std::vector<std::string> m_Names;
    std::vector<uint32_t> m_Values;
};
}
