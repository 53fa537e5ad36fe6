// The base of the composite animators: child animators (any registered type) blended into the same
// targets by per-child weights, optionally kept in step on one clock. The kinds ("MixByHand",
// "Switch", "MixByValue") differ in where the weights come from.
#pragma once

#include "Plinth/NamedParams.h"
#include "Plinth/PxA_Animator.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Plinth::Animation
{
class CCheckedReader;
struct SMixParts;

// The float parameter a player reads its weight from: a prototype of the animator's table is
// instantiated in the player's table (unless that table has the name already), a parameter is used
// as it is. Null for null. A non-float entry in the player's table is fatal "Wrong type. ...".
CNamedParamFloat* ResolveFloatParameter(CNamedParamBase* entry, NamedParamList& playerNames);

class CAnimatorMix : public CAnimator
{
public:
    static constexpr uint16_t kVersion = 0x0100;
    // The clock of a mix that does not keep its children in step.
    static constexpr float kUnsynchronisedDuration = 10.0f;

    class CPlayer : public CAnimator::CPlayer
    {
    public:
        // Each present child gets its player with the same items and targets and this player's
        // name table; the weights start (1, 0, ..., 0).
        CPlayer(CAnimatorMix* animator, const SAttachItem* items, void* const* targets, uint64_t count,
                NamedParamList* names);
        // Each child player goes back to its child animator.
        ~CPlayer() override;

        // In step: every child follows this clock's progress.
        void OnTimeChanged() override;
        // Itself, then every child player with the same filter.
        void CollectPlayers(std::vector<CAnimator::CPlayer*>& list, const SAnimatorType* type) override;
        // Advance when not paused; children not in step keep their own clocks and update with dt.
        void Update(float dt) override;
        // Not in step: duration 10. In step: the sum of child duration x static weight x weight over
        // the present children (0 without any), each child then set to run that long and to the first
        // child's progress.
        virtual void SyncDurations();

        uint32_t GetChildCount() const { return uint32_t(m_Weights.size()); }
        float GetWeight(uint32_t child) const { return m_Weights[child]; }
        // Null for an empty slot.
        CAnimator::CPlayer* GetChildPlayer(uint32_t child) const { return m_ChildPlayers[child]; }

    protected:
        CAnimatorMix& Mix() const { return *static_cast<CAnimatorMix*>(GetAnimator()); }
        std::vector<CAnimator::CPlayer*> m_ChildPlayers;
        std::vector<float> m_Weights;
    };

    ~CAnimatorMix() override;

    // S := sum of the weights (1 below 0.0001); each child whose share weight x w_i / S is above 0
    // applies with that share.
    void Apply(CAnimator::CPlayer* player, float weight) override;

    bool IsSynchronised() const { return m_Synchronised != 0; }
    uint32_t GetChildCount() const { return uint32_t(m_Children.size()); }
    // Null for a slot whose chunk was of an unregistered type.
    CAnimator* GetChild(uint32_t index) const { return m_Children[index]; }
    float GetStaticWeight(uint32_t index) const { return m_StaticWeights[index]; }

protected:
    // Takes ownership of the children.
    CAnimatorMix(const SAnimatorType* type, NamedParamList* names, bool ownsNames, bool synchronised,
                 std::vector<CAnimator*> children, std::vector<float> staticWeights);

    // Shared by the factories: a child count that the rest of the file can hold (each child takes
    // at least minChildBytes), a child chunk (null with *error empty: an empty slot).
    static bool ReadChildCount(CCheckedReader& in, uint32_t minChildBytes, uint32_t* count,
                               std::string* error);
    static bool ReadChild(CCheckedReader& in, const char* directory, NamedParamList* names, CAnimator** child,
                          std::string* error);
    // A float parameter name entered in the table as a prototype (empty: none, *entry null); a name
    // the table holds with another type is refused.
    static bool ReadParameterName(CCheckedReader& in, NamedParamList& names, CNamedParamBase** entry,
                                  std::string* error);
    // A version other than 0x0100 is refused with "Unsupported version 0x%X".
    static bool CheckVersion(uint16_t version, std::string* error);
    // A child's own fields, its static weight among them; false after setting *error.
    using ChildRecordReader = std::function<bool(CCheckedReader& in, float* staticWeight)>;
    // The files whose header is the u8 synchronised flag alone: the version check, the flag ("no
    // header" when the file ends first) and the child count, then for each child its record and its
    // chunk, whose static weight and animator go to parts.
    static bool ReadFlagFile(uint16_t version, VirtualFileSystem::CFile* file, const char* directory,
                             uint32_t minChildBytes, SMixParts& parts, bool* synchronised, std::string* error,
                             const ChildRecordReader& readRecord);

private:
    uint8_t m_Synchronised;
    std::vector<CAnimator*> m_Children;
    std::vector<float> m_StaticWeights;
};

// Deletes what a factory read before it refused the rest.
struct SMixParts
{
    std::vector<CAnimator*> children;
    std::vector<float> staticWeights;
    NamedParamList* names = nullptr;
    bool ownsNames = false;

    // Takes names, or makes an owned table when it is null.
    explicit SMixParts(NamedParamList* given);
    ~SMixParts();
    SMixParts(const SMixParts&) = delete;
    SMixParts& operator=(const SMixParts&) = delete;
    // The animator now owns the parts.
    void Release();
};
}
