// The base of every object the core library draws. A render object mirrors one layout object and
// keeps its own copy of that object's placement, so that scripts and game code move, tint, hide and
// animate it without touching the layout: its parent transform (the world transform of the
// container that holds it), its own transform relative to that parent, and the world transform
// composed from the two. It listens to the resource its layout object shows, together with the
// global render-data manager, so that its batch gets render data when the resource arrives and
// drops it when the resource leaves.
//
// An object belongs to at most one render batch, which owns the object's render instance; the batch
// must be reset or deleted before the object is destroyed. A clone uses the settings record of its
// source, so the source must outlive its clones.
//
// Scripts see every render object as a "KettleCore::Render::IRenderObject" handle (sh_IRenderObject_lua.cpp),
// one per Lua state, owned by the program; destroying the object detaches its handles.
//
// Main thread; containers and their children may also be built on the background loader's thread.
#pragma once

#include "Core/Render/RenderObject/sh_RenderObjectSettings.h"
#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Framework/Layout/ovTransform2D.h"
#include "Framework/Resources/ovResourceBase.h"
#include "Plinth/PlinthMath.h"

#include <cstdint>

namespace Orvane
{
class CResourceFont;
}

namespace Orvane::Layout
{
class IObject;
}

namespace KettleCore
{
namespace Render
{
class ContainerRenderObject;
class RenderBatch;
class RenderInstance;

class IRenderObject : public Orvane::ResourceLoadingListener, public Orvane::LuaExposed<IRenderObject>
{
public:
    using Transform2D = Orvane::Layout::Transform2D;

    static const Orvane::LuaClassDef& GetLuaClassDef();

    // A stand-alone object with settings of its own (in camera space, no type, no layout object),
    // default transforms and nothing registered.
    IRenderObject();
    // Mirrors the layout object, which must not be null: its local transform becomes the own
    // transform; a null world matrix means the shared identity. Registers the listeners and
    // applies the properties.
    IRenderObject(Orvane::Layout::IObject* layoutObject, const Transform2D& parentTransform,
                  const Vector3& position3D, const Plinth::M4* worldMatrix, uint32_t renderFlags,
                  bool inCameraSpace);
    // Shares the source's settings and parent transform and starts again from the layout object's
    // current local transform, with no 3D position, links, batch or instance.
    IRenderObject(const IRenderObject& source);
    IRenderObject& operator=(const IRenderObject&) = delete;
    // Unregisters the listeners and deletes the settings when they are its own. Does not leave the
    // batch.
    ~IRenderObject() override;

    void OnLoadStarted(Orvane::CResourceBase* resource) override;
    // A batch without render data asks the render-data manager for it.
    void OnLoadFinished(Orvane::CResourceBase* resource) override;
    void OnUnloadStarted(Orvane::CResourceBase* resource) override;
    // The batch forgets its render data (the manager releases it).
    void OnUnloadFinished(Orvane::CResourceBase* resource) override;

    // World transform = parent transform composed with the own one, then UpdateRenderInstance.
    virtual void ApplyProperties();
    // Not owned.
    virtual void SetRenderBatch(RenderBatch* batch);
    // Stored in the settings, so every clone sees it.
    virtual void SetUseCustomScaleMatrix(bool use);
    virtual void Update(float dt);
    virtual void SetFont(Orvane::CResourceFont* font);
    // With an instance: its matrix from BuildInstanceMatrix.
    virtual void UpdateRenderInstance();
    // The own alpha; the world alpha is the own one times the parent's, and with an instance its
    // shader value 0 becomes the world alpha / 255. ApplyProperties when apply.
    virtual void SetAlphaI(uint8_t alpha, bool apply);
    // Clamped to [0, 1], then as SetAlphaI with the truncated alpha x 255.
    virtual void SetAlphaF(float alpha, bool apply);
    // Nothing without a batch.
    virtual void SetRenderBatchEnabled(bool enabled);
    // Whether the object's seat row is drawn faded; kept on the object itself, as the render data it
    // draws with is shared with every object of the same resource. False at construction and in a
    // clone.
    virtual void SetRenderDataValue(bool value);
    // The own colour; the world colour is the own one times the parent's, per channel; shader
    // value 0 as for the alpha. ApplyProperties when apply.
    virtual void SetColor(const RGBA& colour, bool apply);
    // Makes the world position the given one under an unturned parent: the parent's angle is not
    // taken into account. ApplyProperties when apply.
    virtual void SetPosition(const Vector2& position, bool apply);
    // All four components, then UpdateRenderInstance.
    virtual void SetPosition3D(const Vector4& position);
    // The batch rebuilds its visible list. The base ignores force.
    virtual void SetVisible(bool visible, bool force);
    // Only with an instance and while visible; an index outside the values is ignored.
    virtual void SetShaderValueFloat(int32_t index, float value);
    // The matrix last stored in the instance; the object must have one.
    virtual const Plinth::M4* GetRenderMatrix();

    // The own position, scale and angle; ApplyProperties when apply.
    void SetOffset(const Vector2& offset, bool apply);
    Vector2 GetOffset() const { return m_Transform.position; }
    void SetScale(const Vector2& scale, bool apply);
    void SetAngle(float angle, bool apply);
    float GetLocalAngle() const { return m_Transform.angle; }
    // The own flips; nothing is recomputed until ApplyProperties.
    void SetFlipX(bool flip) { m_Transform.flipX = flip ? 1 : 0; }
    void SetFlipY(bool flip) { m_Transform.flipY = flip ? 1 : 0; }
    bool GetFlipX() const { return m_Transform.flipX != 0; }
    bool GetFlipY() const { return m_Transform.flipY != 0; }

