// The sound resource.
#include "Framework/Resources/Sound/ovResourceSound.h"

#include "Framework/Resources/Xml/ovXmlDocument.h"
#include "Plinth/PlinthAudioController.h"

#include <cmath>
#include <utility>

namespace Orvane
{
CResourceSound::Loader::Loader()
{
    SetTypeName(kKindName);
    SetFolder("Sounds\\");
}

void CResourceSound::Loader::ReadAttributes(const tinyxml2::XMLElement* element, Params& params) const
{
    params.looped = IsXmlAttributeTrue(element, "Looped");
    params.streamed = IsXmlAttributeTrue(element, "Streamed");
}

CResourceSound::CResourceSound(const CString& path, const Params& params, CResourceManager* manager)
    : CResourceBase(path, manager), m_Params(params), m_Looped(params.looped), m_Streamed(params.streamed)
{}

CResourceSound::~CResourceSound()
{
    // Set ahead of Unload, so that the flag is already true for whatever the unload notifies.
    m_Destroying = true;
    Unload();
}

void CResourceSound::OnUnload()
{
    m_Data.Clear();
}

bool CResourceSound::OnLoad()
{
    auto data = std::make_unique<CSoundData>(GetPath().CStr(), m_Looped, m_Streamed);
    // A constructor returns no result, so failure is asked for afterwards; the invalid object is
    // destroyed on return and null is staged in its place.
    if (!data->IsValid()) {
        m_Data.Stage(nullptr);
        return false;
    }
    m_Data.Stage(std::move(data));
    return true;
}

void CResourceSound::OnLoadFinished()
{
    m_Data.Publish();
}

bool CResourceSound::IsLoaded() const
{
    return m_Data.Get() != nullptr;
}

size_t CResourceSound::GetMemorySize() const
{
    const CSoundData* data = m_Data.Get();
    if (!data || data->IsStreamed())
        return 0;
    const double duration = data->GetDuration();
    // This also guards the division below against a zero duration.
    if (duration <= 0.0)
        return 0;
    const double samples = double(PxAC::GetSoundLength(data->GetSound()));
    // The samples per unit of duration are rounded down before being multiplied back, so the
    // result can fall slightly short: 100000 samples over a duration of 3 give 33333, doubled
    // 66666, and 199998 bytes instead of 200000.
    return size_t(duration * (std::floor(samples / duration) * 2.0));
}
}
