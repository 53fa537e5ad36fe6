// The "Tracks" animator: pack loading, binding and blending.
#include "Plinth/PxA_AnimatorTracks.h"

#include "Plinth/Log.h"
#include "Plinth/Plinth.h"
#include "Plinth/PxA_Reader_private.h"
#include "Plinth/PxVFS/PxVFS.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace Plinth::Animation
{
namespace
{
constexpr int32_t kPackNameSize = 1024;
constexpr const char* kPackExtension = "atp";
// Indexed by attach type, so the order must follow the attach constants: float, vector,
// quaternion.
constexpr uint8_t kTrackTypeOfAttach[] = {kTrackTypeFloat, kTrackTypeVector, kTrackTypeQuaternion};

// The caller owns the copy and frees it with delete[]; the length + 1 takes the terminating zero
// along.
char* CopyString(const char* text)
{
    const size_t length = std::strlen(text);
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}

// count is the number of filled entries, which may be less than the array's length: Load passes
// the index of the track that failed. The array itself is freed whole.
void FreeEntries(CAnimatorTracks::STrackEntry* entries, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        delete[] entries[i].name;
        delete entries[i].track;
    }
    delete[] entries;
}

// Adds a binding for each track that matches, so two tracks of one name and type both blend into
// the target. A target without a match gets none and is left alone by Apply.
template <class T>
void Bind(const CAnimatorTracks& animator, uint8_t trackType, const char* name, void* target,
          std::vector<CAnimatorTracks::CPlayer::SBinding<T>>& out)
{
    for (uint32_t t = 0; t < animator.GetTrackCount(); ++t) {
        const CAnimatorTracks::STrackEntry& entry = animator.GetTrack(t);
        // The type comparison is what makes the cast to CTrack<T> below valid; T and trackType
        // must therefore be passed as a matching pair.
        if (entry.type == trackType && std::strcmp(entry.name, name) == 0)
            out.push_back({0, static_cast<const CTrack<T>*>(entry.track), target});
    }
}

// A pack name from a file stays inside its directory: no root, no drive and no ".." step.
bool IsContainedName(const char* name)
{
    if (name[0] == '/' || name[0] == '\\' || std::strchr(name, ':') != nullptr)
        return false;
    for (const char* p = name; *p != 0;) {
        // Looks at whole steps between slashes of either kind: "sub/../x" is refused at its second
        // step, while "a..b" passes because that step is four characters long.
        const size_t step = std::strcspn(p, "/\\");
        if (step == 2 && p[0] == '.' && p[1] == '.')
            return false;
        p += step;
        if (*p != 0)
            ++p;
    }
    return true;
}

// Copies into a new[] array that the caller frees with delete[]. An empty list gives null and a
// count of 0, which the loops in Apply and the delete[] in the destructor both accept.
template <class T> T* ToArray(const std::vector<T>& items, uint32_t* count)
{
    *count = uint32_t(items.size());
    if (items.empty())
        return nullptr;
    T* array = new T[items.size()];
    std::copy(items.begin(), items.end(), array);
    return array;
}
}

CAnimatorTracks* CAnimatorTracks::Load(const char* path, NamedParamList* names)
{
    std::string error;
    CAnimatorTracks* animator = Load(path, names, &error);
    if (animator == nullptr)
        Log("Animation: %s\n", error.c_str());
    return animator;
}

// The file is closed on every way out once it has been opened. On success the entries pass to the
// new animator, whose destructor frees them.
CAnimatorTracks* CAnimatorTracks::Load(const char* path, NamedParamList* names, std::string* error)
{
    VirtualFileSystem::CFile* file = VirtualFileSystem::OpenOrDie(path);
    uint16_t count = 0;
    std::string reason;
    if (!ReadTrackPackHeader(file, &count, &reason)) {
        VirtualFileSystem::Close(file);
        *error = std::string(path) + ": " + reason;
        return nullptr;
    }
    auto* entries = new STrackEntry[count]();
    for (uint32_t i = 0; i < count; ++i) {
        char name[kTrackNameSize];
        uint8_t type = 0;
        CTrackBase* track = ReadTrack(file, &type, name, &reason);
        if (track == nullptr) {
            VirtualFileSystem::Close(file);
            // Only the entries before i hold a name and a track, so i is the count to free.
            FreeEntries(entries, i);
            char text[64];
            std::snprintf(text, sizeof text, "failed to load track %u of ", i);
            *error = text + std::string(path) + ": " + reason;
            return nullptr;
        }
        // The name sits in a buffer local to this pass of the loop, so the entry needs its own
        // copy.
        entries[i] = STrackEntry{CopyString(name), type, track};
    }
    VirtualFileSystem::Close(file);
    return new CAnimatorTracks(path, entries, count, names);
}

// The chunk holds just a name; the tracks come from the pack file it leads to, through the same
// Load that callers use directly.
CAnimator* CAnimatorTracks::Create(uint16_t, VirtualFileSystem::CFile* file, const char* directory,
                                   NamedParamList* names, std::string* error)
{
    CCheckedReader in(file);
    char packName[kPackNameSize];
    if (!in.String(packName, kPackNameSize)) {
        *error = "no pack name";
        return nullptr;
    }
    // Checked before the name becomes part of a path, so a refused name opens no file.
    if (!IsContainedName(packName)) {
        *error = std::string("pack name \"") + packName + "\" refused: it leaves its directory";
        return nullptr;
    }
    char path[kAnimatorPathSize];
    FormatAnimatorPath(path, directory, packName, kPackExtension);
    return Load(path, names, error);
}

