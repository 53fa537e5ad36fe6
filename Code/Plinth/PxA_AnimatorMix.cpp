// The composite animators' shared player, blending and chunk reading.
#include "Plinth/PxA_AnimatorMix.h"

#include "Plinth/PxA_Reader_private.h"

#include <cstdio>

namespace Plinth::Animation
{
namespace
{
// Blends child animators into one set of targets by normalised weights, and reads such mixes from
// chunks. Reading gathers the children in an SMixParts, which deletes them on a refusal unless the
// new mix has taken them over. A player keeps a child player and a weight for each slot, indexed
// like the mix's children, with null for an empty slot. In step, the parent's clock drives the
// children as a progress fraction; otherwise they advance by dt themselves. Durations depend on
// the weights, so SyncDurations must follow a weight change.
constexpr float kMinWeightSum = 0.0001f;
constexpr int32_t kParameterNameSize = 256;
}

CNamedParamFloat* ResolveFloatParameter(CNamedParamBase* entry, NamedParamList& playerNames)
{
    if (entry == nullptr)
        return nullptr;
    // A plain parameter is shared by all players of the animator, while a prototype gives each
    // player table its own instance.
    if (!entry->IsPrototype())
        return CNamedParamFloat::Cast(entry);
    // Looking up the name first lets players and nested children that share a table share one
    // instance too.
    CNamedParamBase* own = NamedParams::FindByName(playerNames, entry->GetName());
    if (own == nullptr)
        own = NamedParams::CreateParamFromProto(playerNames, static_cast<CNamedProto*>(entry));
    return CNamedParamFloat::Cast(own);
}

SMixParts::SMixParts(NamedParamList* given)
    : names(given != nullptr ? given : new NamedParamList()), ownsNames(given == nullptr)
{}

SMixParts::~SMixParts()
{
    // The children were read with this name table, so they go before it.
    for (CAnimator* child : children)
        delete child;
    if (ownsNames)
        delete names;
}

void SMixParts::Release()
{
    // Deletes nothing: it only drops the claims, so that the destructor finds nothing to free.
    children.clear();
    ownsNames = false;
}

CAnimatorMix::CAnimatorMix(const SAnimatorType* type, NamedParamList* names, bool ownsNames,
                           bool synchronised, std::vector<CAnimator*> children,
                           std::vector<float> staticWeights)
    : CAnimator(type, names, ownsNames), m_Synchronised(synchronised ? 1 : 0),
      m_Children(std::move(children)), m_StaticWeights(std::move(staticWeights))
{}

CAnimatorMix::~CAnimatorMix()
{
    // The body runs before the base destructor, so the children go while the name table they were
    // read with is still held.
    for (CAnimator* child : m_Children)
        delete child;
}

void CAnimatorMix::Apply(CAnimator::CPlayer* base, float weight)
{
    auto* player = static_cast<CPlayer*>(base);
    float sum = 0.0f;
    for (uint32_t i = 0; i < player->GetChildCount(); ++i)
        sum += player->GetWeight(i);
    // Normally the shares add up to weight: weights 0.5 and 1.5 with weight 0.8 give sum 2 and
    // shares 0.2 and 0.6. Near or below zero the division would blow up or flip signs, so the raw
    // weights are used; if all are 0, no child applies.
    if (sum < kMinWeightSum)
        sum = 1.0f;
    for (uint32_t i = 0; i < player->GetChildCount(); ++i) {
        const float share = weight * player->GetWeight(i) / sum;
        // An empty slot is skipped but its weight is already in sum: with weights (1, 1) and the
        // second slot empty, the first child gets half of weight.
        if (m_Children[i] != nullptr && share > 0.0f)
            m_Children[i]->Apply(player->GetChildPlayer(i), share);
    }
}

bool CAnimatorMix::CheckVersion(uint16_t version, std::string* error)
{
    if (version == kVersion)
        return true;
    char text[64];
    std::snprintf(text, sizeof text, "Unsupported version 0x%X", unsigned(version));
    *error = text;
    return false;
}

bool CAnimatorMix::ReadChildCount(CCheckedReader& in, uint32_t minChildBytes, uint32_t* count,
                                  std::string* error)
{
    if (!in.U32(count)) {
        *error = "no child count";
        return false;
    }
    // Keeps a corrupt count from driving the child loop. At 14 bytes a child, a count of 100 needs
    // 1400 more bytes. This is a lower bound, so the later reads still check for the end.
    if (!in.Fits(*count, minChildBytes)) {
        *error = "the child count runs past the end of the file";
        return false;
    }
    return true;
}

bool CAnimatorMix::ReadFlagFile(uint16_t version, VirtualFileSystem::CFile* file, const char* directory,
                                uint32_t minChildBytes, SMixParts& parts, bool* synchronised,
                                std::string* error, const ChildRecordReader& readRecord)
{
    if (!CheckVersion(version, error))
        return false;
    CCheckedReader in(file);
    uint8_t flag = 0;
    uint32_t count = 0;
    if (!in.U8(&flag)) {
        *error = "no header";
        return false;
    }
    *synchronised = flag != 0;
    if (!ReadChildCount(in, minChildBytes, &count, error))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        float staticWeight = 0.0f;
        CAnimator* child = nullptr;
        // On failure the children read so far stay in parts, whose destructor deletes them.
        if (!readRecord(in, &staticWeight) || !ReadChild(in, directory, parts.names, &child, error))
            return false;
        // Both lists grow together, and a null child is pushed as well, so an index means the same
        // child in every per-child list.
        parts.staticWeights.push_back(staticWeight);
        parts.children.push_back(child);
    }
    return true;
}

