-- Location 1's tutorials, as descriptions by tutorial id for the tutorial manager's script to register.
-- The first level's tutorial starts with level 1 and guides a new player through one meal: tap the oven,
-- take the baked meal onto the cart, move the cart to the passenger who wants it and serve them. Each
-- step goes on when the game reports that the player did it; a touch outside the step's area does not
-- reach the game. The level's clock holds while a step is shown (the level controller asks the manager's
-- TimeUnfrozen), so the passengers' patience waits for the lesson; the galley works on. The tutorial is
-- saved once done, so a player who has done it does not see it again.
Tutorials = {}

local kFirstLevelTutorial = 2
-- The item the lesson serves: the level's first request for it opens as the tutorial starts.
local kLessonItem = "Meal"
local kLessonRow = 1

Tutorials.Descriptions = {
    [kFirstLevelTutorial] = {
        LayoutName = "Scene:GUI.Tutorial.FlightTutorial01",
        GameplayMode = true,
        AutoActivation = { EventName = "OnLevelStart", Args = { Level = 1 } },
        ZoneEvents = {
            { EventName = "SetItemPreparation", Args = { Preparation = "Oven" } },
            { EventName = "CartLoaded", Args = { Name = kLessonItem } },
            { EventName = "CartStopped", Args = { RowNr = kLessonRow } },
            { EventName = "Serve", Args = { Name = kLessonItem } },
        },
        AutosaveTutorialCompletion = true,
    },
}

local function Say(text)
    io.write("Tutorials: " .. text .. "\n")
end

function Tutorials:LoadTutorials(completed)
    Say("LoadTutorials" .. (completed[kFirstLevelTutorial] and ", the first level's is done" or ""))
end

function Tutorials:OnActivateTutorial(id)
    Say("tutorial " .. id .. " starts")
    if id == kFirstLevelTutorial and GameplayRequests then
        GameplayRequests:BringForward(kLessonItem)
    end
end

function Tutorials:OnShowStep(id, step)
    Say("tutorial " .. id .. " shows step " .. step)
end

function Tutorials:OnTutorialEnd(id)
    Say("tutorial " .. id .. " ends")
end

function Tutorials:Terminate()
    Say("Terminate")
end
