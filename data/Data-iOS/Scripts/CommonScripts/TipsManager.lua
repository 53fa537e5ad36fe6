-- The script side of the tips manager: the loading tip of the location being loaded, taken in turn
-- from that location's list. An entry is a phrase key, or a format key with the key of the text that
-- goes into it.
TipsManager = {
    Tips = {
        [1] = {
            "TIP_LOCATION_01_1",
            "TIP_LOCATION_01_2",
            {"TIP_UPGRADE_FORMAT", "TIP_UPGRADE_OVEN"},
        },
    },
    shown = {},
}

function TipsManager:Init(manager)
    self.manager = manager
end

function TipsManager:Terminate(manager)
    if self.manager == manager then
        self.manager = nil
    end
end

function TipsManager:OnLocationStatisticsLoad(location)
    self.location = location
end

function TipsManager:CreateTip()
    local tips = self.location and self.Tips[self.location]
    if not self.manager or not tips then
        return
    end
    local index = (self.shown[self.location] or 0) % #tips + 1
    self.shown[self.location] = index
    local tip = tips[index]
    if type(tip) == "table" then
        self.manager:SetCombinedTip(tip[1], tip[2], self.location)
    else
        self.manager:SetTip(tip, self.location)
    end
end
