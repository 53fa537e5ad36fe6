// The not-enough-currency popups' common steps and trigger kinds.
#include "Src/UI/Units/sh_NotEnoughCurrencySlots.h"

#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/UI/ovUI_Control.h"
#include "Platform/AppDelegate.h"
#include "Plinth/Log.h"
#include "Src/Achievements/sh_AchievementsUnit.h"
#include "Src/Ads/sh_VideoAdsManager.h"
#include "Src/Platform/sh_MyUserDelegates.h"
#include "Src/Shop/sh_BuyInApp.h"
#include "Src/Shop/sh_ShopMenu.h"
#include "Src/Shop/sh_ShopProduct.h"
#include "Src/Shop/sh_ShopProductFinder.h"
#include "Src/UI/Units/sh_BaseUnit.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/UI/Units/sh_TaskDialog.h"
#include "Src/sh_GameConfigs.h"
#include "Src/sh_GameData.h"
#include "Src/sh_StateChanger.h"

#include <cstring>
#include <limits>

namespace Skyhaul
{
namespace
{
using KettleCore::Utilities::TextHelper;
using Orvane::Layout::IObject;
using Orvane::UI::Control;

// Chooses which offers a popup shows in its slots and places them. PrepareLayout collects the
// unit's controls and position markers; the popup then attaches conditions with SetTrigger, and
// ShowSelection asks the selector for a control per slot, spreads the results over the markers and
// enables them. HideSelectedControls undoes that, and Release drops what was collected. The static
// factories and Video build the triggers, which answer whether a control qualifies at the moment
// they are asked; some also set the button's product or the reward text while answering.
bool NotEnoughStartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// A unit of another class under the name counts as not loaded: its class has not landed yet.
template <typename T> T* NotEnoughFindUnit(const char* name)
{
    const DialogManager* dialogs = DialogManager::GetInstance();
    return dialogs ? dynamic_cast<T*>(dialogs->FindUnit(name)) : nullptr;
}

// A category other than kCategoryCoins is read as gems. Without player data nothing counts as
// missing.
int NotEnoughShortfall(int category)
{
    const GameData* data = GameData::GetInstance();
    if (!data)
        return 0;
    return category == NotEnoughCurrencySlots::kCategoryCoins ? data->GetMissingCoins()
                                                              : data->GetMissingGems();
}

// The reward comes with the server's offers: a value outside the integer range is held at its end
// rather than cast, and one that is no number counts as none.
int NotEnoughRewardInt(float reward)
{
    // NaN is the one float that does not equal itself.
    if (!(reward == reward))
        return 0;
    // The largest int, 2147483647, becomes 2147483648 as a float, so the comparison includes
    // equality: that value would not fit the cast below, whose result would be undefined.
    if (reward >= static_cast<float>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (reward <= static_cast<float>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(reward);
}

// The server manager's, the one manager that lives.
VideoAdsManager* NotEnoughVideoAds()
{
    return VideoAdsManager::GetInstance();
}
}

// The table maps the number of shown controls to marker numbers: one goes to marker 2, two go to 4
// and 5, three to 1, 2 and 3. Its size is also the number of slots asked for. The reward text
// argument is the address of the caller's own pointer, which this object fills and clears, so it
// has to stay valid as long as this object and the triggers from Video are used.
NotEnoughCurrencySlots::NotEnoughCurrencySlots(BaseUnit& unit, Orvane::Layout::CTextObject** rewardText,
                                               const char* rewardHostId)
    : m_Unit(unit), m_RewardText(rewardText),
      m_RewardHostId(rewardHostId ? rewardHostId : ""), m_PositionsByCount{
                                                            {1, {2}}, {2, {4, 5}}, {3, {1, 2, 3}}}
{}

NotEnoughCurrencySlots::~NotEnoughCurrencySlots() = default;

// Destroys the selector, and with it the triggers set on it; the other members are borrowed
// pointers that are dropped, not deleted. The caller's reward text pointer is nulled as well, so
// that a video trigger asked later does not write to a text that is gone.
void NotEnoughCurrencySlots::Forget()
{
    m_PositionDummies.clear();
    m_ShownControls.clear();
    m_SlotSelector.reset();
    m_CloseButton = nullptr;
    m_BuyInAppButtons.clear();
    if (m_RewardText)
        *m_RewardText = nullptr;
}

void NotEnoughCurrencySlots::PrepareLayout()
{
    // A layout made again without a release in between leaves nothing of the last one behind.
    Forget();
    if (auto* delegates = dynamic_cast<MyUserDelegates*>(Platform::GetUserDelegates()))
        delegates->RefreshInAppPurchasePrices();
    // Has to exist before RegisterSlotControls, which does nothing without a selector.
    m_SlotSelector = std::make_unique<ShopSlotSelector>();
    CollectPositionDummies();
    RegisterSlotControls();
    for (const auto& entry : m_Unit.GetControlMap()) {
        if (!entry.second)
            continue;
        if (NotEnoughStartsWith(entry.first, kBuyInAppPrefix)) {
            m_BuyInAppButtons.push_back(entry.second);
            // Purchase buttons start disabled; PlaceControls enables the ones that are selected.
            entry.second->SetEnabled(false);
        }
        // If several names carry the prefix, the last one visited is kept.
        if (NotEnoughStartsWith(entry.first, kClosePrefix))
            m_CloseButton = entry.second;
    }
}

void NotEnoughCurrencySlots::AddPositionDummy(IObject* object, std::map<int, IObject*>& dummies)
{
    const char* marker = GetObjectStringProperty(object, "AdditionalStringProperty", nullptr);
    // The key is the marker number that the position table refers to. A marker without a number
    // lands under -1, which the table does not use, and a later marker with the same number
    // replaces the earlier one.
    if (marker && std::strcmp(marker, kPosDummyValue) == 0)
        dummies[GetObjectIntProperty(object, "AdditionalIntProperty", -1)] = object;
}

// Walks the root's direct children once, for the markers and for the scene that holds the reward
// text; markers nested deeper are not found.
void NotEnoughCurrencySlots::CollectPositionDummies()
{
    Orvane::Layout::CLayout2D* layout = m_Unit.GetLayout();
    Orvane::Layout::CContainerObject* root = layout ? layout->GetRoot() : nullptr;
    if (!root)
        return;
    for (size_t i = 0; i < root->GetChildCount(); ++i) {
        IObject* object = root->GetObject(i);
        AddPositionDummy(object, m_PositionDummies);
        // The reward text is sought only when the caller gave both a pointer and a host id. The
        // type test also guards the static_cast to a scene below.
        if (!m_RewardText || m_RewardHostId.empty() || object->GetTypeID() != IObject::TypeScene)
            continue;
        const char* id = GetObjectStringProperty(object, "UI_ObjectID", nullptr);
        if (!id || m_RewardHostId != id)
            continue;
        const auto* scene = static_cast<Orvane::Layout::CSceneObject*>(object);
        IObject* text = FindLayoutChildById(scene->GetLayout(), kRewardTextId);
        // An object under that id that is not a text is ignored, and the caller's pointer stays
        // null from Forget.
        if (text && text->GetTypeID() == IObject::TypeText)
            *m_RewardText =
                static_cast<Orvane::Layout::CTextObject*>(TextHelper::CastTextObjectAndPrepare(text));
    }
}

void NotEnoughCurrencySlots::RegisterSlotControls()
{
    if (!m_SlotSelector)
        return;
    for (const auto& entry : m_Unit.GetControlMap())
        if (entry.second)
            m_SlotSelector->AddControl(entry.second);
}

// Without a selector the trigger is silently dropped. Triggers therefore have to be set after
// PrepareLayout, and again after each further one, since it starts with a new selector.
void NotEnoughCurrencySlots::SetTrigger(const char* controlId, const Trigger& trigger)
{
    if (m_SlotSelector)
        m_SlotSelector->SetTrigger(controlId, trigger);
}

void NotEnoughCurrencySlots::SetControlAction(const char* controlId,
                                              const Orvane::UI::Action::Callable& callable)
{
    Control* control = m_Unit.GetControl(controlId);
    if (!control)
        return;
    // A control that already has an action keeps it and only gets the new callable.
    if (!control->GetAction())
        control->SetAction(new Orvane::UI::Action);
    control->GetAction()->SetCallable(&callable);
}

// Selection comes before placement, because the number of controls found decides which markers are
// used.
void NotEnoughCurrencySlots::ShowSelection()
{
    SelectSlotControls();
    PlaceSelectedControls();
    if (m_CloseButton && m_CloseButton->IsVisible()) {
        if (IObject* host = m_CloseButton->GetHostObject())
            host->SetVisible(true);
        m_CloseButton->SetEnabled(true);
    }
}

// Slots count from 1 to 3. An empty slot leaves no gap: with only slots 1 and 3 filled, the list
// holds two controls, which go to markers 4 and 5. The list is appended to, not restarted, so the
// earlier selection has to be hidden or forgotten first.
void NotEnoughCurrencySlots::SelectSlotControls()
{
    if (!m_SlotSelector)
        return;
    const int slots = static_cast<int>(m_PositionsByCount.size());
    for (int slot = 1; slot <= slots; ++slot)
        if (Control* control = m_SlotSelector->SelectControl(slot, true))
            m_ShownControls.push_back(control);
}

// The control at index i takes the offset of the i-th marker in the row for the list's size. If
// the row, the entry or the marker is missing, the control stays where the layout put it but is
// still shown and enabled. The controls themselves must not be null.
void NotEnoughCurrencySlots::PlaceControls(const std::vector<Control*>& controls,
                                           const std::map<int, std::vector<int>>& positionsByCount,
                                           const std::map<int, IObject*>& dummies)
{
    const auto row = positionsByCount.find(static_cast<int>(controls.size()));
    for (size_t i = 0; i < controls.size(); ++i) {
        Control* control = controls[i];
        IObject* host = control->GetHostObject();
        if (host) {
            if (row != positionsByCount.end() && i < row->second.size()) {
                const auto dummy = dummies.find(row->second[i]);
                if (dummy != dummies.end() && dummy->second)
                    host->SetOffset(dummy->second->GetOffset());
            }
            host->Refresh();
            host->SetVisible(true);
        }
        control->SetEnabled(true);
    }
}

// Empties the caller's list as well, so a second call has nothing left to hide.
void NotEnoughCurrencySlots::HideControls(std::vector<Control*>& controls)
{
    for (Control* control : controls) {
        if (IObject* host = control->GetHostObject())
            host->SetVisible(false);
        control->SetEnabled(false);
    }
    controls.clear();
}

void NotEnoughCurrencySlots::PlaceSelectedControls()
{
    PlaceControls(m_ShownControls, m_PositionsByCount, m_PositionDummies);
}

void NotEnoughCurrencySlots::HideSelectedControls()
{
    HideControls(m_ShownControls);
    if (m_CloseButton && m_CloseButton->IsVisible()) {
        if (IObject* host = m_CloseButton->GetHostObject())
            host->SetVisible(false);
        m_CloseButton->SetEnabled(false);
    }
}

// Updates all controls of the unit, whether or not they were selected.
void NotEnoughCurrencySlots::UpdateControls(float dt)
{
    for (const auto& entry : m_Unit.GetControlMap())
        if (entry.second)
            entry.second->Update(dt);
}

void NotEnoughCurrencySlots::Release()
{
    Forget();
}

NotEnoughCurrencySlots::Trigger NotEnoughCurrencySlots::Always()
{
    return [](Control*) { return true; };
}

NotEnoughCurrencySlots::Trigger NotEnoughCurrencySlots::Never()
{
    return [](Control*) { return false; };
}

// Without configs or player data this answers the tier of a default price tag, so callers still
// get a number to look up.
int NotEnoughCurrencySlots::PriceTagTier(PriceTagKind tag)
{
    const GameConfigs* configs = GameConfigs::GetInstance();
    const GameData* data = GameData::GetInstance();
    if (!configs || !data)
        return GameConfigs::PriceTag().tier;
    const GameConfigs::PriceTag price =
        tag == PriceTagKind::X1 ? configs->GetPriceTagX1(data->GetSessionTag(), data->GetRevenueTag())
                                : configs->GetPriceTagX2(data->GetSessionTag(), data->GetRevenueTag());
    return price.tier;
}

// With purchaseButtonsOnly, the layout's "UI_Control" property is tested first and a mismatch is
// refused without a log line; otherwise only the class is tested, and a mismatch is logged. The
// result tells whether the product was set.
bool NotEnoughCurrencySlots::AssignProduct(Control* control, int category, const ShopProduct& product,
                                           bool purchaseButtonsOnly)
{
    if (purchaseButtonsOnly) {
        const char* kind =
            control ? GetObjectStringProperty(control->GetHostObject(), "UI_Control", nullptr) : nullptr;
        if (!kind || std::strcmp(kind, kBuyInAppPrefix) != 0)
            return false;
    }
    auto* button = dynamic_cast<BuyInApp*>(control);
    if (!button) {
        // A null pointer must not reach the %s, so a missing control or name is replaced by a
        // text.
        Plinth::Log("NotEnoughCurrencySlots: %s is no purchase button, it gets no product\n",
                    control && control->GetName() ? control->GetName() : "(null)");
        return false;
    }
    button->SetProduct(category == kCategoryCoins ? BuyInApp::KindCoins : BuyInApp::KindGems, product, true,
                       true);
    return true;
}

// The tier is worked out when the trigger is asked, not when it is built, so the session and
// revenue tags of that moment count. It qualifies only if a product exists for the tier and the
// button accepts it.
NotEnoughCurrencySlots::Trigger NotEnoughCurrencySlots::TierPack(int category, PriceTagKind tag)
{
    return [category, tag](Control* control) {
        const ShopProduct* product = FindShopProductForTier(PriceTagTier(tag), category);
        return product && AssignProduct(control, category, *product, false);
    };
}

// The answer is fixed by the caller and returned even when no product is found or the button
// refuses it; setting the product is a side effect of asking. The shortfall is read anew each
// time, so the pack follows the player's current balance.
NotEnoughCurrencySlots::Trigger NotEnoughCurrencySlots::CoveringPack(int category, bool second,
                                                                     bool purchaseButtonsOnly, bool answer)
{
    return [category, second, purchaseButtonsOnly, answer](Control* control) {
        if (const ShopProduct* product =
                FindShopProductCovering(category, NotEnoughShortfall(category), second))
            AssignProduct(control, category, *product, purchaseButtonsOnly);
        return answer;
    };
}

// Answers false while the shop unit is not found, or when the unit under that name has another
// class.
NotEnoughCurrencySlots::Trigger NotEnoughCurrencySlots::ShopSale(SaleKind kind)
{
    return [kind](Control*) {
        const ShopMenu* shop = NotEnoughFindUnit<ShopMenu>("Shop");
        if (!shop)
            return false;
        switch (kind) {
        case SaleKind::Coins:
            return shop->HasCoinsOffer();
        case SaleKind::Gems:
            return shop->HasGemsOffer();
        case SaleKind::Either:
            return shop->HasCoinsOffer() || shop->HasGemsOffer();
        }
        return false;
    };
}

NotEnoughCurrencySlots::Trigger NotEnoughCurrencySlots::AchievementClaim(bool gems)
{
    return [gems](Control*) {
        const AchievementsUnit* achievements = NotEnoughFindUnit<AchievementsUnit>("Achievements");
        return achievements && (gems ? achievements->HasClaimableGems() : achievements->HasClaimableCoins());
    };
}

NotEnoughCurrencySlots::Trigger NotEnoughCurrencySlots::TaskClaim(bool gems)
{
    return [gems](Control*) {
        // Outside the flight state the task list is not even looked up.
        if (!StateChanger::IsFlightState())
            return false;
        const TaskDialog* tasks = NotEnoughFindUnit<TaskDialog>("TaskList");
        return tasks && (gems ? tasks->HasClaimableGemsTask() : tasks->HasClaimableCoinsTask());
    };
}

NotEnoughCurrencySlots::Trigger NotEnoughCurrencySlots::Video() const
{
    // Captures the address of the caller's pointer rather than the text, so a text found or
    // cleared after the trigger was built is still taken into account.
    Orvane::Layout::CTextObject** rewardText = m_RewardText;
    return [rewardText](Control*) {
        const VideoAdsManager* ads = NotEnoughVideoAds();
        if (!ads)
            return false;
        const char* placement = ads->GetCurrentPlacement();
        if (!ads->IsReadyToShow(placement))
            return false;
        const int reward = NotEnoughRewardInt(ads->GetVideoReward(-1, placement, "coins"));
        // Written before the reward is judged, so the text is updated even when a reward of 0
        // makes the answer false.
        if (rewardText && *rewardText)
            TextHelper::UpdateTextWithInt(*rewardText, reward);
        return reward > 0;
    };
}

NotEnoughCurrencySlots::Trigger NotEnoughCurrencySlots::SmilesExchange()
{
    return [](Control*) {
        const GameData* data = GameData::GetInstance();
        // Tested first because the next line divides by it. At 10 smiles per claim, 9 smiles give
        // 0 and do not qualify, while 25 give 2 and do.
        if (!data || data->GetSmilesPerGemsClaim() == 0)
            return false;
        return data->GetSmiles() / data->GetSmilesPerGemsClaim() > 0;
    };
}

void NotEnoughCurrencySlots::WatchAd()
{
    VideoAdsManager* ads = NotEnoughVideoAds();
    if (!ads)
        return;
    const char* placement = ads->GetCurrentPlacement();
    const int32_t offerId = ads->GetVideoOfferId(kVideoOfferType);
    // Tested before the popup is hidden, so a request that cannot be met leaves it open. An offer
    // id of 0 or below counts as no offer.
    if (!ads->IsReadyToShow(placement) || offerId <= 0)
        return;
    // The top unit is hidden before the ad is shown; without a dialog manager the ad still starts.
    if (DialogManager* dialogs = DialogManager::GetInstance())
        dialogs->HideTopUnit(false);
    ads->Show(placement, offerId);
}

void NotEnoughCurrencySlots::ClaimSmiles()
{
    if (GameData* data = GameData::GetInstance())
        data->ClaimGemsForSmiles();
    // Goes back after the claim, and does so even without player data to claim from.
    if (DialogManager* dialogs = DialogManager::GetInstance())
        dialogs->OnBackButton();
}
}
