// Draws the plane's interior: twenty-one named render-data layers, two row layers per seat row and the
// one scene node, "PlaneRenderNode", whose render callback picks the layer order from where the cart
// stands (front or back section, and the row's parity for the request bubbles). Rows in the cart's
// section are shown once their waypoint is behind the camera's near plane. It also keeps the three
// plane-part matrices and the plane-layout matrices for the whole program. Main thread only.
#pragma once

#include "Core/Event/sh_EventHandler.h"
#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Plinth/PlinthMath.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace KettleCore
{
namespace Camera
{
class CameraManager;
}
namespace Render
{
class ContainerRenderObject;
class ImageFromMemory;
class IRenderObject;
class ObjModel;
class RenderDataNode;
class ResourceTextureFromMemory;
class TextureDepth;
}
namespace Utilities
{
class BackgroundShadowManager;
class ContainerRenderObjectLoader;
}
}

namespace Plinth::VideoMemory
{
class CTextureBase;
}

namespace Orvane
{
class CQuickNode;
namespace Layout
{
class CLayout2D;
class CSpriteObject;
}
}

namespace Skyhaul
{
class Cart;
class Plane;

class PlaneRenderManager : public EventHandler, public Orvane::LuaExposed<PlaneRenderManager>
{
public:
    static constexpr const char* kHandlerName = "PlaneRenderManager";
    static constexpr const char* kNodeName = "PlaneRenderNode";
    static constexpr int32_t kLayerCount = 21;
    // A row this far in front of the camera is drawn without fading.
    static constexpr float kFadeDistance = 1.8f;

    // The layers by index.
    enum Layer : int32_t
    {
        kBackground = 0,
        kMiddlePlane = 1,
        kKitchenPlane = 2,
        kRenderTargetMerge = 3,
        kForeground = 4,
        kPantryCurtain = 5,
        kKitchenFloor = 6,
        kRenderBlockHolder = 7,
        kBackgroundShadow = 8,
        kDraggable = 9,
        kMiddlePlaneFloor = 10,
        kModelsFront = 11,
        kModelsMiddle = 12,
        kModelsEnd = 13,
        kPantryCurtainNewRender = 14,
        kPantryWallNewRender = 15,
        kSeatsFrontNewRender = 16,
        kSeatsEndNewRender = 17,
        kRequestBubbles1 = 18,
        kRequestBubbles2 = 19,
        kTransitioningItems = 20,
    };

    // The plane-part matrices, for the whole program.
    enum PartMatrix : int32_t
    {
        kCabinMatrix = 0,
        kKitchenMatrix = 1,
        kPantryMatrix = 2,
        kPartMatrixCount = 3,
    };

    // Registers as the handler "PlaneRenderManager" of the orientation and fullscreen changes. The
    // blur is wanted when the saved high-quality flag is on and the device is not an old model.
    PlaneRenderManager();
    // Unregisters and releases the blur targets; deletes the containers it made (copies before their
    // prototypes), the back-to-front row nodes, the front-to-back row nodes, the layers, the model
    // instances and the models they were cloned from, then stops the container loader's thread.
    ~PlaneRenderManager() override;
    PlaneRenderManager(const PlaneRenderManager&) = delete;
    PlaneRenderManager& operator=(const PlaneRenderManager&) = delete;

    // Method table "LuaExposed.Skyhaul::PlaneRenderManager"; handles never own the manager.
    static const Orvane::LuaClassDef& GetLuaClassDef();

    // Orientation and fullscreen changes recompute the plane-layout matrices. Always 3: the handler
    // stays registered.
    int32_t HandleEvent(const Orvane::CEvent& event) override;

    // Creates the layers, each with its own material ("Background" receives the next objects), and
    // "PlaneRenderNode", which is not drawn until Reset. In the running game the scene manager owns
    // the node from here on; without one it stays with the manager. The blur targets are made when
    // the blur is wanted.
    void Setup();
    // "PlaneRenderNode" is drawn from now on; the manager is running (loading state 3).
    void Reset();

    // Loading states: -1 before StartCreateContainers, 0 while the loader builds the queued containers,
    // 1 while the flight script has not yet accepted them, 2 once it has, 3 running.
    enum LoadingState : int32_t
    {
        kNotStarted = -1,
        kLoading = 0,
        kLoaded = 1,
        kAccepted = 2,
        kRunning = 3,
    };
    int32_t GetLoadingState() const { return m_LoadingState; }
    // Starts building the queued containers.
    void StartCreateContainers();
    // By loading state: takes the loader's containers once it is done, then asks
    // Flight.FinishLoadContainerRenderObjects every update until it answers true.
    void Update(float dt);

