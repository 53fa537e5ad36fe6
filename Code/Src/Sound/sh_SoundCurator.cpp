// The sound curator: the ambient sounds of a location, the engine noise's fades and the cart's mix.
#include "Src/Sound/sh_SoundCurator.h"

#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Core/Script/Lua/ovFunction.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Core/Sound/ovSoundData.h"
#include "Framework/Core/Sound/ovSoundModule.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSoundObject.h"
#include "Framework/Resources/Layout/ovResourceLayout2D.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/CString.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Flight/sh_GameplayManager.h"
#include "Src/Script/sh_ScriptManager.h"
#include "Src/Script/sh_ScriptTableCall.h"
#include "Src/Sound/sh_AmbientMix.h"
#include "Src/Sound/sh_MusicLoader.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/sh_StateChanger.h"

#include <lua5.3/lua.hpp>

#include <cmath>
#include <cstring>

namespace Skyhaul
{
namespace
{
// Decides when a flight's background sounds run. Events switch the ambience between running,
// paused and stopped and set the engine noise's target volume; Update moves the noise towards that
// target and sends the shared mix's levels to the sound module. Loading a location fills the sound
// map and the noise pointer with objects of its layout, so Unload has to run before that layout
// goes. Ambience switches and the noise's start, fade-out and stop take effect only in the flight
// state.
SoundCurator* g_SoundCurator = nullptr;

constexpr uint32_t kLevelRunning = 1;
constexpr int32_t kAmbienceGroups[] = {AmbientMix::kKitchenGroup, AmbientMix::kPantryGroup,
                                       AmbientMix::kCartGroup};
// Below this gap a fade ends at its target at once.
constexpr float kNoiseFadeSnap = 0.05f;
constexpr float kNoiseFadeRate = 2.0f;
constexpr float kNoiseSilent = 0.0001f;

struct SoundGroupName
{
    const char* name;
    int32_t group;
};
constexpr SoundGroupName kSoundGroupNames[] = {
    {"Kitchen", AmbientMix::kKitchenGroup}, {"Pantry", AmbientMix::kPantryGroup},
    {"Cart", AmbientMix::kCartGroup},       {"Global", SoundCurator::kGlobalGroup},
    {"Other", SoundCurator::kGlobalGroup},
};

// -1 for a name the table does not hold.
int32_t SoundGroupOf(const char* name)
{
    // The comparison is exact, including case, and the name must not be null.
    for (const SoundGroupName& entry : kSoundGroupNames)
        if (std::strcmp(entry.name, name) == 0)
            return entry.group;
    return -1;
}
}

SoundCurator::SoundCurator() : EventHandler(kHandlerName)
{
    g_SoundCurator = this;
    AmbientMix::Get().ResetGroupLevels();
}

SoundCurator::~SoundCurator()
{
    if (IsRegisteredAsEventHandler())
        UnregisterAsEventHandler();
    // If a newer curator has already taken over the pointer, destroying this one leaves it in
    // place.
    if (g_SoundCurator == this)
        g_SoundCurator = nullptr;
}

SoundCurator* SoundCurator::GetInstance()
{
    return g_SoundCurator;
}

void SoundCurator::Init()
{
    RegisterAsEventHandler();
    m_SoundModule = Orvane::CSoundModule::GetInstance();
    // Pairing each name with its member lets one loop store the id and subscribe, so HandleEvent
    // can compare numbers instead of names.
    const struct
    {
        const char* name;
        int32_t* id;
    } events[] = {
        {"OnLevelStart", &m_OnLevelStartId},   {"OnLevelFinish", &m_OnLevelFinishId},
        {"ActivatedUnit", &m_ActivatedUnitId}, {"DeactivatedUnit", &m_DeactivatedUnitId},
        {"VideoAdOpen", &m_VideoAdOpenId},     {"VideoAdClose", &m_VideoAdCloseId},
        {"EnterMapState", &m_EnterMapStateId},
    };
    for (const auto& event : events) {
        *event.id = EventHelper::GetEventId(event.name);
        SubscribeToEvent(event.name);
    }

    // Without a script manager the events above still work; only the script side is left out.
    ScriptManager* scripts = ScriptManager::GetInstance();
    if (!scripts)
        return;
    scripts->ExecuteGlobalScript(kScriptName, kScriptTable);
    using Callback = Orvane::FunctionMember<void, SoundCurator, int32_t>;
    scripts->AddOnCreateCallback(Callback(this, &SoundCurator::BindScript));
    scripts->AddOnDestroyCallback(Callback(this, &SoundCurator::UnbindScript));
    // The callbacks cover environments created later, so the global one is bound by hand.
    BindScript(ScriptManager::kGlobalEnvironment);
}

void SoundCurator::BindScript(int32_t)
{
    CallScriptTableMethod(kScriptTable, "SetCpp", this);
    CallScriptTableMethod(kScriptTable, "Init", this);
}

void SoundCurator::UnbindScript(int32_t)
{
    CallScriptTableMethod(kScriptTable, "Terminate", this);
}

// An empty map would leave every group at the fallback level, the pantry included: the entries are
// made again rather than written through the fallback.
void SoundCurator::ResetMix()
{
    AmbientMix& mix = AmbientMix::Get();
    mix.ResetGroupLevels();
    mix.rowLevels.fill(0.0f);
    // With the flags cleared too, the zeros are not sent to the rows; a row is sent once it is
    // marked again.
    mix.rowChanged.fill(false);
}

void SoundCurator::LoadLocationSounds(int32_t location)
{
    ResetNames();
    // Location 3 gives "Scene:Environments.Location_03.AmbientSounds". A location without that
    // resource keeps the fresh, empty name table.
    const CString name = CString::Format("Scene:Environments.Location_%02d.AmbientSounds", location);
    Orvane::CResourceManager* resources = Orvane::CAssetModule::FindResourceManager();
    if (!resources || !resources->HasResource(name.CStr()))
        return;
    const auto* resource = resources->GetResource<Orvane::CResourceLayout2D>(name.CStr());
    if (resource && resource->GetLayout())
        CollectSounds(resource->GetLayout());
}

void SoundCurator::CollectSounds(Orvane::Layout::CLayout2D* layout)
{
    m_AmbientLayout = layout;
    if (!m_Names.IsValid())
        ResetNames();
    Orvane::LuaState* state = Orvane::LuaState::GetCurrent();
    const int count = static_cast<int>(layout->GetObjectCount());
    for (int i = 0; i < count; ++i) {
        Orvane::Layout::IObject* object = layout->GetObject(i);
        if (!object || object->GetTypeID() != Orvane::Layout::IObject::TypeSound)
            continue;
        auto* sound = static_cast<Orvane::Layout::CSoundObject*>(object);
        // A sound with no group name, or an unknown one, keeps the group it already has and is
        // still collected.
        if (const char* groupName = GetObjectStringProperty(object, "SoundGroup", nullptr)) {
            const int32_t group = SoundGroupOf(groupName);
            if (group >= 0)
                sound->SetSoundGroupId(group);
        }
        const char* soundName = GetObjectStringProperty(object, "sound", nullptr);
        if (!soundName)
            continue;
        // If two objects share a sound name, the later one wins in the map, while the script's
        // table lists both.
        m_Sounds[soundName] = sound;
        if (state && m_Names.IsValid()) {
            lua_State* l = state->m_Interpreter;
            m_Names.Push(l);
            lua_pushstring(l, soundName);
            // The index is the object's place in the layout, counted from 1, so other objects
            // leave gaps: sounds at places 0 and 2 become entries 1 and 3, and a loop with ipairs
            // would stop at the gap. The call pops the string and the next line pops the table,
            // which leaves the stack balanced.
            lua_rawseti(l, -2, i + 1);
            lua_pop(l, 1);
        }
    }
    const auto noise = m_Sounds.find(kNoiseName);
    if (noise != m_Sounds.end())
        m_Noise = noise->second->GetSound();
}

void SoundCurator::Unload()
{
    // Stopping comes before the pointers are cleared, because StopNoise does nothing without
    // m_Noise.
    StopAmbience();
    StopNoise();
    m_AmbientLayout = nullptr;
    m_Noise = nullptr;
    ResetNames();
    m_Sounds.clear();
}

void SoundCurator::ResetNames()
{
    Orvane::LuaState* state = Orvane::LuaState::GetCurrent();
    // Without a current script state the reference is emptied; CollectSounds sees that and tries
    // again.
    if (!state) {
        m_Names = Orvane::LuaObject();
        return;
    }
    lua_newtable(state->m_Interpreter);
    m_Names = Orvane::LuaObject(state, -1, true);
}

void SoundCurator::Update(float dt)
{
    if (m_NoiseVolume != m_NoiseTargetVolume) {
        // Each step covers twice dt of the remaining gap. From 0 to 1 with dt 0.1 the volume goes
        // 0.2, 0.36, 0.488; after 14 updates the gap is about 0.044, and the fifteenth sets the
        // target itself.
        const float gap = m_NoiseTargetVolume - m_NoiseVolume;
        if (std::fabs(gap) > kNoiseFadeSnap)
            m_NoiseVolume += gap * dt * kNoiseFadeRate;
        else
            m_NoiseVolume = m_NoiseTargetVolume;
        if (m_Noise && IsNoisePlaying()) {
            // A finished fade-out ends the voice instead of leaving it playing at volume 0, so
            // IsNoisePlaying turns false and StartNoise can begin a new one.
            if (m_NoiseVolume < kNoiseSilent)
                PxAC::Stop(m_NoiseVoice);
            else
                PxAC::SetVolume(m_NoiseVoice, m_NoiseVolume, -1.0f);
        }
    }

    AmbientMix& mix = AmbientMix::Get();
    // The flag is not cleared here, so once set the group levels are sent again at each update. A
    // row is sent once per mark: row 5 goes to group 105.
    if (mix.levelsChanged)
        for (const int32_t group : kAmbienceGroups)
            SetGroupLevels(group, mix.GetGroupLevel(group));
    for (int32_t row = 0; row < AmbientMix::kRowCount; ++row) {
        if (!mix.rowChanged[row])
            continue;
        SetGroupLevels(AmbientMix::kFirstRowGroup + row, mix.rowLevels[row]);
        mix.rowChanged[row] = false;
    }
}

void SoundCurator::SetGroupLevels(int32_t group, float level)
{
    if (m_SoundModule)
        m_SoundModule->SetGroupVolume(group, level, level);
}

int32_t SoundCurator::HandleEvent(const Orvane::CEvent& event)
{
    const int32_t id = static_cast<int32_t>(event.GetType());
    if (id < 0)
        return 3;
    if (id == m_OnLevelStartId) {
        PxAC::StopGroup(0);
        // Only the state changes here; no group is started. Without it the next pause would be
        // ignored, since PauseAmbience acts only on running ambience.
        m_AmbienceState = kAmbienceRunning;
        StartNoise(true);
    } else if (id == m_OnLevelFinishId) {
        FadeOutNoise();
        StopAmbience();
    } else if (id == m_ActivatedUnitId) {
        const DialogManager* dialogs = DialogManager::GetInstance();
        // Only the first unit to open pauses the sounds; a second on top makes the count 2 and
        // changes nothing.
        if (dialogs && dialogs->GetActiveUnitCount() == 1) {
            PauseAmbience();
            FadeOutNoise();
        }
    } else if (id == m_DeactivatedUnitId) {
        const DialogManager* dialogs = DialogManager::GetInstance();
        // Closing one of two units leaves a count of 1 and keeps the pause. The start screen also
        // holds the sounds back, though it is asked about separately.
        if (!dialogs || (dialogs->GetActiveUnitCount() == 0 && !dialogs->IsStartScreenShown())) {
            ResumeAmbience();
            StartNoise(false);
        }
    } else if (id == m_VideoAdOpenId) {
        PauseAmbience();
        FadeOutNoise();
        if (m_MusicLoader)
            m_MusicLoader->SetMutedByVideoAd(true, true);
    } else if (id == m_VideoAdCloseId) {
        // The ambience comes back with the next "DeactivatedUnit" that leaves no unit active.
        if (m_MusicLoader)
            m_MusicLoader->SetMutedByVideoAd(false, true);
    } else if (id == m_EnterMapStateId) {
        StopAmbience();
        StopNoise();
    }
    return 3;
}

bool SoundCurator::IsNoisePlaying() const
{
    return PxAC::GetState(m_NoiseVoice) == PxAC::kStateAudible;
}

void SoundCurator::StartNoise(bool force)
{
    // Forcing skips the running-level test but not the flight test. The level start forces; the
    // return from a unit does not.
    if (!StateChanger::IsFlightState() || (!force && !GameplayManager::HasState(kLevelRunning)))
        return;
    // The fade starts again from 0 even if the noise is still audible from an unfinished fade-out;
    // that voice is then kept rather than a second one started over it.
    m_NoiseVolume = 0.0f;
    m_NoiseTargetVolume = 1.0f;
    if (m_Noise && m_Noise->GetSound() && !IsNoisePlaying())
        m_NoiseVoice = PxAC::Play(m_Noise->GetSound(), 1.0f, 1.0f, 1.0f);
}

void SoundCurator::FadeOutNoise()
{
    // Only the target changes here; Update lowers the volume and stops the voice.
    if (StateChanger::IsFlightState() && m_Noise && IsNoisePlaying())
        m_NoiseTargetVolume = 0.0f;
}

void SoundCurator::StopNoise()
{
    if (StateChanger::IsFlightState() && m_Noise && IsNoisePlaying())
        PxAC::Stop(m_NoiseVoice);
}

void SoundCurator::PauseAmbience()
{
    if (m_AmbienceState == kAmbienceRunning)
        SwitchAmbience(&Orvane::CSoundModule::PauseGroup, kAmbiencePaused);
}

void SoundCurator::ResumeAmbience()
{
    // Stopped ambience cannot be resumed; it has to be set running by a level start first.
    if (m_AmbienceState == kAmbiencePaused)
        SwitchAmbience(&Orvane::CSoundModule::ResumeGroup, kAmbienceRunning);
}

void SoundCurator::StopAmbience()
{
    if (m_AmbienceState != kAmbienceStopped)
        SwitchAmbience(&Orvane::CSoundModule::StopGroup, kAmbienceStopped);
}

void SoundCurator::SwitchAmbience(void (Orvane::CSoundModule::*operation)(int32_t), AmbienceState next)
{
    // Returning before the state changes keeps m_AmbienceState in step with what the groups were
    // last told.
    if (!StateChanger::IsFlightState() || !m_SoundModule)
        return;
    for (const int32_t group : kAmbienceGroups)
        (m_SoundModule->*operation)(group);
    m_AmbienceState = next;
}

Orvane::Layout::CSoundObject* SoundCurator::FindSound(const char* name) const
{
    // A null name is treated like an unknown one, so Play and Stop do nothing for either.
    const auto found = name ? m_Sounds.find(name) : m_Sounds.end();
    return found != m_Sounds.end() ? found->second : nullptr;
}

void SoundCurator::Play(const char* name)
{
    if (Orvane::Layout::CSoundObject* sound = FindSound(name))
        sound->Play();
}

void SoundCurator::Stop(const char* name)
{
    Orvane::Layout::CSoundObject* sound = FindSound(name);
    if (sound && sound->IsPlaying())
        sound->Stop();
}
}
