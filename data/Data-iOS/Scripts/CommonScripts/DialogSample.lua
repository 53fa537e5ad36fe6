-- The sample of the dialog manager's script table: once in a run, when the management screen has been
-- up for eight seconds on end, the sample popup opens over it, and a second later it fades out again.
-- The management sample calls Enter on each entry of the screen and Update every frame. Time is the
-- sum of the frames' steps, so with a fixed step it happens at the same frame every time; the scripted
-- demos are done with the screen by then.
DialogSample = DialogSample or { opened = false, closed = false, elapsed = 0 }

local kPopup = "PopupSample"
local kOpenAfter = 8.0
local kOpenFor = 1.0

-- Leaving the state closes its units, so a popup still open then does not come back.
function DialogSample:Enter()
    self.elapsed = 0
    if self.opened then
        self.closed = true
    end
end

function DialogSample:Update(dt)
    if self.closed or not DialogManager.cpp then
        return
    end
    self.elapsed = self.elapsed + dt
    if not self.opened and self.elapsed >= kOpenAfter then
        DialogManager:Show(kPopup, "", true, false, false)
        self.opened = true
        local top = DialogManager.cpp:GetTopUnit()
        io.write("DialogSample: showed " .. kPopup .. "; top unit " .. (top and top:GetId() or "none") .. ", " ..
            DialogManager.cpp:GetActiveUnitCount() .. " on the stack\n")
    elseif self.opened and self.elapsed >= kOpenAfter + kOpenFor then
        DialogManager:Hide(kPopup, true, false)
        self.closed = true
        io.write("DialogSample: hid " .. kPopup .. "\n")
    end
end
