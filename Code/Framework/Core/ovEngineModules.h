// The nine engine modules with their names, ids and priorities. The debug, save, input and sound
// modules carry only the module protocol here; their services live with the systems they front
// (debug overlay, saves, input, sound). The asset and script modules have their own files.
#pragma once

#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Core/Script/ovScriptModule.h"
#include "Framework/Core/ovModule.h"

#include <string>

namespace Orvane
{
#define ORVANE_DECLARE_MODULE(Class)                                                                         \
    class Class : public IModule, public TModuleInstance<Class>                                              \
    {                                                                                                        \
    public:                                                                                                  \
        Class();                                                                                             \
    };

ORVANE_DECLARE_MODULE(CDebugModule)
ORVANE_DECLARE_MODULE(CSaveModule)
ORVANE_DECLARE_MODULE(CInputModule)
ORVANE_DECLARE_MODULE(CNetworkModule)
ORVANE_DECLARE_MODULE(CPhysicsModule)
ORVANE_DECLARE_MODULE(CSoundModule)

#undef ORVANE_DECLARE_MODULE

class CRenderModule : public IModule, public TModuleInstance<CRenderModule>
{
public:
    CRenderModule();
    // Blending off, depth writes and less-or-equal test on, back-face culling on.
    void BeginScene();
    void RenderScene();
    void EndScene() {}
};

// 36 characters: clock nanoseconds, a minimal-standard generator pair and a counter, in hex.
std::string MakeUniqueId();

// Table order of the module ids with their update list: 'A' before the state's input handling,
// 'B' between input and update, 'C' after update; and whether the module is a system module.
struct ModuleInfo
{
    EModuleId id;
    const char* name;
    int32_t priority;
    bool system;
    char updateList;
};
const ModuleInfo& GetModuleInfo(EModuleId id);
}
