// The "Sound" resource kind: a sound of the folder "Sounds\\", decoded whole by the audio
// controller or, with Streamed="True", streamed from its Ogg file. The file name has no extension:
// ".ogg" or ".wav" is chosen when the sound loads.
#pragma once

#include "Framework/Core/Sound/ovSoundData.h"
#include "Framework/Resources/ovResourceBase.h"
#include "Framework/Resources/ovResourceKindLoader.h"
#include "Framework/Resources/ovStagedData.h"
#include "Plinth/CString.h"

#include <atomic>
#include <cstddef>
#include <memory>

namespace Orvane
{
class CResourceSound : public CResourceBase
{
public:
    static constexpr const char* kKindName = "Sound";

    class Params : public CResourceParams
    {
    public:
        // Attributes Looped="True" and Streamed="True".
        bool looped = false;
        bool streamed = false;
    };

    // Kind "Sound", folder "Sounds\\", no extension.
    class Loader : public CPlainKindLoader<CResourceSound, Params>
    {
    public:
        Loader();

    private:
        void ReadAttributes(const tinyxml2::XMLElement* element, Params& params) const override;
    };

    CResourceSound(const CString& path, const Params& params, CResourceManager* manager);
    ~CResourceSound() override;

    // Deletes the sound data, which stops its plays. Main thread.
    void OnUnload() override;
    // Builds the sound data; false, with nothing loaded and the reason logged, when the file is
    // missing or is not a sound the controller plays.
    bool OnLoad() override;
    void OnLoadFinished() override;
    bool IsLoaded() const override;
    CResourceParams* GetParams() override { return &m_Params; }
    bool HasChildren() const override { return false; }
    // The PCM size in bytes of a decoded sound; 0 for a streamed one or none.
    size_t GetMemorySize() const override;

    // Null until loaded. Main thread.
    CSoundData* GetSound() const { return m_Data.Get(); }
    // True during the unload that the destructor runs, for listeners that must forget the resource.
    bool IsBeingDestroyed() const { return m_Destroying.load(); }

private:
    Params m_Params;
    bool m_Looped;
    bool m_Streamed;
    CStagedData<std::unique_ptr<CSoundData>> m_Data;
    std::atomic<bool> m_Destroying{false};
};
}
