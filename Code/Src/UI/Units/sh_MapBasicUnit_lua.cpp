// The script side of the map unit: the method table "LuaExposed.Skyhaul::MapBasicUnit", through which the
// map's tutorials and scripts move, lock and query the map, and the methods behind it.
#include "Src/UI/Units/sh_MapBasicUnit.h"

#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Framework/Layout/ovIObject.h"
#include "Plinth/Log.h"
#include "Src/Map/sh_LocationButton.h"
#include "Src/Map/sh_OilRigButton.h"
#include "Src/Map/sh_ZoomRenderer.h"
#include "Src/Shop/sh_OfferTimeButton.h"
#include "Src/UI/Controllers/sh_SmartButton.h"
#include "Src/UI/Units/sh_ObjectProperties.h"

#include <cstring>
#include <string>

namespace Skyhaul
{
namespace
{
void MapUnitSetControlEnabled(Orvane::UI::Control* control, bool enabled)
{
    control->SetState(enabled ? Orvane::UI::Control::StateIdle : Orvane::UI::Control::StateDisabled, false);
    control->SetEnabled(enabled);
}
}

const Orvane::LuaClassDef& MapBasicUnit::GetLuaClassDef()
{
    static const Orvane::LuaClassDef def =
        Orvane::LuaClassBuilder<MapBasicUnit>("Skyhaul::MapBasicUnit")
            .Method("SetButtonsEnabled", &MapBasicUnit::SetButtonsEnabled)
            .Method("SetButtonEnabled", &MapBasicUnit::SetButtonEnabled)
            .Method("SetEnabledDirectLocationEnter", &MapBasicUnit::SetEnabledDirectLocationEnter)
            .Method("SetOffset", &MapBasicUnit::SetOffset)
            .Method("SetScrollLocked", &MapBasicUnit::SetScrollLocked)
            .Method("SetZoomLevel", &MapBasicUnit::SetZoomLevel)
            .Method("SetZoomLocked", &MapBasicUnit::SetZoomLocked)
            .Method("SetVerticalScrollEnabled", &MapBasicUnit::SetVerticalScrollEnabled)
            .Method("SetHorizontalScrollEnabled", &MapBasicUnit::SetHorizontalScrollEnabled)
            .Method("UpdateZoomAndOffset", &MapBasicUnit::UpdateZoomAndOffset)
            .Method("GetLocationButtonPosX", &MapBasicUnit::GetLocationButtonPosX)
            .Method("GetLocationButtonPosY", &MapBasicUnit::GetLocationButtonPosY)
            .Method("GetOilRigButtonPosX", &MapBasicUnit::GetOilRigButtonPosX)
            .Method("GetOilRigButtonPosY", &MapBasicUnit::GetOilRigButtonPosY)
            .Method("GetViewBoundsX", &MapBasicUnit::GetViewBoundsX)
            .Method("GetViewBoundsY", &MapBasicUnit::GetViewBoundsY)
            .Method("GetZoomLevel", &MapBasicUnit::GetZoomLevel)
            .Method("IsScrollLocked", &MapBasicUnit::IsScrollLocked)
            .Method("IsZoomLocked", &MapBasicUnit::IsZoomLocked)
            .Method("ShowOfferButton", &MapBasicUnit::ShowOfferButton)
            .Method("HideOfferButton", &MapBasicUnit::HideOfferButton)
            .Method("GetButtonPosX", &MapBasicUnit::GetButtonPosX)
            .Method("GetButtonPosY", &MapBasicUnit::GetButtonPosY)
            .Build();
    return def;
}

void MapBasicUnit::SetButtonsEnabled(bool enabled)
{
    for (const auto& entry : GetControlMap())
        MapUnitSetControlEnabled(entry.second, enabled);
}

void MapBasicUnit::SetButtonEnabled(bool enabled, const char* id)
{
    for (const auto& entry : GetControlMap()) {
        Orvane::Layout::IObject* host = entry.second->GetHostObject();
        const char* hostId = host ? GetObjectStringProperty(host, "UI_ObjectID", nullptr) : nullptr;
        if (hostId && id && std::strcmp(hostId, id) == 0) {
            MapUnitSetControlEnabled(entry.second, enabled);
            return;
        }
    }
    Plinth::Log("MapBasicUnit %s: no control %s to enable\n", GetId(), id ? id : "(null)");
}

void MapBasicUnit::SetEnabledDirectLocationEnter(int location, bool direct)
{
    LocationButton* button = FindLocationButton(location, "a direct entry");
    if (!button)
        return;
    if (direct)
        button->SetDirectEnter();
    else
        button->OnLayoutAttached();
}

void MapBasicUnit::SetOffset(float x, float y)
{
    if (!m_ZoomRenderer)
        return;
    m_ZoomRenderer->SetOffset(x, y);
    m_ZoomRenderer->RebuildVisibleLayers();
}

void MapBasicUnit::SetScrollLocked(bool locked)
{
    if (m_ZoomRenderer)
        m_ZoomRenderer->SetScrollLocked(locked);
}

void MapBasicUnit::SetZoomLevel(float zoom)
{
    if (m_ZoomRenderer)
        m_ZoomRenderer->SetZoomLevel(zoom);
}

void MapBasicUnit::SetZoomLocked(bool locked)
{
    if (m_ZoomRenderer)
        m_ZoomRenderer->SetZoomLocked(locked);
}

void MapBasicUnit::SetVerticalScrollEnabled(bool enabled)
{
    if (m_ZoomRenderer)
        m_ZoomRenderer->SetVerticalScrollEnabled(enabled);
}

void MapBasicUnit::SetHorizontalScrollEnabled(bool enabled)
{
    if (m_ZoomRenderer)
        m_ZoomRenderer->SetHorizontalScrollEnabled(enabled);
}

void MapBasicUnit::UpdateZoomAndOffset()
{
    if (!m_ZoomRenderer)
        return;
    const float zoom = m_ZoomRenderer->GetZoomLevel();
    ScaleMapObjects(Plinth::V2{zoom, zoom});
    SetMapOffset(m_ZoomRenderer->GetOffset());
}

float MapBasicUnit::GetLocationButtonPosX(int location) const
{
    const LocationButton* button = FindLocationButton(location, "a position");
    return button && button->GetHostObject() ? button->GetHostObject()->GetWorldTransform()->position.x
                                             : 0.0f;
}

float MapBasicUnit::GetLocationButtonPosY(int location) const
{
    const LocationButton* button = FindLocationButton(location, "a position");
    return button && button->GetHostObject() ? button->GetHostObject()->GetWorldTransform()->position.y
                                             : 0.0f;
}

Orvane::Layout::IObject* MapBasicUnit::FindOilRigHost(int32_t rig) const
{
    for (const auto& [name, control] : GetControlMap()) {
        const auto* button = dynamic_cast<const OilRigButton*>(control);
        if (button && name.compare(0, std::strlen("OilRigButton"), "OilRigButton") == 0 &&
            button->GetRig() == rig)
            return button->GetHostObject();
    }
    Plinth::Log("MapBasicUnit %s: no oil-rig button of rig %d\n", GetId(), rig);
    return nullptr;
}

float MapBasicUnit::GetOilRigButtonPosX(int rig) const
{
    const Orvane::Layout::IObject* host = FindOilRigHost(rig);
    return host ? host->GetWorldTransform()->position.x : 0.0f;
}

float MapBasicUnit::GetOilRigButtonPosY(int rig) const
{
    const Orvane::Layout::IObject* host = FindOilRigHost(rig);
    return host ? host->GetWorldTransform()->position.y : 0.0f;
}

float MapBasicUnit::GetViewBoundsX() const
{
    return m_ZoomRenderer ? m_ZoomRenderer->GetViewBounds().x : 0.0f;
}

float MapBasicUnit::GetViewBoundsY() const
{
    return m_ZoomRenderer ? m_ZoomRenderer->GetViewBounds().y : 0.0f;
}

float MapBasicUnit::GetZoomLevel() const
{
    return m_ZoomRenderer ? m_ZoomRenderer->GetZoomLevel() : 0.0f;
}

bool MapBasicUnit::IsScrollLocked() const
{
    return m_ZoomRenderer && m_ZoomRenderer->IsScrollLocked();
}

bool MapBasicUnit::IsZoomLocked() const
{
    return m_ZoomRenderer && m_ZoomRenderer->IsZoomLocked();
}

void MapBasicUnit::ShowOfferButton(unsigned int offerId, int seconds)
{
    if (m_OfferButton)
        m_OfferButton->AddOffer(static_cast<int>(offerId), seconds);
}

void MapBasicUnit::HideOfferButton(unsigned int offerId)
{
    if (m_OfferButton)
        m_OfferButton->RemoveOffer(static_cast<int>(offerId));
}

Orvane::Layout::IObject* MapBasicUnit::FindControlHost(const char* name) const
{
    const Orvane::UI::Control* control = name ? GetControl(name) : nullptr;
    if (!control || !control->GetHostObject()) {
        Plinth::Log("MapBasicUnit %s: no control %s for a position\n", GetId(), name ? name : "(null)");
        return nullptr;
    }
    return control->GetHostObject();
}

float MapBasicUnit::GetButtonPosX(const char* name) const
{
    const Orvane::Layout::IObject* host = FindControlHost(name);
    return host ? host->GetOffset().x : 0.0f;
}

float MapBasicUnit::GetButtonPosY(const char* name) const
{
    const Orvane::Layout::IObject* host = FindControlHost(name);
    return host ? host->GetOffset().y : 0.0f;
}
}
