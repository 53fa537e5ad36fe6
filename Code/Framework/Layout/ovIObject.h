// The base of every object of a 2D layout scene. It owns the object's properties with the eighteen
// common ones, turns them into the object's size and its local and world transforms, keeps its
// name, full path, parent, id, visibility and kind, and binds its shader through a shader helper.
//
// Layout space: the origin is the screen's centre, x right, y up; the screen's height spans 2 units
// and its width 2 x aspect. Offset and PivotOffset are stored in property units and read in layout
// units through the unit factor (the aspect correction, or the scale policy's factor).
//
// Built by the thread that loads its layout, used on the main thread afterwards; only the
// resource-loading callbacks may come from the loader's thread. The object takes no locks.
#pragma once

#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Framework/Core/Script/Lua/ovLuaObject.h"
#include "Framework/Layout/ovProperty.h"
#include "Framework/Layout/ovTransform2D.h"
#include "Framework/Resources/ovResourceBase.h"

#include <cstddef>
#include <cstdint>

namespace Orvane
{
class CAppContext;
class CResourceShader;
}

namespace Orvane::Layout
{
class CLayout2D;
class IObjectRenderer;
class PropertyCollection;
class ShaderHelper;
class ShaderHelperFactory;

class IObject : public ResourceLoadingListener, public LuaExposed<IObject>
{
public:
    enum EAnchorType : unsigned char
    {
        Canvas = 0,
        Viewport = 1,
    };
    // Flags; Left wins over Right and Top over Bottom.
    enum EAnchor : unsigned char
    {
        AnchorNone = 0,
        Left = 1,
        Right = 2,
        Top = 4,
        Bottom = 8,
    };
    enum ScalePolicy : unsigned char
    {
        DoNotScale = 0,
        ByWidth = 1,
        ByHeight = 2,
        ByLongEdge = 3,
        ByShortEdge = 4,
    };
    // Kinds of objects by type id.
    enum EType : int32_t
    {
        TypeDummy = 0,
        TypeSprite = 1,
        TypeAnimSprite = 2,
        TypeScene = 3,
        TypeText = 4,
        TypeGraph = 5,
        TypeEffect = 6,
        TypeSound = 7,
        TypeMask = 8,
        TypeSpineAnim = 9,
        TypeContainer = 15,
        TypeUserObject = 16,
    };
    // Flags word: changed since the last transform update; parent transform set explicitly
    // (SetParentTransform) instead of copied from the parent; transform update running.
    static constexpr uint32_t kFlagChanged = 1u;
    static constexpr uint32_t kFlagParentTransformSet = 2u;
    static constexpr uint32_t kFlagUpdating = 4u;

    // The common properties with their defaults; context may be null (every factor is then 1).
    IObject(int32_t typeId, CAppContext* context);
    // Leaves the index of its scene, then deletes the shader helper, the path, the name and the
    // properties (their conditional sets first).
    ~IObject() override;
    IObject(const IObject&) = delete;
    IObject& operator=(const IObject&) = delete;

    // Nothing in the base; kinds that listen to an asset bind or drop it here.
    void OnLoadStarted(CResourceBase* resource) override;
    void OnLoadFinished(CResourceBase* resource) override;
    void OnUnloadStarted(CResourceBase* resource) override;
    void OnUnloadFinished(CResourceBase* resource) override;

    // Applies every conditional set whose condition holds, then Refresh.
    virtual void ApplyConditions();
    virtual bool ResourcesAvailable() const = 0;
    virtual void RequestResources() = 0;
    virtual void ReleaseResources() = 0;
    // A new object of the same kind and context with the properties, conditional sets and shader
    // helper factory copied; the caller owns it. It has no parent.
    virtual IObject* Clone() const = 0;
    virtual void Update(float frameTime) = 0;
    // Scale factor, transforms, size, bounds and shader helper brought up to date.
    virtual void Refresh();
    virtual void UpdateTransform();
    // Drops cached render data so that it is rebuilt; nothing in the base.
    virtual void Invalidate();
    // An engine event of that kind re-evaluates the conditional sets it keys.
    virtual void OnEvent(int kind);
    // Null is ignored; otherwise stores a copy and rebuilds the full path.
    virtual void SetName(const char* name);
    // May be null. Rebuilds the full path and the transform.
    virtual void SetParent(IObject* parent);
    virtual void UpdateFullPath();
    // Bounds size = base size, offset (0, 0).
    virtual void UpdateBounds();
    virtual size_t GetMemorySize() const;

