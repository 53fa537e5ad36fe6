// Apparatus.
#include "Src/Flight/sh_Apparatus.h"

#include "Core/Render/RenderObject/sh_ContainerRenderObject.h"
#include "Core/Render/RenderObject/sh_SoundRenderObject.h"
#include "Core/Utilities/Input/sh_ActiveZone.h"
#include "Core/Utilities/Rendering/sh_LayoutHelper.h"
#include "Framework/Core/Script/Lua/ovLuaFunctionInl.h"
#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Plinth/Log.h"
#include "Plinth/Plinth.h"
#include "Src/Flight/sh_ItemHolder.h"
#include "Src/Flight/sh_PlayContext.h"
#include "Src/Script/sh_ScriptManager.h"

#include <lua5.3/lua.hpp>

#include <algorithm>
#include <cmath>

namespace Skyhaul
{
namespace
{
constexpr const char* kApparatusNameKey = "ApparatusName";
constexpr const char* kApparatusLockedKey = "Locked";

// Raw, so that no metamethod of the script's table can raise outside a protected call.
void RawSetApparatusField(const Orvane::LuaObject& table, const char* key, const char* text, bool flag)
{
    lua_State* l = Orvane::LuaDetail::CurrentInterpreter();
    table.Push(l);
    lua_pushstring(l, key);
    if (text)
        lua_pushstring(l, text);
    else
        lua_pushboolean(l, flag ? 1 : 0);
    lua_rawset(l, -3);
    lua_pop(l, 1);
}

void AssignApparatusSoundGroup(const KettleCore::Render::ContainerRenderObject& container, int32_t group)
{
    using Orvane::Layout::IObject;
    for (KettleCore::Render::IRenderObject* child : container.GetChildren()) {
        const int32_t type = child->GetTypeID();
        if (type == IObject::TypeSound) {
            auto* sound = dynamic_cast<KettleCore::Render::SoundRenderObject*>(child);
            if (!sound)
                PLINTH_FATAL("A render object of the sound type is no sound render object");
            sound->SetSoundGroup(group);
        } else if (type == IObject::TypeScene || type == IObject::TypeContainer) {
            // A scene object whose layout was missing is mirrored by a plain render object.
            if (const auto* nested = dynamic_cast<const KettleCore::Render::ContainerRenderObject*>(child))
                AssignApparatusSoundGroup(*nested, group);
        }
    }
}
}

Apparatus::Apparatus() = default;

Apparatus::~Apparatus()
{
    if (ScriptManager::GetInstance())
        ScriptManager::OnExposedObjectDestroyed("Skyhaul::Apparatus");
    while (!m_ActiveZones.empty())
        m_ActiveZones.pop_back();
    for (auto& layout : m_Layouts)
        layout.reset();
    m_Layouts.clear();
    for (auto& container : m_Containers)
        container.reset();
    m_Containers.clear();
}

void Apparatus::SetName(const char* name)
{
    m_Name = name ? name : "";
    if (m_Controller.IsTable())
        RawSetApparatusField(m_Controller, kApparatusNameKey, m_Name.c_str(), false);
}

void Apparatus::SetController(const Orvane::LuaObject& controller)
{
    m_Controller = controller;
    m_InitFunction = m_TerminateFunction = Orvane::LuaObject();
    // Only a table has fields to write and read; anything else is never started or ended.
    if (!controller.IsTable()) {
        Plinth::Log("Apparatus \"%s\": the controller is no table; neither Init nor Terminate is called\n",
                    m_Name.c_str());
        return;
    }
    RawSetApparatusField(controller, kApparatusNameKey, m_Name.c_str(), false);
    RawSetApparatusField(controller, kApparatusLockedKey, nullptr, false);
    m_InitFunction = controller.GetField("Init");
    m_TerminateFunction = controller.GetField("Terminate");
}

void Apparatus::Init(ItemHolder* itemHolder, PlayContext* playContext)
{
    m_ItemHolder = itemHolder;
    m_PlayContext = playContext;
    if (m_InitFunction.IsValid())
        m_InitFunction.Call(m_Controller, playContext, this, itemHolder);
}

void Apparatus::Terminate()
{
    if (m_TerminateFunction.IsValid())
        m_TerminateFunction.Call(m_Controller);
}

void Apparatus::RefreshActiveZones()
{
    for (const auto& zone : m_ActiveZones)
        zone->Refresh();
}

void Apparatus::AssignSoundGroup()
{
    for (const auto& container : m_Containers)
        AssignApparatusSoundGroup(*container, m_PlanePart);
}

void Apparatus::SetAngle(float angle)
{
    for (const auto& layout : m_Layouts) {
        Orvane::Layout::IObject* root = layout->GetRoot();
        const Vector2 offset = root->GetOffset();
        const float turn = root->GetEffectiveAngle() - angle;
        const float c = std::cos(turn);
        const float s = std::sin(turn);
        root->SetOffset(Vector2{offset.x * c - offset.y * s, offset.x * s + offset.y * c});
        // Marks the root changed and refreshes it, the new offset included.
        root->SetAngle(angle);
    }
}

void Apparatus::SetOffset(float x, float y)
{
    for (const auto& layout : m_Layouts) {
        Orvane::Layout::IObject* root = layout->GetRoot();
        const float angle = root->GetEffectiveAngle();
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        root->SetOffset(Vector2{x * c + y * s, -x * s + y * c});
        root->Refresh();
    }
}

void Apparatus::SetPivotOffset(float x, float y)
{
    for (const auto& layout : m_Layouts) {
        Orvane::Layout::IObject* root = layout->GetRoot();
        root->SetPivotOffset(Vector2{x, y});
        root->Refresh();
    }
}

float Apparatus::GetPivotOffsetX() const
{
    return m_Layouts.empty() ? 0.0f : m_Layouts.front()->GetRoot()->GetPivotOffset().x;
}

float Apparatus::GetPivotOffsetY() const
{
    return m_Layouts.empty() ? 0.0f : m_Layouts.front()->GetRoot()->GetPivotOffset().y;
}

float Apparatus::GetOffsetX() const
{
    return m_Layouts.empty() ? 0.0f : m_Layouts.front()->GetRoot()->GetOffset().x;
}

float Apparatus::GetOffsetY() const
{
    return m_Layouts.empty() ? 0.0f : m_Layouts.front()->GetRoot()->GetOffset().y;
}

float Apparatus::GetSizeX() const
{
    return m_Layouts.empty() ? 0.0f : m_Layouts.front()->GetRoot()->GetSize()->x;
}

float Apparatus::GetSizeY() const
{
    return m_Layouts.empty() ? 0.0f : m_Layouts.front()->GetRoot()->GetSize()->y;
}

KettleCore::Utilities::ActiveZone* Apparatus::CreateActiveZone()
{
    m_ActiveZones.push_back(std::make_unique<KettleCore::Utilities::ActiveZone>());
    return m_ActiveZones.back().get();
}

// A second add would delete the object twice, so it is refused.
void Apparatus::AddApparatusLayout2D(Orvane::Layout::CLayout2D* layout)
{
    if (!layout)
        return;
    const bool held = std::any_of(m_Layouts.begin(), m_Layouts.end(),
                                  [layout](const auto& owned) { return owned.get() == layout; });
    if (held) {
        Plinth::Log("Apparatus \"%s\": the layout was added before; it is not added again\n", m_Name.c_str());
        return;
    }
    m_Layouts.emplace_back(layout);
}

void Apparatus::AddContainerRenderObject(KettleCore::Render::ContainerRenderObject* container)
{
    if (!container)
        return;
    const bool held = std::any_of(m_Containers.begin(), m_Containers.end(),
                                  [container](const auto& owned) { return owned.get() == container; });
    if (held) {
        Plinth::Log("Apparatus \"%s\": the container was added before; it is not added again\n",
                    m_Name.c_str());
        return;
    }
    m_Containers.emplace_back(container);
}

void Apparatus::SetBrightness(float value)
{
    for (const auto& layout : m_Layouts)
        KettleCore::Utilities::LayoutHelper::SetLayoutBrightness(layout.get(), value);
}

void Apparatus::SetColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    const RGBA colour{r, g, b, a};
    for (const auto& layout : m_Layouts)
        KettleCore::Utilities::LayoutHelper::SetLayoutColor(layout.get(), colour);
}

void Apparatus::SetContrast(float value)
{
    for (const auto& layout : m_Layouts)
        KettleCore::Utilities::LayoutHelper::SetLayoutContrast(layout.get(), value);
}

void Apparatus::SetHue(float value)
{
    for (const auto& layout : m_Layouts)
        KettleCore::Utilities::LayoutHelper::SetLayoutHue(layout.get(), value);
}

void Apparatus::SetSaturation(float value)
{
    for (const auto& layout : m_Layouts)
        KettleCore::Utilities::LayoutHelper::SetLayoutSaturation(layout.get(), value);
}

void Apparatus::SetShaderValueFloat(int32_t index, float value)
{
    for (const auto& container : m_Containers)
        container->SetShaderValueFloat(index, value);
}
}
