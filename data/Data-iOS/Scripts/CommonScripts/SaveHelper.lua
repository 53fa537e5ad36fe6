-- The script side of the settings object, which hands itself over in every script environment.
SaveHelper = {}

function SaveHelper:SetSaveHelper(cpp)
    self.cpp = cpp
end