    // None of these is owned.
    void SetCameraManager(KettleCore::Camera::CameraManager* cameraManager)
    {
        m_CameraManager = cameraManager;
    }
    void SetCart(Cart* cart) { m_Cart = cart; }
    // Told of orientation and fullscreen changes, so its overlays are measured again.
    void SetPlane(Plane* plane) { m_Plane = plane; }
    // Layers "KitchenPlane" and "KitchenFloor" are drawn while the camera is at or behind this z.
    void SetKitchenEndPositionZ(float z) { m_KitchenEndPositionZ = z; }

    // The layers in the order the cart's section asks for; each is drawn only while its flag bit 0 is set.
    void Render();

    // Row nodes "FrontToBackNode_%d" and "BackToFrontNode_%d" for rows 0 .. rowCount - 1. They are not
    // registered in the scene; Render does not draw them.
    void CreateRowNodes(int32_t rowCount);
    void SetFrontRowCount(int32_t count) { m_FrontRowCount = count; }
    // Shows the cart's section's rows whose waypoint lies behind the camera's near plane, and fades
    // the row in front of each shown row unless it is kFadeDistance behind. The position is not used:
    // the cart is read directly.
    void UpdateRowVisibility(const void* cartPosition);
    // The row's models are shown when mode is true, hidden when false; its seat and passenger item
    // containers take the mode as render-data value. A row outside the row nodes is logged and
    // skipped.
    void SetRowFadeMode(bool mode, int32_t row);
    // Show or Hide of the row's two nodes; a row outside them is logged and skipped.
    void SetRowNodesVisible(bool show, int32_t row);
    void ResetSection() { m_InBackSection = false; }

    // The layer of that name (case-sensitive), or null; null for a null name.
    KettleCore::Render::RenderDataNode* FindPartNode(const char* name) const;
    // The layer at the index (0 .. kLayerCount - 1), or null before Setup.
    KettleCore::Render::RenderDataNode* GetNode(int32_t index) const;
    // The row's node, or null for a row outside the row nodes.
    KettleCore::Render::RenderDataNode* GetFrontToBackNode(int32_t row) const;
    KettleCore::Render::RenderDataNode* GetBackToFrontNode(int32_t row) const;
    Orvane::CQuickNode* GetPlaneRenderNode() const { return m_PlaneRenderNode; }

    // The layer that receives the next render objects; "Background" after Setup.
    KettleCore::Render::RenderDataNode* GetActiveNode() const { return m_ActiveNode; }
    void EnableBackgroundPlaneRender() { SetActiveLayer(kBackground); }
    void EnableDraggablePlaneRender() { SetActiveLayer(kDraggable); }
    void EnableTransitioningItemsPlaneRender() { SetActiveLayer(kTransitioningItems); }
    void EnableForegroundPlaneRender() { SetActiveLayer(kForeground); }
    void EnableMiddlePlaneRender() { SetActiveLayer(kMiddlePlane); }
    void EnableMiddlePlaneFloorRender() { SetActiveLayer(kMiddlePlaneFloor); }
    void EnableKitchenFloorRender() { SetActiveLayer(kKitchenFloor); }
    void EnableKitchenPlaneRender() { SetActiveLayer(kKitchenPlane); }
    void EnablePantryCurtainRender() { SetActiveLayer(kPantryCurtain); }
    void EnableRenderBlockHolderRender() { SetActiveLayer(kRenderBlockHolder); }
    // A row outside the row nodes is logged and leaves the active layer as it is.
    void EnableFrontToBackPlaneRender(int32_t row);
    void EnableBackToFrontPlaneRender(int32_t row);
    // The layer of that name (case-sensitive); an unknown name changes nothing.
    void SetActiveRenderNode(const char* name);

    // Whether the running resource manager has a resource of that name; false without one.
    bool CheckLayout(const char* resource) const;

    // The loaded layout of the layout resource, kept under the key unless the key has one already.
    // An unknown or unloaded resource is logged and gives null.
    Orvane::Layout::CLayout2D* AddLayout(const char* resource, const char* key);
    // Null for a key without a layout.
    Orvane::Layout::CLayout2D* GetLayout(const char* key) const;

    // The first container of a layout resource is built from its layout and follows the plane-part
    // matrix of the index (any other index: the identity); later ones are copies of it, placed at
    // (x, y, z), so the layout is read once. The container is owned and entered under the name unless
    // the name has one. An unknown or unloaded resource is logged and gives null.
    KettleCore::Render::ContainerRenderObject* CreateContainerRenderObject(const char* resource,
                                                                           const char* name, bool flag,
                                                                           float x, float y, float z,
                                                                           int32_t matrixIndex);

    // Scripts' named containers; none is owned. The first container under a name stays.
    void AddContainerRenderObject(KettleCore::Render::ContainerRenderObject* container, const char* name);
    // Null when no container has the name (exact, case-sensitive).
    KettleCore::Render::ContainerRenderObject* GetContainerRenderObject(const char* name) const;

