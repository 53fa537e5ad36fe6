-- The table "ItemHolder": the held item's script of the sample flight. It holds an item from a touch's
-- press to its release and writes the pointer in the flight's reference space to the log at both, with
-- the number of moves in between. A press also asks the galley's apparatus whether it touches them; the
-- first one touched is tapped, and "pressTaken" tells the level controller the press is used up.
ItemHolder = { holding = false, moves = 0, pressTaken = false }

local function Say(text)
    io.write("ItemHolder: " .. text .. "\n")
end

local function Position(input)
    return string.format("%.3f,%.3f", input.PointerPosX, input.PointerPosY)
end

function ItemHolder:Init(playContext, holder)
    self.playContext = playContext
    self.holder = holder
    Say("Init")
end

-- A release without a new position (a pause, the level's end) keeps the last frame's other flags, so a
-- press counts only while nothing is held and a move only without a release.
function ItemHolder:CheckInput(input)
    if input.LmbPressed and not self.holding then
        self.holding = true
        self.moves = 0
        self.holder:SetActive(true)
        Say("pressed at " .. Position(input))
        self.pressTaken = false
        for _, apparatus in ipairs(ApparatusManager.touchable or {}) do
            if apparatus:IsTouched(input.PointerPosX, input.PointerPosY) then
                self.pressTaken = true
                if apparatus.Tap then
                    apparatus:Tap()
                end
                break
            end
        end
    elseif input.PointerMoved and self.holding and not input.LmbReleased then
        self.moves = self.moves + 1
    end
    if input.LmbReleased and self.holding then
        self.holding = false
        self.pressTaken = false
        self.holder:SetActive(false)
        Say("released at " .. Position(input) .. " after " .. self.moves .. " moves")
    end
end

function ItemHolder:Terminate()
    self.playContext = nil
    self.holder = nil
    Say("Terminate")
end
