// Effect object: binding the emitter of its effect resource and placing it as the object stands.
#include "Framework/Layout/ovEffectObject.h"

#include "Framework/Core/Application/ovAppContext.h"
#include "Framework/Core/Particles/ovEffectEmitter.h"
#include "Framework/Core/Particles/ovEffectFile.h"
#include "Framework/Layout/ovPropertyCollection.h"
#include "Framework/Resources/Effect/ovResourceEffect.h"
#include "Plinth/PxR_RenderState.h"

namespace Orvane::Layout
{
namespace
{
constexpr float kColourStep = 0.003921569f;

template <typename P> P* Add(PropertyCollection* properties, P* property)
{
    properties->Add(property);
    return property;
}
}

CEffectObject::CEffectObject(CAppContext* context)
    : IObject(TypeEffect, context), m_Asset(*this, "effect"),
      m_PropAsset(Add(GetProperties(), new CGenericProperty<CResourceBase*>(kAssetProperty))),
      m_PropUniformScale(Add(GetProperties(), new CGenericProperty<bool>("UniformScale", true))),
      m_PropEmitterName(Add(GetProperties(), new CStringProperty("EmitterName"))),
      m_PropStickToEmitter(Add(GetProperties(), new CGenericProperty<bool>("StickToEmitter", true))),
      m_PropLoop(Add(GetProperties(), new CGenericProperty<bool>("Loop", false))),
      m_PropAutoplay(Add(GetProperties(), new CGenericProperty<bool>("Autoplay", false))),
      m_PropAutoplayDelay(Add(GetProperties(), new CGenericProperty<float>("AutoplayDelay", 0.0f))),
      m_PropAutoplayStop(Add(GetProperties(), new CGenericProperty<bool>("AutoplayStop", false))),
      m_PropRandom(Add(GetProperties(), new CGenericProperty<bool>("Random", false)))
{}

CEffectObject::~CEffectObject()
{
    ReleaseEmitter();
}

void CEffectObject::ReleaseEmitter()
{
    if (m_Emitter && m_File)
        m_File->ReleaseInstance(m_Emitter);
    m_Emitter = nullptr;
}

void CEffectObject::OnLoadFinished(CResourceBase* resource)
{
    IObject::OnLoadFinished(resource);
    if (m_Asset.Is(resource))
        Rebind();
}

void CEffectObject::OnUnloadStarted(CResourceBase* resource)
{
    if (m_Asset.Is(resource)) {
        ReleaseEmitter();
        m_File = nullptr;
    }
    IObject::OnUnloadStarted(resource);
}

void CEffectObject::OnUnloadFinished(CResourceBase* resource)
{
    m_Asset.OnUnloadFinished(resource);
    IObject::OnUnloadFinished(resource);
}

// The conditions may name another emitter: it is bound before the refresh, whose autoplay then
// starts it (binding after the refresh would hand the started emitter back).
void CEffectObject::ApplyConditions()
{
    GetProperties()->ApplyConditions();
    Rebind();
    Refresh();
}

bool CEffectObject::ResourcesAvailable() const
{
    if (!m_Emitter || !m_File)
        return false;
    return m_Asset.IsLoaded();
}

void CEffectObject::RequestResources()
{
    m_Asset.Request();
}

void CEffectObject::ReleaseResources()
{
    m_Asset.Release();
}

IObject* CEffectObject::Clone() const
{
    auto* copy = new CEffectObject(GetContext());
    copy->CopyBaseFrom(*this);
    copy->SetName(GetName());
    copy->Refresh();
    return copy;
}

void CEffectObject::Update(float frameTime)
{
    if (m_AutoplayDelayPending) {
        m_AutoplayDelay -= frameTime;
        if (m_AutoplayDelay <= 0.0f)
            m_AutoplayDelayPending = false;
        return;
    }
    if (m_Emitter)
        m_Emitter->Update(frameTime);
}

void CEffectObject::BindAsset()
{
    if (m_Asset.Follow(m_PropAsset->GetEffectiveValue()))
        Rebind();
}

void CEffectObject::Rebind()
{
    if (m_Emitter) {
        ReleaseEmitter();
    }
    m_File = nullptr;
    if (m_Asset.IsLoaded()) {
        m_File = m_Asset.Get()->GetEffectFile();
        const char* name = m_PropEmitterName->GetValue();
        if (m_File && name && *name)
            m_Emitter = m_File->AcquireInstance(name);
    }
    ApplyEmitterProperties();
}

// The emitter's size in layout units: the authoring space is as tall as the screen, or, for a file
// authored taller than wide, as wide.
float CEffectObject::ScaleFactor() const
{
    const CAppContext* context = GetContext();
    if (GetBoolPropertyValue("UseScalePolicy")) {
        const float sceneHeight =
            context && context->GetDesignHeight() > 0 ? float(context->GetDesignHeight()) : 1.0f;
        return GetScaleFactor() * float(m_File->GetReferenceHeight()) / sceneHeight;
    }
    const float width = float(m_File->GetReferenceWidth());
    const float height = float(m_File->GetReferenceHeight());
    float x = width < height ? height / width : 1.0f;
    if (context && context->GetScreenWidth() < context->GetScreenHeight() &&
        GetBoolPropertyValue("SameSizeOnRot"))
        x *= context->GetScreenAspect();
    return x;
}

void CEffectObject::ApplyEmitterProperties()
{
    if (!m_Emitter || !m_File)
        return;
    const float aspect = Plinth::Render::GetScreenAspect();
    Plinth::M4 transform = Plinth::M4::MakeIdentity();
    transform.m[0] = aspect > 0.0f ? 1.0f / aspect : 1.0f;
    const Transform2D& world = *GetWorldTransform();
    m_Emitter->SetScale(ScaleFactor() * world.scale.y);
    m_Emitter->SetPosition(world.position.x, world.position.y, m_PropStickToEmitter->GetEffectiveValue());
    m_Emitter->SetRotation(true, world.angle);
    m_Emitter->SetTint(world.colour.r * kColourStep, world.colour.g * kColourStep,
                       world.colour.b * kColourStep, world.colour.a * kColourStep);
    m_Emitter->SetTransform(transform);
    m_Emitter->SetLoop(m_PropLoop->GetEffectiveValue());
    m_Emitter->SetRandom(m_PropRandom->GetEffectiveValue());
}

void CEffectObject::Refresh()
{
    IObject::Refresh();
    BindAsset();
    ApplyEmitterProperties();
    if (!m_Emitter || !m_PropAutoplay->GetEffectiveValue())
        return;
    if (m_Emitter->IsActive() || m_PropAutoplayStop->GetEffectiveValue())
        return;
    const float delay = m_PropAutoplayDelay->GetEffectiveValue();
    if (delay > 0.0f) {
        m_AutoplayDelayPending = true;
        m_AutoplayDelay = delay;
    }
    m_Emitter->Start();
}

void CEffectObject::EmitterStart()
{
    if (m_Emitter)
        m_Emitter->Start();
}

void CEffectObject::EmitterKill()
{
    if (m_Emitter)
        m_Emitter->Kill();
}
}
