-- The table "UpgradeHelper", where the upgrade manager and the flight look up the upgrade functions;
-- each may be missing, and none is defined until the upgrades' content lands.
UpgradeHelper = {}
