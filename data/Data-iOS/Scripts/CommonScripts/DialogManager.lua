-- The dialog manager's script table. SetCpp receives the dialog manager in each script environment;
-- nothing here keeps it yet.
DialogManager = DialogManager or {}

function DialogManager:SetCpp(cpp)
end