    // A new, owned instance of the model at the position, shown, in the active layer: it joins the
    // layer's last batch when that batch draws the same model resource (or, with either resource
    // unknown, an OBJ model of the same name) and starts a batch otherwise, so consecutive instances
    // of one model draw together.
    KettleCore::Render::ObjModel* AddObjModelRenderer(KettleCore::Render::ObjModel* model,
                                                      const Vector3& position);

    // The model's visibility follows the row's fade mode; a row may have several models.
    void AttachModelToRow(KettleCore::Render::ObjModel* model, int32_t row);

    // Rotation about z by the angle, then the uniform scale, then the offset added to the
    // translation: the cabin's, the kitchen's and the pantry's matrix.
    void SetPlaneTransform(const Vector3& offset, float scale, float angle);
    void SetKitchenTransform(const Vector3& offset, float scale, float angle);
    void SetPantryTransform(const Vector3& offset, float scale, float angle);
    const Plinth::M4* GetPlaneTransform() const { return GetPartMatrix(kCabinMatrix); }
    // Identity until a transform is set; the index must be below kPartMatrixCount.
    static const Plinth::M4* GetPartMatrix(int32_t index);

    // The render-object library's alternate world matrices: the plane-layout base matrix from the
    // current 2D offset and scale, and the plane-layout matrix that maps layout units onto it for the
    // screen's aspect.
    static void UpdatePlaneLayoutMatrix();

    static bool IsBlurEnabled();
    bool IsBlurThisFrame() const { return m_BlurThisFrame; }
    bool IsInBackSection() const { return m_InBackSection; }
    int32_t GetCurrentRow() const { return m_CurrentRow; }

    // Model prototypes, the scripts' containers drawn in the active layer, the seat rows'
    // containers and the shader variant of render data (sh_PlaneRenderManager_objects.cpp).

    // A model of the resource in the group "LocationModels", owned. With a shader resource it gets
    // its shader and shared render data; without one only its geometry is read, for its bounds. It
    // is kept under the key unless the key has a model already; the new one is returned either way
    // and stays owned. Null, logged, without a running resource manager.
    KettleCore::Render::ObjModel* AddObjModel(const char* modelResource, const char* shaderResource,
                                              const char* key);
    // Null for a key without a model.
    KettleCore::Render::ObjModel* GetObjModel(const char* key) const;
    // Scaled by half the scale and built into the active layer.
    void AddContainerRenderer(KettleCore::Render::ContainerRenderObject* container, float scale);
    // An unknown name is logged and skipped.
    void AddContainerRendererByName(const char* name, float scale);
    // None of these is owned. A row may have several passenger item containers and keeps its first
    // seat container; both follow the row's fade mode.
    void AddPassengerItemContainerObject(KettleCore::Render::ContainerRenderObject* container, int32_t row);
    void AddSeatContainerRenderObject(KettleCore::Render::ContainerRenderObject* container, int32_t row);
    // Render data built from now on uses the plain shaders ("Shader:Shaders.%s"), resp. their
    // alpha-fade variants ("Shader:Shaders.AlphaFade.%s").
    void SwitchShaderModeNormal();
    void SwitchShaderModeAlphaFade();

    // The blur of the middle layers (sh_PlaneRenderManager_blur.cpp). Without apply only the wish
    // changes and the targets stay as they are; with it the targets are made (once) or released.
    void SetBlurEnabled(bool enabled, bool apply);
    bool AreBlurTargetsCreated() const { return m_BlurTargetsCreated; }

    // Loading through the container loader, the set-up's script and scene steps.
    //
    // Queues a container of the layout resource for the loader's thread, over the plane-part matrix
    // of the index (any other index: the identity); StartCreateContainers starts the thread and
    // Update hands the results over once it is idle. The loader's containers then replace the named
    // and the listed ones; those made earlier stay owned, so script handles to them stay good. A
    // resource that is not loaded is logged and skipped.
    void CreateContainerRenderObject_Queue(const char* resource, const char* name, bool flag, float x,
                                           float y, float z, int32_t matrixIndex);
    const KettleCore::Utilities::ContainerRenderObjectLoader& GetContainerLoader() const
    {
        return *m_ContainerLoader;
    }
    // The effects and Spine animations found in the containers, updated every frame once running.
    const std::vector<KettleCore::Render::IRenderObject*>& GetAnimatedObjects() const
    {
        return m_AnimatedObjects;
    }
    // Pushes the manager's handle onto the current Lua state.
    void PushToLua();

private:
    // Set-up's steps 1 and 2: the "PlaneRenderManager" script with its Init, and "system".RenderDummies.
    void RunSetupScript();
    // The scene nodes and the background shadow of the running game; nothing without them.
    void JoinGameScene();
    void RemoveFromScene();
    void TakeLoadedContainers();
    void CollectAnimatedObjects(const KettleCore::Render::ContainerRenderObject& container);
    void UpdateAnimatedObjects(float dt);
    // False when the background shadow stands in for the plane this frame.
    bool BeginShadowCapture();

