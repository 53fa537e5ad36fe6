// The offer slides that scripts hand to the shop and take back: added at once, removed and restored on
// the next frame so that a script may ask from inside the slide's own update.
#include "Src/Shop/sh_ShopMenu.h"

#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/UI/ovUI_Control.h"
#include "Src/Offers/sh_OfferManager.h"
#include "Src/Offers/sh_OfferSlider.h"
#include "Src/UI/Controllers/sh_ResourceHelper.h"
#include "Src/UI/Controllers/sh_ScrollBar.h"
#include "Src/UI/Controllers/sh_TabSlider.h"

#include <string>

namespace Skyhaul
{
// Keeps the shop's offer slides in a map by offer id and keeps that map, the unit's controls, the
// layout and the strip in step. Adding acts at once, while removal and restoration requests only
// join a pending list that is worked off later. A removed slide is deleted here; a restored one
// moves to another unit with its host object and lives on. Each change ends in RefreshContent when
// the shop is on screen, after the map has been updated.
void ShopMenu::AddOfferSlider(int32_t offerId, OfferSlider* slide)
{
    // Pending removals go first: an offer that was removed and is added again in the same frame
    // would otherwise still be in the map, and the new slide would be turned away as a duplicate.
    FlushRemovals();
    Orvane::Layout::CLayout2D* layout = GetLayout();
    if (!slide || !layout || m_Slides.count(offerId) != 0)
        return;
    m_Slides.emplace(offerId, slide);
    slide->SetVisible(true);
    slide->SetEnabled(true);
    if (Orvane::Layout::IObject* host = slide->GetHostObject()) {
        const OfferManager* offers = OfferManager::GetInstance();
        // A slide whose popup is due goes above the other slides and the popup's background, below the
        // popup itself.
        const bool due = offers && offers->ShouldShowOfferPopup(offerId);
        const Orvane::UI::Control* anchor =
            due ? m_OffersPopup : static_cast<Orvane::UI::Control*>(m_CoinsTab);
        // The slide takes the anchor's own index, so with the anchor at 4 the slide is inserted at
        // 4. Without an anchor, or with one that is not a direct child of the root, the index is
        // -1 and the slide goes to the end.
        const int index = anchor ? layout->GetRoot()->IndexOfChild(anchor->GetHostObject()) : -1;
        layout->InsertObject(host, index < 0 ? static_cast<int>(layout->GetRoot()->GetChildCount()) : index,
                             true);
    }
    // The control's name is the id in decimal, such as "1203" for offer 1203. Removal and
    // restoration build the same text to find it again.
    AddControl(std::to_string(offerId).c_str(), slide);
    if (IsActiveOrActivating())
        RefreshContent();
}

void ShopMenu::RemoveOfferSlider(int32_t offerId)
{
    m_PendingRemovals.push_back(offerId);
}

void ShopMenu::RestoreOfferSlider(int32_t offerId, BaseUnit* unit, const char* name)
{
    // A null name is stored as an empty one, since the text is read only when the request is
    // carried out.
    m_PendingRestorations.push_back({offerId, unit, name ? name : ""});
}

void ShopMenu::FlushRemovals()
{
    if (m_PendingRemovals.empty())
        return;
    std::vector<int32_t> removals;
    // The list is swapped out before the loop, so a removal requested while slides are being torn
    // down waits for the next flush instead of changing the vector being walked.
    removals.swap(m_PendingRemovals);
    for (const int32_t offerId : removals)
        RemoveSlideNow(offerId);
    // Once per batch, after the last slide has let go of its skin.
    ResourceHelper::UnloadUnused();
}

bool ShopMenu::RemoveSlideNow(int32_t offerId)
{
    const auto found = m_Slides.find(offerId);
    if (found == m_Slides.end())
        return false;
    OfferSlider* slide = found->second;
    const std::string name = std::to_string(offerId);
    slide->SetVisible(false);
    slide->SetEnabled(false);
    if (slide->IsSkinLoaded())
        slide->UnloadSkin();
    // The focus is a plain pointer to the slide and must be cleared before the delete below.
    if (m_PopupFocus == slide)
        m_PopupFocus = nullptr;
    // Emptied while the slide still exists, so that no item of the strip outlasts it.
    if (ScrollBar* strip = GetStrip())
        strip->ClearItems();
    if (Orvane::Layout::CLayout2D* layout = GetLayout())
        if (Orvane::Layout::IObject* host = slide->GetHostObject())
            layout->RemoveObject(host, true);
    RemoveControl(name.c_str());
    // Erased before RefreshContent, which must not meet the deleted slide in the map.
    m_Slides.erase(found);
    // The unit took the slide with AddControl; once dropped from it nothing else deletes it.
    delete slide;
    if (IsActiveOrActivating())
        RefreshContent();
    return true;
}

void ShopMenu::RestoreSlideNow(const Restoration& restoration)
{
    const auto found = m_Slides.find(restoration.offerId);
    // An unknown offer or a null unit changes nothing: the slide stays in the shop.
    if (found == m_Slides.end() || !restoration.unit)
        return;
    OfferSlider* slide = found->second;
    slide->SetVisible(false);
    slide->SetEnabled(false);
    if (m_PopupFocus == slide)
        m_PopupFocus = nullptr;
    if (ScrollBar* strip = GetStrip())
        strip->ClearItems();
    Orvane::Layout::IObject* host = slide->GetHostObject();
    if (Orvane::Layout::CLayout2D* layout = GetLayout(); layout && host)
        layout->RemoveObject(host, false);
    if (Orvane::Layout::CLayout2D* target = restoration.unit->GetLayout(); target && host)
        target->AddObject(host, true);
    // The receiving unit gets the slide before the shop drops it, and there is no delete here
    // because the slide lives on in that unit.
    restoration.unit->AddControl(restoration.name.c_str(), slide);
    RemoveControl(std::to_string(restoration.offerId).c_str());
    if (slide->IsSkinLoaded())
        slide->UnloadSkin();
    m_Slides.erase(found);
    if (IsActive())
        RefreshContent();
}
}
