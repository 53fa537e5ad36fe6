// The game's real data with the sync and dialog groups loaded, for tests that read the units' layouts
// as the units hold them.
#pragma once

#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Resources/Layout/ovResourceLayout2D.h"
#include "Src/GameAssetsRig.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace TestSupport
{
class DialogDataRig : public testing::Test, protected GameAssetsRig
{
protected:
    void SetUp() override
    {
        SetUpAssets(nullptr);
        LoadGroups({{"Config/ResourceList_SyncLoad.res", "ResourcesSync"},
                    {"Config/ResourceListDialogs.res", "ResourcesDialogs"}});
    }
    void TearDown() override
    {
        m_Layouts.clear();
        TearDownAssets();
    }

    // A copy of the unit's layout, as a unit holds it; null when the layout is not loaded.
    Orvane::Layout::CLayout2D* Unit(const std::string& unit)
    {
        auto* resource =
            m_Resources->GetResource<Orvane::CResourceLayout2D>(("Layout2D:GUI.Units." + unit).c_str());
        if (!resource || !resource->IsLoaded() || !resource->GetLayout())
            return nullptr;
        m_Layouts.emplace_back(resource->GetLayout()->Clone());
        return m_Layouts.back().get();
    }

    std::vector<std::unique_ptr<Orvane::Layout::CLayout2D>> m_Layouts;
};
}
