// The management state's sample of render objects: its layout turned into a tree of render objects
// with an OBJ model beside it, batched into a render-data node that the state's scene draws behind
// the UI and moved by its script. The node goes before the objects, since its batches hold their
// render instances. Main thread only.
#pragma once

#include <memory>

namespace Orvane
{
class CLayoutAnimation;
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
class SampleRenderScene
{
public:
    static constexpr const char* kLayoutName = "Layout2D:GUI.Samples.RenderSample";
    static constexpr const char* kModelName = "Models/SampleCrate.obj";
    static constexpr const char* kModelTexture = "Texture:GUI.Textures.SampleCrate";
    static constexpr const char* kNodeName = "RenderSample_Node";
    static constexpr const char* kMaterialName = "RenderSample_Material";
    static constexpr const char* kLayerName = "RenderSample";
    static constexpr const char* kScriptName = "Script:CommonScripts.RenderSample";

    // Null, with a logged line, when the layout is not loaded.
    static std::unique_ptr<SampleRenderScene> Create(Orvane::CResourceManager& resources,
                                                     const char* modelGroup);
    ~SampleRenderScene();
    SampleRenderScene(const SampleRenderScene&) = delete;
    SampleRenderScene& operator=(const SampleRenderScene&) = delete;

    // Runs the sample script in the current script environment; false, logged, when it cannot.
    bool LoadScript();
    // The script's frame, then the objects' own.
    void Update(float dt);

    // Puts the node into its own layer of the current scene group, drawn directly before the layer named
    // (null: the default layer); the group does not own it.
    void AddToScene(const char* beforeLayer);
    void RemoveFromScene();

    KettleCore::Render::RenderDataNode* GetNode() const { return m_Node.get(); }
    KettleCore::Render::ContainerRenderObject* GetRoot() const { return m_Root.get(); }
    KettleCore::Render::ContainerRenderObject* GetLayoutObjects() const { return m_LayoutObjects.get(); }
    KettleCore::Render::ObjModel* GetModel() const { return m_Model.get(); }

private:
    SampleRenderScene() = default;

    // Not owning: the layout's objects and the model are owned here.
    std::unique_ptr<KettleCore::Render::ContainerRenderObject> m_Root;
    std::unique_ptr<KettleCore::Render::ContainerRenderObject> m_LayoutObjects;
    std::unique_ptr<KettleCore::Render::ObjModel> m_Model;
    std::unique_ptr<KettleCore::Render::RenderDataNode> m_Node;
    std::unique_ptr<Orvane::CLayoutAnimation> m_Script;
    bool m_InScene = false;
};
}
