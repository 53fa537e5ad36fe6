// Spine animation instances: construction, clones, animation control, skeleton-data queries, skins
// and event dispatch. Drawing and geometry are in ovSpineAnimationRender.cpp, the script side in
// ovSpineAnimation_lua.cpp.
#include "Framework/Resources/Spine/ovSpineAnimation.h"

#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Resources/Shader/ovResourceShader.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/Log.h"
#include "Plinth/Plinth.h"
#include "Plinth/PlinthVideoMemory.h"
#include "Plinth/PxR_RenderState.h"
#include "Sdk/Spine/SpineAnimation.h"
#include "Sdk/Spine/SpineAnimationState.h"
#include "Sdk/Spine/SpineAtlas.h"
#include "Sdk/Spine/SpineClipping.h"
#include "Sdk/Spine/SpineData.h"
#include "Sdk/Spine/SpineSkeleton.h"
#include "Sdk/Spine/SpineSkeletonJson.h"
#include "Sdk/Spine/SpineSkin.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace Orvane
{
namespace
{
// A reverse range starts just inside its upper end, so the first backward step is already inside.
constexpr float kReverseStartInset = 0.001f;
// Only a capacity estimate, one quad for each slot: a skeleton with 30 slots reserves 120
// vertices. It sets no limit, since the vector can still grow past it.
constexpr int kVerticesPerSlot = 4;

// NaN passes through unchanged, because both comparisons are false for it. A caller whose value
// can be NaN has to test for that first, as GetAnimationProgress does.
float Clamp01(float value)
{
    return std::min(std::max(value, 0.0f), 1.0f);
}

// Keeps a null pointer out of the %s arguments. The constructor also passes the skeleton path
// through it, so a null path is tried as a file named "(null)" and ends in the ordinary read
// failure.
const char* Text(const char* name)
{
    return name ? name : "(null)";
}

// A delegate of a script registration. It shares the record, so a clone's copy stays safe after the
// prototype drops the record: the released record then calls nothing.
class LuaRecordDelegate : public CSpineAnimation::EventFunction
{
public:
    explicit LuaRecordDelegate(std::shared_ptr<CSpineAnimation::LuaSpineEvent> record)
        : m_Record(std::move(record))
    {}
    // The record is held for the call: a script may unregister itself, deleting this delegate.
    void Call(const CSpineAnimation::SEventFunctionParams& params) override
    {
        // Clearing the slot inside the call destroys this delegate and m_Record with it, so
        // nothing after this line may touch a member.
        const std::shared_ptr<CSpineAnimation::LuaSpineEvent> keep = m_Record;
        keep->Call(params);
    }
    CSpineAnimation::EventFunction* Clone() const override { return new LuaRecordDelegate(*this); }

private:
    std::shared_ptr<CSpineAnimation::LuaSpineEvent> m_Record;
};
}

// Builds a prototype, the instance that owns the atlas, skeleton data and mix data its clones
// borrow. Failure does not throw: it is logged and leaves m_SkeletonData null, with no skeleton or
// state, and the other methods test for that. A null atlasPath is no failure; the skeleton is then
// read without an atlas.
CSpineAnimation::CSpineAnimation(const char* skeletonPath, const char* atlasPath, int32_t textureGroup,
                                 bool mipmaps, bool createTextures, CResourceManager* manager)
    : m_Clipper(std::make_unique<Spine::SkeletonClipping>()), m_WorldVertices(kWorldVertexScratchFloats)
{
    bool readable = true;
    if (atlasPath != nullptr) {
        // The settings are filled in before the atlas is read, because CreateFromFile receives a
        // pointer to them.
        m_PageSettings.textureGroup = textureGroup;
        m_PageSettings.generateMipmaps = mipmaps ? 1 : 0;
        // The runtime names the pages after the atlas's folder up to its last '/'; both kinds of
        // volume read '/' as the separator.
        std::string path(atlasPath);
        std::replace(path.begin(), path.end(), '\\', '/');
        std::string error;
        m_OwnedAtlas = Spine::Atlas::CreateFromFile(path.c_str(), &m_PageSettings, &error);
        m_Atlas = m_OwnedAtlas.get();
        // A named atlas that cannot be read also stops the skeleton from being read, so the
        // instance never ends up with skeleton data but without the atlas it was given.
        if (!m_Atlas) {
            Plinth::Log("Spine: cannot read the atlas %s: %s\n", atlasPath, error.c_str());
            readable = false;
        }
    }
    if (readable) {
        // The reader takes the atlas pointer, so the atlas has to exist first. The raw pointers
        // m_Atlas, m_SkeletonData and m_StateData mirror the owning members, so that code shared
        // with clones, which own none of them, reads the same fields in both.
        m_OwnedJson = std::make_unique<Spine::SkeletonJson>(m_Atlas);
        m_OwnedJson->scale = 1.0f;
        m_OwnedSkeletonData = m_OwnedJson->ReadSkeletonDataFile(Text(skeletonPath));
        m_SkeletonData = m_OwnedSkeletonData.get();
        if (!m_SkeletonData)
            Plinth::Log("Spine: cannot read the skeleton %s: %s\n", Text(skeletonPath),
                        m_OwnedJson->GetError().c_str());
    }
    if (m_SkeletonData) {
        m_OwnedStateData = std::make_unique<Spine::AnimationStateData>(*m_SkeletonData);
        m_StateData = m_OwnedStateData.get();
        CreateRuntimeObjects();
    }
    // With createTextures false the pages stay without textures until CreateTextures is called,
    // which lets the file reading run on the loader thread and the GPU work follow on the main
    // thread.
    if (createTextures)
        CreateTextures();

    m_ScaleMatrix = Plinth::M4::MakeIdentity();
    // Narrows x by the screen aspect so that units stay square: at 16:9 the factor is 0.5625. The
    // aspect is read once here and clones copy the result. RebuildMatrices multiplies by m_View,
    // so it has to come after this line.
    m_View = Plinth::M4::MakeScaling(1.0f / Plinth::Render::GetScreenAspect(), 1.0f, 1.0f);
    RebuildMatrices();

    // Without a manager from the caller or from the asset module, m_ShaderResource simply stays
    // unset.
    if (manager == nullptr)
        manager = CAssetModule::FindResourceManager();
    if (manager != nullptr)
        m_ShaderResource = manager->GetResource<CResourceShader>(kShaderName);
}

// A clone borrows the prototype's atlas, skeleton data and mix data through raw pointers but gets
// its own skeleton, state and scratch buffers. It starts with no tracks playing and without the
// prototype's custom skins, current skin or time scale. Callbacks are copied as they stand now;
// later registrations on the prototype do not reach it.
CSpineAnimation::CSpineAnimation(SCloneOf, CSpineAnimation& prototype)
    : m_ReferenceWidth(prototype.m_ReferenceWidth), m_ReferenceHeight(prototype.m_ReferenceHeight),
      m_Atlas(prototype.m_Atlas), m_SkeletonData(prototype.m_SkeletonData),
      m_StateData(prototype.m_StateData), m_Clipper(std::make_unique<Spine::SkeletonClipping>()),
      m_Prototype(&prototype), m_PageSettings(prototype.m_PageSettings),
      m_WorldVertices(kWorldVertexScratchFloats), m_ScaleMatrix(prototype.m_ScaleMatrix),
      m_View(prototype.m_View), m_Combined(prototype.m_Combined), m_ShaderResource(prototype.m_ShaderResource)
{
    CreateRuntimeObjects();
    // Each delegate is cloned so that both instances can drop theirs independently. The script
    // records are not entered in the clone's m_LuaEvents: its delegates share the prototype's
    // records, so unregistering on the prototype silences the clone as well, while unregistering
    // on the clone removes only the clone's delegate.
    for (const auto& entry : prototype.m_EventFunctions.GetEntries()) {
        SFunctionSlot copy;
        copy.function.reset(entry.value.function ? entry.value.function->Clone() : nullptr);
        copy.userData = entry.value.userData;
        m_EventFunctions.Add(entry.key.c_str(), std::move(copy));
    }
    SetFunction(m_StartFunction, prototype.m_StartFunction.function.get(),
                prototype.m_StartFunction.userData);
    SetFunction(m_EndFunction, prototype.m_EndFunction.function.get(), prototype.m_EndFunction.userData);
    SetFunction(m_CompleteFunction, prototype.m_CompleteFunction.function.get(),
                prototype.m_CompleteFunction.userData);
    RebuildMatrices();
}

// The order matters. Clones go first, since their skeletons and states point into data owned here;
// then this instance's own state and skeleton; then the data those were built from, and the atlas
// last. A pointer to a clone dangles once its prototype is gone.
CSpineAnimation::~CSpineAnimation()
{
    if (m_Prototype)
        m_Prototype->m_Clones.remove(this);
    // Each clone's destructor takes itself out of the list.
    while (!m_Clones.empty())
        delete m_Clones.front();
    m_CustomSkins.clear();
    m_State.reset();
    m_Skeleton.reset();
    m_Clipper.reset();
    m_OwnedStateData.reset();
    m_OwnedSkeletonData.reset();
    m_OwnedJson.reset();
    // Disposes each page record through the page hook, releasing its texture.
    m_OwnedAtlas.reset();
    // Script records are released only after m_State is gone, so no state event can arrive for
    // them any more. On a clone these members hold just what was registered on the clone itself.
    for (LuaRecord* record : {&m_LuaStart, &m_LuaEnd, &m_LuaComplete})
        if (*record)
            (*record)->Release();
    for (const auto& entry : m_LuaEvents.GetEntries())
        entry.value->Release();
    m_LuaEvents.Clear();
    m_EventFunctions.Clear();
}

// Gives the instance its own skeleton and state over the possibly shared data. After it, non-null
// skeleton data implies that m_Skeleton and m_State exist, which is why methods that have found an
// animation use both without a further test.
void CSpineAnimation::CreateRuntimeObjects()
{
    if (!m_SkeletonData)
        return;
    m_Skeleton = std::make_unique<Spine::Skeleton>(*m_SkeletonData);
    m_State = std::make_unique<Spine::AnimationState>(*m_StateData);
    // The state keeps this raw address to find its way back in OnAnimationStateEvent, so the
    // instance must stay at one address for its whole life. Both fields are set before any track
    // starts, so the first start event is already delivered.
    m_State->userData = this;
    m_State->listener = &CSpineAnimation::OnAnimationStateEvent;
    m_Vertices.reserve(m_Skeleton->slots.size() * kVerticesPerSlot);
}

// Returns null when the skeleton failed to load. The caller may delete the clone at any time,
// because its destructor unlinks it; otherwise the prototype deletes it. Cloning a clone works
// too: the new one then belongs to that clone and dies with it.
CSpineAnimation* CSpineAnimation::Clone()
{
    if (!m_SkeletonData)
        return nullptr;
    auto* clone = new CSpineAnimation(SCloneOf{}, *this);
    m_Clones.push_front(clone);
    return clone;
}

void CSpineAnimation::CreateTextures()
{
    if (m_Atlas)
        CreateAtlasPageTextures(*m_Atlas);
}

// An estimate made of page textures, vertex and index data and scratch space; skeleton data is not
// counted. A clone reports the shared atlas pages as well, so adding up a prototype and its clones
// counts the same textures repeatedly.
size_t CSpineAnimation::GetMemorySize() const
{
    size_t size = 0;
    if (m_Atlas) {
        for (const auto& page : m_Atlas->GetPages()) {
            const auto* record = static_cast<const SAtlasPageRecord*>(page->rendererObject);
            if (!record || !record->texture)
                continue;
            // Assumes four bytes a pixel, and a full mipmap chain adds about a third: a 1024 x
            // 1024 page counts 4194304 bytes, plus 1398101 with mipmaps. The cast comes first so
            // that the product is computed in size_t.
            const size_t bytes = size_t(record->texture->GetWidth()) * record->texture->GetHeight() * 4;
            size += bytes + (m_PageSettings.generateMipmaps ? bytes / 3 : 0);
        }
    }
    size += m_Vertices.size() * sizeof(SVertex) + m_Indices.size() * sizeof(uint16_t);
    return size + m_WorldVertices.size() * sizeof(float);
}

// Affects this instance only; existing clones keep the size they copied. The height must not be 0,
// because RebuildMatrices divides by it.
void CSpineAnimation::SetReferenceSize(int32_t width, int32_t height)
{
    m_ReferenceWidth = width;
    m_ReferenceHeight = height;
    RebuildMatrices();
}

void CSpineAnimation::RebuildMatrices()
{
    // The reference height spans the two units from -1 to 1: with 960, a y of 480 becomes 480 * 2
    // / 960 = 1. The width takes no part, since x uses the same unit and is then narrowed by the
    // aspect in m_View; at 1600 x 960 on a 5:3 screen an x of 800 also ends at 1.
    const float unit = 2.0f / static_cast<float>(m_ReferenceHeight);
    m_ScaleMatrix = Plinth::M4::MakeScaling(unit, unit, 1.0f);
    Plinth::M4::MultiplyReverse(m_Combined, m_View, m_ScaleMatrix);
}

// Animation control.

Spine::TrackEntry* CSpineAnimation::CurrentEntry(int track) const
{
    // Covers a failed load and tracks never used, so the per-track setters and getters need only a
    // null test. The result can still be null for a track inside the range that has nothing on it.
    if (!m_State || track < 0 || track >= m_State->GetTrackCount())
        return nullptr;
    return m_State->GetCurrent(track);
}

// FindAnimation with a log line for a wrong name. An instance without skeleton data stays quiet
// here, because its load failure has already been logged.
const Spine::Animation* CSpineAnimation::RequireAnimation(const char* name) const
{
    const Spine::Animation* animation = FindAnimation(name);
    if (!animation && m_SkeletonData)
        Plinth::Log("Spine: no animation named %s\n", Text(name));
    return animation;
}

// Guards the calls that put something on a track. Calls that only look at a track go through
// CurrentEntry, which checks against the tracks in use and does not log.
bool CSpineAnimation::IsStartableTrack(int track)
{
    if (track >= 0 && track < kMaxTracks)
        return true;
    Plinth::Log("Spine: track %d is outside 0..%d\n", track, kMaxTracks - 1);
    return false;
}

// Advances time, poses the skeleton, then computes world transforms, in that order, because each
// step uses the result of the one before. Afterwards it ends backward playback, using the stop
// time that SetAnimationFromTo stored in userValue.
void CSpineAnimation::Update(float dt)
{
    if (!m_State)
        return;
    m_State->Update(dt);
    m_State->Apply(*m_Skeleton);
    m_Skeleton->UpdateWorldTransform();
    // A backward entry that passed its stop time is posed there and cleared, one track per update.
    for (int track = 0; track < m_State->GetTrackCount(); ++track) {
        Spine::TrackEntry* entry = m_State->GetCurrent(track);
        // An entry is a candidate when its own time scale or the state's is negative. With a stop
        // time of 0.5, a track time of 0.6 plays on and 0.48 is finished.
        if (!entry || (entry->timeScale >= 0 && m_State->timeScale >= 0) ||
            entry->trackTime >= entry->userValue)
            continue;
        // A large dt can overshoot the stop time, so the entry is moved back to it and posed again
        // before it is cleared; otherwise the last visible pose would depend on the frame rate.
        entry->trackTime = entry->userValue;
        m_State->Apply(*m_Skeleton);
        m_Skeleton->UpdateWorldTransform();
        m_State->ClearTrack(track);
        return;
    }
}

Spine::TrackEntry* CSpineAnimation::SetAnimation(const char* name, bool loop, int track)
{
    const Spine::Animation* animation = RequireAnimation(name);
    if (!animation || !IsStartableTrack(track))
        return nullptr;
    // m_State needs no test: a found animation implies skeleton data, and with it a state.
    return m_State->SetAnimation(track, animation, loop);
}

// Starts part of the way in; from is a fraction of the duration, so 0.25 of a 2 second animation
// starts at 0.5 seconds. The end stays where it was, unlike with SetAnimationFromTo.
Spine::TrackEntry* CSpineAnimation::SetAnimationFrom(const char* name, bool loop, int track, float from)
{
    Spine::TrackEntry* entry = SetAnimation(name, loop, track);
    if (entry)
        entry->trackTime = Clamp01(from) * entry->animation->GetDuration();
    return entry;
}

// Plays a part of the animation, with from and to as fractions of its duration. When to is not
// greater than from, the range is set up for backward play, but no time scale is changed here: the
// caller has to make the entry's or the state's scale negative, and for the entry only after this
// call, since it creates a new one.
Spine::TrackEntry* CSpineAnimation::SetAnimationFromTo(const char* name, bool loop, int track, float from,
                                                       float to)
{
    Spine::TrackEntry* entry = SetAnimation(name, loop, track);
    if (!entry)
        return nullptr;
    const float duration = entry->animation->GetDuration();
    const float f = Clamp01(from) * duration;
    const float t = Clamp01(to) * duration;
    if (t > f) {
        // Forward range: for a 2 second animation, 0.25 to 0.75 gives a start of 0.5 and an end of
        // 1.5. animationLast begins at the start of the range, so the part before it does not
        // count as still to be played.
        entry->trackLast = -1.0f;
        entry->nextTrackLast = -1.0f;
        entry->animationStart = f;
        entry->animationLast = f;
        entry->animationEnd = t;
    } else {
        // Backward range: for a 2 second animation, 1 to 0.25 starts at 1.999 and stores 0.5 as
        // the stop time. Update reads userValue for that, so other code must not use the field of
        // such an entry for its own data.
        entry->userValue = t;
        entry->trackTime = f - kReverseStartInset;
        entry->animationEnd = f;
    }
    return entry;
}

Spine::TrackEntry* CSpineAnimation::AddAnimation(const char* name, bool loop, int track, float delay)
{
    const Spine::Animation* animation = RequireAnimation(name);
    if (!animation || !IsStartableTrack(track))
        return nullptr;
    return m_State->AddAnimation(track, animation, loop, delay);
}

Spine::TrackEntry* CSpineAnimation::SetEmptyAnimation(int track, float mixDuration)
{
    if (!m_State || !IsStartableTrack(track))
        return nullptr;
    return m_State->SetEmptyAnimation(track, mixDuration);
}

Spine::TrackEntry* CSpineAnimation::AddEmptyAnimation(int track, float delay, float mixDuration)
{
    if (!m_State || !IsStartableTrack(track))
        return nullptr;
    // The runtime takes the mix duration before the delay, the reverse of this method's
    // parameters. Both are floats, so the compiler would not notice a swap.
    return m_State->AddEmptyAnimation(track, mixDuration, delay);
}

void CSpineAnimation::ClearAnimation()
{
    if (m_State)
        m_State->ClearTracks();
}

void CSpineAnimation::ClearAnimationTrack(int track)
{
    if (m_State && track >= 0)
        m_State->ClearTrack(track);
}

// Poses the skeleton directly, without a track, for example to scrub: 0.5 of a 2 second animation
// shows the pose at 1 second. It mixes at full weight from the setup pose and collects no events.
// Animations playing on tracks are posed again by the next Update and may overwrite it.
void CSpineAnimation::ApplyAnimationAtProgress(const char* name, float progress)
{
    const Spine::Animation* animation = RequireAnimation(name);
    if (!animation)
        return;
    animation->Apply(*m_Skeleton, 0.0f, Clamp01(progress) * animation->GetDuration(), false, nullptr, 1.0f,
                     Spine::MixPose::Setup, Spine::MixDirection::In);
    m_Skeleton->UpdateWorldTransform();
}

void CSpineAnimation::SetTimeScale(float scale)
{
    if (m_State)
        m_State->timeScale = scale;
}

void CSpineAnimation::SetTrackTimeScale(int track, float scale)
{
    if (Spine::TrackEntry* entry = CurrentEntry(track))
        entry->timeScale = scale;
}

// Takes seconds, not a fraction. The two last-time fields move along with the track time, so that
// the jump does not count as time the track has played through.
void CSpineAnimation::SetTrackTime(int track, float time)
{
    if (Spine::TrackEntry* entry = CurrentEntry(track)) {
        entry->trackTime = time;
        entry->trackLast = time;
        entry->nextTrackLast = time;
    }
}

void CSpineAnimation::SetLooped(bool loop, int track)
{
    if (Spine::TrackEntry* entry = CurrentEntry(track))
        entry->loop = loop;
}

bool CSpineAnimation::IsLooped(int track) const
{
    const Spine::TrackEntry* entry = CurrentEntry(track);
    return entry && entry->loop;
}

// An entry can stay on its track after it has finished, so its presence alone is not enough. It
// counts as playing while its last applied time is before its end, when it loops, or when another
// entry is queued behind it. A 2 second animation without loop or successor, last applied at 2, is
// not playing.
bool CSpineAnimation::IsPlaying(int track) const
{
    const Spine::TrackEntry* entry = CurrentEntry(track);
    if (!entry)
        return false;
    if (entry->animation && entry->animationEnd > entry->animationLast)
        return true;
    return (entry->animation && entry->loop) || entry->next != nullptr;
}

void CSpineAnimation::SetBlendDurationBetweenAnims(const char* fromName, const char* toName, float duration)
{
    if (!RequireAnimation(fromName) || !RequireAnimation(toName))
        return;
    // The mix times live in the state data that the prototype and its clones share, so setting one
    // on any of them changes it for all.
    m_StateData->SetMix(fromName, toName, duration);
}

float CSpineAnimation::GetAnimationProgress(int track) const
{
    const Spine::TrackEntry* entry = CurrentEntry(track);
    if (!entry || !entry->animation)
        return 0.0f;
    // An animation of zero length at time 0 divides 0 by 0, which is reported as 0. Track time
    // past the end is clamped: 3 seconds on a 2 second animation gives 1, so a looping entry needs
    // GetAnimationCycleProgress instead.
    const float progress = entry->trackTime / entry->animationEnd;
    return std::isnan(progress) ? 0.0f : Clamp01(progress);
}

float CSpineAnimation::GetAnimationCycleProgress(int track) const
{
    const Spine::TrackEntry* entry = CurrentEntry(track);
    if (!entry || !entry->animation)
        return 0.0f;
    // Works from the last applied animation time and wraps it instead of clamping: 2.5 gives 0.5,
    // and -0.25 gives -0.25 - (0 - 1) = 0.75. Exactly 1 stays 1, so a finished animation does not
    // look like one that has just begun.
    const float x = entry->animationLast / entry->animationEnd;
    if (std::isnan(x))
        return 0.0f;
    if (x > 1.0f)
        return x - std::trunc(x);
    if (x < 0.0f)
        return x - (std::trunc(x) - 1.0f);
    return x;
}

float CSpineAnimation::GetAnimationTime(int track) const
{
    const Spine::TrackEntry* entry = CurrentEntry(track);
    return entry ? entry->GetAnimationTime() : 0.0f;
}

int CSpineAnimation::GetCurrentAnimationIndex(int track) const
{
    const Spine::TrackEntry* entry = CurrentEntry(track);
    if (!entry || !entry->animation)
        return -1;
    const auto& animations = m_SkeletonData->animations;
    // Compares addresses, not names. An entry whose animation is not in the skeleton data, such as
    // the empty animation, gives -1.
    for (size_t i = 0; i < animations.size(); ++i)
        if (animations[i].get() == entry->animation)
            return static_cast<int>(i);
    return -1;
}

const char* CSpineAnimation::GetCurrentAnimationName(int track) const
{
    const Spine::TrackEntry* entry = CurrentEntry(track);
    return entry && entry->animation ? entry->animation->GetName().c_str() : nullptr;
}

// Resets the pose without recomputing world transforms; the next Update or
// ApplyAnimationAtProgress does that.
void CSpineAnimation::SetToSetupPose()
{
    if (m_Skeleton)
        m_Skeleton->SetToSetupPose();
}

// Skeleton data queries.

const Spine::Animation* CSpineAnimation::FindAnimation(const char* name) const
{
    return m_SkeletonData && name ? m_SkeletonData->FindAnimation(name) : nullptr;
}

bool CSpineAnimation::DoesAnimationExist(const char* name) const
{
    return FindAnimation(name) != nullptr;
}

int CSpineAnimation::GetAnimationCount() const
{
    return m_SkeletonData ? static_cast<int>(m_SkeletonData->animations.size()) : 0;
}

const char* CSpineAnimation::GetAnimationName(int index) const
{
    const Spine::Animation* animation = GetAnimation(index);
    return animation ? animation->GetName().c_str() : nullptr;
}

const Spine::Animation* CSpineAnimation::GetAnimation(int index) const
{
    // The count is 0 without skeleton data, so this test covers that case too.
    if (index < 0 || index >= GetAnimationCount())
        return nullptr;
    return m_SkeletonData->animations[static_cast<size_t>(index)].get();
}

// A null or unknown name gives 0, which is also the index of the first animation;
// DoesAnimationExist tells the two apart.
int CSpineAnimation::GetAnimationIndex(const char* name) const
{
    for (int i = 0; i < GetAnimationCount() && name; ++i)
        if (m_SkeletonData->animations[static_cast<size_t>(i)]->GetName() == name)
            return i;
    return 0;
}

float CSpineAnimation::GetAnimationDuration(const char* name) const
{
    const Spine::Animation* animation = RequireAnimation(name);
    return animation ? animation->GetDuration() : 0.0f;
}

Spine::Slot* CSpineAnimation::FindSlot(const char* name) const
{
    return m_Skeleton && name ? m_Skeleton->FindSlot(name) : nullptr;
}

bool CSpineAnimation::DoesSlotExist(const char* name) const
{
    return FindSlot(name) != nullptr;
}

int CSpineAnimation::FindSlotIndex(const char* name) const
{
    return m_Skeleton && name ? m_Skeleton->FindSlotIndex(name) : -1;
}

int CSpineAnimation::GetSkinCount() const
{
    return m_SkeletonData ? static_cast<int>(m_SkeletonData->skins.size()) : 0;
}

const char* CSpineAnimation::GetSkinName(int index) const
{
    const Spine::Skin* skin = GetSkin(index);
    return skin ? skin->GetName().c_str() : nullptr;
}

Spine::Skin* CSpineAnimation::GetSkin(int index) const
{
    if (index < 0 || index >= GetSkinCount())
        return nullptr;
    return m_SkeletonData->skins[static_cast<size_t>(index)].get();
}

Spine::Skin* CSpineAnimation::FindSkin(const char* name) const
{
    return m_SkeletonData && name ? m_SkeletonData->FindSkin(name) : nullptr;
}

const char* CSpineAnimation::GetSkinNameCurrent() const
{
    const Spine::Skin* skin = m_Skeleton ? m_Skeleton->GetSkin() : nullptr;
    return skin ? skin->GetName().c_str() : nullptr;
}

// Skins.

void CSpineAnimation::SetSkin(const char* name)
{
    if (!m_Skeleton)
        return;
    if (!name || !m_Skeleton->SetSkin(name))
        Plinth::Log("Spine: no skin named %s\n", Text(name));
}

// The skeleton refers to the skin without owning it, so the skin must outlive its use here. A
// custom skin of another instance lives only as long as that instance keeps it.
void CSpineAnimation::ApplySkin(const Spine::Skin* skin)
{
    if (m_Skeleton)
        m_Skeleton->SetSkin(skin);
}

void CSpineAnimation::SetCustomSkin(const char* name)
{
    if (!m_Skeleton)
        return;
    if (const Spine::Skin* skin = FindCustomSkin(name))
        m_Skeleton->SetSkin(skin);
    else
        Plinth::Log("Spine: no custom skin named %s\n", Text(name));
}

Spine::Skin* CSpineAnimation::FindCustomSkin(const char* name) const
{
    if (!name)
        return nullptr;
    for (const auto& skin : m_CustomSkins)
        if (skin->GetName() == name)
            return skin.get();
    return nullptr;
}

// Finds a skin among this instance's custom skins or in the skeleton data. Data skins are shared
// with the prototype and its clones, so a change made through the result shows in all of them,
// while a change to a custom skin stays with its owner.
Spine::Skin* CSpineAnimation::FindSkinOf(const char* name, bool custom) const
{
    Spine::Skin* skin = custom ? FindCustomSkin(name) : FindSkin(name);
    if (!skin && m_SkeletonData)
        Plinth::Log("Spine: no %s named %s\n", custom ? "custom skin" : "skin", Text(name));
    return skin;
}

void CSpineAnimation::CloneSkin(const char* sourceName, const char* newName)
{
    if (const Spine::Skin* source = FindSkinOf(sourceName, false))
        CopySkin(source, newName);
}

void CSpineAnimation::CloneCustomSkin(const char* sourceName, const char* newName)
{
    if (const Spine::Skin* source = FindSkinOf(sourceName, true))
        CopySkin(source, newName);
}

// Returns null without logging when a custom skin named newName already exists, so an existing
// copy is never overwritten and custom names stay unique.
Spine::Skin* CSpineAnimation::CopySkin(const Spine::Skin* source, const char* newName)
{
    if (!source || !newName || !m_Skeleton || FindCustomSkin(newName))
        return nullptr;
    // The list holds pointers, so adding a skin does not move the existing ones, and a skeleton
    // using one of them is not disturbed.
    m_CustomSkins.push_back(std::make_unique<Spine::Skin>(newName));
    Spine::Skin* skin = m_CustomSkins.back().get();
    // The skeleton resolves each name through the source first, then the default skin.
    const Spine::Skin* remembered = m_Skeleton->GetSkin();
    // The source is made the current skin only for the lookups below. Any exit added before the
    // restoring SetSkin would leave the skeleton wearing the source.
    m_Skeleton->SetSkin(source);
    std::vector<std::string> names;
    for (int slot = 0; slot < static_cast<int>(m_SkeletonData->slots.size()); ++slot) {
        names.clear();
        source->GetAttachmentNames(slot, names);
        for (const std::string& name : names)
            skin->AddAttachment(slot, name, m_Skeleton->GetAttachment(slot, name));
    }
    m_Skeleton->SetSkin(remembered);
    return skin;
}

bool CSpineAnimation::RemoveCustomSkin(const char* name)
{
    auto it = std::find_if(m_CustomSkins.begin(), m_CustomSkins.end(),
                           [name](const auto& skin) { return name && skin->GetName() == name; });
    if (it == m_CustomSkins.end())
        return false;
    // Erasing the skin in use would leave the skeleton with a dangling pointer, so this is treated
    // as a fatal error; switch to another skin first. A null name never gets here, because the
    // search matches nothing for it.
    if (m_Skeleton && m_Skeleton->GetSkin() == it->get())
        PLINTH_FATAL("Removing skin %s that is animation current skin", name);
    m_CustomSkins.erase(it);
    return true;
}

void CSpineAnimation::AddAttachment(const char* sourceSkin, bool sourceIsCustom, const char* targetSkin,
                                    bool targetIsCustom, const char* slotName, const char* targetAttachment,
                                    const char* sourceAttachment)
{
    const Spine::Skin* source = FindSkinOf(sourceSkin, sourceIsCustom);
    Spine::Skin* target = FindSkinOf(targetSkin, targetIsCustom);
    if (!source || !target)
        return;
    const int slot = FindSlotIndex(slotName);
    if (slot < 0 || !targetAttachment || !sourceAttachment) {
        Plinth::Log("Spine: no slot named %s\n", Text(slotName));
        return;
    }
    const Spine::AttachmentPtr* attachment = source->FindAttachment(slot, sourceAttachment);
    // When the source skin has no such attachment, the target entry is set to null, so a lookup
    // that fails in the source empties the target's entry instead of leaving it as it was.
    target->AddAttachment(slot, targetAttachment, attachment ? *attachment : nullptr);
}

void CSpineAnimation::RemoveAttachment(const char* skinName, bool isCustom, const char* slotName,
                                       const char* attachmentName)
{
    Spine::Skin* skin = FindSkinOf(skinName, isCustom);
    if (!skin)
        return;
    const int slot = FindSlotIndex(slotName);
    if (slot < 0 || !attachmentName) {
        Plinth::Log("Spine: no slot named %s\n", Text(slotName));
        return;
    }
    // Stores a null attachment under the name through AddAttachment, the same way a missing source
    // attachment is stored above.
    skin->AddAttachment(slot, attachmentName, nullptr);
}

// Events.

void CSpineAnimation::SetFunction(SFunctionSlot& slot, const EventFunction* function, void* userData)
{
    // The slot keeps its own clone, so the caller's delegate can be a temporary on the stack. The
    // clone is made before the old function is deleted, so passing the slot's current function is
    // allowed. Null empties the slot.
    slot.function.reset(function ? function->Clone() : nullptr);
    slot.userData = userData;
}

void CSpineAnimation::AddEventFunction(const char* eventName, const EventFunction* function, void* userData)
{
    SFunctionSlot slot;
    SetFunction(slot, function, userData);
    m_EventFunctions.Add(eventName, std::move(slot));
}

void CSpineAnimation::SetStartFunction(const EventFunction* function, void* userData)
{
    SetFunction(m_StartFunction, function, userData);
}

void CSpineAnimation::SetEndFunction(const EventFunction* function, void* userData)
{
    SetFunction(m_EndFunction, function, userData);
}

void CSpineAnimation::SetCompleteFunction(const EventFunction* function, void* userData)
{
    SetFunction(m_CompleteFunction, function, userData);
}

// Dropping the record is not enough: delegates copied into clones still share it, and Release is
// what makes them call nothing.
void CSpineAnimation::UnregisterEventFunction(const char* eventName)
{
    LuaRecord record;
    if (m_LuaEvents.RemoveFirst(eventName, &record))
        record->Release();
    m_EventFunctions.RemoveFirst(eventName);
}

// Empties the slot whatever it holds, so a native function set there goes as well, even when no
// script record exists.
void CSpineAnimation::UnregisterScriptSlot(LuaRecord& record, SFunctionSlot& slot)
{
    SetFunction(slot, nullptr, nullptr);
    if (record)
        record->Release();
    record.reset();
}

void CSpineAnimation::UnregisterStartEventFunction()
{
    UnregisterScriptSlot(m_LuaStart, m_StartFunction);
}

void CSpineAnimation::UnregisterEndEventFunction()
{
    UnregisterScriptSlot(m_LuaEnd, m_EndFunction);
}

void CSpineAnimation::UnregisterCompleteEventFunction()
{
    UnregisterScriptSlot(m_LuaComplete, m_CompleteFunction);
}

void CSpineAnimation::RegisterEventFunction(const char* eventName, const LuaObject& object,
                                            const LuaObject& function)
{
    auto record = std::make_shared<LuaSpineEvent>();
    record->object = object;
    record->function = function;
    const LuaRecordDelegate delegate(record);
    // The delegate took its share of the record on the line before; the move leaves the local
    // pointer empty, so the two lines cannot be swapped.
    m_LuaEvents.Add(eventName, std::move(record));
    AddEventFunction(eventName, &delegate, nullptr);
}

void CSpineAnimation::RegisterScriptSlot(LuaRecord& record, SFunctionSlot& slot, const LuaObject& object,
                                         const LuaObject& function)
{
    // The old record is released, not just replaced, so clones made under the previous
    // registration stop calling its script function too.
    if (record)
        record->Release();
    record = std::make_shared<LuaSpineEvent>();
    record->object = object;
    record->function = function;
    const LuaRecordDelegate delegate(record);
    SetFunction(slot, &delegate, nullptr);
}

void CSpineAnimation::RegisterStartEventFunction(const LuaObject& object, const LuaObject& function)
{
    RegisterScriptSlot(m_LuaStart, m_StartFunction, object, function);
}

void CSpineAnimation::RegisterEndEventFunction(const LuaObject& object, const LuaObject& function)
{
    RegisterScriptSlot(m_LuaEnd, m_EndFunction, object, function);
}

void CSpineAnimation::RegisterCompleteEventFunction(const LuaObject& object, const LuaObject& function)
{
    RegisterScriptSlot(m_LuaComplete, m_CompleteFunction, object, function);
}

// A null slot is normal: it means that nobody listens for the event. The handler may remove its
// own registration, so nothing here reads the slot after Call; the user data has already been
// copied into params.
void CSpineAnimation::Dispatch(const SFunctionSlot* slot, Spine::AnimationState& state,
                               Spine::TrackEntry* entry, Spine::Event* event)
{
    if (!slot || !slot->function)
        return;
    const SEventFunctionParams params{&state, entry, event, slot->userData};
    slot->function->Call(params);
}

// The state's listener is a plain function, so the instance is recovered from userData, which
// CreateRuntimeObjects sets. Prototype and clone each have their own state, so each hears only its
// own tracks.
void CSpineAnimation::OnAnimationStateEvent(Spine::AnimationState& state, Spine::EventType type,
                                            Spine::TrackEntry* entry, Spine::Event* event)
{
    auto* self = static_cast<CSpineAnimation*>(state.userData);
    if (!self)
        return;
    switch (type) {
    case Spine::EventType::Start:
        self->Dispatch(&self->m_StartFunction, state, entry, nullptr);
        break;
    case Spine::EventType::End:
        self->Dispatch(&self->m_EndFunction, state, entry, nullptr);
        break;
    case Spine::EventType::Complete:
        self->Dispatch(&self->m_CompleteFunction, state, entry, nullptr);
        break;
    case Spine::EventType::Event:
        // Named events are matched by the name in the event's data. The three cases above pass a
        // null event, so a handler shared between kinds must test for it.
        if (event)
            self->Dispatch(self->m_EventFunctions.Find(event->data.name.c_str()), state, entry, event);
        break;
    default:
        break;
    }
}
}
