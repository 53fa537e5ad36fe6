// Shader helpers: the bridge between a layout object's properties and the uniform values of the
// shader its Shader property names. A helper is chosen by the kind of the shader's interface, finds
// the owner's parameter properties once (Init), and before each draw copies the matrix, the
// textures, the current parameter values and the wrapping into the interface (ApplyParameters).
// Renderers set the matrix and texture, call ApplyParameters, then draw; the helper never draws.
//
// A helper listens to its shader resource: while the resource is unloaded it has no interface and
// ApplyParameters does nothing; loaded again, the new shader's interface is taken up. A parameter
// whose property the owner lacks (or that stores another type of value) is never written, so the
// interface keeps what it held. ApplyParameters, SetTransform and SetTexture run on the main
// thread.
#pragma once

#include "Framework/Core/Render/Shader/ovShaderInterface.h"
#include "Framework/Layout/ovProperty.h"
#include "Framework/Resources/ovResourceBase.h"
#include "Plinth/PlinthMath.h"

#include <cstddef>

namespace Orvane
{
class CResourceShader;
class CShader;
}

namespace Orvane::Layout
{
class IObject;

class ShaderHelper : public ResourceLoadingListener
{
public:
    using Texture = ShaderInterfaceParts::Texture;
    // The TextureWrap value that repeats; every other one clamps.
    static constexpr unsigned char kWrapRepeat = 1;

    // Stops listening to the shader resource.
    ~ShaderHelper() override;
    ShaderHelper(const ShaderHelper&) = delete;
    ShaderHelper& operator=(const ShaderHelper&) = delete;

    void OnLoadStarted(CResourceBase* resource) override;
    // Takes the resource's new shader and its interface.
    void OnLoadFinished(CResourceBase* resource) override;
    // Drops the shader and the interface.
    void OnUnloadStarted(CResourceBase* resource) override;
    // A shader resource that unloads because it is being deleted is forgotten.
    void OnUnloadFinished(CResourceBase* resource) override;

    // Holds the owner (not owned) and the resource (listening to it), then takes the interface and
    // looks the owner's parameter properties up.
    virtual void Init(IObject* owner, CResourceShader* resource);
    // Writes everything into the interface; nothing without one.
    virtual void ApplyParameters() = 0;
    // Whether ApplyParameters, given the same transform and texture, writes into the same interface
    // what the other helper's ApplyParameters writes, so that objects of both may share one draw:
    // false for a helper of another kind or shader, without a shader, or with a parameter that one
    // has and the other lacks or holds at another value.
    virtual bool AppliesAlike(const ShaderHelper& other) const;

    void SetTransform(const Plinth::M4& transform) { m_Transform = transform; }
    // Not owned.
    void SetTexture(Texture texture) { m_Texture = texture; }
    // Null while the resource is not loaded.
    CShader* GetShader() const { return m_Shader; }
    IObject* GetOwner() const { return m_Owner; }
    CResourceShader* GetShaderResource() const { return m_ShaderResource; }

protected:
    ShaderHelper() = default;
    // The shader's interface when it is of the kind's class, else null.
    virtual void ResolveInterface() = 0;
    virtual void FindParameters(const IObject& owner) = 0;

    Plinth::M4 m_Transform = Plinth::M4::MakeIdentity();
    Texture m_Texture = nullptr;
    IObject* m_Owner = nullptr;
    CResourceShader* m_ShaderResource = nullptr;
    CShader* m_Shader = nullptr;
};

// The interface of the kind's class, held while the shader is loaded.
template <class I> class TShaderHelper : public ShaderHelper
{
public:
    using Interface = I;
    I* GetInterface() const { return m_Interface; }

protected:
    void ResolveInterface() override;

    I* m_Interface = nullptr;
};

// The wrap switches of the textured kinds, from "UVWrapModeU" and "UVWrapModeV".
struct ShaderWrapParameters
{
    void Find(const IObject& owner);
    bool Matches(const ShaderWrapParameters& other) const;

    TPropertyValue<unsigned char>* u = nullptr;
    TPropertyValue<unsigned char>* v = nullptr;
};

class ShaderHelper_VS_mat_PS : public TShaderHelper<ShaderInterface_VS_mat_PS>
{
public:
    void ApplyParameters() override;

protected:
    void FindParameters(const IObject& owner) override;
};

class ShaderHelper_VS_mat_PS_tex : public TShaderHelper<ShaderInterface_VS_mat_PS_tex>
{
public:
    void ApplyParameters() override;
    bool AppliesAlike(const ShaderHelper& other) const override;

protected:
    void FindParameters(const IObject& owner) override;

private:
    ShaderWrapParameters m_Wrap;
};

class ShaderHelper_VS_mat_PS_tex_f : public TShaderHelper<ShaderInterface_VS_mat_PS_tex_f>
{
public:
    void ApplyParameters() override;
    bool AppliesAlike(const ShaderHelper& other) const override;

protected:
    void FindParameters(const IObject& owner) override;

private:
    TPropertyValue<float>* m_Float = nullptr;
    ShaderWrapParameters m_Wrap;
};

// One texture and N floats from "ShaderParameter_Float1" upwards.
template <class I, size_t N> class TShaderHelperFloats : public TShaderHelper<I>
{
public:
    void ApplyParameters() override;
    bool AppliesAlike(const ShaderHelper& other) const override;

protected:
    void FindParameters(const IObject& owner) override;

private:
    TPropertyValue<float>* m_Floats[N] = {};
    ShaderWrapParameters m_Wrap;
};

class ShaderHelper_VS_mat_PS_tex_2f : public TShaderHelperFloats<ShaderInterface_VS_mat_PS_tex_2f, 2>
{
};
class ShaderHelper_VS_mat_PS_tex_3f : public TShaderHelperFloats<ShaderInterface_VS_mat_PS_tex_3f, 3>
{
};
class ShaderHelper_VS_mat_PS_tex_4f : public TShaderHelperFloats<ShaderInterface_VS_mat_PS_tex_4f, 4>
{
};

// The two-texture kinds: the second texture from "ShaderParameter_Texture2" once its texture
// resource is loaded (the previous one stays until then), the wrapping on both textures.
class ShaderHelper_VS_mat_PS_2tex_f : public TShaderHelper<ShaderInterface_VS_mat_PS_2tex_f>
{
public:
    void ApplyParameters() override;
    bool AppliesAlike(const ShaderHelper& other) const override;

protected:
    void FindParameters(const IObject& owner) override;

private:
    TPropertyValue<float>* m_Float = nullptr;
    TPropertyValue<CResourceBase*>* m_Texture2 = nullptr;
    ShaderWrapParameters m_Wrap;
};

class ShaderHelper_VS_mat_PS_2tex_col : public TShaderHelper<ShaderInterface_VS_mat_PS_2tex_col>
{
public:
    void ApplyParameters() override;
    bool AppliesAlike(const ShaderHelper& other) const override;

protected:
    void FindParameters(const IObject& owner) override;

private:
    TPropertyValue<RGBA>* m_Color = nullptr;
    TPropertyValue<CResourceBase*>* m_Texture2 = nullptr;
    ShaderWrapParameters m_Wrap;
};

// Made once by the layout resource loader and shared by every object loaded through it.
class ShaderHelperFactory
{
public:
    // A new helper for the interface's kind (-1 to 6), owned by the caller; null for any other
    // kind (the three-texture kind 7 among them) and for a null interface.
    ShaderHelper* Create(IShaderInterface* shaderInterface) const;
};
}
