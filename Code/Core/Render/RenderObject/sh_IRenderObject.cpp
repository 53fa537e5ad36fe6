// The render object base: its three transforms, the setters that keep them and the render instance
// up to date, its screen position, its resource listeners and the readers of its layout object.
#include "Core/Render/RenderObject/sh_IRenderObject.h"

#include "Core/Render/RenderObject/sh_IObjModel.h"
#include "Core/Render/sh_ImageFromMemory.h"
#include "Core/Render/sh_RenderBatch.h"
#include "Core/Render/sh_RenderBatchBuilding.h"
#include "Core/Render/sh_RenderDataManager.h"
#include "Core/Render/sh_RenderInstance.h"
#include "Core/Render/sh_ResourceTextureFromMemory.h"
#include "Core/Utilities/Rendering/sh_MatrixUpdater.h"
#include "Framework/Layout/ovEffectObject.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovImageFromTexture.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovSoundObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Layout/ovSpriteObject.h"
#include "Framework/Resources/Effect/ovResourceEffect.h"
#include "Framework/Resources/Layout/ovResourceLayout2D.h"
#include "Framework/Resources/Sound/ovResourceSound.h"
#include "Framework/Resources/Spine/ovResourceSpineAnim.h"
#include "Framework/Resources/Texture/ovResourceTexture.h"
#include "Plinth/Plinth.h"
#include "Plinth/PxR_RenderState.h"
#include "Plinth/ViewCamera.h"

#include <algorithm>

