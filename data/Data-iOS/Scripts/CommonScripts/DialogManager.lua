-- The dialog manager's script table. SetCpp receives the dialog manager in each script environment;
-- scripts show and hide units through the table, or reach the dialog manager itself as
-- DialogManager.cpp.
DialogManager = DialogManager or {}

function DialogManager:SetCpp(cpp)
    self.cpp = cpp
    io.write("DialogManager: SetCpp\n")
end

-- An empty active unit opens the target over the top unit.
function DialogManager:Show(target, active, fade, deactivateParent, deactivateSiblings)
    self.cpp:Show(target, active or "", fade == true, deactivateParent == true, deactivateSiblings == true)
end

-- Without immediately the unit fades out first and leaves the stack when its fade has ended.
function DialogManager:Hide(unit, fade, immediately)
    self.cpp:Hide(unit, fade == true, immediately == true)
end
