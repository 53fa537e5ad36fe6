// Shader helpers and their factory.
#include "Framework/Layout/ovShaderHelper.h"

#include "Framework/Core/Render/Shader/ovShader.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Resources/Shader/ovResourceShader.h"
#include "Framework/Resources/Texture/ovResourceTexture.h"

#include <typeinfo>

namespace Orvane::Layout
{
namespace
{
constexpr const char* kFloatName = "ShaderParameter_Float";
// Indexed from 0, while the names count from 1: index 2 is "ShaderParameter_Float3". The array
// limits TShaderHelperFloats to four floats.
constexpr const char* const kFloatNames[4] = {"ShaderParameter_Float1", "ShaderParameter_Float2",
                                              "ShaderParameter_Float3", "ShaderParameter_Float4"};
constexpr const char* kColorName = "ShaderParameter_Color";
constexpr const char* kTexture2Name = "ShaderParameter_Texture2";

// The loaded texture of a texture resource, else null.
ShaderHelper::Texture LoadedTexture(const TPropertyValue<CResourceBase*>* property)
{
    if (!property)
        return nullptr;
    // The cast gives null for an empty property and for a resource that is no texture, so callers
    // need to test only the returned texture.
    auto* resource = dynamic_cast<CResourceTexture*>(property->GetEffectiveStored());
    return resource ? resource->GetTexture() : nullptr;
}

// A parameter that both lack leaves the shared interface as it was, so it matches too.
template <typename V> bool SameValue(const TPropertyValue<V>* a, const TPropertyValue<V>* b)
{
    // The first test covers both being absent or both being the same property; otherwise both must
    // exist and hold equal values. 0.5 against 0.5 matches, 0.5 against an absent property does
    // not, since only one helper would write it.
    return a == b || (a && b && a->GetEffectiveStored() == b->GetEffectiveStored());
}

// Each present switch set on every texture the setters name.
template <typename SetU, typename SetV> void ApplyWrap(const ShaderWrapParameters& wrap, SetU setU, SetV setV)
{
    // A stored 1 sets repeat to true and any other value sets it to false. An absent property
    // calls no setter, which differs from storing a clamping value.
    if (wrap.u)
        setU(wrap.u->GetEffectiveStored() == ShaderHelper::kWrapRepeat);
    if (wrap.v)
        setV(wrap.v->GetEffectiveStored() == ShaderHelper::kWrapRepeat);
}

// The two-texture kinds: both textures filtered, the matrix, the first texture, the kind's own value,
// the second texture once it is loaded, and the same wrapping on both.
template <typename Interface, typename SetValue>
void ApplyTwoTextures(Interface& target, const Plinth::M4& transform, ShaderHelper::Texture texture,
                      const TPropertyValue<CResourceBase*>* texture2, const ShaderWrapParameters& wrap,
                      SetValue setValue)
{
    target.SetFilter1(true);
    target.SetFilter2(true);
    target.SetMatrix(transform);
    target.SetTexture1(texture);
    // The callback writes the one value in which the two kinds differ, a float or a colour, and
    // skips it when the property is absent.
    setValue(target);
    if (ShaderHelper::Texture second = LoadedTexture(texture2))
        target.SetTexture2(second);
    ApplyWrap(
        wrap,
        [&](bool repeat) {
            target.SetWrapU1(repeat);
            target.SetWrapU2(repeat);
        },
        [&](bool repeat) {
            target.SetWrapV1(repeat);
            target.SetWrapV2(repeat);
        });
}

// Only declared, so an interface without a specialisation below fails to link rather than dropping
// values. Each specialisation sends every index past its earlier ones to the last setter; the
// callers' loop over N keeps the index in range.
template <class I> void SetFloat(I& target, size_t index, float value);
template <> void SetFloat(ShaderInterface_VS_mat_PS_tex_2f& target, size_t index, float value)
{
    index == 0 ? target.SetFloat1(value) : target.SetFloat2(value);
}
template <> void SetFloat(ShaderInterface_VS_mat_PS_tex_3f& target, size_t index, float value)
{
    if (index == 0)
        target.SetFloat1(value);
    else if (index == 1)
        target.SetFloat2(value);
    else
        target.SetFloat3(value);
}
template <> void SetFloat(ShaderInterface_VS_mat_PS_tex_4f& target, size_t index, float value)
{
    if (index == 0)
        target.SetFloat1(value);
    else if (index == 1)
        target.SetFloat2(value);
    else if (index == 2)
        target.SetFloat3(value);
    else
        target.SetFloat4(value);
}
}

ShaderHelper::~ShaderHelper()
{
    // Null when the resource was deleted first, because OnUnloadFinished cleared it; a stale
    // pointer here would be dereferenced.
    if (m_ShaderResource)
        m_ShaderResource->RemoveLoadingListener(this);
}

void ShaderHelper::OnLoadStarted(CResourceBase*) {}

void ShaderHelper::OnLoadFinished(CResourceBase*)
{
    // The argument can be ignored, as the helper listens to one resource at a time. The parameter
    // properties belong to the owner, not the shader, so a reload needs no new lookup.
    m_Shader = m_ShaderResource ? m_ShaderResource->GetShader() : nullptr;
    ResolveInterface();
}

void ShaderHelper::OnUnloadStarted(CResourceBase*)
{
    // The shader is cleared before resolving, so that ResolveInterface yields null and no pointer
    // into the departing shader remains. From here until the next load, AppliesAlike is false too.
    m_Shader = nullptr;
    ResolveInterface();
}

// Called with the resource's listener lock held: a resource being deleted is forgotten without
// unregistering, since its listener list goes with it.
void ShaderHelper::OnUnloadFinished(CResourceBase* resource)
{
    if (resource && resource == m_ShaderResource && m_ShaderResource->IsBeingDestroyed())
        m_ShaderResource = nullptr;
}

// Can be called again to change the owner or the resource. The listener moves only when the
// resource differs, so the same resource is not registered twice. ResolveInterface and
// FindParameters are virtual, which is why this work is done here and not in the constructor.
void ShaderHelper::Init(IObject* owner, CResourceShader* resource)
{
    m_Owner = owner;
    if (resource != m_ShaderResource) {
        if (m_ShaderResource)
            m_ShaderResource->RemoveLoadingListener(this);
        m_ShaderResource = resource;
        if (m_ShaderResource)
            m_ShaderResource->AddLoadingListener(this);
        // Taken at once because a resource that is already loaded may send no further load notice;
        // if it is not loaded, OnLoadFinished fills this in later.
        m_Shader = m_ShaderResource ? m_ShaderResource->GetShader() : nullptr;
    }
    ResolveInterface();
    if (m_Owner)
        FindParameters(*m_Owner);
}

bool ShaderHelper::AppliesAlike(const ShaderHelper& other) const
{
    // Equal shaders mean the same interface object. The exact type comparison is what makes the
    // static_cast in the overrides valid, so they must call this first and stop when it returns
    // false. Two helpers without a shader do not match, although both pointers are null.
    return m_Shader && m_Shader == other.m_Shader && typeid(*this) == typeid(other);
}

template <class I> void TShaderHelper<I>::ResolveInterface()
{
    // A shader whose interface is of another class gives null, and ApplyParameters then writes
    // nothing.
    m_Interface = m_Shader ? dynamic_cast<I*>(m_Shader->GetShaderInterface()) : nullptr;
}

// ResolveInterface is defined in this source file, so each interface class used by a helper needs
// its instantiation here; a new kind must be added to the list.
template class TShaderHelper<ShaderInterface_VS_mat_PS>;
template class TShaderHelper<ShaderInterface_VS_mat_PS_tex>;
template class TShaderHelper<ShaderInterface_VS_mat_PS_tex_f>;
template class TShaderHelper<ShaderInterface_VS_mat_PS_tex_2f>;
template class TShaderHelper<ShaderInterface_VS_mat_PS_tex_3f>;
template class TShaderHelper<ShaderInterface_VS_mat_PS_tex_4f>;
template class TShaderHelper<ShaderInterface_VS_mat_PS_2tex_f>;
template class TShaderHelper<ShaderInterface_VS_mat_PS_2tex_col>;

void ShaderWrapParameters::Find(const IObject& owner)
{
    // Looked up as unsigned char; a property that stores another type is not found and its switch
    // stays null.
    u = owner.FindPropertyOf<unsigned char>("UVWrapModeU");
    v = owner.FindPropertyOf<unsigned char>("UVWrapModeV");
}

bool ShaderWrapParameters::Matches(const ShaderWrapParameters& other) const
{
    return SameValue(u, other.u) && SameValue(v, other.v);
}

void ShaderHelper_VS_mat_PS::FindParameters(const IObject&) {}

// Neither the texture nor wrapping is used by this kind, so the base AppliesAlike, which compares
// shader and type, is enough.
void ShaderHelper_VS_mat_PS::ApplyParameters()
{
    if (m_Interface)
        m_Interface->SetMatrix(m_Transform);
}

void ShaderHelper_VS_mat_PS_tex::FindParameters(const IObject& owner)
{
    m_Wrap.Find(owner);
}

void ShaderHelper_VS_mat_PS_tex::ApplyParameters()
{
    if (!m_Interface)
        return;
    auto& target = *m_Interface;
    // Filtering is switched on at every draw, because the interface belongs to the shader and
    // other helpers may write to it in between.
    target.SetFilter(true);
    target.SetMatrix(m_Transform);
    target.SetTexture(m_Texture);
    ApplyWrap(
        m_Wrap, [&](bool repeat) { target.SetWrapU(repeat); }, [&](bool repeat) { target.SetWrapV(repeat); });
}

bool ShaderHelper_VS_mat_PS_tex::AppliesAlike(const ShaderHelper& other) const
{
    return ShaderHelper::AppliesAlike(other) &&
           m_Wrap.Matches(static_cast<const ShaderHelper_VS_mat_PS_tex&>(other).m_Wrap);
}

void ShaderHelper_VS_mat_PS_tex_f::FindParameters(const IObject& owner)
{
    // The pointer found here is kept and its value read at each ApplyParameters, so a changed
    // value needs no new lookup. If the owner gets different property objects, Init has to run
    // again.
    m_Float = owner.FindPropertyOf<float>(kFloatName);
    m_Wrap.Find(owner);
}

void ShaderHelper_VS_mat_PS_tex_f::ApplyParameters()
{
    if (!m_Interface)
        return;
    auto& target = *m_Interface;
    target.SetFilter(true);
    target.SetMatrix(m_Transform);
    target.SetTexture(m_Texture);
    if (m_Float)
        target.SetFloat(m_Float->GetEffectiveStored());
    ApplyWrap(
        m_Wrap, [&](bool repeat) { target.SetWrapU(repeat); }, [&](bool repeat) { target.SetWrapV(repeat); });
}

bool ShaderHelper_VS_mat_PS_tex_f::AppliesAlike(const ShaderHelper& other) const
{
    if (!ShaderHelper::AppliesAlike(other))
        return false;
    const auto& that = static_cast<const ShaderHelper_VS_mat_PS_tex_f&>(other);
    return SameValue(m_Float, that.m_Float) && m_Wrap.Matches(that.m_Wrap);
}

template <class I, size_t N> void TShaderHelperFloats<I, N>::FindParameters(const IObject& owner)
{
    for (size_t i = 0; i < N; ++i)
        m_Floats[i] = owner.FindPropertyOf<float>(kFloatNames[i]);
    m_Wrap.Find(owner);
}

template <class I, size_t N> void TShaderHelperFloats<I, N>::ApplyParameters()
{
    if (!this->m_Interface)
        return;
    I& target = *this->m_Interface;
    target.SetFilter(true);
    target.SetMatrix(this->m_Transform);
    target.SetTexture(this->m_Texture);
    for (size_t i = 0; i < N; ++i) {
        // A null entry is skipped rather than written as 0, which is also why AppliesAlike treats
        // two absent floats as equal.
        if (m_Floats[i])
            SetFloat(target, i, m_Floats[i]->GetEffectiveStored());
    }
    ApplyWrap(
        m_Wrap, [&](bool repeat) { target.SetWrapU(repeat); }, [&](bool repeat) { target.SetWrapV(repeat); });
}

template <class I, size_t N> bool TShaderHelperFloats<I, N>::AppliesAlike(const ShaderHelper& other) const
{
    if (!ShaderHelper::AppliesAlike(other))
        return false;
    const auto& that = static_cast<const TShaderHelperFloats&>(other);
    for (size_t i = 0; i < N; ++i) {
        // One differing float is enough to refuse: {0.5, 1} and {0.5, 2} agree at index 0 and fail
        // at index 1.
        if (!SameValue(m_Floats[i], that.m_Floats[i]))
            return false;
    }
    return m_Wrap.Matches(that.m_Wrap);
}

// These instantiate the member functions defined above for the interfaces that have a SetFloat
// specialisation; another float count needs both.
template class TShaderHelperFloats<ShaderInterface_VS_mat_PS_tex_2f, 2>;
template class TShaderHelperFloats<ShaderInterface_VS_mat_PS_tex_3f, 3>;
template class TShaderHelperFloats<ShaderInterface_VS_mat_PS_tex_4f, 4>;

void ShaderHelper_VS_mat_PS_2tex_f::FindParameters(const IObject& owner)
{
    m_Float = owner.FindPropertyOf<float>(kFloatName);
    m_Texture2 = owner.FindPropertyOf<CResourceBase*>(kTexture2Name);
    m_Wrap.Find(owner);
}

void ShaderHelper_VS_mat_PS_2tex_f::ApplyParameters()
{
    if (!m_Interface)
        return;
    ApplyTwoTextures(*m_Interface, m_Transform, m_Texture, m_Texture2, m_Wrap, [this](auto& target) {
        if (m_Float)
            target.SetFloat(m_Float->GetEffectiveStored());
    });
}

bool ShaderHelper_VS_mat_PS_2tex_f::AppliesAlike(const ShaderHelper& other) const
{
    if (!ShaderHelper::AppliesAlike(other))
        return false;
    const auto& that = static_cast<const ShaderHelper_VS_mat_PS_2tex_f&>(other);
    // The second textures are compared as loaded textures, not as properties. Two different
    // resources that are both unloaded give null on both sides and match, because neither helper
    // would write a second texture.
    return SameValue(m_Float, that.m_Float) && LoadedTexture(m_Texture2) == LoadedTexture(that.m_Texture2) &&
           m_Wrap.Matches(that.m_Wrap);
}

void ShaderHelper_VS_mat_PS_2tex_col::FindParameters(const IObject& owner)
{
    m_Color = owner.FindPropertyOf<RGBA>(kColorName);
    m_Texture2 = owner.FindPropertyOf<CResourceBase*>(kTexture2Name);
    m_Wrap.Find(owner);
}

void ShaderHelper_VS_mat_PS_2tex_col::ApplyParameters()
{
    if (!m_Interface)
        return;
    ApplyTwoTextures(*m_Interface, m_Transform, m_Texture, m_Texture2, m_Wrap, [this](auto& target) {
        // Without a colour property the interface keeps its previous colour, perhaps one written
        // for another object.
        if (m_Color)
            target.SetColor(m_Color->GetEffectiveStored());
    });
}

bool ShaderHelper_VS_mat_PS_2tex_col::AppliesAlike(const ShaderHelper& other) const
{
    if (!ShaderHelper::AppliesAlike(other))
        return false;
    const auto& that = static_cast<const ShaderHelper_VS_mat_PS_2tex_col&>(other);
    // Follows the float variant, with the colour in place of the float: colour, loaded second
    // texture and wrapping must all agree.
    return SameValue(m_Color, that.m_Color) && LoadedTexture(m_Texture2) == LoadedTexture(that.m_Texture2) &&
           m_Wrap.Matches(that.m_Wrap);
}

// Selects by the number from GetKind, while ResolveInterface later checks the class itself. The
// new helper has no owner, shader or interface until Init is called. A new kind needs a case here
// besides its helper class, or objects using it get null.
ShaderHelper* ShaderHelperFactory::Create(IShaderInterface* shaderInterface) const
{
    if (!shaderInterface)
        return nullptr;
    switch (shaderInterface->GetKind()) {
    case ShaderInterface_VS_mat_PS::kKind:
        return new ShaderHelper_VS_mat_PS();
    case ShaderInterface_VS_mat_PS_tex::kKind:
        return new ShaderHelper_VS_mat_PS_tex();
    case ShaderInterface_VS_mat_PS_tex_f::kKind:
        return new ShaderHelper_VS_mat_PS_tex_f();
    case ShaderInterface_VS_mat_PS_tex_2f::kKind:
        return new ShaderHelper_VS_mat_PS_tex_2f();
    case ShaderInterface_VS_mat_PS_tex_3f::kKind:
        return new ShaderHelper_VS_mat_PS_tex_3f();
    case ShaderInterface_VS_mat_PS_tex_4f::kKind:
        return new ShaderHelper_VS_mat_PS_tex_4f();
    case ShaderInterface_VS_mat_PS_2tex_f::kKind:
        return new ShaderHelper_VS_mat_PS_2tex_f();
    case ShaderInterface_VS_mat_PS_2tex_col::kKind:
        return new ShaderHelper_VS_mat_PS_2tex_col();
    default:
        return nullptr;
    }
}
}