namespace KettleCore
{
namespace Render
{
namespace
{
using Orvane::Layout::IObject;

// Both constructors that create a settings record come through here, and the record belongs to the
// object that asked for it. Swapping a null world matrix for the shared identity means later
// readers such as GetScreenPosition can dereference worldMatrix without a check.
RenderObjectSettings* NewSettings(bool inCameraSpace, int32_t typeId, uint32_t renderFlags,
                                  IObject* layoutObject, const Plinth::M4* worldMatrix)
{
    auto* settings = new RenderObjectSettings();
    settings->inCameraSpace = inCameraSpace;
    settings->typeId = typeId;
    settings->renderFlags = renderFlags;
    settings->layoutObject = layoutObject;
    settings->worldMatrix = worldMatrix ? worldMatrix : MatrixUpdater::GetIdentityMatrix();
    return settings;
}

// Multiplies two channels as fractions of 255 and truncates the result. With 200 and 128 the
// product is about 0.394, times 255 gives 100.4, so 100 is stored; a parent of 255 leaves the own
// channel in full strength.
uint8_t MultiplyChannel(uint8_t own, uint8_t parent)
{
    const float product = std::clamp((own / 255.0f) * (parent / 255.0f), 0.0f, 1.0f);
    return static_cast<uint8_t>(product * 255.0f);
}

// A row vector times the matrix.
Plinth::V4 Times(const Plinth::V4& p, const Plinth::M4& m)
{
    // Elements 12 to 15 are the translation row: the point (0, 0, 0, 1) comes out as exactly those
    // four values, which is why GetScreenPosition can read an object's origin straight from its
    // matrix.
    return {p.x * m.m[0] + p.y * m.m[4] + p.z * m.m[8] + p.w * m.m[12],
            p.x * m.m[1] + p.y * m.m[5] + p.z * m.m[9] + p.w * m.m[13],
            p.x * m.m[2] + p.y * m.m[6] + p.z * m.m[10] + p.w * m.m[14],
            p.x * m.m[3] + p.y * m.m[7] + p.z * m.m[11] + p.w * m.m[15]};
}

// The resource a sprite's image source takes its pixels from: a texture resource, or the wrapper of a
// texture made in memory.
Orvane::CResourceBase* SpriteResource(IObject* object)
{
    // The cast also yields null for a null object, so an object without layout counterpart, a
    // non-sprite and a sprite without image source all end in the same null result.
    auto* sprite = dynamic_cast<Orvane::Layout::CSpriteObject*>(object);
    Orvane::Layout::ImageSource* source = sprite ? sprite->GetImageSource() : nullptr;
    if (!source)
        return nullptr;
    if (source->GetTypeID() == Orvane::Layout::ImageSource::TypeMemory) {
        auto* fromMemory = dynamic_cast<ImageFromMemory*>(source);
        return fromMemory ? fromMemory->GetResource() : nullptr;
    }
    // The type id and the class must both match. A source of any other type gives null, and the
    // object then listens to nothing.
    auto* fromTexture = source->GetTypeID() == Orvane::Layout::ImageSource::TypeTexture
                            ? dynamic_cast<Orvane::Layout::ImageFromTexture*>(source)
                            : nullptr;
    return fromTexture ? fromTexture->GetTexture() : nullptr;
}

// Kind must be a class derived from IObject with a GetResource of its own. A null object or one of
// another class gives null instead of a wrong cast.
template <class Kind> Orvane::CResourceBase* ResourceOf(IObject* object)
{
    auto* kind = dynamic_cast<Kind*>(object);
    return kind ? kind->GetResource() : nullptr;
}

// The resource whose loads and unloads reach the object's render data. The layout object (or the
// model) is cast by its class, not its type id alone, so that a kind of another class shows no
// resource. While the base part is destroyed the model cast fails, so a model unregisters itself.
Orvane::CResourceBase* ListenedResource(const IRenderObject& renderObject)
{
    // The settings are dereferenced unchecked, so they must be in place before the listeners are
    // registered and must still exist when they are removed.
    const RenderObjectSettings& settings = *renderObject.GetSettings();
    IObject* object = settings.layoutObject;
    switch (settings.typeId) {
    case IObject::TypeSprite:
        return SpriteResource(object);
    case IObject::TypeScene:
        return ResourceOf<Orvane::Layout::CSceneObject>(object);
    case IObject::TypeEffect:
        return ResourceOf<Orvane::Layout::CEffectObject>(object);
    case IObject::TypeSound:
        return ResourceOf<Orvane::Layout::CSoundObject>(object);
    case IObject::TypeSpineAnim:
        return ResourceOf<Orvane::Layout::CSpineAnimObject>(object);
    // A model is asked itself, not its layout object. The cast also fails while the base
    // constructor runs, because the derived part does not exist yet, so the registration made
    // there finds no resource for a model; it has to register again once it is constructed.
    case IObjModel::kTypeId: {
        auto* model = dynamic_cast<const IObjModel*>(&renderObject);
        return model ? model->GetModelResource() : nullptr;
    }
    default:
        return nullptr;
    }
}
}

IRenderObject::IRenderObject()
    : m_OwnsSettings(true), m_Settings(NewSettings(true, RenderObjectSettings::kNoType, 0, nullptr, nullptr))
{}

IRenderObject::IRenderObject(IObject* layoutObject, const Transform2D& parentTransform,
                             const Vector3& position3D, const Plinth::M4* worldMatrix, uint32_t renderFlags,
                             bool inCameraSpace)
    : m_ParentTransform(parentTransform), m_Position3D{position3D.x, position3D.y, position3D.z, 0.0f},
      m_OwnsSettings(true)
{
    // Checked before the type id and the local transform are read through the pointer below.
    if (!layoutObject)
        PLINTH_FATAL("Render object made from no layout object");
    // The settings come first because RegisterResourceListeners picks the resource by their type
    // id and layout object. The transform copy follows, since ApplyProperties composes the world
    // transform from it.
    m_Settings =
        NewSettings(inCameraSpace, layoutObject->GetTypeID(), renderFlags, layoutObject, worldMatrix);
    m_Transform = *layoutObject->GetLocalTransform();
    RegisterResourceListeners();
    // Named with its class because a derived override cannot run during construction. No render
    // instance exists yet, so this only fills the world transform.
    IRenderObject::ApplyProperties();
}

// Scripts may have moved the source; the clone starts where the layout puts the object.
IRenderObject::IRenderObject(const IRenderObject& source)
    : ResourceLoadingListener(), Orvane::LuaExposed<IRenderObject>(),
      m_ParentTransform(source.m_ParentTransform), m_Settings(source.m_Settings)
{
    // The shared settings are already set by the initialiser list, so the layout object can be
    // read here. Without one the own transform keeps its defaults. m_OwnsSettings stays false,
    // which keeps the destructor of a clone from deleting its source's record.
    if (IObject* layoutObject = GetLayoutObject())
        m_Transform = *layoutObject->GetLocalTransform();
    RegisterResourceListeners();
    IRenderObject::ApplyProperties();
}

IRenderObject::~IRenderObject()
{
    // Must run before the settings are deleted, as the resource to leave is found through them.
    // The layout object they point to must therefore still be alive too.
    UnregisterResourceListeners();
    if (m_OwnsSettings)
        delete m_Settings;
}

void IRenderObject::OnLoadStarted(Orvane::CResourceBase*) {}

void IRenderObject::OnLoadFinished(Orvane::CResourceBase*)
{
    // Without a batch there is nowhere to put render data. A batch that already has it is left
    // alone, so a repeated notification does not ask the manager twice.
    if (!m_RenderBatch || m_RenderBatch->GetRenderData())
        return;
    if (RenderDataManager* manager = GetRenderDataManager())
        manager->CreateRenderDataForBatch(*m_RenderBatch, this);
}

void IRenderObject::OnUnloadStarted(Orvane::CResourceBase*) {}

// The manager hears the same unload and releases the render data itself.
void IRenderObject::OnUnloadFinished(Orvane::CResourceBase*)
{
    if (m_RenderBatch)
        m_RenderBatch->ClearRenderData();
}

void IRenderObject::ApplyProperties()
{
    // Setters called with apply false change only the own transform for position, scale and angle;
    // the world readers and the instance matrix keep their old values until this runs. Several
    // changes can thus be made with false and applied once at the end.
    m_WorldTransform = Transform2D::Compose(m_ParentTransform, m_Transform);
    UpdateRenderInstance();
}

void IRenderObject::SetRenderBatch(RenderBatch* batch)
{
    m_RenderBatch = batch;
}

void IRenderObject::SetUseCustomScaleMatrix(bool use)
{
    m_Settings->useCustomScaleMatrix = use;
}

void IRenderObject::Update(float) {}

void IRenderObject::SetFont(Orvane::CResourceFont*) {}

void IRenderObject::UpdateRenderInstance()
{
    // Without an instance there is nowhere to store the matrix; GetScreenPosition then builds one
    // for itself.
    if (m_RenderInstance)
        m_RenderInstance->SetMatrix(BuildInstanceMatrix(this));
}

// The world alpha is updated even when apply is false, unlike position or scale. An alpha of 128
// under a parent alpha of 128 gives 128 x 128 / 255 = 64.25, stored as 64. It has to be computed
// before WriteAlphaValue, which reads it.
void IRenderObject::SetAlphaI(uint8_t alpha, bool apply)
{
    m_Transform.colour.a = alpha;
    const float parentAlpha = m_ParentTransform.colour.a;
    m_WorldTransform.colour.a = static_cast<uint8_t>(alpha / 255.0f * 255.0f * parentAlpha / 255.0f);
    WriteAlphaValue();
    if (apply)
        ApplyProperties();
}

// Clamped, since a byte would otherwise wrap for values outside [0, 1].
void IRenderObject::SetAlphaF(float alpha, bool apply)
{
    // The cut makes 0.5 become 127, from 127.5. The call names the base class, so an override of
    // SetAlphaI is not run from here.
    IRenderObject::SetAlphaI(static_cast<uint8_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f), apply);
}

void IRenderObject::SetRenderBatchEnabled(bool enabled)
{
    if (m_RenderBatch)
        m_RenderBatch->SetEnabled(enabled);
}

void IRenderObject::SetRenderDataValue(bool value)
{
    m_RenderDataValue = value;
}

void IRenderObject::SetColor(const RGBA& colour, bool apply)
{
    m_Transform.colour = colour;
    const RGBA& parent = m_ParentTransform.colour;
    // The world colour is refreshed at once, whatever apply says. Of its four channels only the
    // alpha is sent to the instance by the call below; the others stay in the world transform for
    // its readers.
    m_WorldTransform.colour = RGBA(MultiplyChannel(colour.r, parent.r), MultiplyChannel(colour.g, parent.g),
                                   MultiplyChannel(colour.b, parent.b), MultiplyChannel(colour.a, parent.a));
    WriteAlphaValue();
    if (apply)
        ApplyProperties();
}

void IRenderObject::SetPosition(const Vector2& position, bool apply)
{
    const Transform2D& parent = m_ParentTransform;
    // Undoes the parent's offset and scale. With the parent at (100, 50) and scale (2, 2), a
    // wanted position of (300, 150) is stored as (100, 50). Both parent scales must be non-zero,
    // since they are divisors.
    m_Transform.position = Vector2{(position.x - parent.position.x) / parent.scale.x,
                                   (position.y - parent.position.y) / parent.scale.y};
    if (apply)
        ApplyProperties();
}

void IRenderObject::SetPosition3D(const Vector4& position)
{
    // The 3D position is no part of the 2D transforms, so only the matrix is rebuilt and
    // ApplyProperties is not needed.
    m_Position3D = position;
    UpdateRenderInstance();
}

void IRenderObject::SetVisible(bool visible, bool)
{
    // The flag is stored before the batch rebuilds its list, so the rebuild finds the new state.
    // Objects start out hidden and need this call to be shown.
    m_Visible = visible;
    if (m_RenderBatch)
        m_RenderBatch->RebuildVisibleInstances();
}

void IRenderObject::SetShaderValueFloat(int32_t index, float value)
{
    // A value sent while the object is hidden or has no instance is dropped, not remembered; the
    // caller must send it again once the object is shown.
    if (m_RenderInstance && m_Visible)
        m_RenderInstance->SetShaderValue(index, value);
}

const Plinth::M4* IRenderObject::GetRenderMatrix()
{
    if (!m_RenderInstance)
        PLINTH_FATAL("GetRenderMatrix of a render object without render instance");
    return m_RenderInstance->GetMatrix();
}

void IRenderObject::SetOffset(const Vector2& offset, bool apply)
{
    // Stored as given, relative to the parent, whereas SetPosition first converts a world
    // position.
    m_Transform.position = offset;
    if (apply)
        ApplyProperties();
}

void IRenderObject::SetScale(const Vector2& scale, bool apply)
{
    m_Transform.scale = scale;
    if (apply)
        ApplyProperties();
}

void IRenderObject::SetAngle(float angle, bool apply)
{
    m_Transform.angle = angle;
    if (apply)
        ApplyProperties();
}

Vector2 IRenderObject::GetScreenPosition()
{
    // The stored matrix is preferred, and the test keeps GetRenderMatrix from stopping the program
    // when there is no instance.
    const Plinth::M4 matrix = m_RenderInstance ? *GetRenderMatrix() : BuildInstanceMatrix(this);
    // The camera is applied before the view-projection matrix is read below, so that the
    // projection is that of the current camera.
    if (CViewCamera* camera = CViewCamera::GetCurrent())
        camera->Apply();
    const Plinth::V4 origin{matrix.m[12], matrix.m[13], matrix.m[14], matrix.m[15]};
    const Plinth::V4 world = Times(origin, *m_Settings->worldMatrix);
    if (!m_Settings->inCameraSpace)
        return Vector2{world.x, world.y};

    const Plinth::V4 clip = Times(world, Plinth::Render::GetWorldViewProjectionMatrix());
    // The perspective divide, with x widened by the aspect. A clip position of x 2, y 1, w 4 and
    // an aspect of 1.5 gives (0.75, 0.25).
    Vector2 screen{clip.x / clip.w * Plinth::Render::GetScreenAspect(), clip.y / clip.w};
    if (m_Settings->renderFlags & RenderObjectSettings::DesignSpace)
        screen.y += MatrixUpdater::GetWorldOffset();
    return screen;
}

IObject* IRenderObject::GetLayoutObject() const
{
    // The layout readers below all go through here. Those that have a neutral value return it when
    // there is no layout object; the others use RequireLayoutObject and stop.
    return m_Settings ? m_Settings->layoutObject : nullptr;
}

int32_t IRenderObject::GetAnchorType() const
{
    using Stored = Orvane::Layout::Detail::PropertyStorageOf<IObject::EAnchorType>::Type;
    IObject* object = GetLayoutObject();
    // The lookup takes the type the enum is stored as, not the enum itself, and the stored value
    // is then turned into a plain integer for the caller.
    const auto* property = object ? object->FindPropertyOf<Stored>("AnchorType") : nullptr;
    return property ? static_cast<int32_t>(property->GetEffectiveStored()) : 0;
}

const char* IRenderObject::GetName() const
{
    IObject* object = GetLayoutObject();
    return object ? object->GetName() : nullptr;
}

const char* IRenderObject::GetFullPath() const
{
    IObject* object = GetLayoutObject();
    return object ? object->GetFullPath() : nullptr;
}

bool IRenderObject::HasProperty(const char* name) const
{
    IObject* object = GetLayoutObject();
    return object && object->HasProperty(name);
}

const char* IRenderObject::GetStringPropertyValue(const char* name) const
{
    IObject* object = GetLayoutObject();
    return object ? object->GetStringPropertyValue(name) : nullptr;
}

float IRenderObject::GetFloatPropertyValue(const char* name) const
{
    IObject* object = GetLayoutObject();
    // A result of 0 can mean a missing property as well as one set to 0; HasProperty tells them
    // apart.
    return object ? object->GetFloatPropertyValue(name) : 0.0f;
}

bool IRenderObject::GetBoolPropertyValue(const char* name) const
{
    IObject* object = GetLayoutObject();
    return object && object->GetBoolPropertyValue(name);
}

int32_t IRenderObject::GetIntPropertyValue(const char* name) const
{
    IObject* object = GetLayoutObject();
    return object ? object->GetIntPropertyValue(name) : 0;
}

Vector2 IRenderObject::GetSize() const
{
    IObject* object = GetLayoutObject();
    return object ? *object->GetSize() : Vector2{0.0f, 0.0f};
}

void IRenderObject::SetSize(const Vector2&) {}

Vector2 IRenderObject::GetPivot() const
{
    IObject* object = GetLayoutObject();
    return object ? *object->GetPivotPosition() : Vector2{0.0f, 0.0f};
}

Vector2 IRenderObject::GetPivotOffset() const
{
    IObject* object = GetLayoutObject();
    return object ? object->GetPivotOffset() : Vector2{0.0f, 0.0f};
}

Vector2 IRenderObject::GetOriginalPosition() const
{
    // Read from the layout object, so moving this render object with its setters does not change
    // the result.
    return RequireLayoutObject().GetWorldTransform()->position;
}

bool IRenderObject::ResourcesAvailable() const
{
    return RequireLayoutObject().ResourcesAvailable();
}

void IRenderObject::RequestResources()
{
    RequireLayoutObject().RequestResources();
}

void IRenderObject::ReleaseResources()
{
    RequireLayoutObject().ReleaseResources();
}

// The manager comes after the object, so that the object's batch has let go of the render data
// before the manager deletes it.
void IRenderObject::RegisterResourceListeners()
{
    Orvane::CResourceBase* resource = ListenedResource(*this);
    if (!resource)
        return;
    resource->AddLoadingListener(this);
    if (RenderDataManager* manager = GetRenderDataManager())
        resource->AddLoadingListener(manager);
}

void IRenderObject::UnregisterResourceListeners()
{
    // The resource is looked up afresh, not remembered from registration. Whoever changes the
    // resource of the layout object must unregister before the change and register after it, or
    // the listeners stay on the old resource.
    Orvane::CResourceBase* resource = ListenedResource(*this);
    if (!resource)
        return;
    resource->RemoveLoadingListener(this);
    if (RenderDataManager* manager = GetRenderDataManager())
        resource->RemoveLoadingListener(manager);
}

IObject& IRenderObject::RequireLayoutObject() const
{
    IObject* object = GetLayoutObject();
    if (!object)
        PLINTH_FATAL("Render object without layout object");
    return *object;
}

void IRenderObject::WriteAlphaValue()
{
    // Unlike SetShaderValueFloat this does not ask for visibility, so a hidden object already has
    // the right alpha when it is shown. A world alpha of 64 is written as about 0.251.
    if (m_RenderInstance)
        m_RenderInstance->SetShaderValue(0, m_WorldTransform.colour.a / 255.0f);
}
}
}
