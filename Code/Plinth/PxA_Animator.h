// The animator framework: an animator is a shared, loaded description of an animation; a player is
// one playing instance of it with its own clock, bound to targets that the user owns. Animator types
// are found by name in a process-wide registry, and animators are read from chunks:
//
// chunk: zero-terminated type name (255 characters kept), u32 size of the bytes that follow, then
// (for a registered type) u16 version and the type's own data.
//
// Targets: each animated value lives in a record of the user's, passed by pointer. Animators only
// add to a target's weight sum; setting it back to 0 between frames is the target owner's business.
// Main-thread objects.
#pragma once

#include "Plinth/PlinthMath.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Plinth
{
class NamedParamList;
}

namespace Plinth::VirtualFileSystem
{
class CFile;
}

namespace Plinth::Animation
{
class CAnimator;

constexpr int32_t kAttachFloat = 0;
constexpr int32_t kAttachVector = 1;
constexpr int32_t kAttachQuaternion = 2;

constexpr int32_t kLoopOnce = 0;
constexpr int32_t kLoopRepeat = 1;
constexpr int32_t kLoopPingPong = 2;

constexpr size_t kAnimatorPathSize = 1024;
constexpr int32_t kAnimatorTypeNameSize = 256;

struct STargetFloat
{
    float weightSum;
    float value;
};
struct STargetVector
{
    float weightSum;
    // x, y, z are animated; the fourth is left alone.
    alignas(16) float value[4];
};
struct STargetQuaternion
{
    float weightSum;
    alignas(16) Qt value;
};

// How a user names a target when it creates a player.
struct SAttachItem
{
    const char* name;
    // kAttachFloat, kAttachVector or kAttachQuaternion.
    int32_t type;
};

// Builds an animator from its chunk data, the file positioned after the version. Null, with the
// reason in *error, when the data is refused. names: the table parameter names go to (null: the
// animator makes and owns one).
using AnimatorFactory = CAnimator* (*)(uint16_t version, VirtualFileSystem::CFile* file,
                                       const char* directory, NamedParamList* names, std::string* error);

struct SAnimatorType
{
    const char* name = nullptr;
    AnimatorFactory factory = nullptr;
    SAnimatorType* next = nullptr;
};

// The record is not owned and must outlive its registration. A name registered twice is fatal
// "\"%s\" already registered".
void RegisterAnimatorType(SAnimatorType* record, const char* name, AnimatorFactory factory);
// Nothing happens for a record that is not registered.
void UnregisterAnimatorType(SAnimatorType* record);
// Exact, case-sensitive name; null when none has it.
SAnimatorType* FindAnimatorType(const char* name);
// "Tracks", "MixByHand", "Switch" and "MixByValue", each once: later calls register nothing again.
void RegisterBuiltinAnimatorTypes();
void UnregisterBuiltinAnimatorTypes();

// Reads one animator chunk at the file's position. Null without a message at the end of the file and
// for a type that is not registered (its chunk is then skipped); null, logged with the reason, when
// the chunk is cut short or its type refuses its data. The animator is owned by the caller.
CAnimator* LoadAnimator(VirtualFileSystem::CFile* file, const char* directory, NamedParamList* names);
// LoadAnimator without the log: a refusal leaves its reason in *error, which stays empty otherwise.
CAnimator* ReadAnimatorChunk(VirtualFileSystem::CFile* file, const char* directory, NamedParamList* names,
                             std::string* error);

// "%s/%s.%s" with an extension, "%s/%s" without, cut to kAnimatorPathSize - 1 characters.
void FormatAnimatorPath(char* buffer, const char* directory, const char* name, const char* extension);

class CAnimator
{
public:
    class CPlayer
    {
    public:
        // Items and targets are copied (the item names are not). names: the player's own parameter
        // table; null makes an empty one that the player owns.
        CPlayer(CAnimator* animator, const SAttachItem* items, void* const* targets, uint64_t count,
                NamedParamList* names);
        virtual ~CPlayer();
        CPlayer(const CPlayer&) = delete;
        CPlayer& operator=(const CPlayer&) = delete;

        // Told after the clock moved (Advance, SetProgress).
        virtual void OnTimeChanged() {}
        // Adds itself when type is null or its animator's type.
        virtual void CollectPlayers(std::vector<CPlayer*>& list, const SAnimatorType* type);
        // When not paused: Advance(speed x dt).
        virtual void Update(float dt);
        virtual void Pause() { m_Paused = 1; }
        virtual void Resume() { m_Paused = 0; }
        virtual bool IsPaused() const { return m_Paused != 0; }
        virtual void SetForward(bool forward) { m_Forward = forward ? 1 : 0; }
        // kLoopOnce, kLoopRepeat or kLoopPingPong; other modes leave the time alone at the ends.
        virtual void SetLoopMode(int32_t mode) { m_LoopMode = mode; }

        // speed := duration / total, or 1 when either is not above 0.
        void SetSpeedForDuration(float total);
        // time := duration x fraction, then OnTimeChanged.
        void SetProgress(float fraction);
        // Moves the clock by delta (negative: against the direction) and applies the loop mode at
        // the ends; then OnTimeChanged.
        void Advance(float delta);

        CAnimator* GetAnimator() const { return m_Animator; }
        NamedParamList* GetNameTable() const { return m_Names; }
        const SAttachItem* GetItems() const { return m_Items; }
        void* const* GetTargets() const { return m_Targets; }
        uint64_t GetCount() const { return m_Count; }
        bool IsForward() const { return m_Forward != 0; }
        int32_t GetLoopMode() const { return m_LoopMode; }
        float GetDuration() const { return m_Duration; }
        float GetTime() const { return m_Time; }
        float GetSpeed() const { return m_Speed; }

    protected:
        void SetDuration(float duration) { m_Duration = duration; }

    private:
        CAnimator* m_Animator;
        uint8_t m_Paused = 0;
        NamedParamList* m_Names;
        bool m_OwnsNames;
        SAttachItem* m_Items;
        void** m_Targets;
        uint64_t m_Count;
        uint8_t m_Forward = 1;
        int32_t m_LoopMode = kLoopRepeat;
        float m_Duration = 0.0f;
        float m_Time = 0.0f;
        float m_Speed = 1.0f;
    };

    // names: the table its parameters are resolved in, owned by the animator with ownsNames; null
    // makes an empty one the animator owns.
    CAnimator(const SAnimatorType* type, NamedParamList* names, bool ownsNames = false);
    virtual ~CAnimator();
    CAnimator(const CAnimator&) = delete;
    CAnimator& operator=(const CAnimator&) = delete;

    // A new player owned by the caller, who gives it back through DestroyPlayer.
    virtual CPlayer* CreatePlayer(const SAttachItem* items, void* const* targets, uint64_t count,
                                  NamedParamList* names) = 0;
    // Deletes the player; null is allowed.
    virtual void DestroyPlayer(CPlayer* player) { delete player; }
    // Blends this animator's values at the player's time into the player's targets with the weight.
    virtual void Apply(CPlayer* player, float weight) = 0;

    const SAnimatorType* GetType() const { return m_Type; }
    NamedParamList* GetNameTable() const { return m_Names; }

private:
    const SAnimatorType* m_Type;
    NamedParamList* m_Names;
    bool m_OwnsNames;
};
}
