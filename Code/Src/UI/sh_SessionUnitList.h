// The units of a game state, read from the root element of an XML resource: "LoadUnits" with the
// "Unit" elements to create, nested ones too, and "InitialUnits" with those shown first, nested as they
// are shown, which are created as well. It is the engine's
// state unit tree, so the UI manager's CreateUnits and ShowInitialUnits take it as it is. Main thread
// only.
#pragma once

#include "Framework/UI/ovUI_StateUnitTree.h"

namespace Orvane
{
class CResourceManager;
}

namespace Skyhaul
{
class SessionUnitList : public Orvane::UI::StateUnitTree
{
public:
    using StateUnitTree::Load;

    // Reads the loaded "XmlFile" resource of that name. A resource that is not registered, not
    // loaded, not parsed or without a root element leaves the list empty, logs why and returns false.
    bool Load(Orvane::CResourceManager* resources, const char* resourceName);
};
}