    PropertyCollection* GetProperties() const { return m_Properties; }
    IProperty* FindProperty(const char* name) const;
    bool HasProperty(const char* name) const { return FindProperty(name) != nullptr; }
    // Effective values of named properties; null text, 0, false or 0 when there is no property of
    // that name, or when it stores another type of value.
    const char* GetStringPropertyValue(const char* name) const;
    float GetFloatPropertyValue(const char* name) const;
    bool GetBoolPropertyValue(const char* name) const;
    int32_t GetIntPropertyValue(const char* name) const;
    // The named property when it stores values of V; null otherwise.
    template <typename V> TPropertyValue<V>* FindPropertyOf(const char* name) const
    {
        IProperty* property = FindProperty(name);
        if (!property || property->GetStorage() != Detail::PropertyStorageKind<V>::kValue)
            return nullptr;
        return static_cast<TPropertyValue<V>*>(property);
    }

    int32_t GetTypeID() const { return m_TypeId; }
    // Given by the scene; -1 until then.
    int32_t GetId() const { return m_Id; }
    void SetId(int32_t id) { m_Id = id; }
    // Null until set.
    const char* GetName() const { return m_Name; }
    // Parent's full path, "/", name; the name alone without a parent; null without either.
    const char* GetFullPath() const { return m_FullPath; }
    IObject* GetParent() const { return m_Parent; }
    CAppContext* GetContext() const { return m_Context; }
    // No refresh.
    void SetVisible(bool visible) { m_Visible = visible; }
    bool IsVisible() const { return m_Visible; }

    // Results of the last transform update.
    const Transform2D* GetWorldTransform() const { return &m_WorldTransform; }
    const Transform2D* GetLocalTransform() const { return &m_LocalTransform; }
    const Transform2D* GetParentTransform() const { return &m_ParentTransform; }
    const Vector2* GetSize() const { return &m_Size; }
    const Vector2* GetLocalPosition() const { return &m_LocalPosition; }
    // Anchor point plus offset, in the parent's space.
    const Vector2* GetPivotPosition() const { return &m_PivotPosition; }
    // Later updates use this one instead of the parent's world transform, until SetFlags clears
    // kFlagParentTransformSet.
    void SetParentTransform(const Transform2D& transform);

    // Size before Scale, in layout units.
    Vector2 GetBaseSize() const;
    // Writes Size or PixelSize so that GetBaseSize gives the value.
    void SetBaseSize(const Vector2& size);
    // SetBaseSize, Scale (1, 1), Refresh.
    void SetSize(const Vector2& size);
    Vector2 GetBoundsSize() const { return m_BoundsSize; }
    Vector2 GetBoundsOffset() const { return m_BoundsOffset; }

    // Offset and PivotOffset in layout units. The setters mark the object changed; no refresh.
    Vector2 GetOffset() const;
    Vector2 GetPivotOffset() const;
    void SetOffset(const Vector2& offset);
    void SetPivotOffset(const Vector2& pivotOffset);
    // The Offset that puts the world position at the point (in the parent's world space), taken
    // against the stored parent transform; refreshes. An axis on which the parent's scale is 0
    // cannot be reached and keeps its offset.
    void SetPosition(const Vector2& position);
    Vector2 ToLayoutUnits(const Vector2& value) const;
    Vector2 FromLayoutUnits(const Vector2& value) const;

    // Alpha of the effective Color; the other channels are kept. No refresh.
    void SetAlphaF(float alpha);
    void SetAlphaI(unsigned char alpha);
    float GetAlphaF() const;
    unsigned char GetAlphaI() const;
    // Set the effective value and refresh.
    void SetScale(const Vector2& scale);
    void SetScaleXY(float x, float y) { SetScale(Vector2{x, y}); }
    void SetColor(const RGBA& colour);
    void SetAngle(float angle);
    // Effective Scale (signs kept), Color and Angle as stored.
    Vector2 GetEffectiveScale() const { return m_PropScale->GetEffectiveValue(); }
    RGBA GetEffectiveColor() const { return m_PropColor->GetEffectiveValue(); }
    float GetEffectiveAngle() const { return m_PropAngle->GetEffectiveValue(); }

    void SetFlags(uint32_t flags) { m_Flags = flags; }
    uint32_t GetFlags() const { return m_Flags; }

    // Factors of the last Refresh and of the current properties.
    float GetScaleFactor() const { return m_ScaleFactor; }
    float GetHeightRatio() const { return m_HeightRatio; }
    float GetAspectFactor() const;
    float GetUnitFactor() const;
    void UpdateScaleFactor();

    // Sets the effective Shader and resolves it.
    void SetShader(CResourceBase* shader);
    // The resolved shader resource; null when Shader holds none.
    CResourceShader* GetShader() const { return m_ShaderResource; }
    // Null when there is none (no shader, shader not loaded, no factory, or a kind without helper).
    ShaderHelper* GetShaderHelper() const { return m_ShaderHelper; }
    // Rebuilds the helper when the factory changes. Not owned.
    void SetShaderHelperFactory(ShaderHelperFactory* factory);
    void CopyShaderHelperFactory(const IObject& other)
    {
        SetShaderHelperFactory(other.m_ShaderHelperFactory);
    }
    ShaderHelperFactory* GetShaderHelperFactory() const { return m_ShaderHelperFactory; }
    // Takes the effective Shader; a change rebuilds the helper.
    void ResolveShader();
    // A helper for the resolved shader when it is loaded and the factory makes one.
    void RebuildShaderHelper();

