-- The map's tutorials, as descriptions by tutorial id, for the tutorial manager's script to register;
-- the one marked ActivateOnLoad starts when the map loads its tutorials, unless it is done.
MapTutorials = {}

-- Tap the marked spot, swipe up over the map, then two seconds of praise that no touch passes.
MapTutorials[1] = {
    LayoutName = "Scene:GUI.Tutorial.MapTutorial01",
    ZoneEvents = { "Tap", "SwipeUp", "Wait_2" },
    AutosaveTutorialCompletion = true,
    PauseDialogs = { "Options" },
    ActivateOnLoad = true,
}
