// The "Mask" resource kind: the hit-test mask of one ".msk" file of the folder "Masks\\".
#pragma once

#include "Framework/Resources/Mask/ovTextureMask.h"
#include "Framework/Resources/ovResourceBase.h"
#include "Framework/Resources/ovResourceKindLoader.h"
#include "Framework/Resources/ovStagedData.h"
#include "Plinth/CString.h"

#include <atomic>
#include <cstddef>
#include <memory>

namespace Orvane
{
class CResourceMask : public CResourceBase
{
public:
    static constexpr const char* kKindName = "Mask";

    class CParams : public CResourceParams
    {
    };

    // Kind "Mask", folder "Masks\\", extension ".msk".
    class CLoader : public CPlainKindLoader<CResourceMask, CParams>
    {
    public:
        CLoader();
    };

    CResourceMask(const CString& path, const CParams& params, CResourceManager* manager);
    ~CResourceMask() override;

    // Deletes the loaded and the pending mask.
    void OnUnload() override;
    // Reads the file into a pending mask; false, with nothing pending and the reason logged, when the
    // file is missing or damaged (CTextureMask::Load).
    bool OnLoad() override;
    void OnLoadFinished() override;
    bool IsLoaded() const override { return m_Mask.Get() != nullptr; }
    CResourceParams* GetParams() override { return &m_Params; }
    bool HasChildren() const override { return false; }
    // The cell data's size; 0 when not loaded.
    size_t GetMemorySize() const override;

    // Null until loaded. Main thread; the mask dies with the next unload.
    CTextureMask* GetMask() const { return m_Mask.Get(); }
    // True during the unload that the destructor runs, for listeners that must forget the resource.
    bool IsBeingDestroyed() const { return m_Destroying.load(); }

private:
    CParams m_Params;
    CStagedData<std::unique_ptr<CTextureMask>> m_Mask;
    std::atomic<bool> m_Destroying{false};
};
}
