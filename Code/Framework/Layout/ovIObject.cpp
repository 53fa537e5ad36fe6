// Layout object base: common properties, the transform chain and the shader binding.
#include "Framework/Layout/ovIObject.h"

#include "Framework/Core/Application/ovAppContext.h"
#include "Framework/Core/Render/Shader/ovShader.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovPropertyCollection.h"
#include "Framework/Layout/ovShaderHelper.h"
#include "Framework/Resources/Shader/ovResourceShader.h"
#include "Plinth/PlinthPlatform.h"
#include "Plinth/PxR_RenderState.h"
#include "Plinth/StrUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Orvane::Layout
{
namespace
{
// Holds a layout object's common properties and derives from them its size, its local and world
// transforms, its bounds and its shader helper. Refresh runs the steps in order: the scale factor
// first, since sizes and offsets are measured with it, then the transform, then the shader.
// Several setters refresh at once, while the offset setters only mark the object changed and the
// alpha setters do neither. The world transform is composed from a stored parent transform, read
// from the parent unless one was set explicitly.
Vector2 Add(const Vector2& a, const Vector2& b)
{
    return Vector2{a.x + b.x, a.y + b.y};
}
Vector2 Subtract(const Vector2& a, const Vector2& b)
{
    return Vector2{a.x - b.x, a.y - b.y};
}
Vector2 Scaled(const Vector2& v, float factor)
{
    return Vector2{v.x * factor, v.y * factor};
}
}

// Hands the property back so that the constructor can register it and keep a typed pointer in one
// step. The destructor deletes the collection, not these pointers.
template <typename P> P* IObject::AddProperty(P* property)
{
    m_Properties->Add(property);
    return property;
}

IObject::IObject(int32_t typeId, CAppContext* context)
    : m_Properties(new PropertyCollection()), m_TypeId(typeId), m_Context(context)
{
    m_PropAnchorType = AddProperty(new CGenericProperty<EAnchorType>("AnchorType", Canvas));
    m_PropAnchor = AddProperty(new CGenericProperty<EAnchor>("Anchor", AnchorNone));
    m_PropOffset = AddProperty(new CGenericProperty<Vector2>("Offset", Vector2{0.0f, 0.0f}));
    m_PropPivotOffset = AddProperty(new CGenericProperty<Vector2>("PivotOffset", Vector2{0.0f, 0.0f}));
    m_PropSize = AddProperty(new CGenericProperty<Vector2>("Size", Vector2{1.0f, 1.0f}));
    m_PropPixelSize = AddProperty(new CGenericProperty<Vector2>("PixelSize", Vector2{100.0f, 100.0f}));
    m_PropScale = AddProperty(new CGenericProperty<Vector2>("Scale", Vector2{1.0f, 1.0f}));
    m_PropColor = AddProperty(new CGenericProperty<RGBA>("Color", RGBA::White));
    m_PropAngle = AddProperty(new CGenericProperty<float>("Angle", 0.0f));
    m_PropUpLink = AddProperty(new CGenericProperty<ObjectLink>("UpLink"));
    m_PropDownLink = AddProperty(new CGenericProperty<ObjectLink>("DownLink"));
    m_PropFlipX = AddProperty(new CGenericProperty<bool>("FlipX", false));
    m_PropFlipY = AddProperty(new CGenericProperty<bool>("FlipY", false));
    m_PropSameSizeOnRot = AddProperty(new CGenericProperty<bool>("SameSizeOnRot", true));
    m_PropUsePixelSize = AddProperty(new CGenericProperty<bool>("UsePixelSize", false));
    m_PropShader = AddProperty(new CGenericProperty<CResourceBase*>("Shader", nullptr));
    m_PropUseScalePolicy = AddProperty(new CGenericProperty<bool>("UseScalePolicy", false));
    m_PropScalePolicy = AddProperty(new CGenericProperty<ScalePolicy>("ScalePolicy", DoNotScale));
}

// The scene is told first, while the object still answers its path and links.
IObject::~IObject()
{
    if (m_IndexLayout)
        m_IndexLayout->ForgetObject(this);
    // The helper was given this object in Init, so it goes while the name, path and properties
    // still exist.
    delete m_ShaderHelper;
    std::free(m_FullPath);
    std::free(m_Name);
    delete m_Properties;
}

void IObject::OnLoadStarted(CResourceBase*) {}
void IObject::OnLoadFinished(CResourceBase*) {}
void IObject::OnUnloadStarted(CResourceBase*) {}
void IObject::OnUnloadFinished(CResourceBase*) {}

void IObject::ApplyConditions()
{
    m_Properties->ApplyConditions();
    // Comes after the conditions, so that the derived state is worked out from the values they
    // leave.
    Refresh();
}

void IObject::Refresh()
{
    UpdateScaleFactor();
    UpdateTransform();
    ResolveShader();
}

// Uses the scale factor as last computed; a changed screen or scale policy therefore needs
// Refresh, not this method alone.
void IObject::UpdateTransform()
{
    const Vector2 base = GetBaseSize();
    const Vector2 scale = m_PropScale->GetEffectiveValue();
    // The size stays positive under a mirroring scale: scale (-2, 1) on a base of (0.5, 0.5) gives
    // (1, 0.5), while the local transform below keeps the sign.
    m_Size = Vector2{std::fabs(scale.x * base.x), std::fabs(scale.y * base.y)};

    const Vector2 pivot = Add(AnchorPoint(), GetOffset());
    m_PivotPosition = pivot;
    // The pivot point stays put as the angle changes, because the position is moved back by the
    // turned pivot offset: a pivot at (1, 0) with a turned offset of (0.25, 0) puts the object at
    // (0.75, 0).
    m_LocalPosition = Subtract(pivot, RotatedPivot());

    m_LocalTransform.position = m_LocalPosition;
    m_LocalTransform.scale = scale;
    m_LocalTransform.angle = m_PropAngle->GetEffectiveValue();
    m_LocalTransform.colour = m_PropColor->GetEffectiveValue();
    m_LocalTransform.flipX = m_PropFlipX->GetEffectiveValue() ? 1 : 0;
    m_LocalTransform.flipY = m_PropFlipY->GetEffectiveValue() ? 1 : 0;

    m_Flags = (m_Flags & ~kFlagChanged) | kFlagUpdating;
    // This copies the parent's last composed transform, so a parent has to be updated before its
    // children. While the flag is set, the transform given to SetParentTransform is used instead.
    if (!(m_Flags & kFlagParentTransformSet) && m_Parent)
        m_ParentTransform = m_Parent->m_WorldTransform;
    m_WorldTransform = Transform2D::Compose(m_ParentTransform, m_LocalTransform);
    m_Flags &= ~kFlagUpdating;
    // Virtual and last, so an override can measure its bounds with the transform already finished.
    UpdateBounds();
}

void IObject::Invalidate() {}

void IObject::OnEvent(int kind)
{
    m_Properties->UpdateConditions(kind);
}

void IObject::SetName(const char* name)
{
    if (!name)
        return;
    // Copied before the old name is freed, so the object's own current name can be passed in.
    char* copy = Plinth::StrUtils::StrDup(name);
    std::free(m_Name);
    m_Name = copy;
    UpdateFullPath();
}

// A null parent detaches the object, and its path becomes its bare name.
void IObject::SetParent(IObject* parent)
{
    m_Parent = parent;
    UpdateFullPath();
    UpdateTransform();
}

// A missing name or parent path counts as empty text, so a path is never built from null.
void IObject::UpdateFullPath()
{
    std::free(m_FullPath);
    m_FullPath = nullptr;
    if (!m_Parent) {
        m_FullPath = Plinth::StrUtils::StrDup(m_Name);
        return;
    }
    const char* parentPath = m_Parent->m_FullPath ? m_Parent->m_FullPath : "";
    const char* name = m_Name ? m_Name : "";
    // The two extra bytes are the slash and the terminator: "a/b" and "c" need 3 + 1 + 1 + 1 = 6
    // bytes for "a/b/c". If the allocation fails, the path stays null.
    const size_t size = std::strlen(parentPath) + 1 + std::strlen(name) + 1;
    m_FullPath = static_cast<char*>(std::malloc(size));
    if (m_FullPath)
        std::snprintf(m_FullPath, size, "%s/%s", parentPath, name);
}

void IObject::UpdateBounds()
{
    m_BoundsSize = GetBaseSize();
    m_BoundsOffset = Vector2{0.0f, 0.0f};
}

size_t IObject::GetMemorySize() const
{
    return sizeof(IObject) + m_Properties->GetMemorySize();
}

IProperty* IObject::FindProperty(const char* name) const
{
    return m_Properties->Find(name);
}

// Null, rather than empty text, tells the caller that no string property was found.
const char* IObject::GetStringPropertyValue(const char* name) const
{
    const auto* property = FindPropertyOf<CString>(name);
    return property ? property->GetEffectiveStored().CStr() : nullptr;
}

// A result of 0 can mean a stored zero or a missing property; FindProperty tells the two apart.
// The bool and int getters below work alike.
float IObject::GetFloatPropertyValue(const char* name) const
{
    const auto* property = FindPropertyOf<float>(name);
    return property ? property->GetEffectiveStored() : 0.0f;
}

bool IObject::GetBoolPropertyValue(const char* name) const
{
    const auto* property = FindPropertyOf<bool>(name);
    return property ? property->GetEffectiveStored() : false;
}

int32_t IObject::GetIntPropertyValue(const char* name) const
{
    const auto* property = FindPropertyOf<int>(name);
    return property ? property->GetEffectiveStored() : 0;
}

// The flag makes UpdateTransform keep this value rather than read the parent's. Nothing is
// recomputed until the next UpdateTransform or Refresh.
void IObject::SetParentTransform(const Transform2D& transform)
{
    m_ParentTransform = transform;
    m_Flags |= kFlagParentTransformSet;
}

// At least 1, because the pixel conversions in GetBaseSize and SetBaseSize divide by it.
float IObject::ScreenHeight() const
{
    const int32_t height = m_Context ? m_Context->GetScreenHeight() : Plinth::Platform::GetScreenHeight();
    return static_cast<float>(std::max(1, static_cast<int>(height)));
}

// Differs from 1 only on a screen narrower than it is high, with SameSizeOnRot set and no scale
// policy in use. The scale policy does its own sizing, so the two never multiply.
float IObject::GetAspectFactor() const
{
    if (m_PropUseScalePolicy->GetEffectiveValue() || !m_Context)
        return 1.0f;
    if (m_PropSameSizeOnRot->GetEffectiveValue() &&
        m_Context->GetScreenWidth() < m_Context->GetScreenHeight())
        return m_Context->GetScreenAspect();
    return 1.0f;
}

// Compares the screen with the design size along the edge the policy picks: a 1920 x 1080 screen
// and a 1280 x 720 design give 1.5 by width. Without a context there is nothing to compare, and
// the factor is 1.
void IObject::UpdateScaleFactor()
{
    if (!m_Context) {
        m_ScaleFactor = 1.0f;
        return;
    }
    const float sw = static_cast<float>(m_Context->GetScreenWidth());
    const float sh = static_cast<float>(m_Context->GetScreenHeight());
    const float dw = static_cast<float>(m_Context->GetDesignWidth());
    const float dh = static_cast<float>(m_Context->GetDesignHeight());
    switch (m_PropScalePolicy->GetEffectiveValue()) {
    case DoNotScale:
        m_ScaleFactor = 1.0f;
        break;
    case ByWidth:
        m_ScaleFactor = sw / dw;
        break;
    case ByHeight:
        m_ScaleFactor = sh / dh;
        break;
    // Longer screen edge over longer design edge, whichever way the screen is turned: a 1200 x
    // 1920 screen with a 1280 x 720 design gives 1920 / 1280 = 1.5.
    case ByLongEdge: {
        const float edge = std::max(dw, dh);
        m_ScaleFactor = sh > sw ? sh / edge : sw / edge;
        break;
    }
    // Shorter edge over shorter edge: the same screen and design give 1200 / 720, about 1.67.
    case ByShortEdge: {
        const float edge = std::min(dw, dh);
        m_ScaleFactor = sh <= sw ? sh / edge : sw / edge;
        break;
    }
    // A policy value outside the list keeps the factor computed before.
    default:
        break;
    }
    m_HeightRatio = dh / sh;
}

// Under ByHeight the two ratios cancel to 1, so offsets keep their share of the screen height.
// Under DoNotScale a 720 design on a 1080 screen gives 720 / 1080, about 0.67, so offsets shrink
// in layout units and keep their length in pixels.
float IObject::GetUnitFactor() const
{
    return m_PropUseScalePolicy->GetEffectiveValue() ? m_HeightRatio * m_ScaleFactor : GetAspectFactor();
}

// The screen is 2 layout units high, from -1 to 1, so one pixel measures 2 / height: at a height
// of 1000, a PixelSize of 100 becomes 0.2. The scale policy wins over UsePixelSize when both are
// set, and scenes and containers take Size without the aspect factor.
Vector2 IObject::GetBaseSize() const
{
    if (m_PropUseScalePolicy->GetEffectiveValue())
        return Scaled(m_PropPixelSize->GetEffectiveValue(), 2.0f / ScreenHeight() * m_ScaleFactor);
    if (m_PropUsePixelSize->GetEffectiveValue())
        return Scaled(m_PropPixelSize->GetEffectiveValue(), 2.0f / ScreenHeight());
    if (m_TypeId == TypeScene || m_TypeId == TypeContainer)
        return m_PropSize->GetEffectiveValue();
    return Scaled(m_PropSize->GetEffectiveValue(), GetAspectFactor());
}

// The inverse of GetBaseSize, with its tests in the same order, so that a written size reads back
// as given: at a height of 1000 with UsePixelSize, 0.2 is stored as 100. A change to one must be
// made in the other.
void IObject::SetBaseSize(const Vector2& size)
{
    if (m_PropUseScalePolicy->GetEffectiveValue())
        m_PropPixelSize->SetEffectiveValue(Scaled(size, 1.0f / (2.0f / ScreenHeight() * m_ScaleFactor)));
    else if (m_PropUsePixelSize->GetEffectiveValue())
        m_PropPixelSize->SetEffectiveValue(Scaled(size, 1.0f / (2.0f / ScreenHeight())));
    else if (m_TypeId == TypeScene || m_TypeId == TypeContainer)
        m_PropSize->SetEffectiveValue(size);
    else
        m_PropSize->SetEffectiveValue(Scaled(size, 1.0f / GetAspectFactor()));
}

void IObject::SetSize(const Vector2& size)
{
    SetBaseSize(size);
    // The scale goes back to 1, or the requested size would be multiplied by whatever scale was
    // set before.
    m_PropScale->SetEffectiveValue(Vector2{1.0f, 1.0f});
    m_Flags |= kFlagChanged;
    Refresh();
}

Vector2 IObject::GetOffset() const
{
    return ToLayoutUnits(m_PropOffset->GetEffectiveValue());
}

Vector2 IObject::GetPivotOffset() const
{
    return ToLayoutUnits(m_PropPivotOffset->GetEffectiveValue());
}

void IObject::SetOffset(const Vector2& offset)
{
    // Stored divided by the unit factor, so GetOffset returns the given value for as long as that
    // factor stays the same.
    m_PropOffset->SetEffectiveValue(FromLayoutUnits(offset));
    m_Flags |= kFlagChanged;
}

void IObject::SetPivotOffset(const Vector2& pivotOffset)
{
    m_PropPivotOffset->SetEffectiveValue(FromLayoutUnits(pivotOffset));
    m_Flags |= kFlagChanged;
}

Vector2 IObject::ToLayoutUnits(const Vector2& value) const
{
    return Scaled(value, GetUnitFactor());
}

Vector2 IObject::FromLayoutUnits(const Vector2& value) const
{
    const float factor = GetUnitFactor();
    return Vector2{value.x / factor, value.y / factor};
}

// Anchors other than Viewport start at zero in the parent's frame. For a viewport anchor, x runs
// from -aspect to aspect and y from -1 at the bottom to 1 at the top; at an aspect of 1.5, Left
// with Bottom gives (-1.5, -1) plus the screen offset. Left wins over Right and Top over Bottom,
// and an axis with neither bit stays centred.
Vector2 IObject::AnchorPoint() const
{
    if (m_PropAnchorType->GetEffectiveValue() != Viewport)
        return Vector2{0.0f, 0.0f};
    float aspect = Plinth::Render::GetScreenAspect();
    Vector2 origin{0.0f, 0.0f};
    if (m_Context) {
        aspect = m_Context->GetScreenAspect();
        m_Context->GetScreenOffset(origin.x, origin.y);
    }
    const unsigned char anchor = m_PropAnchor->GetEffectiveValue();
    Vector2 point{0.0f, 0.0f};
    if (anchor & Left)
        point.x = -aspect;
    else if (anchor & Right)
        point.x = aspect;
    if (anchor & Top)
        point.y = 1.0f;
    else if (anchor & Bottom)
        point.y = -1.0f;
    return Add(origin, point);
}

Vector2 IObject::RotatedPivot() const
{
    return Transform2D::Rotate(GetPivotOffset(), m_PropAngle->GetEffectiveValue());
}

// The local position must become the point brought into the parent's frame; the offset is what
// is left after the anchor and the turned pivot.
void IObject::SetPosition(const Vector2& position)
{
    // The parent transform as last stored, so it has to be current before this call.
    const Transform2D& parent = m_ParentTransform;
    const Vector2 inParent = Transform2D::Rotate(Subtract(position, parent.position), -parent.angle);
    const Vector2 anchor = AnchorPoint();
    const Vector2 pivot = RotatedPivot();
    const float factor = GetUnitFactor();
    Vector2 stored = m_PropOffset->GetEffectiveValue();
    // A parent scaled to zero on an axis cannot be inverted there, so that axis keeps its stored
    // offset. Otherwise, with no turn, anchor or pivot and a unit factor of 1, a parent at x = 1
    // with scale 2 and a target of x = 5 store (5 - 1) / 2 = 2.
    if (parent.scale.x != 0.0f)
        stored.x = (inParent.x / parent.scale.x - anchor.x + pivot.x) / factor;
    if (parent.scale.y != 0.0f)
        stored.y = (inParent.y / parent.scale.y - anchor.y + pivot.y) / factor;
    m_PropOffset->SetEffectiveValue(stored);
    m_Flags |= kFlagChanged;
    Refresh();
}

// Truncated toward zero, then the low 8 bits, so values outside 0..1 wrap as bytes do; values too
// large for any integer give 0 rather than an undefined conversion.
void IObject::SetAlphaF(float alpha)
{
    const float scaled = std::trunc(alpha * 255.0f);
    // An alpha of 1.5 gives 382 and wraps to 126; -0.5 gives -127, which the next step lifts to
    // 129.
    float wrapped = std::fmod(scaled, 256.0f);
    if (wrapped < 0.0f)
        wrapped += 256.0f;
    // Negated so that NaN, for which both comparisons are false, ends as 0 as well.
    if (!(wrapped >= 0.0f && wrapped < 256.0f))
        wrapped = 0.0f;
    SetAlphaI(static_cast<unsigned char>(wrapped));
}

void IObject::SetAlphaI(unsigned char alpha)
{
    RGBA colour = m_PropColor->GetEffectiveValue();
    colour.a = alpha;
    // The local and world transforms keep the old alpha until the next UpdateTransform.
    m_PropColor->SetEffectiveValue(colour);
}

float IObject::GetAlphaF() const
{
    return m_PropColor->GetEffectiveValue().a / 255.0f;
}

unsigned char IObject::GetAlphaI() const
{
    return m_PropColor->GetEffectiveValue().a;
}

void IObject::SetScale(const Vector2& scale)
{
    m_PropScale->SetEffectiveValue(scale);
    m_Flags |= kFlagChanged;
    Refresh();
}

void IObject::SetColor(const RGBA& colour)
{
    m_PropColor->SetEffectiveValue(colour);
    m_Flags |= kFlagChanged;
    Refresh();
}

void IObject::SetAngle(float angle)
{
    m_PropAngle->SetEffectiveValue(angle);
    m_Flags |= kFlagChanged;
    Refresh();
}

void IObject::SetShader(CResourceBase* shader)
{
    m_PropShader->SetEffectiveValue(shader);
    // The placement does not depend on the shader, so this step alone is enough.
    ResolveShader();
}

// The factory is kept as a plain pointer and is not deleted with the object, so it must outlive
// its use here. Passing the same factory again keeps the present helper.
void IObject::SetShaderHelperFactory(ShaderHelperFactory* factory)
{
    if (factory == m_ShaderHelperFactory)
        return;
    m_ShaderHelperFactory = factory;
    RebuildShaderHelper();
}

// Every refresh comes here, and the Shader value seldom changes: the type test is made only for a
// value not seen last time.
void IObject::ResolveShader()
{
    CResourceBase* named = m_PropShader->GetEffectiveValue();
    if (named == m_ShaderNamed)
        return;
    m_ShaderNamed = named;
    // A resource of another kind casts to null and counts as no shader.
    CResourceShader* shader = dynamic_cast<CResourceShader*>(named);
    if (shader == m_ShaderResource)
        return;
    m_ShaderResource = shader;
    RebuildShaderHelper();
}

// The old helper goes first, so each early return leaves the object without one. The new helper
// belongs to this object, which deletes it on the next rebuild or in the destructor.
void IObject::RebuildShaderHelper()
{
    delete m_ShaderHelper;
    m_ShaderHelper = nullptr;
    if (!m_ShaderResource || !m_ShaderHelperFactory)
        return;
    CShader* shader = m_ShaderResource->GetShader();
    if (!shader)
        return;
    ShaderHelper* helper = m_ShaderHelperFactory->Create(shader->GetShaderInterface());
    if (!helper)
        return;
    helper->Init(this, m_ShaderResource);
    m_ShaderHelper = helper;
}

// Copies neither name nor parent and refreshes nothing; CGraphObject::Clone shows the order, with
// SetName and Refresh following this call.
void IObject::CopyBaseFrom(const IObject& other)
{
    m_Properties->CopyPropertiesFrom(*other.m_Properties);
    m_Properties->CopyConditionsFrom(*other.m_Properties);
    CopyShaderHelperFactory(other);
}
}
