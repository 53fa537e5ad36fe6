// The plane render manager's model prototypes, the scripts' containers it draws in the active layer,
// the seat rows' containers that follow a row's fade mode, and the switch of the shader variant that
// render data is built with.
#include "Src/Render/sh_PlaneRenderManager.h"

#include "Core/Render/RenderObject/sh_ContainerRenderObject.h"
#include "Core/Render/RenderObject/sh_ObjModel.h"
#include "Core/Render/sh_ObjModelReader.h"
#include "Core/Render/sh_RenderBatchBuilding.h"
#include "Core/Render/sh_RenderDataManager.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Plinth/Log.h"

namespace Skyhaul
{
namespace
{
// Keeps the model prototypes by key and builds the scripts' containers into whichever layer is
// active at the time of the call. Models are owned by m_OwnedObjModels, while the map by key only
// serves lookups. Seat and passenger item containers are registered by row, so that
// SetRowContainersFadeMode can reach all that belongs to a row.
constexpr const char* kModelGroup = "LocationModels";

constexpr uint32_t kNormalShaders = 0;
constexpr uint32_t kAlphaFadeShaders = 1;

// The mode belongs to the shared render-data manager, so it holds for whatever is built next, not
// for one model, until it is switched again.
void SetShaderVariant(uint32_t mode)
{
    // Without a render-data manager no render data is built, so there is nothing to switch.
    if (KettleCore::Render::RenderDataManager* manager = KettleCore::Render::GetRenderDataManager())
        manager->SetShaderVariantMode(mode);
}
}

KettleCore::Render::ObjModel* PlaneRenderManager::AddObjModel(const char* modelResource,
                                                              const char* shaderResource, const char* key)
{
    using namespace KettleCore::Render;
    Orvane::CResourceManager* resources = Orvane::CAssetModule::FindResourceManager();
    if (!resources) {
        Plinth::Log("PlaneRenderManager: AddObjModel: no resource manager for model \"%s\"; skipped\n",
                    modelResource);
        return nullptr;
    }
    auto* model = new ObjModel(*resources, modelResource, shaderResource, kModelGroup, key);
    // The model gets its owner at once, before anything else can fail; later steps use the plain
    // pointer.
    m_OwnedObjModels.emplace_back(model);
    RenderDataManager* renderData = GetRenderDataManager();
    if (shaderResource && *shaderResource) {
        if (renderData) {
            // The shader is chosen before the render data is created. Without a render-data
            // manager both steps are left out, yet the model is still registered and returned.
            renderData->ChooseShader(model);
            renderData->CreateRenderData(model);
        }
    } else {
        // Scripts place things by a model's bounds before any instance of it is drawn.
        ObjModelGeometry geometry;
        std::string error;
        // Taken for a null or empty shader name: the file is read only for its bounds. If that
        // fails the model is still registered, without bounds from the file.
        if (LoadObjModel(model->GetModelName(), geometry, error)) {
            model->SetBoundsMin(geometry.boundsMin);
            model->SetBoundsMax(geometry.boundsMax);
        } else {
            Plinth::Log("PlaneRenderManager: AddObjModel: model \"%s\" not read: %s\n", modelResource,
                        error.c_str());
        }
    }
    m_ObjModels.emplace(key, model);
    return model;
}

KettleCore::Render::ObjModel* PlaneRenderManager::GetObjModel(const char* key) const
{
    const auto found = m_ObjModels.find(key);
    return found != m_ObjModels.end() ? found->second : nullptr;
}

void PlaneRenderManager::AddContainerRenderer(KettleCore::Render::ContainerRenderObject* container,
                                              float scale)
{
    // The scripts' scale is halved on both axes, so 1.0 becomes 0.5. It is set before the
    // instances are built.
    container->SetScale(Vector2{scale * 0.5f, scale * 0.5f}, true);
    // The layer is fixed here: a later change of m_ActiveNode affects only containers added after
    // it.
    KettleCore::Render::BuildRenderInstances(container, m_ActiveNode);
}

void PlaneRenderManager::AddContainerRendererByName(const char* name, float scale)
{
    KettleCore::Render::ContainerRenderObject* container = GetContainerRenderObject(name);
    if (!container) {
        Plinth::Log("PlaneRenderManager: AddContainerRendererByName: no container \"%s\"; skipped\n", name);
        return;
    }
    AddContainerRenderer(container, scale);
}

void PlaneRenderManager::AddPassengerItemContainerObject(KettleCore::Render::ContainerRenderObject* container,
                                                         int32_t row)
{
    // A row may have several item containers, and SetRowContainersFadeMode goes through all of
    // them.
    m_PassengerItemContainers.emplace(row, container);
}

void PlaneRenderManager::AddSeatContainerRenderObject(KettleCore::Render::ContainerRenderObject* container,
                                                      int32_t row)
{
    m_SeatContainers.emplace(row, container);
}

void PlaneRenderManager::SetRowContainersFadeMode(bool mode, int32_t row)
{
    // A row without a seat container or without items is simply skipped. With one seat container
    // and two item containers, the mode is set three times.
    const auto seat = m_SeatContainers.find(row);
    if (seat != m_SeatContainers.end())
        seat->second->SetRenderDataValue(mode);
    const auto items = m_PassengerItemContainers.equal_range(row);
    for (auto it = items.first; it != items.second; ++it)
        it->second->SetRenderDataValue(mode);
}

void PlaneRenderManager::SwitchShaderModeNormal()
{
    // Undoes SwitchShaderModeAlphaFade; a script that builds faded things calls this afterwards,
    // or what follows is built with the fade shaders too.
    SetShaderVariant(kNormalShaders);
}

void PlaneRenderManager::SwitchShaderModeAlphaFade()
{
    SetShaderVariant(kAlphaFadeShaders);
}
}