bool CAnimatorMix::ReadChild(CCheckedReader& in, const char* directory, NamedParamList* names,
                             CAnimator** child, std::string* error)
{
    std::string reason;
    *child = ReadAnimatorChunk(in.GetFile(), directory, names, &reason);
    // Null with an empty reason is an accepted empty slot. A refusal two mixes down carries the
    // prefix twice.
    if (*child == nullptr && !reason.empty()) {
        *error = "child: " + reason;
        return false;
    }
    return true;
}

bool CAnimatorMix::ReadParameterName(CCheckedReader& in, NamedParamList& names, CNamedParamBase** entry,
                                     std::string* error)
{
    char name[kParameterNameSize];
    *entry = nullptr;
    if (!in.String(name, kParameterNameSize)) {
        *error = "no parameter name";
        return false;
    }
    if (name[0] == 0)
        return true;
    // Checked first, so a clash refuses the chunk before anything is entered. A float of that name
    // passes, so several children may name one parameter.
    const CNamedParamBase* existing = NamedParams::FindByName(names, name);
    if (existing != nullptr && existing->GetType() != paramtype_Float) {
        *error = std::string("parameter \"") + name + "\" is not a float";
        return false;
    }
    *entry = NamedParams::FindOrCreateProto(names, paramtype_Float, name, nullptr, 0);
    return true;
}

// Leaves the durations unsynced, because these weights are provisional: a derived constructor sets
// its own and then calls SyncDurations.
CAnimatorMix::CPlayer::CPlayer(CAnimatorMix* animator, const SAttachItem* items, void* const* targets,
                               uint64_t count, NamedParamList* names)
    : CAnimator::CPlayer(animator, items, targets, count, names)
{
    const uint32_t children = animator->GetChildCount();
    m_ChildPlayers.assign(children, nullptr);
    m_Weights.assign(children, 0.0f);
    if (children > 0)
        m_Weights[0] = 1.0f;
    // Passes GetNameTable() and not names, which may be null: the children must share the table
    // the base made.
    for (uint32_t i = 0; i < children; ++i)
        if (CAnimator* child = animator->GetChild(i))
            m_ChildPlayers[i] = child->CreatePlayer(items, targets, count, GetNameTable());
}

CAnimatorMix::CPlayer::~CPlayer()
{
    // Goes through the child animator because DestroyPlayer is virtual, so the mix must outlive
    // its players.
    for (uint32_t i = 0; i < GetChildCount(); ++i)
        if (CAnimator* child = Mix().GetChild(i))
            child->DestroyPlayer(m_ChildPlayers[i]);
}

void CAnimatorMix::CPlayer::SyncDurations()
{
    CAnimatorMix& mix = Mix();
    if (!mix.IsSynchronised()) {
        SetDuration(kUnsynchronisedDuration);
        return;
    }
    // The weights are not normalised here. Durations 2 and 4 with static weights 1 and weights
    // 0.25 and 0.75 give 0.5 + 3 = 3.5, and child speeds of 2 / 3.5 and 4 / 3.5.
    float total = 0.0f;
    CAnimator::CPlayer* first = nullptr;
    for (uint32_t i = 0; i < GetChildCount(); ++i) {
        CAnimator::CPlayer* child = m_ChildPlayers[i];
        if (child == nullptr)
            continue;
        if (first == nullptr)
            first = child;
        total += child->GetDuration() * mix.GetStaticWeight(i) * m_Weights[i];
    }
    SetDuration(total);
    if (first == nullptr)
        return;
    // The children keep the first one's progress under their new speeds.
    const float progress = first->GetDuration() > 0.0f ? first->GetTime() / first->GetDuration() : 0.0f;
    // For a child that is itself a mix in step, SetProgress carries on to its own children through
    // OnTimeChanged.
    for (CAnimator::CPlayer* child : m_ChildPlayers) {
        if (child == nullptr)
            continue;
        child->SetSpeedForDuration(total);
        child->SetProgress(progress);
    }
}

void CAnimatorMix::CPlayer::OnTimeChanged()
{
    if (!Mix().IsSynchronised() || GetChildCount() == 0)
        return;
    // Children receive a position, not a delta, so looping at the ends is decided by this clock
    // alone. A zero duration puts them at their start.
    const float progress = GetDuration() > 0.0f ? GetTime() / GetDuration() : 0.0f;
    for (CAnimator::CPlayer* child : m_ChildPlayers)
        if (child != nullptr)
            child->SetProgress(progress);
}

void CAnimatorMix::CPlayer::CollectPlayers(std::vector<CAnimator::CPlayer*>& list, const SAnimatorType* type)
{
    // The filter decides only who is listed: a mix that does not match is still searched.
    CAnimator::CPlayer::CollectPlayers(list, type);
    for (CAnimator::CPlayer* child : m_ChildPlayers)
        if (child != nullptr)
            child->CollectPlayers(list, type);
}

void CAnimatorMix::CPlayer::Update(float dt)
{
    CAnimator::CPlayer::Update(dt);
    // In step, the base Update has already moved the children through OnTimeChanged, and a second
    // update would move them twice. Otherwise they get plain dt, unaffected by this player's pause
    // or speed.
    if (Mix().IsSynchronised())
        return;
    for (CAnimator::CPlayer* child : m_ChildPlayers)
        if (child != nullptr)
            child->Update(dt);
}
}
