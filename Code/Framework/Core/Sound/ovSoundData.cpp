// Sound data.
#include "Framework/Core/Sound/ovSoundData.h"

#include "Plinth/CString.h"
#include "Plinth/PlinthAudioController.h"
#include "Plinth/oggdec/OggDecoder.h"

namespace Orvane
{
// Fills one of two pointers according to the streamed flag. The loop flag goes into the loader for
// a decoded sound, while a streamed one only keeps it for each play to read.
CSoundData::CSoundData(const char* path, bool loop, bool streamed) : m_Loop(loop), m_Streamed(streamed)
{
    if (streamed)
        m_Stream = OggDecoder::OpenStream((CString(path) + ".ogg").CStr());
    else
        m_Sound = PxAC::LoadSound(path, 0, loop);
}

CSoundData::~CSoundData()
{
    if (m_Streamed) {
        // The list is left alone because erasing from it here would invalidate this loop's
        // iterators.
        if (CSoundModule* module = CSoundModule::GetInstance())
            for (const CSoundModule::Handle& handle : m_Handles)
                module->Stop(handle, false);
        m_Handles.clear();
        OggDecoder::CloseStream(m_Stream);
        return;
    }
    PxAC::UnloadSound(m_Sound);
}

float CSoundData::GetDuration() const
{
    return m_Streamed ? 0.0f : PxAC::GetSoundDuration(m_Sound);
}
}
