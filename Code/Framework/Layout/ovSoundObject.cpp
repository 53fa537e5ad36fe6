// Sound object: playing the followed sound and its autoplay.
#include "Framework/Layout/ovSoundObject.h"

#include "Framework/Core/Sound/ovSoundData.h"
#include "Framework/Layout/ovPropertyCollection.h"
#include "Plinth/Thread.h"

namespace Orvane::Layout
{
namespace
{
// The sound module is the main thread's; an object refreshed while its layout is read on the loader's
// thread leaves its autoplay to the refresh that follows on the main thread.
bool OnMainThread()
{
    // When no main thread is registered there is nothing to compare with, so the answer is true
    // and playback stays possible.
    return !Plinth::HasMainThread() || Plinth::IsMainThread();
}

template <typename P> P* Add(PropertyCollection* properties, P* property)
{
    properties->Add(property);
    return property;
}
}

// Each property is created and registered in one step, and the member keeps the raw pointer so
// later reads need no lookup by name. Defaults give full volume, centred balance, normal speed,
// group -1 and no autoplay.
CSoundObject::CSoundObject(CAppContext* context)
    : IObject(TypeSound, context),
      m_PropAsset(Add(GetProperties(), new CGenericProperty<CResourceBase*>(kAssetProperty))),
      m_PropSoundVolume(Add(GetProperties(), new CGenericProperty<float>("SoundVolume", 1.0f))),
      m_PropChannelBalance(Add(GetProperties(), new CGenericProperty<float>("ChannelBalance", 0.0f))),
      m_PropSpeedScale(Add(GetProperties(), new CGenericProperty<float>("SpeedScale", 1.0f))),
      m_PropSoundGroupId(Add(GetProperties(), new CGenericProperty<int>("SoundGroupId", -1))),
      m_PropAutoplay(Add(GetProperties(), new CGenericProperty<bool>("Autoplay", false))),
      m_PropAutoplayDelay(Add(GetProperties(), new CGenericProperty<float>("AutoplayDelay", 0.0f))),
      m_PropAutoplayStop(Add(GetProperties(), new CGenericProperty<bool>("AutoplayStop", false))),
      m_Asset(*this, "sound")
{}

CSoundObject::~CSoundObject() = default;

void CSoundObject::OnUnloadFinished(CResourceBase* resource)
{
    m_Asset.OnUnloadFinished(resource);
    IObject::OnUnloadFinished(resource);
}

bool CSoundObject::ResourcesAvailable() const
{
    return m_Asset.IsLoaded();
}

void CSoundObject::RequestResources()
{
    m_Asset.Request();
}

void CSoundObject::ReleaseResources()
{
    m_Asset.Release();
}

IObject* CSoundObject::Clone() const
{
    // The play handle, gains and any running countdown are not carried over: the copy starts with
    // gains of 1. Its own refresh may autoplay it at once.
    auto* copy = new CSoundObject(GetContext());
    copy->CopyBaseFrom(*this);
    copy->SetName(GetName());
    copy->Refresh();
    return copy;
}

void CSoundObject::Update(float frameTime)
{
    if (!m_AutoplayPending)
        return;
    // With a delay of 0.5 and frames of 0.2 the countdown goes 0.3, 0.1, -0.1, so the third update
    // plays. The overshoot is dropped.
    m_AutoplayCountdown -= frameTime;
    if (m_AutoplayCountdown <= 0.0f) {
        // Cleared before playing, so one countdown gives one attempt, whether or not a sound is
        // loaded by then.
        m_AutoplayPending = false;
        Play();
    }
}

void CSoundObject::Refresh()
{
    IObject::Refresh();
    // Must come before the checks below, because IsPlaying and Play both look up the sound through
    // the followed resource.
    m_Asset.Follow(m_PropAsset->GetEffectiveValue());
    if (!OnMainThread() || !m_PropAutoplay->GetEffectiveValue() || IsPlaying() ||
        m_PropAutoplayStop->GetEffectiveValue())
        return;
    const float delay = m_PropAutoplayDelay->GetEffectiveValue();
    // A refresh during the countdown starts it again in full: with a delay of 2, a refresh after
    // 1.5 seconds moves the start to 2 seconds after that refresh.
    if (delay > 0.0f) {
        m_AutoplayPending = true;
        m_AutoplayCountdown = delay;
        return;
    }
    Play();
}

void CSoundObject::SetSoundGroupId(int32_t group)
{
    m_PropSoundGroupId->SetEffectiveValue(group);
}

int32_t CSoundObject::GetSoundGroupId() const
{
    return m_PropSoundGroupId->GetEffectiveValue();
}

void CSoundObject::SetSoundVolume(float volume)
{
    m_PropSoundVolume->SetEffectiveValue(volume);
    const float balance = m_PropChannelBalance->GetEffectiveValue();
    // The shares add up to 1, so the larger one is at least 0.5 and dividing by it below cannot be
    // a division by zero. A balance of 0.5 gives 0.25 and 0.75: the left gain is a third of the
    // volume, the right gain all of it. A balance of 0 gives both sides the full volume.
    const float left = (1.0f - balance) * 0.5f;
    const float right = (1.0f + balance) * 0.5f;
    if (left >= right) {
        m_LeftGain = volume;
        m_RightGain = right / left * volume;
    } else {
        m_LeftGain = left / right * volume;
        m_RightGain = volume;
    }
}

float CSoundObject::GetSoundVolume() const
{
    return m_PropSoundVolume->GetEffectiveValue();
}

CSoundData* CSoundObject::GetSound() const
{
    const CResourceSound* resource = m_Asset.Get();
    return resource ? resource->GetSound() : nullptr;
}

void CSoundObject::Play()
{
    CSoundData* sound = GetSound();
    CSoundModule* module = CSoundModule::GetInstance();
    // The thread is checked again here because scripts and Update reach Play without passing
    // through Refresh.
    if (!sound || !module || !OnMainThread())
        return;
    // A new play replaces the stored handle without a Stop here, so Stop, Pause and Resume act on
    // the latest play only.
    m_Handle = module->Play(sound, GetSoundGroupId(), m_LeftGain, m_RightGain,
                            m_PropSpeedScale->GetEffectiveValue());
}

void CSoundObject::Stop()
{
    // Either query being true already proves that the module exists, so the instance needs no null
    // check of its own.
    if (IsPlaying() || IsPaused())
        CSoundModule::GetInstance()->Stop(m_Handle);
}

void CSoundObject::Pause()
{
    if (IsPlaying())
        CSoundModule::GetInstance()->Pause(m_Handle);
}

void CSoundObject::Resume()
{
    if (IsPaused())
        CSoundModule::GetInstance()->Resume(m_Handle);
}

bool CSoundObject::IsPlaying() const
{
    const CSoundModule* module = CSoundModule::GetInstance();
    // The sound is looked up on every query, so once the resource has no sound the answer is
    // false, even if the handle still names a play.
    return module && GetSound() && !m_Handle.invalid && module->IsPlaying(m_Handle);
}

bool CSoundObject::IsPaused() const
{
    const CSoundModule* module = CSoundModule::GetInstance();
    return module && GetSound() && !m_Handle.invalid && module->IsPaused(m_Handle);
}

bool CSoundObject::IsLooped() const
{
    const CSoundData* sound = GetSound();
    return sound && sound->IsLooped();
}

float CSoundObject::GetLength() const
{
    const CSoundData* sound = GetSound();
    return sound ? sound->GetDuration() : 0.0f;
}
}
