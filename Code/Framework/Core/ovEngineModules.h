// The nine engine modules with their names, ids and priorities. The asset, debug, input, save,
// script and sound modules have their own files.
#pragma once

#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Core/Debug/ovDebugModule.h"
#include "Framework/Core/Input/ovInputModule.h"
#include "Framework/Core/Saves/ovSaveModule.h"
#include "Framework/Core/Script/ovScriptModule.h"
#include "Framework/Core/Sound/ovSoundModule.h"
#include "Framework/Core/ovModule.h"

#include <memory>
#include <string>

class CViewCamera;

namespace Orvane
{
class CSceneManager;
class CSystemInfoNode;

#define ORVANE_DECLARE_MODULE(Class)                                                                         \
    class Class : public IModule, public TModuleInstance<Class>                                              \
    {                                                                                                        \
    public:                                                                                                  \
        Class();                                                                                             \
    };

ORVANE_DECLARE_MODULE(CNetworkModule)
ORVANE_DECLARE_MODULE(CPhysicsModule)

#undef ORVANE_DECLARE_MODULE

// Owns the view camera, which it makes current at construction, and the scene manager. Scene
// group "System" and the system-information node in its layer "SystemInfo" exist exactly while the
// module is initialised.
class CRenderModule : public IModule, public TModuleInstance<CRenderModule>
{
public:
    CRenderModule();
    ~CRenderModule() override;

    // Creates scene group "System", makes it active and adds the hidden system-information node.
    bool Init() override;
    // Destroys group "System" with the node and makes the module's camera current again.
    bool Shutdown() override;

    CSceneManager* GetSceneManager() const { return m_SceneManager.get(); }
    // Null while the module is not initialised.
    CSystemInfoNode* GetSystemInfoNode() const { return m_SystemInfoNode; }
    CViewCamera* GetViewCamera() const { return m_Camera.get(); }

    // Blending off, depth writes and less-or-equal test on, back-face culling on; then the
    // current camera is applied.
    void BeginScene();
    void RenderScene();
    void EndScene() {}

private:
    std::unique_ptr<CSceneManager> m_SceneManager;
    std::unique_ptr<CViewCamera> m_Camera;
    CSystemInfoNode* m_SystemInfoNode = nullptr;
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
