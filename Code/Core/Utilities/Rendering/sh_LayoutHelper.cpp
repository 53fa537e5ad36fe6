// The layout helper's operations on layouts, link chains, animations, render resources and
// substitute batches, and its script set-up.
#include "Core/Utilities/Rendering/sh_LayoutHelper.h"

#include "Core/Render/RenderObject/sh_ContainerRenderObject.h"
#include "Core/Render/RenderObject/sh_IObjModel.h"
#include "Core/Render/RenderObject/sh_IRenderObject.h"
#include "Core/Render/sh_RenderBatch.h"
#include "Core/Utilities/Lua/sh_ScriptHooks.h"
#include "Framework/Core/Application/ovApplication.h"
#include "Framework/Core/Particles/ovEffectEmitter.h"
#include "Framework/Core/Script/Lua/ovLuaFunctionInl.h"
#include "Framework/Core/Script/Lua/ovLuaObject.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovEffectObject.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovImageFromTexture.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovSoundObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Layout/ovSpriteObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Resources/Effect/ovResourceEffect.h"
#include "Framework/Resources/Font/ovResourceFont.h"
#include "Framework/Resources/Layout/ovResourceLayout2D.h"
#include "Framework/Resources/Sound/ovResourceSound.h"
#include "Framework/Resources/Spine/ovResourceSpineAnim.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/Resources/Texture/ovResourceTexture.h"
#include "Plinth/Log.h"

#include <algorithm>
#include <unordered_set>

