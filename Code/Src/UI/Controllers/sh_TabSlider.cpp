// The shop tab: its purchase buttons, its packs and its appearance.
#include "Src/UI/Controllers/sh_TabSlider.h"

#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovSoundObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Plinth/Log.h"
#include "Src/Shop/sh_BuyInApp.h"
#include "Src/Shop/sh_ShopProduct.h"
#include "Src/UI/Units/sh_BaseUnit.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/sh_ServerManager.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace Skyhaul
{
namespace
{
using Orvane::Layout::IObject;

// Sells the packs of one currency on a shop tab and times the tab's appearance. Registration finds
// the animation and the sound, then OnLayoutAttached settles the currency and collects the
// purchase buttons, so both must come before FillProducts, which deals the server's products out
// to those buttons. Update plays the delayed sound and locks the buttons during a purchase. The
// button list holds plain pointers to children the control base owns, and the refused flag keeps a
// tab without a currency from being filled or enabled.
constexpr const char* kTabObjectId = "UI_ObjectID";
constexpr const char* kTabCoinsId = "CoinsTab";
constexpr const char* kTabGemsId = "GemsTab";
constexpr const char* kTabButtonPrefix = "BuyInAppButton";
// Must equal the length of kTabButtonPrefix, because OnLayoutAttached compares exactly this many
// characters of a child's name.
constexpr size_t kTabButtonPrefixLength = 14;
constexpr const char* kTabAppearAnimation = "AppearAnimation";
constexpr const char* kTabAutoplaySound = "AutoplaySound";
constexpr const char* kTabAutoplayDelay = "AutoplayDelay";
// Integer division of a purchase id by this gives its category: 107 / 100 is 1, a coin pack, and
// 215 / 100 is 2, a gem pack.
constexpr int kTabCategoryDivisor = 100;
constexpr int kTabCoinCategory = 1;
constexpr int kTabGemCategory = 2;
constexpr int kTabTopPicture = 6;

// One line naming the tab's host and the unit being built.
void TabLog(const IObject* host, const std::string& problem)
{
    const char* unit = BaseUnit::GetBindingUnitId();
    Plinth::Log("TabSlider %s in unit %s: %s\n",
                host && host->GetFullPath() ? host->GetFullPath() : "(no host)", unit ? unit : "(none)",
                problem.c_str());
}
}

TabSlider::TabSlider() = default;
TabSlider::~TabSlider() = default;

void TabSlider::OnObjectRegistered(IObject* object, Orvane::UI::InputIds* inputIds,
                                   Orvane::UI::Registry* registry)
{
    SliderObject::OnObjectRegistered(object, inputIds, registry);
    const char* id = GetObjectStringProperty(object, kTabObjectId, nullptr);
    if (Orvane::UI::TextIs(id, kTabAppearAnimation)) {
        // The type id is checked before the static_cast, which checks nothing itself; an object of
        // another type leaves the pointer null.
        m_AppearAnimation = object->GetTypeID() == IObject::TypeSpineAnim
                                ? static_cast<Orvane::Layout::CSpineAnimObject*>(object)
                                : nullptr;
        if (!m_AppearAnimation)
            TabLog(m_HostObject, std::string("\"") + kTabAppearAnimation +
                                     "\" is no Spine object; the tab appears without animation");
        // Read even when the object is no Spine object, since the sound in Update waits for the
        // same delay.
        m_AutoplayDelay = GetObjectFloatProperty(object, kTabAutoplayDelay, 0.0f);
    } else if (Orvane::UI::TextIs(id, kTabAutoplaySound)) {
        m_AutoplaySound = object->GetTypeID() == IObject::TypeSound
                              ? static_cast<Orvane::Layout::CSoundObject*>(object)
                              : nullptr;
        if (!m_AutoplaySound)
            TabLog(m_HostObject, std::string("\"") + kTabAutoplaySound +
                                     "\" is no sound object; the tab appears without sound");
    }
}

// Layouts come with downloaded packages too, so a host without the id that tells the currency is
// refused rather than taken for the coins tab.
void TabSlider::OnLayoutAttached()
{
    SliderObject::OnLayoutAttached();
    const char* id = GetObjectStringProperty(m_HostObject, kTabObjectId, nullptr);
    m_Refused = !id;
    if (m_Refused)
        TabLog(m_HostObject, std::string("the host has no UI_ObjectID (\"") + kTabCoinsId + "\" or \"" +
                                 kTabGemsId + "\"); the tab sells nothing");
    // Any id other than the gems one counts as coins. A refused tab gets coins too, but
    // FillProducts returns before using it.
    m_TabKind = Orvane::UI::TextIs(id, kTabGemsId) ? TabGems : TabCoins;
    for (const auto& [name, child] : GetChildren()) {
        if (name.compare(0, kTabButtonPrefixLength, kTabButtonPrefix) != 0)
            continue;
        auto* button = dynamic_cast<BuyInApp*>(child.get());
        if (!button) {
            TabLog(m_HostObject, "the child " + name + " is no purchase button; the tab leaves it out");
            continue;
        }
        // Stays disabled until Update enables it, which never happens on a refused tab.
        button->SetEnabled(false);
        m_BuyButtons.push_back(button);
    }
}

void TabSlider::FillProducts()
{
    if (m_Refused)
        return;
    const int category = m_TabKind == TabGems ? kTabGemCategory : kTabCoinCategory;
    std::vector<const ShopProduct*> products;
    if (const ServerManager* server = ServerManager::GetInstance())
        for (const ShopProduct& product : server->GetProducts())
            if (product.purchaseId / kTabCategoryDivisor == category)
                products.push_back(&product);
    // Sorts by price, highest first; the stable sort keeps the server's order among equal prices,
    // so packs don't swap buttons between fills.
    std::stable_sort(products.begin(), products.end(), [](const ShopProduct* a, const ShopProduct* b) {
        return a->priceValue > b->priceValue;
    });
    size_t next = 0;
    for (const ShopProduct* product : products) {
        if (next == m_BuyButtons.size())
            break;
        // A product without this tab's currency is skipped before a button is taken, so it leaves
        // no gap in the row.
        if ((m_TabKind == TabGems ? product->gems : product->coins) <= 0)
            continue;
        BuyInApp* button = m_BuyButtons[next];
        button->SetProduct(m_TabKind, *product);
        // The picture follows the button's place, not the product: the first button gets 6, the
        // second 5, the third 4.
        button->SetPictureIndex(kTabTopPicture - static_cast<int>(next));
        button->SetVisible(true);
        ++next;
    }
    for (; next < m_BuyButtons.size(); ++next)
        m_BuyButtons[next]->SetVisible(false);
    // Comes last because Reset reads the visibility just set to decide which buttons stay hidden.
    Reset();
}

void TabSlider::Reset()
{
    SliderObject::Reset();
    // The base reset may show the hosts of hidden buttons again, while the buttons themselves
    // still count as hidden; setting the same value once more hides those hosts.
    for (BuyInApp* button : m_BuyButtons)
        if (!button->IsVisible())
            button->SetVisible(false);
}

void TabSlider::RestartAppearAnimation()
{
    // The sound is rearmed before the animation is looked up, so a tab without an animation still
    // plays its sound again.
    m_SoundPlayed = false;
    m_Elapsed = 0.0f;
    Orvane::CSpineAnimation* animation = m_AppearAnimation ? m_AppearAnimation->GetAnimation() : nullptr;
    if (!animation)
        return;
    animation->ClearAnimation();
    animation->AddAnimation(m_AppearAnimation->GetAnimationName(), false, 0, m_AutoplayDelay);
}

void TabSlider::RefreshBuyButtons()
{
    for (BuyInApp* button : m_BuyButtons)
        button->Refresh();
}

void TabSlider::Update(float dt)
{
    // Time is counted only until the sound is due, and the flag is set even without a sound
    // object, so this runs once per appearance. With a delay of 0 the first update plays it.
    if (!m_SoundPlayed) {
        m_Elapsed += dt;
        if (m_Elapsed >= m_AutoplayDelay) {
            m_SoundPlayed = true;
            if (m_AutoplaySound)
                m_AutoplaySound->Play();
        }
    }
    const ServerManager* server = ServerManager::GetInstance();
    // Without a server manager no purchase counts as running, so the buttons are enabled.
    const bool purchasing = server && server->IsPurchaseInProgress();
    if (!m_Refused)
        for (BuyInApp* button : m_BuyButtons)
            button->SetEnabled(!purchasing);
    for (const auto& entry : GetChildren())
        entry.second->Update(dt);
}
}
