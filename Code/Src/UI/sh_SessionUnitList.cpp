// The session unit list.
#include "Src/UI/sh_SessionUnitList.h"

#include "Framework/Resources/Xml/ovResourceXmlFile.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/Log.h"

#include <tinyxml2.h>

namespace Skyhaul
{
// Fills the unit tree from a named XML resource: the list is emptied, the resource is looked up,
// and the root element of its parsed document goes to the inherited Load.
bool SessionUnitList::Load(Orvane::CResourceManager* resources, const char* resourceName)
{
    // Runs before the checks, so that a failed load leaves no units of an earlier resource behind.
    Load(nullptr);
    const char* name = resourceName ? resourceName : "";
    auto* resource = resources ? resources->GetResource<Orvane::CResourceXmlFile>(name) : nullptr;
    const tinyxml2::XMLDocument* document =
        resource && resource->IsLoaded() ? resource->GetDocument() : nullptr;
    // Tested from the resource inward, as each test needs the one before it to have passed; only
    // the first failure is logged.
    const char* problem = !resource                  ? "is no XmlFile resource"
                          : !document                ? "is not loaded"
                          : document->Error()        ? "does not parse"
                          : !document->RootElement() ? "has no root element"
                                                     : nullptr;
    if (problem) {
        Plinth::Log("SessionUnitList: \"%s\" %s; no units are listed\n", name, problem);
        return false;
    }
    Load(document->RootElement());
    return true;
}
}