// Takes ownership of the tracks array but copies path. The duration starts at 0 when there are
// tracks, so a pack whose longest track lasts 0.4 s keeps 0.4 rather than the 1 of an empty pack.
CAnimatorTracks::CAnimatorTracks(const char* path, STrackEntry* tracks, uint32_t count, NamedParamList* names)
    : CAnimator(FindAnimatorType(kTypeName), names), m_Path(CopyString(path)), m_Tracks(tracks),
      m_Count(count), m_Duration(count == 0 ? 1.0f : 0.0f)
{
    for (uint32_t i = 0; i < count; ++i)
        m_Duration = std::max(m_Duration, tracks[i].track->GetDuration());
}

// Players hold plain pointers to these tracks in their bindings, so the animator must outlive its
// players' last Apply.
CAnimatorTracks::~CAnimatorTracks()
{
    FreeEntries(m_Tracks, m_Count);
    delete[] m_Path;
}

// Sorts the targets by attach type into three lists, one per value type, so that Apply can run
// through each without looking at types or names again. items and targets run in parallel:
// items[l] describes what targets[l] points to.
CAnimatorTracks::CPlayer::CPlayer(CAnimatorTracks* animator, const SAttachItem* items, void* const* targets,
                                  uint64_t count, NamedParamList* names)
    : CAnimator::CPlayer(animator, items, targets, count, names)
{
    SetDuration(animator->GetDuration());
    std::vector<SBinding<float>> floats;
    std::vector<SBinding<V3X>> vectors;
    std::vector<SBinding<Qt>> quaternions;
    for (uint64_t l = 0; l < count; ++l) {
        const int32_t attach = items[l].type;
        // Has to come before the table lookup below, which has just three entries.
        if (attach < 0 || attach > kAttachQuaternion)
            PLINTH_FATAL("Unknown attach type %d\n", attach);
        const uint8_t trackType = kTrackTypeOfAttach[attach];
        if (attach == kAttachFloat)
            Bind(*animator, trackType, items[l].name, targets[l], floats);
        else if (attach == kAttachVector)
            Bind(*animator, trackType, items[l].name, targets[l], vectors);
        else
            Bind(*animator, trackType, items[l].name, targets[l], quaternions);
    }
    // The number of bindings is known only after all targets were matched, hence the vectors first
    // and the arrays afterwards.
    m_Floats = ToArray(floats, &m_FloatCount);
    m_Vectors = ToArray(vectors, &m_VectorCount);
    m_Quaternions = ToArray(quaternions, &m_QuaternionCount);
}

// Frees the bindings alone; the tracks belong to the animator and the targets to the caller.
CAnimatorTracks::CPlayer::~CPlayer()
{
    delete[] m_Floats;
    delete[] m_Vectors;
    delete[] m_Quaternions;
}

CAnimator::CPlayer* CAnimatorTracks::CreatePlayer(const SAttachItem* items, void* const* targets,
                                                  uint64_t count, NamedParamList* names)
{
    return new CPlayer(this, items, targets, count, names);
}

// Each binding is evaluated at the player's current time and blended into its target. Several
// animators can add to the same targets one after another, since the running sum lives in the
// target and not in the player.
void CAnimatorTracks::Apply(CAnimator::CPlayer* base, float weight)
{
    auto* player = static_cast<CPlayer*>(base);
    const float x = player->GetTime();
    for (uint32_t i = 0; i < player->m_FloatCount; ++i) {
        CPlayer::SBinding<float>& b = player->m_Floats[i];
        auto* target = static_cast<STargetFloat*>(b.target);
        // The hint belongs to this binding and is kept from one call to the next, so each track
        // has its own.
        const float v = b.track->Evaluate(x, &b.hint);
        // The sum must grow before the division. From a sum of 0, a value of 10 at weight 0.5
        // moves the target all the way to 10; then 2 at weight 1.5 makes the sum 2 and moves it by
        // -8 * 0.75 to 4, which is (0.5 * 10 + 1.5 * 2) / 2.
        target->weightSum += weight;
        target->value += (v - target->value) * weight / target->weightSum;
    }
    for (uint32_t i = 0; i < player->m_VectorCount; ++i) {
        CPlayer::SBinding<V3X>& b = player->m_Vectors[i];
        auto* target = static_cast<STargetVector*>(b.target);
        const V3X v = b.track->Evaluate(x, &b.hint);
        target->weightSum += weight;
        // One fraction serves all three components, so the vector moves in a straight line towards
        // the track's value.
        const float f = weight / target->weightSum;
        target->value[0] += (v.x - target->value[0]) * f;
        target->value[1] += (v.y - target->value[1]) * f;
        target->value[2] += (v.z - target->value[2]) * f;
    }
    for (uint32_t i = 0; i < player->m_QuaternionCount; ++i) {
        CPlayer::SBinding<Qt>& b = player->m_Quaternions[i];
        auto* target = static_cast<STargetQuaternion*>(b.target);
        const Qt v = b.track->Evaluate(x, &b.hint);
        target->weightSum += weight;
        // The same fraction as for floats and vectors: with a former sum of 0 it is 1, and the old
        // rotation has no influence.
        target->value = Qt::Slerp(target->value, v, weight / target->weightSum);
    }
}
}
