// The plane render manager: its layers, row nodes, row visibility, the layer order of
// "PlaneRenderNode", and the plane-part and plane-layout matrices.
#include "Src/Render/sh_PlaneRenderManager.h"

#include "Core/Camera/sh_CameraController.h"
#include "Core/Camera/sh_CameraManager.h"
#include "Core/Render/RenderObject/sh_ContainerRenderObject.h"
#include "Core/Render/RenderObject/sh_ObjModel.h"
#include "Core/Render/sh_ModelRenderMaterial.h"
#include "Core/Render/sh_RenderBatch.h"
#include "Core/Render/sh_RenderBatchBuilding.h"
#include "Core/Render/sh_RenderData.h"
#include "Core/Render/sh_RenderDataManager.h"
#include "Core/Render/sh_RenderDataNode.h"
#include "Core/Render/sh_SeatRenderMaterial.h"
#include "Core/Utilities/Rendering/sh_ContainerRenderObjectLoader.h"
#include "Core/Utilities/Rendering/sh_MatrixUpdater.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Core/Render/ovSceneMaterial.h"
#include "Framework/Core/Render/ovSceneNode.h"
#include "Framework/Core/Script/Lua/ovFunction.h"
#include "Framework/Core/Script/Lua/ovLuaFunctionInl.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Resources/Layout/ovResourceLayout2D.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/CString.h"
#include "Plinth/Log.h"
#include "Plinth/Plinth.h"
#include "Plinth/PxR_RenderState.h"
#include "Plinth/ViewCamera.h"
#include "Src/Flight/Aircraft/sh_Plane.h"
#include "Src/Flight/sh_Cart.h"
#include "Src/Flight/sh_Waypoint.h"
#include "Src/Flight/sh_WaypointSet.h"
#include "Src/Render/sh_GraphicsQualityProbe.h"
#include "Src/Saves/sh_SavesHelper.h"

#include <cmath>
#include <cstring>
#include <lua5.3/lua.hpp>

