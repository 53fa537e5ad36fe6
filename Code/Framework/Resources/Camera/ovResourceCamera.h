// The "Camera" resource kind: one ".cam" camera set of the folder "Cameras\\", kept in memory while
// the resource is loaded.
#pragma once

#include "Framework/Resources/Camera/ovCameraSpline.h"
#include "Framework/Resources/ovResourceBase.h"
#include "Framework/Resources/ovResourceKindLoader.h"
#include "Framework/Resources/ovStagedData.h"
#include "Plinth/CString.h"

#include <memory>

namespace Orvane
{
class CResourceCamera : public CResourceBase
{
public:
    static constexpr const char* kKindName = "Camera";

    // No attributes of its own.
    class CParams : public CResourceParams
    {
    };

    // Kind "Camera", folder "Cameras\\", extension ".cam".
    class CLoader : public CPlainKindLoader<CResourceCamera, CParams>
    {
    public:
        CLoader();
    };

    CResourceCamera(const CString& path, const CParams& params, CResourceManager* manager);
    ~CResourceCamera() override;

    // Frees the loaded and any pending set. Main thread.
    void OnUnload() override;
    // Reads the set; false, with nothing loaded and the reason logged, when the file is missing or
    // damaged or has another version.
    bool OnLoad() override;
    void OnLoadFinished() override;
    bool IsLoaded() const override;
    CResourceParams* GetParams() override { return &m_Params; }
    bool HasChildren() const override { return false; }

    // Null until loaded. Main thread; the set dies with the next unload.
    const CCameraSplineSet* GetCameraSet() const { return m_Set.Get(); }

private:
    CParams m_Params;
    CStagedData<std::unique_ptr<CCameraSplineSet>> m_Set;
};
}