    std::unique_ptr<KettleCore::Utilities::ContainerRenderObjectLoader> m_ContainerLoader;
    // Made before the loader's results replaced them; owned.
    std::vector<KettleCore::Render::ContainerRenderObject*> m_ReplacedContainers;
    std::vector<KettleCore::Render::IRenderObject*> m_AnimatedObjects;
    KettleCore::Utilities::BackgroundShadowManager* m_BackgroundShadowManager = nullptr;
    // "PlaneRenderNode", the layers "TransitioningItems" and "Draggable" are in the scene.
    bool m_InScene = false;

    // One pass of the blur: a full-screen sprite over "RenderTargetBlur" drawn through
    // "RenderTargetMerge". The sprite owns the image.
    struct BlurPass
    {
        Orvane::Layout::CSpriteObject* sprite = nullptr;
        KettleCore::Render::ImageFromMemory* image = nullptr;
        KettleCore::Render::ContainerRenderObject* container = nullptr;
        KettleCore::Render::IRenderObject* object = nullptr;
    };
    static void SetBlurWanted(bool wanted);
    void CreateBlurTargets();
    void ReleaseBlurTargets();
    void CreateBlurPass(BlurPass& pass, const char* shader, const char* name);
    void DestroyBlurPass(BlurPass& pass);
    // Whether this frame's middle layers go through the blur.
    bool IsBlurDrawn() const;
    void BeginBlurCapture();
    void BlurHorizontal();
    void BlurVertical();
    void DrawBlur();
    void RebuildBlurDrawList();

    void SetActiveLayer(int32_t index);
    bool CheckRow(const char* operation, int32_t row) const;
    void DrawLayer(int32_t index);
    void DrawRequestBubbles(int32_t row);
    int32_t GetCartRowNr() const;
    bool AskScriptToFinishLoading() const;

    int32_t m_LoadingState = kNotStarted;
    float m_KitchenEndPositionZ = 0.0f;
    KettleCore::Camera::CameraManager* m_CameraManager = nullptr;
    Cart* m_Cart = nullptr;
    Plane* m_Plane = nullptr;
    std::map<std::string, Orvane::Layout::CLayout2D*> m_Layouts;
    std::unordered_map<std::string, KettleCore::Render::ContainerRenderObject*> m_ContainersByName;
    std::unordered_map<std::string, KettleCore::Render::ContainerRenderObject*> m_PrototypesByResource;
    // Owned, in the order made.
    std::vector<KettleCore::Render::ContainerRenderObject*> m_Containers;
    // Owned.
    std::vector<KettleCore::Render::ObjModel*> m_ModelInstances;
    std::multimap<int32_t, KettleCore::Render::ObjModel*> m_RowModels;
    bool m_InBackSection = false;
    int32_t m_CurrentRow = -1;
    int32_t m_RowCount = -1;
    int32_t m_FrontRowCount = -1;
    KettleCore::Render::RenderDataNode* m_ActiveNode = nullptr;
    std::vector<KettleCore::Render::RenderDataNode*> m_Nodes;
    std::vector<KettleCore::Render::RenderDataNode*> m_FrontToBackNodes;
    std::vector<KettleCore::Render::RenderDataNode*> m_BackToFrontNodes;
    Orvane::CQuickNode* m_PlaneRenderNode = nullptr;
    Plinth::M4 m_IdentityMatrix = Plinth::M4::MakeIdentity();
    bool m_BlurThisFrame = true;

    // Model prototypes and the rows' containers.
    // The row's seat container and passenger item containers take the mode as render-data value.
    void SetRowContainersFadeMode(bool mode, int32_t row);
    std::map<std::string, KettleCore::Render::ObjModel*> m_ObjModels;
    // Every model AddObjModel made, kept or not. Members go after the destructor's body, so the
    // prototypes outlive the instances cloned from them.
    std::vector<std::unique_ptr<KettleCore::Render::ObjModel>> m_OwnedObjModels;
    std::multimap<int32_t, KettleCore::Render::ContainerRenderObject*> m_PassengerItemContainers;
    std::map<int32_t, KettleCore::Render::ContainerRenderObject*> m_SeatContainers;

    // The blur's targets and passes.
    bool m_BlurTargetsCreated = false;
    Plinth::VideoMemory::CTextureBase* m_RenderTargetBlur = nullptr;
    KettleCore::Render::TextureDepth* m_TextureDepth = nullptr;
    KettleCore::Render::ResourceTextureFromMemory* m_RenderTargetBlurResource = nullptr;
    BlurPass m_BlurHorizontal;
    BlurPass m_BlurVertical;
};
}