namespace Skyhaul
{
namespace
{
using KettleCore::Render::RenderDataNode;

// Whether the blur is wanted, for the whole program.
bool s_BlurEnabled = false;

// Chooses the class that MakeMaterial creates; the label in the table is just the text given to
// its constructor.
enum class MaterialKind
{
    k2D,
    kDefault,
    kModel,
    kSeat,
};

struct LayerInfo
{
    const char* name;
    MaterialKind material;
    const char* label;
};

// Setup creates the nodes in this order, and the layer constants such as kBackground are positions
// in that list, so a moved or inserted entry needs the constants changed with it. The label does
// not decide the material: "MiddlePlaneFloor" is labelled "DefaultMaterial" but gets a
// C2DMaterial.
const LayerInfo kLayers[PlaneRenderManager::kLayerCount] = {
    {"Background", MaterialKind::k2D, "C2DMaterial"},
    {"MiddlePlane", MaterialKind::k2D, "C2DMaterial"},
    {"KitchenPlane", MaterialKind::k2D, "C2DMaterial"},
    {"RenderTargetMerge", MaterialKind::kModel, "ModelRenderMaterial"},
    {"Foreground", MaterialKind::k2D, "C2DMaterial"},
    {"PantryCurtain", MaterialKind::k2D, "C2DMaterial"},
    {"KitchenFloor", MaterialKind::k2D, "C2DMaterial"},
    {"RenderBlockHolder", MaterialKind::k2D, "C2DMaterial"},
    {"BackgroundShadow", MaterialKind::k2D, "C2DMaterial"},
    {"Draggable", MaterialKind::k2D, "C2DMaterial"},
    {"MiddlePlaneFloor", MaterialKind::k2D, "DefaultMaterial"},
    {"ModelsFront", MaterialKind::kDefault, "DefaultMaterial"},
    {"ModelsMiddle", MaterialKind::kDefault, "DefaultMaterial"},
    {"ModelsEnd", MaterialKind::kDefault, "DefaultMaterial"},
    {"PantryCurtain_NewRender", MaterialKind::kSeat, "DefaultMaterial"},
    {"PantryWall_NewRender", MaterialKind::kDefault, "DefaultMaterial"},
    {"SeatsFront_NewRender", MaterialKind::kSeat, "SeatRenderMaterial"},
    {"SeatsEnd_NewRender", MaterialKind::kSeat, "SeatRenderMaterial"},
    {"RequestBubbles_1", MaterialKind::kSeat, "SeatRenderMaterial"},
    {"RequestBubbles_2", MaterialKind::kSeat, "SeatRenderMaterial"},
    {"TransitioningItems", MaterialKind::k2D, "C2DMaterial"},
};

Orvane::ISceneMaterial* MakeMaterial(const LayerInfo& layer)
{
    switch (layer.material) {
    case MaterialKind::k2D:
        return new Orvane::C2DMaterial(layer.label);
    case MaterialKind::kDefault:
        return new Orvane::CDefaultMaterial(layer.label);
    case MaterialKind::kModel:
        return new KettleCore::Render::ModelRenderMaterial(layer.label);
    case MaterialKind::kSeat:
        return new KettleCore::Render::SeatRenderMaterial(layer.label);
    }
    return nullptr;
}

// Shared by the whole program and overwritten in place, so a pointer from GetPartMatrix shows the
// values of the latest Set call.
Plinth::M4 s_PartMatrices[PlaneRenderManager::kPartMatrixCount] = {
    Plinth::M4::MakeIdentity(), Plinth::M4::MakeIdentity(), Plinth::M4::MakeIdentity()};

constexpr uint32_t kEventOrientationChanged = 5;
constexpr uint32_t kEventFullscreenChanged = 6;

constexpr uint32_t kDrawBit = 1u;

// The angle is in radians and turns around the z axis. The offset is added last and is therefore
// not scaled: with scale 2, angle 0 and an x offset of 10, a point at x = 3 lands at 3 * 2 + 10 =
// 16.
void SetPartMatrix(int32_t index, const Vector3& offset, float scale, float angle)
{
    Plinth::M4 rotation = Plinth::M4::MakeIdentity();
    rotation.At(0, 0) = std::cos(angle);
    rotation.At(0, 1) = std::sin(angle);
    rotation.At(1, 0) = -std::sin(angle);
    rotation.At(1, 1) = std::cos(angle);
    Plinth::M4& matrix = s_PartMatrices[index];
    // A uniform scale and a rotation give the same product in either order, so the order of these
    // factors does not matter.
    Plinth::M4::MultiplyReverse(matrix, rotation, Plinth::M4::MakeUniformScaling(scale));
    const Plinth::V3 translation = matrix.GetTranslation();
    matrix.SetTranslation(
        Plinth::V3{translation.x + offset.x, translation.y + offset.y, translation.z + offset.z});
}

// Null when the resource manager, the resource or its layout is missing; the operation only names
// the caller in the log line.
Orvane::Layout::CLayout2D* FindLayoutResource(const char* operation, const char* resource)
{
    const Orvane::CResourceManager* resources = Orvane::CAssetModule::FindResourceManager();
    const auto* found = resources ? resources->GetResource<Orvane::CResourceLayout2D>(resource) : nullptr;
    Orvane::Layout::CLayout2D* layout = found ? found->GetLayout() : nullptr;
    if (!layout)
        Plinth::Log("PlaneRenderManager: %s: layout \"%s\" is not loaded; skipped\n", operation, resource);
    return layout;
}

// Touches the lowest flag bit and keeps the others: flags of 7 become 6 when switched off.
void SetDrawBit(Orvane::ISceneNode* node, bool on)
{
    node->SetFlags(on ? (node->GetFlags() | kDrawBit) : (node->GetFlags() & ~kDrawBit));
}
}

PlaneRenderManager::PlaneRenderManager()
    : EventHandler(kHandlerName),
      m_ContainerLoader(std::make_unique<KettleCore::Utilities::ContainerRenderObjectLoader>())
{
    RegisterAsEventHandler();
    KettleCore::Render::MatrixUpdater::GetAlternateWorldMatrix()->At(2, 2) = 0.0f;
    // Both conditions must hold. A low result that the quality probe saved in an earlier flight
    // therefore keeps the blur off for a manager created later.
    s_BlurEnabled = SavesHelper::IsHighQualityAllowed() && GraphicsQualityProbe::IsNewDevice();
    SubscribeToEventId(kEventOrientationChanged);
    SubscribeToEventId(kEventFullscreenChanged);
}

PlaneRenderManager::~PlaneRenderManager()
{
    // First of all, so that no event reaches HandleEvent while the members it uses are being
    // deleted.
    UnregisterAsEventHandler();
    ReleaseBlurTargets();
    // The scene lets go of the render node here, before the node is deleted at the end.
    RemoveFromScene();
    // A copy shares its prototype's settings, and every copy comes after its prototype.
    for (auto container = m_Containers.rbegin(); container != m_Containers.rend(); ++container)
        delete *container;
    for (auto container = m_ReplacedContainers.rbegin(); container != m_ReplacedContainers.rend();
         ++container)
        delete *container;
    for (RenderDataNode* node : m_BackToFrontNodes)
        delete node;
    for (RenderDataNode* node : m_FrontToBackNodes)
        delete node;
    for (RenderDataNode* node : m_Nodes)
        delete node;
    // After the layers: their batches hold the instances' render instances.
    for (KettleCore::Render::ObjModel* instance : m_ModelInstances)
        delete instance;
    m_ContainerLoader->Stop();
    delete m_PlaneRenderNode;
}

int32_t PlaneRenderManager::HandleEvent(const Orvane::CEvent& event)
{
    if (event.GetType() == kEventOrientationChanged || event.GetType() == kEventFullscreenChanged) {
        // The plane may not be attached yet when the screen changes; the layout matrix is rebuilt
        // all the same.
        if (m_Plane)
            m_Plane->InvalidateProjections();
        UpdatePlaneLayoutMatrix();
    }
    // The same result the tips manager names kEventPassedOn: later handlers still get the event.
    return 3;
}

// Rebuilds both alternate matrices from the current world scale, world offset and screen aspect.
// They are not updated by themselves, so it has to run again whenever one of these inputs changes.
void PlaneRenderManager::UpdatePlaneLayoutMatrix()
{
    using KettleCore::Render::MatrixUpdater;
    const Plinth::V2& scale = MatrixUpdater::GetWorldScale();
    Plinth::M4& base = *MatrixUpdater::GetAlternateWorldMatrix();
    base = Plinth::M4::MakeTranslation(0.0f, MatrixUpdater::GetWorldOffset(), 0.0f);
    base.At(0, 0) = scale.x;
    base.At(1, 1) = scale.y;
    // Flattens depth: whatever its z, a point ends at z = 0.
    base.At(2, 2) = 0.0f;

    const float aspect = Plinth::Render::GetScreenAspect();
    // The factor is 2 * aspect / 512. Screens of 4:3 or narrower share the fixed value, which is
    // the formula's result at 4:3, so there is no jump at the limit; 16:9 gives about 0.00694.
    const float k = aspect <= 1.3333334f ? 0.0052083335f : aspect * 2.0f * 0.001953125f;
    Plinth::M4 scaling = Plinth::M4::MakeIdentity();
    scaling.At(0, 0) = k;
    scaling.At(1, 1) = -0.00390625f;
    // Maps x to k * (x - 2048) and y to 8 - y / 256, which turns the y axis over. The point (2048,
    // 2048) lands on the origin, y = 0 on 8 and y = 4096 on -8. At 16:9, x = 0 lands on about
    // -14.2, which is 8 times the aspect, so both axes keep the screen's proportions.
    scaling.SetTranslation(Plinth::V3{k * -2048.0f, 8.0f, 0.0f});
    Plinth::M4::MultiplyReverse(*MatrixUpdater::GetAlternateVirtualWorldMatrix(), base, scaling);
}

void PlaneRenderManager::SetPlaneTransform(const Vector3& offset, float scale, float angle)
{
    SetPartMatrix(kCabinMatrix, offset, scale, angle);
}

void PlaneRenderManager::SetKitchenTransform(const Vector3& offset, float scale, float angle)
{
    SetPartMatrix(kKitchenMatrix, offset, scale, angle);
}

void PlaneRenderManager::SetPantryTransform(const Vector3& offset, float scale, float angle)
{
    SetPartMatrix(kPantryMatrix, offset, scale, angle);
}

// The index is not checked and must be below kPartMatrixCount; CreateContainerRenderObject tests
// its own index before it calls this.
const Plinth::M4* PlaneRenderManager::GetPartMatrix(int32_t index)
{
    return &s_PartMatrices[index];
}

// Builds the layer nodes and the scene node that calls Render. It expects m_Nodes to be empty,
// because the layer constants are used as positions in that list.
void PlaneRenderManager::Setup()
{
    RunSetupScript();
    UpdatePlaneLayoutMatrix();
    for (const LayerInfo& layer : kLayers) {
        auto* node = new RenderDataNode(layer.name);
        node->SetMaterial(MakeMaterial(layer));
        node->SetFlags(node->GetFlags() | Orvane::ISceneNode::kFlagCulling);
        m_Nodes.push_back(node);
    }
    // Gives models a node to go to before a layer or row is chosen; AddObjModelRenderer uses the
    // active node without a null check.
    m_ActiveNode = m_Nodes[kBackground];

    const Orvane::FunctionMember<void, PlaneRenderManager> render(this, &PlaneRenderManager::Render);
    m_PlaneRenderNode = new Orvane::CQuickNode(kNodeName, &render);
    JoinGameScene();
    // The node is in the scene but not gathered yet; Reset sets the flag again when the loading is
    // over.
    m_PlaneRenderNode->SetFlags(m_PlaneRenderNode->GetFlags() & ~Orvane::ISceneNode::kFlagGathered);
    if (s_BlurEnabled)
        CreateBlurTargets();
}

// Ends the loading phase: the render node is gathered again, and from the next Update on the
// animated objects advance.
void PlaneRenderManager::Reset()
{
    if (m_PlaneRenderNode)
        m_PlaneRenderNode->SetFlags(m_PlaneRenderNode->GetFlags() | Orvane::ISceneNode::kFlagGathered);
    m_LoadingState = kRunning;
}

// Starts the loading phase. Update then takes over the loaded containers, and once the state is
// kLoaded it asks the script until that accepts; kAccepted lasts until Reset sets kRunning.
void PlaneRenderManager::StartCreateContainers()
{
    m_LoadingState = kLoading;
    m_ContainerLoader->Start();
}

void PlaneRenderManager::Update(float dt)
{
    // One state is handled per call, so animated objects stand still while containers load. In
    // kAccepted nothing is done here.
    switch (m_LoadingState) {
    case kRunning:
        UpdateAnimatedObjects(dt);
        break;
    case kLoading:
        TakeLoadedContainers();
        break;
    case kLoaded:
        // Asked again on each update until the script answers true, so the script's function must
        // bear repeated calls.
        if (AskScriptToFinishLoading())
            m_LoadingState = kAccepted;
        break;
    default:
        break;
    }
}

// Calls Flight:FinishLoadContainerRenderObjects() and returns its answer. A missing Lua state,
// table or function and a failed call all count as "not yet", so the loading state stays as it is.
bool PlaneRenderManager::AskScriptToFinishLoading() const
{
    Orvane::LuaState* state = Orvane::LuaState::GetCurrent();
    const Orvane::LuaObject flight =
        state && state->GetGlobals() ? state->GetGlobals()->GetField("Flight") : Orvane::LuaObject();
    if (!flight.IsValid())
        return false;
    const Orvane::LuaObject finish = flight.GetField("FinishLoadContainerRenderObjects");
    if (!finish.IsValid())
        return false;
    lua_State* l = Orvane::LuaDetail::CurrentInterpreter();
    // Lua expects the function below its arguments; the table pushed after it is the function's
    // self.
    finish.Push();
    flight.Push();
    if (finish.Call(1, 1) != 0)
        return false;
    // By Lua's rules only nil and false are a no, so a script that returns 0 accepts.
    const bool accepted = lua_toboolean(l, -1) != 0;
    // The result is removed after it is read; otherwise the stack would grow with each update that
    // asks.
    lua_pop(l, 1);
    return accepted;
}

bool PlaneRenderManager::IsBlurEnabled()
{
    return s_BlurEnabled;
}

void PlaneRenderManager::SetBlurWanted(bool wanted)
{
    s_BlurEnabled = wanted;
}

// Gives -1 without a cart, a current waypoint or its data, the same value that waypoints outside
// the rows carry.
int32_t PlaneRenderManager::GetCartRowNr() const
{
    const Waypoint* current = m_Cart ? m_Cart->GetCurrentWaypoint() : nullptr;
    const WaypointData* data = current ? current->GetData() : nullptr;
    return data ? data->rowNr : -1;
}

// Draws the layer at once with pass 0 of its own material, so the order of the calls is the order
// of drawing. The index is not checked; a layer whose draw bit is clear or that has no material is
// skipped.
void PlaneRenderManager::DrawLayer(int32_t index)
{
    RenderDataNode* node = m_Nodes[index];
    Orvane::ISceneMaterial* material = node->GetMaterial();
    if ((node->GetFlags() & kDrawBit) == 0 || !material)
        return;
    material->StartPass(0, *node);
    material->RenderPass(0, *node);
    material->FinishPass(0, *node);
}

void PlaneRenderManager::DrawRequestBubbles(int32_t row)
{
    // Alternate rows overlap their bubbles the other way round; -1 counts as odd.
    const bool even = row >= 0 && row % 2 == 0;
    // Row 4 draws layer 1 and then layer 2; row 3, or no row, draws layer 2 first.
    DrawLayer(even ? kRequestBubbles1 : kRequestBubbles2);
    DrawLayer(even ? kRequestBubbles2 : kRequestBubbles1);
}

// Draws the layers by hand in a fixed order for the section the cart is in; moving a call changes
// what covers what. The section flag and the draw bits come from UpdateRowVisibility.
void PlaneRenderManager::Render()
{
    if (m_Nodes.empty() || !BeginShadowCapture())
        return;
    const int32_t row = GetCartRowNr();
    // Read once, so that the start of the capture and the drawing of the blur are either both done
    // or both left out.
    const bool blur = IsBlurDrawn();
    DrawLayer(kBackground);
    if (blur)
        BeginBlurCapture();
    if (!m_InBackSection) {
        // In the front section the middle plane comes early, below the models in front and the
        // seats, and the kitchen plane follows after the blur.
        for (int32_t index : {kModelsMiddle, kMiddlePlane, kModelsFront, kPantryWallNewRender,
                              kPantryCurtainNewRender, kSeatsFrontNewRender})
            DrawLayer(index);
        DrawRequestBubbles(row);
        if (blur)
            DrawBlur();
        DrawLayer(kKitchenPlane);
    } else {
        // In the back section the end models and end seats replace the front ones, the kitchen
        // plane is not drawn, and the middle plane comes after the blur.
        for (int32_t index :
             {kModelsMiddle, kPantryWallNewRender, kPantryCurtainNewRender, kModelsEnd, kSeatsEndNewRender})
            DrawLayer(index);
        DrawRequestBubbles(row);
        if (blur)
            DrawBlur();
        DrawLayer(kMiddlePlane);
    }
    DrawLayer(kForeground);
}

// Gives each row one node in both lists, so the lists keep equal lengths and CheckRow can test a
// row against one of them for both.
void PlaneRenderManager::CreateRowNodes(int32_t rowCount)
{
    m_RowCount = rowCount;
    for (int32_t i = 0; i < rowCount; ++i) {
        m_FrontToBackNodes.push_back(new RenderDataNode(CString::Format("FrontToBackNode_%d", i).CStr()));
        m_BackToFrontNodes.push_back(new RenderDataNode(CString::Format("BackToFrontNode_%d", i).CStr()));
    }
}

// For the calls that change something: a wrong row is logged and the caller skips its work. The
// getters below return null for such a row without a log line.
bool PlaneRenderManager::CheckRow(const char* operation, int32_t row) const
{
    if (row >= 0 && row < static_cast<int32_t>(m_FrontToBackNodes.size()))
        return true;
    Plinth::Log("PlaneRenderManager: %s: row %d is outside 0..%d; skipped\n", operation, row,
                static_cast<int32_t>(m_FrontToBackNodes.size()) - 1);
    return false;
}

RenderDataNode* PlaneRenderManager::GetFrontToBackNode(int32_t row) const
{
    return row >= 0 && row < static_cast<int32_t>(m_FrontToBackNodes.size()) ? m_FrontToBackNodes[row]
                                                                             : nullptr;
}

RenderDataNode* PlaneRenderManager::GetBackToFrontNode(int32_t row) const
{
    return row >= 0 && row < static_cast<int32_t>(m_BackToFrontNodes.size()) ? m_BackToFrontNodes[row]
                                                                             : nullptr;
}

RenderDataNode* PlaneRenderManager::GetNode(int32_t index) const
{
    return index >= 0 && index < static_cast<int32_t>(m_Nodes.size()) ? m_Nodes[index] : nullptr;
}

// Looks through the layer nodes alone, with an exact, case-sensitive match; row nodes are reached
// by their row number.
RenderDataNode* PlaneRenderManager::FindPartNode(const char* name) const
{
    if (!name)
        return nullptr;
    for (RenderDataNode* node : m_Nodes)
        if (std::strcmp(node->GetName().CStr(), name) == 0)
            return node;
    return nullptr;
}

// Does nothing before Setup. After it the index must be a valid layer, as it is not checked.
void PlaneRenderManager::SetActiveLayer(int32_t index)
{
    if (!m_Nodes.empty())
        m_ActiveNode = m_Nodes[index];
}

// Models added from now on go into this row's node until another node is made active; a wrong row
// leaves the active node as it was.
void PlaneRenderManager::EnableFrontToBackPlaneRender(int32_t row)
{
    if (CheckRow("EnableFrontToBackPlaneRender", row))
        m_ActiveNode = m_FrontToBackNodes[row];
}

void PlaneRenderManager::EnableBackToFrontPlaneRender(int32_t row)
{
    if (CheckRow("EnableBackToFrontPlaneRender", row))
        m_ActiveNode = m_BackToFrontNodes[row];
}

// An unknown or null name keeps the current active node.
void PlaneRenderManager::SetActiveRenderNode(const char* name)
{
    if (RenderDataNode* node = FindPartNode(name))
        m_ActiveNode = node;
}

bool PlaneRenderManager::CheckLayout(const char* resource) const
{
    const Orvane::CResourceManager* resources = Orvane::CAssetModule::FindResourceManager();
    return resources && resources->GetResource(resource) != nullptr;
}

Orvane::Layout::CLayout2D* PlaneRenderManager::AddLayout(const char* resource, const char* key)
{
    Orvane::Layout::CLayout2D* layout = FindLayoutResource("AddLayout", resource);
    // The first layout stored under a key stays; adding another under the same key does not
    // replace it for GetLayout.
    if (layout)
        m_Layouts.emplace(key, layout);
    return layout;
}

Orvane::Layout::CLayout2D* PlaneRenderManager::GetLayout(const char* key) const
{
    const auto found = m_Layouts.find(key);
    return found != m_Layouts.end() ? found->second : nullptr;
}

// The first container of a resource is built from its layout and becomes the prototype; later ones
// are copies of it with their own position. The flag and the matrix index are used only for that
// first one, so they have no effect on copies.
KettleCore::Render::ContainerRenderObject*
PlaneRenderManager::CreateContainerRenderObject(const char* resource, const char* name, bool flag, float x,
                                                float y, float z, int32_t matrixIndex)
{
    using KettleCore::Render::ContainerRenderObject;
    ContainerRenderObject* container = nullptr;
    const auto prototype = m_PrototypesByResource.find(resource);
    if (prototype != m_PrototypesByResource.end()) {
        container = new ContainerRenderObject(*prototype->second);
        container->SetPosition3D(Vector4{x, y, z, 0.0f});
    } else {
        Orvane::Layout::CLayout2D* layout = FindLayoutResource("CreateContainerRenderObject", resource);
        if (!layout)
            return nullptr;
        // The cast turns a negative index into a huge one, so -1, like an index past the last
        // matrix, selects the identity matrix.
        const Plinth::M4* parent = static_cast<uint32_t>(matrixIndex) < kPartMatrixCount
                                       ? GetPartMatrix(matrixIndex)
                                       : &m_IdentityMatrix;
        container = new ContainerRenderObject(layout, KettleCore::Render::IRenderObject::Transform2D(),
                                              Vector3{x, y, z, 0.0f}, parent,
                                              KettleCore::Render::RenderObjectSettings::DesignSpace, flag);
        // Stored only after a successful build, so a resource whose layout was missing is looked
        // up again the next time.
        m_PrototypesByResource.emplace(resource, container);
    }
    // Appended in order of creation, which puts a prototype before its copies; the destructor's
    // backward walk depends on that.
    m_Containers.push_back(container);
    // With a name already in use, the lookup keeps finding the earlier container; the new one is
    // still owned through m_Containers.
    m_ContainersByName.emplace(name, container);
    CollectAnimatedObjects(*container);
    return container;
}

// Registers the name only. The container is not added to m_Containers here, so this call does not
// make the manager delete it.
void PlaneRenderManager::AddContainerRenderObject(KettleCore::Render::ContainerRenderObject* container,
                                                  const char* name)
{
    m_ContainersByName.emplace(name, container);
}

KettleCore::Render::ContainerRenderObject*
PlaneRenderManager::GetContainerRenderObject(const char* name) const
{
    const auto found = m_ContainersByName.find(name);
    return found != m_ContainersByName.end() ? found->second : nullptr;
}

// Adds a clone of the model to the active node and returns it; the manager owns the clone and
// deletes it in its destructor. The caller keeps the model it passed in.
KettleCore::Render::ObjModel* PlaneRenderManager::AddObjModelRenderer(KettleCore::Render::ObjModel* model,
                                                                     const Vector3& position)
{
    using namespace KettleCore::Render;
    ObjModel* instance = model->Clone();
    m_ModelInstances.push_back(instance);
    instance->SetPosition3D(Vector4{position.x, position.y, position.z, 0.0f});
    // Only the node's last batch can be joined, which keeps the order in which models were added:
    // models A, A, B, A make three batches, not two.
    RenderBatch* batch =
        m_ActiveNode->GetBatchCount() ? m_ActiveNode->GetBatch(m_ActiveNode->GetBatchCount() - 1) : nullptr;
    bool join = false;
    if (batch && batch->GetRenderData()) {
        const Orvane::CResourceBase* last = batch->GetRenderData()->GetCacheKey();
        const Orvane::CResourceBase* added = instance->GetModelResource();
        // Two known resources are compared by address. If either is missing, the model names
        // decide, and that needs the batch's first object to be a model; anything else is fatal.
        if (last && added) {
            join = last == added;
        } else {
            IRenderObject* first = batch->GetFirstObject();
            if (!first || first->GetTypeID() != IObjModel::kTypeId)
                PLINTH_FATAL("Not implemented!");
            join = std::strcmp(static_cast<IObjModel*>(first)->GetModelName(), instance->GetModelName()) == 0;
        }
    }
    if (!join) {
        // Also taken for the node's first model and when the last batch has no render data.
        batch = new RenderBatch();
        batch->Init(instance);
        m_ActiveNode->AddBatch(batch);
    }
    AddRenderInstance(*batch, instance);
    if (RenderDataManager* manager = GetRenderDataManager())
        manager->CreateRenderDataForBatch(*batch, instance);
    instance->SetVisible(true, false);
    return instance;
}

// Several models can belong to one row. The row is not checked here but in SetRowFadeMode, which
// switches these models.
void PlaneRenderManager::AttachModelToRow(KettleCore::Render::ObjModel* model, int32_t row)
{
    m_RowModels.emplace(row, model);
}

void PlaneRenderManager::SetRowNodesVisible(bool show, int32_t row)
{
    if (!CheckRow("SetRowNodesVisible", row))
        return;
    for (RenderDataNode* node : {m_FrontToBackNodes[row], m_BackToFrontNodes[row]}) {
        if (show)
            node->Show();
        else
            node->Hide();
    }
}

// The same value goes to the row's containers and, as visibility, to the models attached to the
// row: false hides those models.
void PlaneRenderManager::SetRowFadeMode(bool mode, int32_t row)
{
    if (!CheckRow("SetRowFadeMode", row))
        return;
    SetRowContainersFadeMode(mode, row);
    const auto models = m_RowModels.equal_range(row);
    for (auto it = models.first; it != models.second; ++it)
        it->second->SetVisible(mode, false);
}

// Decides from the camera depth and the cart's waypoint which rows and kitchen layers draw, which
// section Render uses and whether this frame may blur. Without a camera, waypoint data or layers,
// the previous state stays.
void PlaneRenderManager::UpdateRowVisibility(const void*)
{
    KettleCore::Camera::CameraController* controller =
        m_CameraManager ? m_CameraManager->GetCameraController(m_CameraManager->GetCurrentCameraID())
                        : nullptr;
    CViewCamera* camera = controller ? controller->GetViewCamera() : nullptr;
    const Waypoint* current = m_Cart ? m_Cart->GetCurrentWaypoint() : nullptr;
    const WaypointData* data = current ? current->GetData() : nullptr;
    if (!camera || !data || m_Nodes.empty())
        return;

    // The depth of the near plane; what lies at or below it is shown. With the camera at z = 50
    // and a near distance of 10 the limit is 40: a row at depth 30 is shown, one at 45 is not.
    const float viewZ = camera->GetPosition().z - camera->GetNear();
    const bool kitchenShown = m_KitchenEndPositionZ <= viewZ;
    SetDrawBit(m_Nodes[kKitchenPlane], kitchenShown);
    SetDrawBit(m_Nodes[kKitchenFloor], kitchenShown);
    // Starts from the wish again on each call; the cases below can only switch it off.
    m_BlurThisFrame = s_BlurEnabled;

    // The cart stands outside the numbered rows. The kitchen belongs to the front section; at the
    // pantry the section the cart was last in is kept. Other waypoint types change neither row nor
    // section.
    if (data->rowNr == -1) {
        if (data->type == WaypointType::kKitchen) {
            m_CurrentRow = -1;
            m_InBackSection = false;
        } else if (data->type == WaypointType::kPantry) {
            // The pantry lies between the sections, so the nearest row of the cart's section
            // counts as current. With 10 front rows that is row 10 from the back section and row 9
            // from the front.
            if (m_InBackSection) {
                m_CurrentRow = m_FrontRowCount;
            } else {
                m_BlurThisFrame = false;
                m_CurrentRow = m_FrontRowCount - 1;
            }
        }
    } else {
        const int32_t r = data->rowNr;
        m_CurrentRow = r;
        m_InBackSection = r >= m_FrontRowCount;
        // The last row of each section is drawn without blur: with 30 rows, 10 of them in front,
        // these are rows 9 and 29.
        if (r == m_RowCount - 1 || r == m_FrontRowCount - 1)
            m_BlurThisFrame = false;
    }

    // The cart is not null here, since the waypoint data checked above came through it.
    const WaypointSet* waypoints = m_Cart->GetWaypoints();
    if (!waypoints)
        return;
    for (const Waypoint* waypoint : waypoints->GetWaypoints()) {
        const WaypointData* row = waypoint->GetData();
        if (!row || row->type != WaypointType::kCabin)
            continue;
        const int32_t r = row->rowNr;
        if (!CheckRow("UpdateRowVisibility", r))
            continue;
        const float z = waypoint->GetDepth();
        // Rows of the other section are hidden whatever their depth.
        const bool inSection = m_InBackSection ? r >= m_FrontRowCount : r < m_FrontRowCount;
        const bool shown = inSection && z <= viewZ;
        SetDrawBit(m_FrontToBackNodes[r], shown);
        SetDrawBit(m_BackToFrontNodes[r], shown);
        // The fade of rows is driven from the cart's section alone; the other section's rows just
        // lose their draw bits.
        if (!inSection)
            continue;
        // The row in front of a shown row fades until the camera is well past it.
        const bool fade = shown && viewZ >= z + kFadeDistance;
        // Row 5 at depth 30 switches row 4 to true once viewZ reaches 30 + kFadeDistance. Row 0
        // has no row before it, and the first back row addresses the last front row.
        if (r - 1 >= 0 && r - 1 < m_RowCount)
            SetRowFadeMode(fade, r - 1);
    }
}
}
