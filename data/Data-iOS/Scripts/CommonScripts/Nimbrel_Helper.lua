-- The script side of the game-services bridge, which hands itself over in every script environment.
-- Scripts reach the bridge's methods through Nimbrel_Helper.cpp.
Nimbrel_Helper = {}

function Nimbrel_Helper:SetCpp(cpp)
    self.cpp = cpp
    io.write("Nimbrel_Helper: server time stamp " .. tostring(cpp:GetServerTimestamp()) .. "\n")
end
