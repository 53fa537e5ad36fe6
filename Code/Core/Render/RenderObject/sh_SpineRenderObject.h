// A Spine skeleton of a layout drawn from a mesh of its own (kind 9): every update poses the
// skeleton and refills the mesh, which the Spine renderer uploads and draws by blend-mode range.
// The animation instance is either its own, cloned from the layout object's Spine resource, or the
// layout object's. A skeleton whose content the mesh refuses (a second atlas page, a clipping
// attachment) is not drawn; the rest of the tree is. Scripts reach it through the method table
// "KettleCore::Render::SpineRenderObject".
//
// Main thread.
#pragma once

#include "Core/Render/RenderObject/sh_IRenderObject.h"
#include "Core/Render/RenderObject/sh_SpineMesh.h"
#include "Framework/Core/Script/Lua/ovLuaExposed.h"

#include <memory>
#include <utility>

namespace Orvane
{
class CSpineAnimation;
class LuaObject;
struct LuaClassDef;
}

namespace Orvane::Layout
{
class CSpineAnimObject;
}

namespace KettleCore
{
namespace Render
{
class RenderData;

// A slot's placement in the object's space.
struct SpineSlotGeometry
{
    Vector2 position;
    Vector2 scale;
    Vector2 size;
    float angle;
    RGBA colour;
};

class SpineRenderObject : public IRenderObject, public Orvane::LuaExposed<SpineRenderObject>
{
public:
    static const Orvane::LuaClassDef& GetLuaClassDef();

    // With ownsAnimation the object clones its own instance from the layout object's resource (none
    // until it is loaded); without it, it shares the layout object's instance.
    SpineRenderObject(Orvane::Layout::CSpineAnimObject* layoutObject, const Transform2D& parentTransform,
                      const Vector3& position3D, const Plinth::M4* worldMatrix, uint32_t renderFlags,
                      bool inCameraSpace, bool ownsAnimation);
    // An owning copy clones its own instance from its layout object; a sharing one shares the
    // source's instance.
    SpineRenderObject(const SpineRenderObject& source);
    ~SpineRenderObject() override;

    // Takes (or clones) the animation when it has none, then asks for render data as every object.
    void OnLoadFinished(Orvane::CResourceBase* resource) override;
    // The prototype deletes its clones as it unloads, so an own clone goes first.
    void OnUnloadStarted(Orvane::CResourceBase* resource) override;
    // The render data of the object and its batch and the animation are forgotten.
    void OnUnloadFinished(Orvane::CResourceBase* resource) override;
    // Advances the animation, rebuilds the mesh when the update-mesh flag is set, and settles one
    // track run backwards past its stop, rebuilding the mesh whatever the flag says.
    void Update(float dt) override;

    // The initial build of the mesh (posing the animation); false, leaving the object undrawn, for
    // an object without animation or with content the mesh refuses.
    bool BuildInitialMesh();
    // Only in a batch, and unless forced only while visible with a drawable render data: poses the
    // skeleton from the animation state and refills the mesh with the object's alpha.
    void RebuildMesh(bool force);
    void SetUpdateMesh(bool update) { m_UpdateMesh = update; }
    bool GetUpdateMesh() const { return m_UpdateMesh; }
    bool IsRefused() const { return m_Refused; }
    // True the first time only: the renderer logs a blend mode it cannot batch once per object.
    bool TakeBlendReport() { return !std::exchange(m_BlendReported, true); }
    const SpineMesh& GetMesh() const { return m_Mesh; }

    // Not owned: the render-data manager keeps it, and is told the object holds it.
    void SetRenderData(RenderData* data);
    RenderData* GetRenderData() const { return m_RenderData; }
    Orvane::CSpineAnimation* GetAnimation() const { return m_Animation; }
    bool OwnsAnimation() const { return m_OwnsAnimation; }
    Orvane::Layout::CSpineAnimObject* GetSpineObject() const;

    // The layout object's AnimationName on track 0.
    void AnimationPlay(bool loop);
    // Clears every track.
    void AnimationStop();
    bool AnimationIsPlaying() const;
    // False for an unknown slot or without animation. The position follows the world transform's
    // scale, the own flips and then its position; the own angle is added.
    bool GetSlotGeometry(const char* slotName, SpineSlotGeometry& geometry) const;
    // Script method: the geometry into the table's "posX", "posY", "scaleX", "scaleY", "sizeX",
    // "sizeY", "angle" and "colorR" to "colorA" (0..255); the table is untouched for an unknown slot.
    void GetSlotGeometryData(const char* slotName, const Orvane::LuaObject& table) const;

private:
    void TakeAnimation();
    void DropAnimation();

    bool m_UpdateMesh = true;
    bool m_OwnsAnimation = false;
    bool m_Refused = false;
    bool m_BlendReported = false;
    Orvane::CSpineAnimation* m_Animation = nullptr;
    std::unique_ptr<Orvane::CSpineAnimation> m_OwnAnimation;
    SpineMesh m_Mesh;
    RenderData* m_RenderData = nullptr;
};
}
}
