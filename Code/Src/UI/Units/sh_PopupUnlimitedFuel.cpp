// The unlimited-fuel popup.
#include "Src/UI/Units/sh_PopupUnlimitedFuel.h"

#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Src/Map/sh_BoughtUnlimitedFuelNotice.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/sh_GameContext.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

namespace Skyhaul
{
namespace
{
// Takes the unit's id and not the popup, because it runs from a later answer and should not depend
// on a pointer to the unit.
void PopupUnlimitedFuelHide(const std::string& unitId)
{
    DialogManager* dialogs = DialogManager::GetInstance();
    if (!dialogs)
        return;
    Orvane::UI::ActionParameters hide(unitId.c_str(), "", false, false, false, nullptr, "", 0);
    dialogs->HideUnit(&hide);
}
}

PopupUnlimitedFuel::PopupUnlimitedFuel()
{
    AddAction("Submit", this, &PopupUnlimitedFuel::OnHide);
}

PopupUnlimitedFuel::~PopupUnlimitedFuel() = default;

void PopupUnlimitedFuel::Activate(bool fade)
{
    BaseUnit::Activate(fade);
    using KettleCore::Utilities::TextHelper;
    Orvane::Layout::IObject* oneHour = nullptr;
    Orvane::Layout::IObject* hours = nullptr;
    // Either text may be absent from the layout; its pointer then stays null and is skipped below.
    ForEachIdentifiedObject([&oneHour, &hours](Orvane::Layout::IObject* object, const char* id) {
        if (Orvane::UI::TextIs(id, "TimeRemain_1H"))
            oneHour = TextHelper::CastTextObjectAndPrepare(object);
        else if (Orvane::UI::TextIs(id, "TimeRemain_XH"))
            hours = TextHelper::CastTextObjectAndPrepare(object);
    });
    GameContext* context = GameContext::GetInstance();
    BoughtUnlimitedFuelNotice* notice = context ? context->GetBoughtUnlimitedFuelNotice() : nullptr;
    // A missing context or notice counts as 0. Values 0 and 1 show the fixed one-hour text; from 2
    // on the other text appears with the number, so 5 hides "TimeRemain_1H" and writes 5 into
    // "TimeRemain_XH".
    const uint64_t bought = notice ? notice->GetBoughtTime() : 0;
    if (oneHour)
        oneHour->SetVisible(bought < 2);
    if (hours) {
        hours->SetVisible(bought > 1);
        if (auto* text = dynamic_cast<Orvane::Layout::CTextObject*>(hours))
            // The text takes an int: a larger count shows as the largest, never wrapped.
            TextHelper::UpdateTextWithInt(
                text, static_cast<int>(std::min<uint64_t>(bought, std::numeric_limits<int>::max())));
    }
    // Taken: the notice would otherwise open the popup again once it is gone.
    if (notice)
        notice->SetBoughtTime(0);
}

void PopupUnlimitedFuel::OnHide(Orvane::UI::ActionParameters*)
{
    Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance();
    if (!bridge)
        return;
    const std::string id = GetId();
    // The id is captured by value, so the callback does not reach back into this popup. Both
    // outcomes get the same callback, since the popup is hidden whether the request succeeds or
    // fails.
    const auto hide = [id](const nlohmann::json&) { PopupUnlimitedFuelHide(id); };
    // The handle must be stored, as the answer depends on it being held. Submitting again replaces
    // the handle of the earlier request.
    m_UnlimitedFuelAnswer = bridge->ActivateUnlimitedFuel(hide, hide);
}
}
