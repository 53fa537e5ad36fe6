// The player-name font helper's release of a device-font resource it created for its fallback table
// and does not keep: registered with the resource manager under its full name and requested once
// (recursive, forced) when it was made.
#pragma once

namespace Orvane
{
class CResourceFont;
}

namespace Skyhaul
{
// Undoes the request, unloads the font (its listeners hear it) and deletes it through the running
// resource manager, which then holds nothing under its name. Null does nothing; without a resource
// manager the font is released and unloaded but stays registered. Main thread.
void DestroyFontResource(Orvane::CResourceFont* font);
}
