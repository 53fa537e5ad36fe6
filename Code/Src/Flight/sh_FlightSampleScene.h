// The flight state's sample scene: four crates, one at the origin and one a step along each world
// axis, drawn with depth through the current camera in the flight's gameplay layer, so that the
// flight cameras have something to look at. Main thread only.
#pragma once

#include <memory>
#include <vector>

namespace Orvane
{
class CResourceManager;
}

namespace KettleCore::Render
{
class ContainerRenderObject;
class ObjModel;
class RenderDataNode;
}

namespace Skyhaul
{
class FlightSampleScene
{
public:
    static constexpr const char* kResourceList = "Config/ResourceList_FlightSample.res";
    static constexpr const char* kResourceGroup = "FlightSample";
    static constexpr const char* kModelName = "Models/SampleCrate.obj";
    static constexpr const char* kModelTexture = "Texture:GUI.Textures.SampleCrate";
    static constexpr const char* kNodeName = "FlightSample_Node";
    static constexpr const char* kMaterialName = "FlightSample_Material";

    explicit FlightSampleScene(Orvane::CResourceManager& resources);
    ~FlightSampleScene();
    FlightSampleScene(const FlightSampleScene&) = delete;
    FlightSampleScene& operator=(const FlightSampleScene&) = delete;

    void Update(float dt);
    // Puts the node at the end of an existing layer of the current scene group, which does not own it.
    void AddToLayer(const char* layer);

private:
    void RemoveFromScene();

    // The node goes before the objects, since its batches hold their render instances.
    std::unique_ptr<KettleCore::Render::ContainerRenderObject> m_Root;
    std::vector<std::unique_ptr<KettleCore::Render::ObjModel>> m_Crates;
    std::unique_ptr<KettleCore::Render::RenderDataNode> m_Node;
    bool m_InScene = false;
};
}
