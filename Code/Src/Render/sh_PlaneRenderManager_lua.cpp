// The script side of the plane render manager: the method table
// "LuaExposed.Skyhaul::PlaneRenderManager", names as the scripts spell them.
#include "Src/Render/sh_PlaneRenderManager.h"

#include "Core/Render/RenderObject/sh_ContainerRenderObject.h"
#include "Core/Render/RenderObject/sh_ObjModel.h"
#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Framework/Layout/ovLayout2D.h"

namespace Skyhaul
{
// Builds the table through which scripts call the manager, and hands out the one shared instance
// of it. Each entry ties a script-side name to a member function, and here the two are spelled
// alike. The entries cover layouts, models, containers, the switches of the single layers and the
// shader mode. A script gets the manager itself as an argument of its Init function, pushed by
// PushToLua, and can then work in sequence: choose a layer with SetActiveRenderNode, then add
// containers, which are built into the layer active at that moment.
const Orvane::LuaClassDef& PlaneRenderManager::GetLuaClassDef()
{
    // A function-local static is built on the first call and only once, even if several threads
    // arrive together. The names are plain strings that the compiler cannot check against the
    // scripts: after a member is renamed the string has to stay, or a script fails only when it
    // reaches the call. The member pointers are given without a cast, so adding an overload of one
    // of these methods makes its entry ambiguous.
    static const Orvane::LuaClassDef def =
        Orvane::LuaClassBuilder<PlaneRenderManager>("Skyhaul::PlaneRenderManager")
            .Method("AddLayout", &PlaneRenderManager::AddLayout)
            .Method("CheckLayout", &PlaneRenderManager::CheckLayout)
            .Method("GetLayout", &PlaneRenderManager::GetLayout)
            .Method("AddObjModel", &PlaneRenderManager::AddObjModel)
            .Method("GetObjModel", &PlaneRenderManager::GetObjModel)
            .Method("AddObjModelRenderer", &PlaneRenderManager::AddObjModelRenderer)
            .Method("AddContainerRenderer", &PlaneRenderManager::AddContainerRenderer)
            .Method("AddContainerRendererByName", &PlaneRenderManager::AddContainerRendererByName)
            .Method("AddContainerRenderObject", &PlaneRenderManager::AddContainerRenderObject)
            .Method("AddPassengerItemContainerObject", &PlaneRenderManager::AddPassengerItemContainerObject)
            .Method("AddSeatContainerRenderObject", &PlaneRenderManager::AddSeatContainerRenderObject)
            .Method("AttachModelToRow", &PlaneRenderManager::AttachModelToRow)
            .Method("GetContainerRenderObject", &PlaneRenderManager::GetContainerRenderObject)
            .Method("CreateContainerRenderObject", &PlaneRenderManager::CreateContainerRenderObject)
            .Method("CreateContainerRenderObject_Queue",
                    &PlaneRenderManager::CreateContainerRenderObject_Queue)
            .Method("EnableBackgroundPlaneRender", &PlaneRenderManager::EnableBackgroundPlaneRender)
            .Method("EnableDraggablePlaneRender", &PlaneRenderManager::EnableDraggablePlaneRender)
            .Method("EnableTransitioningItemsPlaneRender",
                    &PlaneRenderManager::EnableTransitioningItemsPlaneRender)
            .Method("EnableForegroundPlaneRender", &PlaneRenderManager::EnableForegroundPlaneRender)
            .Method("EnableMiddlePlaneRender", &PlaneRenderManager::EnableMiddlePlaneRender)
            .Method("EnableMiddlePlaneFloorRender", &PlaneRenderManager::EnableMiddlePlaneFloorRender)
            .Method("EnableKitchenFloorRender", &PlaneRenderManager::EnableKitchenFloorRender)
            .Method("EnableKitchenPlaneRender", &PlaneRenderManager::EnableKitchenPlaneRender)
            .Method("EnablePantryCurtainRender", &PlaneRenderManager::EnablePantryCurtainRender)
            .Method("EnableFrontToBackPlaneRender", &PlaneRenderManager::EnableFrontToBackPlaneRender)
            .Method("EnableBackToFrontPlaneRender", &PlaneRenderManager::EnableBackToFrontPlaneRender)
            .Method("EnableRenderBlockHolderRender", &PlaneRenderManager::EnableRenderBlockHolderRender)
            .Method("StartCreateContainers", &PlaneRenderManager::StartCreateContainers)
            .Method("SetKitchenEndPositionZ", &PlaneRenderManager::SetKitchenEndPositionZ)
            .Method("SwitchShaderModeNormal", &PlaneRenderManager::SwitchShaderModeNormal)
            .Method("SwitchShaderModeAlphaFade", &PlaneRenderManager::SwitchShaderModeAlphaFade)
            .Method("SetActiveRenderNode", &PlaneRenderManager::SetActiveRenderNode)
            .Build();
    // The reference stays valid until the program's statics are destroyed, and every caller sees
    // the same table.
    return def;
}
}