    // Of the world transform. The offset readers give the world position too, not the own one.
    Vector2 GetWorldPosition() const { return m_WorldTransform.position; }
    float GetOffsetX() const { return m_WorldTransform.position.x; }
    float GetOffsetY() const { return m_WorldTransform.position.y; }
    Vector2 GetScale() const { return m_WorldTransform.scale; }
    float GetAngle() const { return m_WorldTransform.angle; }
    RGBA GetColor() const { return m_WorldTransform.colour; }
    float GetAlphaF() const { return m_WorldTransform.colour.a / 255.0f; }
    uint8_t GetAlphaI() const { return m_WorldTransform.colour.a; }

    const Vector4& GetPosition3D() const { return m_Position3D; }
    // Where the object's origin lands: through the world matrix in layout units, or for objects
    // in camera space projected with the current view camera.
    Vector2 GetScreenPosition();

    // Nothing is recomputed.
    void SetParentTransform(const Transform2D& transform) { m_ParentTransform = transform; }
    Transform2D GetParentTransform() const { return m_ParentTransform; }
    const Transform2D& GetTransform() const { return m_Transform; }
    const Transform2D& GetWorldTransform() const { return m_WorldTransform; }

    // Not owned.
    void SetParentContainer(ContainerRenderObject* container) { m_ParentContainer = container; }
    ContainerRenderObject* GetParentContainer() const { return m_ParentContainer; }
    // Draw-order links; not owned.
    void SetUplinkObject(IRenderObject* object) { m_UplinkObject = object; }
    IRenderObject* GetUplinkObject() const { return m_UplinkObject; }
    void SetDownlinkObject(IRenderObject* object) { m_DownlinkObject = object; }
    IRenderObject* GetDownlinkObject() const { return m_DownlinkObject; }

    bool IsVisible() const { return m_Visible; }
    bool GetRenderDataValue() const { return m_RenderDataValue; }
    RenderBatch* GetRenderBatch() const { return m_RenderBatch; }
    // Owned by the batch.
    void SetRenderInstance(RenderInstance* instance) { m_RenderInstance = instance; }
    RenderInstance* GetRenderInstance() const { return m_RenderInstance; }
    // 1 gives the object a render-target instance.
    void SetRenderInstanceType(int32_t type) { m_RenderInstanceType = type; }
    int32_t GetRenderInstanceType() const { return m_RenderInstanceType; }

    RenderObjectSettings* GetSettings() const { return m_Settings; }
    Orvane::Layout::IObject* GetLayoutObject() const;
    int32_t GetTypeID() const { return m_Settings->typeId; }
    bool IsInCameraSpace() const { return m_Settings->inCameraSpace; }
    uint32_t GetRenderFlags() const { return m_Settings->renderFlags; }
    bool GetUseCustomScaleMatrix() const { return m_Settings->useCustomScaleMatrix; }
    const Plinth::M4* GetWorldMatrix() const { return m_Settings->worldMatrix; }

    // Of the layout object: its effective AnchorType (0 without one), name and full path (null
    // without one), its properties by name ignoring case (null, 0, false, 0 when missing).
    int32_t GetAnchorType() const;
    const char* GetName() const;
    const char* GetFullPath() const;
    bool HasProperty(const char* name) const;
    const char* GetStringPropertyValue(const char* name) const;
    float GetFloatPropertyValue(const char* name) const;
    bool GetBoolPropertyValue(const char* name) const;
    int32_t GetIntPropertyValue(const char* name) const;
    // Its final size, (0, 0) without layout object.
    Vector2 GetSize() const;
    // Sizes come from the layout object; this changes nothing.
    void SetSize(const Vector2& size);
    // Its pivot point in the parent's space and its pivot offset, in layout units; (0, 0) without
    // layout object.
    Vector2 GetPivot() const;
    Vector2 GetPivotOffset() const;
    // Where the layout places it: the position of the layout object's own world transform.
    Vector2 GetOriginalPosition() const;
    // Forwarded to the layout object, which the object must have.
    bool ResourcesAvailable() const;
    void RequestResources();
    void ReleaseResources();

    // Adds (removes) the object and then the global render-data manager as loading listeners of
    // the resource chosen by the type id; nothing for kinds without resource.
    void RegisterResourceListeners();
    void UnregisterResourceListeners();

private:
    Orvane::Layout::IObject& RequireLayoutObject() const;
    // The world alpha into shader value 0 of the instance.
    void WriteAlphaValue();

    bool m_Visible = false;
    bool m_RenderDataValue = false;
    Transform2D m_ParentTransform;
    Transform2D m_Transform;
    Transform2D m_WorldTransform;
    Vector4 m_Position3D{0.0f, 0.0f, 0.0f, 0.0f};
    ContainerRenderObject* m_ParentContainer = nullptr;
    IRenderObject* m_UplinkObject = nullptr;
    IRenderObject* m_DownlinkObject = nullptr;
    RenderBatch* m_RenderBatch = nullptr;
    RenderInstance* m_RenderInstance = nullptr;
    int32_t m_RenderInstanceType = 0;
    bool m_OwnsSettings = false;
    RenderObjectSettings* m_Settings = nullptr;
};
}
}
