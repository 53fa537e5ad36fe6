// The game's unit and control classes by the names unit descriptions and layouts give them. The game
// context registers units, then controls, once per UI registry; a name registered twice is fatal.
#pragma once

namespace Orvane::UI
{
class Registry;
}

namespace Skyhaul
{
// Makes "Base" (the game's unit base) the default unit class, then registers the unit classes.
void RegisterUnitFactories(Orvane::UI::Registry& registry);
void RegisterControlFactories(Orvane::UI::Registry& registry);
}
