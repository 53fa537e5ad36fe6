// The world map's unit.
#include "Src/UI/Units/sh_MapBasicUnit.h"

#include "Framework/Layout/ovLayout2DRenderer.h"

namespace Skyhaul
{
MapBasicUnit::MapBasicUnit() : EventHandler(kHandlerName) {}

MapBasicUnit::~MapBasicUnit() = default;

bool MapBasicUnit::ProcessInput(Orvane::CMappedInput& input)
{
    return BaseUnit::ProcessInput(input);
}

bool MapBasicUnit::Update(float dt)
{
    m_RefreshTimer += dt;
    return BaseUnit::Update(dt);
}

void MapBasicUnit::Activate(bool fade)
{
    BaseUnit::Activate(fade);
}

void MapBasicUnit::OnLayoutCreated() {}

void MapBasicUnit::OnActivate()
{
    BaseUnit::OnActivate();
}

void MapBasicUnit::OnPause() {}

void MapBasicUnit::OnResume() {}

void MapBasicUnit::RequestResources()
{
    BaseUnit::RequestResources();
}

int32_t MapBasicUnit::HandleEvent(const Orvane::CEvent&)
{
    return 3;
}

void MapBasicUnit::RefreshAll(bool) {}

void MapBasicUnit::UpdateDailyRewardsBadge() {}

void MapBasicUnit::UpdateInviteFriends() {}

void MapBasicUnit::ScaleMapObjects(const Plinth::V2& scale)
{
    m_CurrentScale = scale;
}

void MapBasicUnit::SetMapOffset(const Plinth::V2&) {}
}
