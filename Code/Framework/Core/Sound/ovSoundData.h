// The sound data of a sound resource: a sound the audio controller holds decoded, or the stream
// description of an Ogg file that each play decodes as it goes. A streamed sound keeps the handles
// of the sound module's plays of it, so that it can stop them before its description goes.
// Constructed on any thread (the background loader's), destroyed and played on the main thread.
#pragma once

#include "Framework/Core/Sound/ovSoundModule.h"

#include <vector>

namespace PxAC
{
struct Sound;
}
namespace OggDecoder
{
struct Stream;
}

namespace Orvane
{
class CSoundData
{
public:
    // A streamed sound opens the stream description of path + ".ogg"; any other is loaded by the
    // audio controller (path + ".ogg", else ".wav"). A file that cannot be used is logged and
    // leaves the data invalid.
    CSoundData(const char* path, bool loop, bool streamed);
    // Stops the module's plays of a streamed sound first; a decoded sound's voices stop with it.
    ~CSoundData();
    CSoundData(const CSoundData&) = delete;
    CSoundData& operator=(const CSoundData&) = delete;

    bool IsValid() const { return m_Sound != nullptr || m_Stream != nullptr; }
    // Seconds; 0 for a streamed sound.
    float GetDuration() const;
    bool IsLooped() const { return m_Loop; }
    bool IsStreamed() const { return m_Streamed; }
    PxAC::Sound* GetSound() const { return m_Sound; }
    OggDecoder::Stream* GetStream() const { return m_Stream; }
    // The sound module's current plays of a streamed sound.
    std::vector<CSoundModule::Handle>& GetHandles() { return m_Handles; }

private:
    PxAC::Sound* m_Sound = nullptr;
    OggDecoder::Stream* m_Stream = nullptr;
    bool m_Loop;
    bool m_Streamed;
    std::vector<CSoundModule::Handle> m_Handles;
};
}
