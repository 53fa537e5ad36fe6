// The "Spline" resource kind: the splines of one ".spl" file of the folder "Splines\\".
#pragma once

#include "Framework/Resources/Spline/ovSpline.h"
#include "Framework/Resources/ovResourceBase.h"
#include "Framework/Resources/ovResourceKindLoader.h"
#include "Framework/Resources/ovStagedData.h"
#include "Plinth/CString.h"

#include <memory>

namespace Orvane
{
class CResourceSpline : public CResourceBase
{
public:
    static constexpr const char* kKindName = "Spline";

    class CParams : public CResourceParams
    {
    };

    // Kind "Spline", folder "Splines\\", extension ".spl".
    class CLoader : public CPlainKindLoader<CResourceSpline, CParams>
    {
    public:
        CLoader();
    };

    CResourceSpline(const CString& path, const CParams& params, CResourceManager* manager);
    ~CResourceSpline() override;

    // Deletes the loaded and the pending set.
    void OnUnload() override;
    // Reads the file into a pending set; false, with nothing pending and the reason logged, when the
    // file is missing or its counts do not fit in it.
    bool OnLoad() override;
    void OnLoadFinished() override;
    bool IsLoaded() const override;
    CResourceParams* GetParams() override { return &m_Params; }
    bool HasChildren() const override { return false; }

    // Null until loaded. Main thread; the set dies with the next unload.
    const CSplineSet* GetSplines() const { return m_Set.Get(); }

private:
    CParams m_Params;
    CStagedData<std::unique_ptr<CSplineSet>> m_Set;
};
}
