-- The script of the tasks "win a level", the table "FinishLevelTask": each task object completes its
-- task when it hears of a level that ends won.
FinishLevelTask = {}

local TaskObject = {}
TaskObject.__index = TaskObject

function TaskObject:SetFlags(flags)
    self.flags = flags
end

function TaskObject:SetCpp(task)
    self.task = task
end

function TaskObject:HandleEvent(name, id, arguments)
    if name == "OnLevelFinish" and arguments.Win and self.task and self.task:GetTaskProgress() >= 0 then
        io.write("FinishLevelTask: task " .. tostring(self.flags and self.flags.TaskID) .. " completed\n")
        self.task:SetTaskCompleted()
    end
end

function FinishLevelTask.CreateTaskObject()
    return setmetatable({}, TaskObject)
end