    // Drawn instead of the kind's renderer when set; not owned.
    void SetCustomRenderer(IObjectRenderer* renderer) { m_CustomRenderer = renderer; }
    IObjectRenderer* GetCustomRenderer() const { return m_CustomRenderer; }

    // The chain links, resolved by the scene.
    CGenericProperty<ObjectLink>* GetUpLink() const { return m_PropUpLink; }
    CGenericProperty<ObjectLink>* GetDownLink() const { return m_PropDownLink; }

    LuaObject& GetScriptHandle() { return m_ScriptHandle; }
    // The method table of the base view (handle "LuaExposed.Orvane::Layout::IObject").
    static const LuaClassDef& GetLuaClassDef();

protected:
    // What every kind's Clone copies: properties, conditional sets and the shader helper factory.
    void CopyBaseFrom(const IObject& other);
    // For kinds whose bounds are not their base size.
    void SetBounds(const Vector2& size, const Vector2& offset)
    {
        m_BoundsSize = size;
        m_BoundsOffset = offset;
    }

private:
    friend class CLayout2D;

    template <typename P> P* AddProperty(P* property);
    float ScreenHeight() const;
    Vector2 AnchorPoint() const;
    // The pivot offset (layout units) turned by Angle.
    Vector2 RotatedPivot() const;

    PropertyCollection* m_Properties;
    CGenericProperty<EAnchorType>* m_PropAnchorType;
    CGenericProperty<EAnchor>* m_PropAnchor;
    CGenericProperty<Vector2>* m_PropOffset;
    CGenericProperty<Vector2>* m_PropPivotOffset;
    CGenericProperty<Vector2>* m_PropSize;
    CGenericProperty<Vector2>* m_PropPixelSize;
    CGenericProperty<Vector2>* m_PropScale;
    CGenericProperty<RGBA>* m_PropColor;
    CGenericProperty<float>* m_PropAngle;
    CGenericProperty<ObjectLink>* m_PropUpLink;
    CGenericProperty<ObjectLink>* m_PropDownLink;
    CGenericProperty<bool>* m_PropFlipX;
    CGenericProperty<bool>* m_PropFlipY;
    CGenericProperty<bool>* m_PropSameSizeOnRot;
    CGenericProperty<bool>* m_PropUsePixelSize;
    CGenericProperty<CResourceBase*>* m_PropShader;
    CGenericProperty<bool>* m_PropUseScalePolicy;
    CGenericProperty<ScalePolicy>* m_PropScalePolicy;
    Vector2 m_BoundsSize{1.0f, 1.0f};
    Vector2 m_BoundsOffset{0.0f, 0.0f};
    float m_ScaleFactor = 1.0f;
    float m_HeightRatio = 1.0f;
    int32_t m_Id = -1;
    int32_t m_TypeId;
    char* m_Name = nullptr;
    char* m_FullPath = nullptr;
    IObject* m_Parent = nullptr;
    CAppContext* m_Context;
    bool m_Visible = true;
    Vector2 m_Size{1.0f, 1.0f};
    Vector2 m_LocalPosition{0.0f, 0.0f};
    Vector2 m_PivotPosition{0.0f, 0.0f};
    Transform2D m_LocalTransform;
    Transform2D m_ParentTransform;
    uint32_t m_Flags = 0;
    Transform2D m_WorldTransform;
    // The Shader value m_ShaderResource was resolved from.
    CResourceBase* m_ShaderNamed = nullptr;
    CResourceShader* m_ShaderResource = nullptr;
    ShaderHelper* m_ShaderHelper = nullptr;
    IObjectRenderer* m_CustomRenderer = nullptr;
    ShaderHelperFactory* m_ShaderHelperFactory = nullptr;
    LuaObject m_ScriptHandle;
    // The scene whose name index holds this object; it is told when the object goes.
    CLayout2D* m_IndexLayout = nullptr;
};

template <> struct PropertyTypeId<IObject::EAnchorType>
{
    static constexpr int32_t kValue = PROPERTY_ANCHOR_TYPE;
};
template <> struct PropertyTypeId<IObject::EAnchor>
{
    static constexpr int32_t kValue = PROPERTY_ANCHOR;
};
template <> struct PropertyTypeId<IObject::ScalePolicy>
{
    static constexpr int32_t kValue = PROPERTY_SCALE_POLICY;
};
}
