// Clones of a unit's first list item placed into its layout and controls.
#include "Src/UI/Units/sh_ItemClones.h"

#include "Core/Utilities/Rendering/sh_LayoutHelper.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Plinth/Log.h"
#include "Src/UI/Controllers/sh_SliderObject.h"
#include "Src/UI/Units/sh_BaseUnit.h"

#include <string>

namespace Skyhaul
{
// The caller must pass a unit that has a layout and a firstHost that is in it; neither is checked.
// On failure the clone is gone, so its pointer must not be used again.
bool AddItemClone(BaseUnit& unit, SliderObject* clone, Orvane::Layout::IObject* firstHost, size_t index,
                  const char* what)
{
    if (!clone || !clone->GetHostObject()) {
        delete clone;
        Plinth::Log("%s %zu could not be cloned\n", what, index);
        return false;
    }
    // A prefix of "Item-" and index 3 give "Item-3", used for both host and control.
    const std::string name = std::string(clone->GetNamePrefix()) + std::to_string(index);
    Orvane::Layout::IObject* host = clone->GetHostObject();
    host->SetName(name.c_str());
    KettleCore::Utilities::LayoutHelper::InsertDownLink(firstHost, host);
    unit.GetLayout()->InsertObject(host, unit.GetLayout()->GetObjectIndex(firstHost), true);
    unit.AddControl(name.c_str(), clone);
    // The control is named with the map's own key because the local string ends with this
    // function. If the name already belonged to another control, the clone does not take it.
    const auto stored = unit.GetControlMap().find(name);
    if (stored != unit.GetControlMap().end() && stored->second == clone)
        clone->SetName(stored->first.c_str());
    return true;
}
}