namespace KettleCore
{
namespace Utilities
{
namespace LayoutHelperDetail
{
using Orvane::Layout::CGenericProperty;
using Orvane::Layout::CLayout2D;
using Orvane::Layout::IObject;
using Orvane::Layout::ObjectLink;

// The grading setters below differ only in which of the first four names they pass on, so this is
// the one place that ties hue, saturation, brightness and contrast to their shader parameters.
constexpr const char* kHueProperty = "ShaderParameter_Float1";
constexpr const char* kSaturationProperty = "ShaderParameter_Float2";
constexpr const char* kBrightnessProperty = "ShaderParameter_Float3";
constexpr const char* kContrastProperty = "ShaderParameter_Float4";
constexpr const char* kAutoplayStopProperty = "AutoplayStop";

// Stores the value as the effective one, limited first: 1.7 becomes 1 and -3 becomes -1. An object
// without a float property of that name is left as it is. The object must not be null.
void SetGrading(IObject* object, const char* property, float value)
{
    if (auto* grading = object->FindPropertyOf<float>(property))
        grading->SetEffectiveStored(std::clamp(value, -1.0f, 1.0f));
}

// A scene passes the unclamped value on; clamping twice gives the same result.
void GradeLayout(CLayout2D* layout, const char* property, float value)
{
    const float clamped = std::clamp(value, -1.0f, 1.0f);
    for (size_t i = 0; i < layout->GetObjectCount(); ++i) {
        IObject* object = layout->GetObject(static_cast<int>(i));
        // A scene is only a way through here: its own grading property is not written, and a scene
        // without an embedded layout is passed over. Any other object, a container included, gets
        // the value itself.
        if (object->GetTypeID() == IObject::TypeScene) {
            if (CLayout2D* embedded = static_cast<Orvane::Layout::CSceneObject*>(object)->GetLayout())
                GradeLayout(embedded, property, value);
        } else {
            SetGrading(object, property, clamped);
        }
    }
}

// A missing link property and a link that points nowhere both give null, so callers need a single
// test for the end of a chain.
IObject* LinkedObject(const CGenericProperty<ObjectLink>* link)
{
    return link ? link->GetEffectiveValue().object : nullptr;
}

// Links are written as the layout resolves them: the linked object's full path and the object.
void WriteLink(CGenericProperty<ObjectLink>* link, IObject* target)
{
    // A null target writes an empty path and a null object, which is how a link is cleared. Path
    // and object are written together so that they cannot name different objects. The link itself
    // must exist, unlike in LinkedObject.
    const char* path = target ? target->GetFullPath() : nullptr;
    link->SetEffectiveValue(ObjectLink{CString(path ? path : ""), target});
}

// Scenes walk every object of their embedded layout, containers every child.
template <typename Visit> void WalkTree(IObject* object, const Visit& visit)
{
    // The visitor sees an object before anything below it. Other kinds than scenes and containers
    // end the descent. The object must not be null, so callers that accept null test it first.
    visit(object);
    if (object->GetTypeID() == IObject::TypeScene) {
        CLayout2D* embedded = static_cast<Orvane::Layout::CSceneObject*>(object)->GetLayout();
        // The test for the embedded layout sits in the loop condition, so a scene without one ends
        // the loop before its first pass.
        for (size_t i = 0; embedded && i < embedded->GetObjectCount(); ++i)
            WalkTree(embedded->GetObject(static_cast<int>(i)), visit);
    } else if (object->GetTypeID() == IObject::TypeContainer) {
        auto* container = static_cast<Orvane::Layout::CContainerObject*>(object);
        for (size_t i = 0; i < container->GetChildCount(); ++i)
            WalkTree(container->GetObject(i), visit);
    }
}

void SetAutoplayStopOfTree(IObject* object, bool stop)
{
    WalkTree(object, [stop](IObject* visited) {
        // The kind is tested before the property is looked up, so an object of another kind that
        // happens to have a property of this name keeps its value.
        const int32_t type = visited->GetTypeID();
        if (type != IObject::TypeEffect && type != IObject::TypeSpineAnim)
            return;
        if (auto* property = visited->FindPropertyOf<bool>(kAutoplayStopProperty))
            property->SetEffectiveStored(stop);
    });
}

template <class Kind> Orvane::CResourceBase* KindResource(IObject* object)
{
    // The cast gives null for a null object as well as for one of another class, so neither needs
    // its own test.
    auto* kind = dynamic_cast<Kind*>(object);
    return kind ? kind->GetResource() : nullptr;
}

// Render objects report their kind with the same ids as layout objects, which is why they can be
// compared with the IObject constants here and in GetRenderResource.
bool IsContainerKind(const Render::IRenderObject* object)
{
    const int32_t type = object->GetTypeID();
    return type == IObject::TypeContainer || type == IObject::TypeScene;
}
}

using namespace LayoutHelperDetail;

void LayoutHelper::InitScript()
{
    const ScriptHooks& hooks = GetScriptHooks();
    // The script has to run first because it is what provides the table that PublishToScript looks
    // up. When it did not run, the create callback is not registered either, so later environments
    // get no helper.
    if (!hooks.executeGlobalScript || !hooks.executeGlobalScript(kScriptName, kScriptTable))
        return;
    PublishToScript(0);
    // The callback is bound to this particular helper, so the helper must stay alive for as long
    // as the hook can call it.
    if (hooks.addOnCreateCallback)
        hooks.addOnCreateCallback(
            Orvane::FunctionMember<void, LayoutHelper, int32_t>(this, &LayoutHelper::PublishToScript));
}

void LayoutHelper::PublishToScript(int32_t)
{
    Orvane::LuaState* state = Orvane::LuaState::GetCurrent();
    if (!state || !state->GetGlobals())
        return;
    const Orvane::LuaObject table = state->GetGlobals()->GetField(kScriptTable);
    // An environment in which the table's script has not run has no such table, and is skipped
    // without an error.
    if (!table.IsValid())
        return;
    // The table goes in as the first argument, as a colon call in Lua would pass it, and the
    // helper follows as the second.
    table.GetField(kBindFunction).Call(table, this);
}

void LayoutHelper::SetLayoutHue(CLayout2D* layout, float value)
{
    GradeLayout(layout, kHueProperty, value);
}

void LayoutHelper::SetLayoutSaturation(CLayout2D* layout, float value)
{
    GradeLayout(layout, kSaturationProperty, value);
}

void LayoutHelper::SetLayoutBrightness(CLayout2D* layout, float value)
{
    GradeLayout(layout, kBrightnessProperty, value);
}

void LayoutHelper::SetLayoutContrast(CLayout2D* layout, float value)
{
    GradeLayout(layout, kContrastProperty, value);
}

// Unlike SetLayoutHue, this and the three setters after it stop at the object given: for a scene
// they write the scene's own property and do not enter its layout.
void LayoutHelper::SetObjectHue(IObject* object, float value)
{
    SetGrading(object, kHueProperty, value);
}

void LayoutHelper::SetObjectSaturation(IObject* object, float value)
{
    SetGrading(object, kSaturationProperty, value);
}

void LayoutHelper::SetObjectBrightness(IObject* object, float value)
{
    SetGrading(object, kBrightnessProperty, value);
}

void LayoutHelper::SetObjectContrast(IObject* object, float value)
{
    SetGrading(object, kContrastProperty, value);
}

void LayoutHelper::SetLayoutColor(CLayout2D* layout, const RGBA& colour)
{
    for (size_t i = 0; i < layout->GetObjectCount(); ++i) {
        IObject* object = layout->GetObject(static_cast<int>(i));
        // The colour is stored as given, without the clamping that grading values get.
        if (auto* property = object->FindPropertyOf<RGBA>("Color"))
            property->SetEffectiveStored(colour);
        // The flag is added to those already set, and also on objects that have no Color property.
        object->SetFlags(object->GetFlags() | IObject::kFlagChanged);
        // The scene has received the colour itself by now, and its embedded layout gets the same
        // one. This differs from grading, where a scene only passes the value on.
        if (object->GetTypeID() == IObject::TypeScene) {
            if (CLayout2D* embedded = static_cast<Orvane::Layout::CSceneObject*>(object)->GetLayout())
                SetLayoutColor(embedded, colour);
        }
    }
}

// With A linked to B, inserting X after A writes B's up-link to X, X's down-link to B, A's
// down-link to X and X's up-link to A. When A is the last of its chain, only the last two writes
// happen and X keeps the down-link it came with.
void LayoutHelper::InsertDownLink(IObject* object, IObject* inserted)
{
    // The old successor has to be read before the object's down-link is overwritten below, or the
    // rest of the chain would be lost.
    if (IObject* next = LinkedObject(object->GetDownLink())) {
        WriteLink(next->GetUpLink(), inserted);
        WriteLink(inserted->GetDownLink(), next);
    }
    WriteLink(object->GetDownLink(), inserted);
    WriteLink(inserted->GetUpLink(), object);
}

void LayoutHelper::RemoveFromLinkChain(IObject* object)
{
    // Both neighbours are read before either is changed. Removing B from A, B, C links A and C to
    // each other. Removing the head A leaves B with an empty up-link, and removing the tail C
    // leaves B with an empty down-link.
    IObject* up = LinkedObject(object->GetUpLink());
    IObject* down = LinkedObject(object->GetDownLink());
    if (up)
        WriteLink(up->GetDownLink(), down);
    if (down)
        WriteLink(down->GetUpLink(), up);
}

std::vector<IObject*> LayoutHelper::GetDownLinkChain(const IObject* head)
{
    std::vector<IObject*> chain;
    // The head is entered as seen although it is not part of the result, so a link back to it is
    // noticed too. For a head A with links A to B, B to C and C to B, the result is B and C.
    std::unordered_set<const IObject*> seen{head};
    for (IObject* next = LinkedObject(head->GetDownLink()); next; next = LinkedObject(next->GetDownLink())) {
        // The insertion fails only for an object already met. Each object can therefore be added
        // once at most, which is what makes the loop end on a circular chain.
        if (!seen.insert(next).second) {
            const char* path = next->GetFullPath();
            Plinth::Log("LayoutHelper: the DownLink chain of \"%s\" comes back to \"%s\"; it ends there\n",
                        head->GetFullPath() ? head->GetFullPath() : "", path ? path : "");
            break;
        }
        chain.push_back(next);
    }
    return chain;
}

void LayoutHelper::SetAutoplayStop(IObject* object)
{
    SetAutoplayStopOfTree(object, true);
}

void LayoutHelper::ClearAutoplayStop(IObject* object)
{
    SetAutoplayStopOfTree(object, false);
}

void LayoutHelper::StopAnimations(IObject* object)
{
    // Only the starting object can be null here; the walk itself dereferences what it is given.
    if (!object)
        return;
    WalkTree(object, [](IObject* visited) {
        if (visited->GetTypeID() == IObject::TypeEffect) {
            // An effect without an emitter has nothing to kill and is skipped, as is a Spine
            // object without an animation below.
            if (Orvane::CEffectEmitter* emitter =
                    static_cast<Orvane::Layout::CEffectObject*>(visited)->GetEmitter())
                emitter->Kill();
        } else if (visited->GetTypeID() == IObject::TypeSpineAnim) {
            auto* spine = static_cast<Orvane::Layout::CSpineAnimObject*>(visited);
            if (Orvane::CSpineAnimation* animation = spine->GetAnimation()) {
                animation->SetToSetupPose();
                animation->ClearAnimation();
            }
        }
    });
}

// The layout object is cast by its class, not its type id alone, so that a kind of another class
// shows no resource.
Orvane::CResourceBase* LayoutHelper::GetRenderResource(const IRenderObject* object)
{
    IObject* layoutObject = object->GetLayoutObject();
    // The render object's type id chooses the case, while the resource is mostly read from the
    // layout object behind it. That object may be null or of another class, and the casts turn
    // both into a null result.
    switch (object->GetTypeID()) {
    case IObject::TypeSprite: {
        auto* sprite = dynamic_cast<Orvane::Layout::CSpriteObject*>(layoutObject);
        Orvane::Layout::ImageSource* source = sprite ? sprite->GetImageSource() : nullptr;
        // The source's own type id is tested before the cast, so an image that comes from anything
        // but a texture gives null.
        auto* fromTexture = source && source->GetTypeID() == Orvane::Layout::ImageSource::TypeTexture
                                ? dynamic_cast<Orvane::Layout::ImageFromTexture*>(source)
                                : nullptr;
        return fromTexture ? fromTexture->GetTexture() : nullptr;
    }
    case IObject::TypeScene:
        return KindResource<Orvane::Layout::CSceneObject>(layoutObject);
    // A text is represented by its font, so two texts with different wording but the same font
    // give the same resource.
    case IObject::TypeText: {
        auto* text = dynamic_cast<Orvane::Layout::CTextObject*>(layoutObject);
        return text ? text->GetFont() : nullptr;
    }
    case IObject::TypeEffect:
        return KindResource<Orvane::Layout::CEffectObject>(layoutObject);
    case IObject::TypeSound:
        return KindResource<Orvane::Layout::CSoundObject>(layoutObject);
    case IObject::TypeSpineAnim:
        return KindResource<Orvane::Layout::CSpineAnimObject>(layoutObject);
    // A model is the exception: its resource comes from the render object itself and the layout
    // object is not used.
    case Render::IObjModel::kTypeId: {
        auto* model = dynamic_cast<const Render::IObjModel*>(object);
        return model ? model->GetModelResource() : nullptr;
    }
    default:
        return nullptr;
    }
}

// Recursion flattens the source. A container holding sprite a and a second container holding
// sprite b hands the batches of a and b, in that order, to the target's batch. Existing children
// are not cleared first, so substitutes of an earlier call need ClearSubstitutions before they are
// replaced.
void LayoutHelper::RenderSubstitute(IRenderObject* target, IRenderObject* source)
{
    if (!IsContainerKind(source)) {
        Render::RenderBatch* batch = target->GetRenderBatch();
        // Both batches have to exist. The source's batch is passed on by pointer, so the target's
        // batch refers to the same batch the source uses.
        if (batch && source->GetRenderBatch())
            batch->AddChild(source->GetRenderBatch());
        return;
    }
    // A type-15 object nested in a layout is a plain render object without children.
    if (auto* container = dynamic_cast<Render::ContainerRenderObject*>(source))
        for (IRenderObject* child : container->GetChildren())
            RenderSubstitute(target, child);
}

void LayoutHelper::ClearSubstitutions(IRenderObject* target)
{
    // This empties the whole child list of the target's batch, whichever source the children came
    // from.
    if (Render::RenderBatch* batch = target->GetRenderBatch())
        batch->ClearChildren();
}

CLayout2D* LayoutHelper::CreateLayout2D(float width, float height)
{
    Orvane::CApplication* application = Orvane::CApplication::GetInstance();
    auto* layout = new CLayout2D(application ? application->GetContext() : nullptr);
    IObject* root = layout->GetRoot();
    root->SetSize(Vector2{width, height});
    // The refresh follows the size so that it works with the new dimensions.
    root->Refresh();
    return layout;
}

IObject* LayoutHelper::CloneAddToLayout(CLayout2D* layout, IObject* object)
{
    // The object given is not moved or changed in ownership; only its clone joins the layout. The
    // returned pointer is for further set-up and must not be deleted by the caller.
    IObject* clone = object->Clone();
    layout->AddObject(clone, true);
    return clone;
}
}
}
