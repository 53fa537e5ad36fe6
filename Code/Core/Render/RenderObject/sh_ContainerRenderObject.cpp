// The container render object: its children made from a layout or cloned from another container,
// the render flags and depth they inherit, the links between siblings, and the operations it
// passes on to them.
#include "Core/Render/RenderObject/sh_ContainerRenderObject.h"

#include "Core/Render/RenderObject/sh_DummyRenderObject.h"
#include "Core/Render/RenderObject/sh_EffectRenderObject.h"
#include "Core/Render/RenderObject/sh_SoundRenderObject.h"
#include "Core/Render/RenderObject/sh_TextRenderObject.h"
#include "Core/Render/RenderObject/sh_SpineRenderObject.h"
#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Plinth/Log.h"
#include "Plinth/Plinth.h"

#include <algorithm>
#include <cstring>

namespace KettleCore
{
namespace Render
{
namespace
{
using Orvane::Layout::IObject;

// The byte setter keeps dummies at most half opaque; the float one does not.
constexpr uint8_t kContainerDummyAlphaLimit = 127;

// Each present bool property sets its bit when true and clears it when false.
constexpr struct
{
    const char* property;
    uint32_t bit;
} kContainerInheritedFlags[] = {
    {"ZTest", RenderObjectSettings::ZTest},
    {"ZWrite", RenderObjectSettings::ZWrite},
    {"AlphaTest", RenderObjectSettings::AlphaTest},
    {"AlphaWrite", RenderObjectSettings::AlphaWrite},
    {"AdditiveBlend", RenderObjectSettings::AdditiveBlend},
};

uint32_t ContainerChildFlags(const IObject& object, uint32_t flags)
{
    for (const auto& inherited : kContainerInheritedFlags) {
        const auto* property = object.FindPropertyOf<bool>(inherited.property);
        if (!property)
            continue;
        flags &= ~inherited.bit;
        if (property->GetEffectiveStored())
            flags |= inherited.bit;
    }
    return flags;
}

bool IsExcludedFromContainer(const IObject& object)
{
    const auto* property = object.FindPropertyOf<bool>("Exclude");
    return property && property->GetEffectiveStored();
}

IRenderObject* MakeContainerChild(IObject* object, const IRenderObject::Transform2D& parentTransform,
                                  const Vector3& position3D, const Plinth::M4* worldMatrix,
                                  uint32_t renderFlags, bool inCameraSpace)
{
    if (object->GetTypeID() == IObject::TypeScene) {
        if (auto* scene = dynamic_cast<Orvane::Layout::CSceneObject*>(object))
            return new ContainerRenderObject(scene, parentTransform, position3D, worldMatrix, renderFlags,
                                             inCameraSpace);
    }
    if (object->GetTypeID() == IObject::TypeDummy)
        return new DummyRenderObject(object, parentTransform, position3D, worldMatrix, renderFlags,
                                     inCameraSpace);
    if (object->GetTypeID() == IObject::TypeEffect)
        return new EffectRenderObject(object, parentTransform, position3D, worldMatrix, true, renderFlags,
                                      inCameraSpace);
    if (object->GetTypeID() == IObject::TypeSound)
        return new SoundRenderObject(object, parentTransform, position3D, worldMatrix, renderFlags,
                                     inCameraSpace);
    if (object->GetTypeID() == IObject::TypeText) {
        if (auto* text = dynamic_cast<Orvane::Layout::CTextObject*>(object))
            return new TextRenderObject(text, parentTransform, position3D, worldMatrix, renderFlags,
                                        inCameraSpace);
    }
    if (object->GetTypeID() == IObject::TypeSpineAnim) {
        if (auto* spine = dynamic_cast<Orvane::Layout::CSpineAnimObject*>(object))
            return new SpineRenderObject(spine, parentTransform, position3D, worldMatrix, renderFlags,
                                         inCameraSpace, true);
    }
    return new IRenderObject(object, parentTransform, position3D, worldMatrix, renderFlags, inCameraSpace);
}

Orvane::Layout::IObject* RootOfLayout(Orvane::Layout::CLayout2D* layout)
{
    if (!layout)
        PLINTH_FATAL("Container render object made from no layout");
    return layout->GetRoot();
}

IRenderObject* CloneContainerChild(const IRenderObject& source)
{
    if (source.GetTypeID() == IObject::TypeScene) {
        if (const auto* container = dynamic_cast<const ContainerRenderObject*>(&source))
            return new ContainerRenderObject(*container);
    }
    if (const auto* dummy = dynamic_cast<const DummyRenderObject*>(&source))
        return new DummyRenderObject(*dummy);
    if (const auto* effect = dynamic_cast<const EffectRenderObject*>(&source))
        return new EffectRenderObject(*effect);
    if (const auto* sound = dynamic_cast<const SoundRenderObject*>(&source))
        return new SoundRenderObject(*sound);
    if (source.GetTypeID() == IObject::TypeText) {
        if (const auto* text = dynamic_cast<const TextRenderObject*>(&source))
            return new TextRenderObject(*text);
    }
    if (source.GetTypeID() == IObject::TypeSpineAnim) {
        if (const auto* spine = dynamic_cast<const SpineRenderObject*>(&source))
            return new SpineRenderObject(*spine);
    }
    return new IRenderObject(source);
}
}

ContainerRenderObject::ContainerRenderObject()
{
    GetSettings()->typeId = IObject::TypeContainer;
}

ContainerRenderObject::ContainerRenderObject(Orvane::Layout::CLayout2D* layout,
                                             const Transform2D& parentTransform, const Vector3& position3D,
                                             const Plinth::M4* worldMatrix, uint32_t renderFlags,
                                             bool inCameraSpace)
    : IRenderObject(RootOfLayout(layout), parentTransform, position3D, worldMatrix, renderFlags,
                    inCameraSpace)
{
    CreateChildren(layout, position3D, worldMatrix, renderFlags, inCameraSpace);
    ResolveLinks();
}

ContainerRenderObject::ContainerRenderObject(Orvane::Layout::CSceneObject* scene,
                                             const Transform2D& parentTransform, const Vector3& position3D,
                                             const Plinth::M4* worldMatrix, uint32_t renderFlags,
                                             bool inCameraSpace)
    : IRenderObject(scene, parentTransform, position3D, worldMatrix, renderFlags, inCameraSpace)
{
    CreateChildren(scene->GetLayout(), position3D, worldMatrix, renderFlags, inCameraSpace);
    ResolveLinks();
}

ContainerRenderObject::ContainerRenderObject(const ContainerRenderObject& source)
    : IRenderObject(source), Orvane::LuaExposed<ContainerRenderObject>()
{
    CloneChildren(source);
    ResolveLinks();
}

ContainerRenderObject::~ContainerRenderObject()
{
    Clear();
}

IRenderObject* ContainerRenderObject::GetObject(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_Children.size())
        return nullptr;
    return m_Children[static_cast<size_t>(index)];
}

void ContainerRenderObject::AddObject(IRenderObject* child, bool skipName)
{
    if (!child->GetLayoutObject())
        PLINTH_FATAL("A child added to a container by its path has no layout object");
    AddObject(child->GetFullPath(), child, skipName);
}

void ContainerRenderObject::AddObject(const char* name, IRenderObject* child, bool skipName)
{
    if (!skipName && name)
        m_ChildrenByPath.emplace(name, child);
    m_Children.push_back(child);
}

void ContainerRenderObject::RemoveObject(const char* name)
{
    const auto entry = name ? m_ChildrenByPath.find(name) : m_ChildrenByPath.end();
    if (entry == m_ChildrenByPath.end())
        return;
    const auto child = std::find(m_Children.begin(), m_Children.end(), entry->second);
    if (child != m_Children.end())
        m_Children.erase(child);
    m_ChildrenByPath.erase(entry);
}

void ContainerRenderObject::Clear()
{
    if (m_OwnsChildren) {
        for (IRenderObject* child : m_Children)
            delete child;
    }
    m_Children.clear();
    m_ChildrenByPath.clear();
}

IRenderObject* ContainerRenderObject::FindObject(const char* fullPath) const
{
    for (IRenderObject* child : m_Children) {
        const char* path = child->GetFullPath();
        if (path && fullPath && std::strcmp(path, fullPath) == 0)
            return child;
    }
    Plinth::Print("%s is not found in container object\n", fullPath ? fullPath : "(null)");
    return nullptr;
}

// The base step would otherwise walk the children's instances once more before their own
// ApplyProperties does.
void ContainerRenderObject::ApplyProperties()
{
    m_InstanceStep = InstanceStep::Own;
    IRenderObject::ApplyProperties();
    m_InstanceStep = InstanceStep::Children;
    const Transform2D& world = GetWorldTransform();
    for (IRenderObject* child : m_Children) {
        child->SetParentTransform(world);
        child->ApplyProperties();
    }
}

void ContainerRenderObject::SetUseCustomScaleMatrix(bool use)
{
    IRenderObject::SetUseCustomScaleMatrix(use);
    for (IRenderObject* child : m_Children)
        child->SetUseCustomScaleMatrix(use);
}

void ContainerRenderObject::Update(float dt)
{
    for (IRenderObject* child : m_Children)
        child->Update(dt);
}

void ContainerRenderObject::SetFont(Orvane::CResourceFont* font)
{
    for (IRenderObject* child : m_Children)
        child->SetFont(font);
}

void ContainerRenderObject::UpdateRenderInstance()
{
    switch (m_InstanceStep) {
    case InstanceStep::Own:
        IRenderObject::UpdateRenderInstance();
        return;
    case InstanceStep::Nothing:
        return;
    case InstanceStep::Children:
        for (IRenderObject* child : m_Children)
            child->UpdateRenderInstance();
        return;
    }
}

void ContainerRenderObject::SetAlphaI(uint8_t alpha, bool apply)
{
    for (IRenderObject* child : m_Children) {
        const bool dummy = child->GetTypeID() == IObject::TypeDummy;
        child->SetAlphaI(dummy ? std::min(alpha, kContainerDummyAlphaLimit) : alpha, apply);
    }
}

void ContainerRenderObject::SetAlphaF(float alpha, bool apply)
{
    for (IRenderObject* child : m_Children)
        child->SetAlphaF(alpha, apply);
}

void ContainerRenderObject::SetRenderBatchEnabled(bool enabled)
{
    IRenderObject::SetRenderBatchEnabled(enabled);
    for (IRenderObject* child : m_Children)
        child->SetRenderBatchEnabled(enabled);
}

void ContainerRenderObject::SetRenderDataValue(bool value)
{
    IRenderObject::SetRenderDataValue(value);
    for (IRenderObject* child : m_Children)
        child->SetRenderDataValue(value);
}

void ContainerRenderObject::SetColor(const RGBA& colour, bool apply)
{
    for (IRenderObject* child : m_Children)
        child->SetColor(colour, apply);
}

void ContainerRenderObject::SetPosition3D(const Vector4& position)
{
    m_InstanceStep = InstanceStep::Nothing;
    IRenderObject::SetPosition3D(position);
    m_InstanceStep = InstanceStep::Children;
    for (IRenderObject* child : m_Children)
        child->SetPosition3D(position);
}

void ContainerRenderObject::SetVisible(bool visible, bool force)
{
    IRenderObject::SetVisible(visible, force);
    if (visible && !force)
        return;
    for (IRenderObject* child : m_Children)
        child->SetVisible(visible, force);
}

void ContainerRenderObject::SetShaderValueFloat(int32_t index, float value)
{
    for (IRenderObject* child : m_Children)
        child->SetShaderValueFloat(index, value);
}

// Excluded objects take no depth step; a scene child continues the sequence from the position it
// was given, while the next sibling continues from this container's.
void ContainerRenderObject::CreateChildren(Orvane::Layout::CLayout2D* layout, const Vector3& position3D,
                                           const Plinth::M4* worldMatrix, uint32_t renderFlags,
                                           bool inCameraSpace)
{
    m_OwnsChildren = true;
    if (!layout)
        return;
    Vector3 running{position3D.x, position3D.y, position3D.z, 0.0f};
    const size_t count = layout->GetObjectCount();
    for (size_t i = 0; i < count; ++i) {
        IObject* object = layout->GetObject(static_cast<int>(i));
        const uint32_t childFlags = ContainerChildFlags(*object, renderFlags);
        if (IsExcludedFromContainer(*object))
            continue;
        running.z += kDepthStep;
        IRenderObject* child =
            MakeContainerChild(object, GetWorldTransform(), running, worldMatrix, childFlags, inCameraSpace);
        Adopt(object->GetFullPath(), child);
    }
}

void ContainerRenderObject::CloneChildren(const ContainerRenderObject& source)
{
    m_OwnsChildren = true;
    for (const IRenderObject* child : source.m_Children)
        Adopt(child->GetFullPath(), CloneContainerChild(*child));
}

// A link that names no sibling stays empty.
void ContainerRenderObject::ResolveLinks()
{
    auto sibling = [this](const Orvane::Layout::CGenericProperty<Orvane::Layout::ObjectLink>* link) {
        const IObject* target = link ? link->GetEffectiveValue().object : nullptr;
        return target ? FindEntered(target->GetFullPath()) : nullptr;
    };
    for (IRenderObject* child : m_Children) {
        IObject* object = child->GetLayoutObject();
        child->SetUplinkObject(object ? sibling(object->GetUpLink()) : nullptr);
        child->SetDownlinkObject(object ? sibling(object->GetDownLink()) : nullptr);
        if (object && object->GetTypeID() == IObject::TypeScene) {
            if (auto* nested = dynamic_cast<ContainerRenderObject*>(child))
                nested->ResolveLinks();
        }
    }
}

void ContainerRenderObject::Adopt(const char* path, IRenderObject* child)
{
    child->SetParentContainer(this);
    if (path)
        m_ChildrenByPath.emplace(path, child);
    m_Children.push_back(child);
}

IRenderObject* ContainerRenderObject::FindEntered(const char* path) const
{
    if (!path)
        return nullptr;
    const auto entry = m_ChildrenByPath.find(path);
    return entry == m_ChildrenByPath.end() ? nullptr : entry->second;
}
}
}
