-- The table "List", run as a global script in every environment; the script manager removes the global
-- when it is destroyed.
List = {}
