// A render object that holds an ordered list of child render objects. Built from a 2D layout it
// makes one child per top-level layout object, its class chosen by the object's type, nests a
// further container for every scene object, passes render flags down from layout properties, gives
// each child a slightly larger depth than the one before and links siblings by the layout's
// "UpLink" and "DownLink" properties (a link that names no sibling stays empty). Afterwards it
// passes its transform and most state changes on to its children, and finds them by their layout
// objects' full paths.
//
// A container that made its children owns them and deletes them with itself; batches that hold
// their instances must be released first. A clone shares the render settings of its source and of
// each source child, so the source tree must outlive the clone.
//
// Scripts see a container through two handles: its own "KettleCore::Render::ContainerRenderObject" one
// (sh_ContainerRenderObject_lua.cpp) and the IRenderObject one of every render object.
//
// Built on the main thread or the background loader's thread; used on the main thread.
#pragma once

#include "Core/Render/RenderObject/sh_IRenderObject.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace Orvane::Layout
{
class CLayout2D;
class CSceneObject;
}

namespace KettleCore
{
namespace Render
{
class ContainerRenderObject : public IRenderObject, public Orvane::LuaExposed<ContainerRenderObject>
{
public:
    static const Orvane::LuaClassDef& GetLuaClassDef();

    // Between the 3D positions of neighbouring children.
    static constexpr float kDepthStep = 0.0001f;

    // A stand-alone container of type 15 with no children, which it does not own.
    ContainerRenderObject();
    // Mirrors the layout's root object and makes a child for every top-level object that is not
    // excluded, then links the siblings.
    ContainerRenderObject(Orvane::Layout::CLayout2D* layout, const Transform2D& parentTransform,
                          const Vector3& position3D, const Plinth::M4* worldMatrix, uint32_t renderFlags,
                          bool inCameraSpace);
    // Mirrors the scene object; its children come from the scene's embedded layout (none while the
    // scene has no layout).
    ContainerRenderObject(Orvane::Layout::CSceneObject* scene, const Transform2D& parentTransform,
                          const Vector3& position3D, const Plinth::M4* worldMatrix, uint32_t renderFlags,
                          bool inCameraSpace);
    // Clones every child of the source by its kind and links the clones as the source's children
    // are linked.
    ContainerRenderObject(const ContainerRenderObject& source);
    ContainerRenderObject& operator=(const ContainerRenderObject&) = delete;
    // Deletes the children when it owns them.
    ~ContainerRenderObject() override;

    size_t GetObjectCount() const { return m_Children.size(); }
    // Null for an index outside the children.
    IRenderObject* GetObject(int32_t index) const;
    const std::vector<IRenderObject*>& GetChildren() const { return m_Children; }
    // Under the child's layout object full path; the child must have a layout object.
    void AddObject(IRenderObject* child, bool skipName);
    // Appends the child and, unless skipName, enters it under the name (a name already entered
    // keeps its first child). Neither the child's parent container nor the ownership changes.
    void AddObject(const char* name, IRenderObject* child, bool skipName);
    // Takes the child entered under the name out of the list without deleting it; nothing for a
    // name that is not entered.
    void RemoveObject(const char* name);
    // Deletes the children when it owns them, then forgets them all; the ownership flag stays.
    void Clear();
    // The first child whose layout object's full path is the path, compared exactly; null (and a
    // logged line) when none is.
    IRenderObject* FindObject(const char* fullPath) const;

    // Its own world transform and instance, then each child under the new world transform.
    void ApplyProperties() override;
    void SetUseCustomScaleMatrix(bool use) override;
    void Update(float dt) override;
    void SetFont(Orvane::CResourceFont* font) override;
    // The children's instances; not its own.
    void UpdateRenderInstance() override;
    // Passed to the children, dummies getting at most 127; its own alpha stays.
    void SetAlphaI(uint8_t alpha, bool apply) override;
    // Passed to the children unlimited; its own alpha stays.
    void SetAlphaF(float alpha, bool apply) override;
    void SetRenderBatchEnabled(bool enabled) override;
    // Its own and every descendant's.
    void SetRenderDataValue(bool value) override;
    // Passed to the children; its own colour stays.
    void SetColor(const RGBA& colour, bool apply) override;
    // Its own and every child's 3D position become the position; its own instance stays.
    void SetPosition3D(const Vector4& position) override;
    // Hiding hides every descendant; showing shows only the container unless forced.
    void SetVisible(bool visible, bool force) override;
    // Passed to the children; not its own.
    void SetShaderValueFloat(int32_t index, float value) override;

private:
    // What UpdateRenderInstance does while a base operation runs on the container itself.
    enum class InstanceStep
    {
        Children,
        Own,
        Nothing,
    };

    void CreateChildren(Orvane::Layout::CLayout2D* layout, const Vector3& position3D,
                        const Plinth::M4* worldMatrix, uint32_t renderFlags, bool inCameraSpace);
    void CloneChildren(const ContainerRenderObject& source);
    void ResolveLinks();
    // Makes the child the container's own: parent container, path entry, end of the list.
    void Adopt(const char* path, IRenderObject* child);
    IRenderObject* FindEntered(const char* path) const;

    std::vector<IRenderObject*> m_Children;
    std::unordered_map<std::string, IRenderObject*> m_ChildrenByPath;
    bool m_OwnsChildren = false;
    InstanceStep m_InstanceStep = InstanceStep::Children;
};
}
}
