// The "Tracks" animator: plays the tracks of one track pack (".atp", see PxA_Track.h) onto the
// targets of its players, each target bound to every track of its name and type. Its chunk data is
// a zero-terminated pack name (1023 characters kept), read from "<directory>/<name>.atp".
#pragma once

#include "Plinth/PxA_Animator.h"
#include "Plinth/PxA_Track.h"

#include <cstdint>
#include <string>

namespace Plinth::Animation
{
class CAnimatorTracks : public CAnimator
{
public:
    static constexpr const char* kTypeName = "Tracks";

    struct STrackEntry
    {
        char* name;
        uint8_t type;
        CTrackBase* track;
    };

    class CPlayer : public CAnimator::CPlayer
    {
    public:
        template <class T> struct SBinding
        {
            uint32_t hint;
            const CTrack<T>* track;
            void* target;
        };

        CPlayer(CAnimatorTracks* animator, const SAttachItem* items, void* const* targets, uint64_t count,
                NamedParamList* names);
        ~CPlayer() override;

        uint32_t GetFloatBindingCount() const { return m_FloatCount; }
        uint32_t GetVectorBindingCount() const { return m_VectorCount; }
        uint32_t GetQuaternionBindingCount() const { return m_QuaternionCount; }

    private:
        friend class CAnimatorTracks;
        SBinding<float>* m_Floats = nullptr;
        uint32_t m_FloatCount = 0;
        SBinding<V3X>* m_Vectors = nullptr;
        uint32_t m_VectorCount = 0;
        SBinding<Qt>* m_Quaternions = nullptr;
        uint32_t m_QuaternionCount = 0;
    };

    // Reads the pack at path (through the file system; a missing file is fatal "Failed to open
    // \"%s\""). Null, logged, when it is not a pack of version 0x0100 or a track of it cannot be built
    // ("failed to load track %d of %s"). With no tracks the duration is 1, else the longest track's.
    static CAnimatorTracks* Load(const char* path, NamedParamList* names);
    // Load without the log: the reason goes to *error.
    static CAnimatorTracks* Load(const char* path, NamedParamList* names, std::string* error);
    // The registered factory; the version is not looked at.
    static CAnimator* Create(uint16_t version, VirtualFileSystem::CFile* file, const char* directory,
                             NamedParamList* names, std::string* error);

    ~CAnimatorTracks() override;

    // An attach type above 2 is fatal "Unknown attach type %d\n".
    CAnimator::CPlayer* CreatePlayer(const SAttachItem* items, void* const* targets, uint64_t count,
                                     NamedParamList* names) override;
    // Blends into each target: the weight sum grows by weight, the value moves weight / new sum of
    // the way to the track's value (a slerp for rotations), so the target ends as the weighted
    // average of all contributions since its weight sum was reset.
    void Apply(CAnimator::CPlayer* player, float weight) override;

    const char* GetPath() const { return m_Path; }
    uint32_t GetTrackCount() const { return m_Count; }
    const STrackEntry& GetTrack(uint32_t index) const { return m_Tracks[index]; }
    float GetDuration() const { return m_Duration; }

private:
    CAnimatorTracks(const char* path, STrackEntry* tracks, uint32_t count, NamedParamList* names);

    char* m_Path;
    STrackEntry* m_Tracks;
    uint32_t m_Count;
    float m_Duration;
};
}
