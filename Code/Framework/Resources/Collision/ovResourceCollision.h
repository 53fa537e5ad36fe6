// The "Collision" resource kind: the collision tree of one ".bct" file of the folder "Collision\\".
#pragma once

#include "Framework/Resources/ovResourceBase.h"
#include "Framework/Resources/ovResourceKindLoader.h"
#include "Framework/Resources/ovStagedData.h"
#include "Plinth/CString.h"
#include "Plinth/ColTree.h"

#include <memory>

namespace Orvane
{
class CResourceCollision : public CResourceBase
{
public:
    static constexpr const char* kKindName = "Collision";
    // Nodes a tree walk holds at once: the deepest tree the kind loads.
    static constexpr int32_t kStackCapacity = 200;

    class CParams : public CResourceParams
    {
    };

    // Kind "Collision", folder "Collision\\", extension ".bct".
    class CLoader : public CPlainKindLoader<CResourceCollision, CParams>
    {
    public:
        CLoader();
    };

    CResourceCollision(const CString& path, const CParams& params, CResourceManager* manager);
    ~CResourceCollision() override;

    // Deletes the loaded and the pending tree.
    void OnUnload() override;
    // Reads the file into a pending tree. A missing file and a wrong magic are fatal; false, with
    // nothing pending and the reason logged, when its counts or indices do not hold.
    bool OnLoad() override;
    void OnLoadFinished() override;
    bool IsLoaded() const override;
    CResourceParams* GetParams() override { return &m_Params; }
    bool HasChildren() const override { return false; }

    // Null until loaded. Main thread; the tree dies with the next unload.
    CColTree* GetTree() const { return m_Tree.Get(); }

private:
    CParams m_Params;
    CStagedData<std::unique_ptr<CColTree>> m_Tree;
};
}
