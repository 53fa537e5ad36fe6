-- The map unit as the map's tutorials reach it: the unit sets MapBasicUnit.Cpp to itself when its layout
-- is built, and the tutorials call these helpers instead of the unit's methods one by one.
MapBasicUnit = MapBasicUnit or {}

-- Holds the map still and lets only the given location's button take a tap, which then enters the
-- location at once.
function MapBasicUnit.FocusLocation(location)
    local unit = MapBasicUnit.Cpp
    if not unit then
        return false
    end
    unit:SetScrollLocked(true)
    unit:SetZoomLocked(true)
    unit:SetButtonsEnabled(false)
    unit:SetButtonEnabled(true, "LocationButton_" .. location)
    unit:SetEnabledDirectLocationEnter(location, true)
    return true
end

-- Gives the map and every button back.
function MapBasicUnit.ReleaseFocus(location)
    local unit = MapBasicUnit.Cpp
    if not unit then
        return false
    end
    unit:SetEnabledDirectLocationEnter(location, false)
    unit:SetButtonsEnabled(true)
    unit:SetScrollLocked(false)
    unit:SetZoomLocked(false)
    return true
end
