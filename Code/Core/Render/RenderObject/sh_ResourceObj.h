// The minimal resource an OBJ model is cached and reference-counted under: it reads no file (the
// render-data manager reads the model when it builds its render data), so loading only marks it
// loaded.
#pragma once

#include "Framework/Resources/ovResourceBase.h"

namespace KettleCore
{
namespace Render
{
class ResourceObj : public Orvane::CResourceBase
{
public:
    // Not loaded; the path is the model name.
    ResourceObj(const char* modelName, Orvane::CResourceManager* manager);
    // Unloads first, so that listeners hear it.
    ~ResourceObj() override;

    void OnUnload() override;
    bool OnLoad() override;
    void OnLoadFinished() override;
    bool IsLoaded() const override;
    Orvane::CResourceParams* GetParams() override;
    bool HasChildren() const override;

private:
    bool m_Loaded = false;
    Orvane::CResourceParams m_Params;
};
}
}
