// The purchase button's parts, its pack, its gloss and press, and its store purchase.
#include "Src/Shop/sh_BuyInApp.h"

#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Core/Script/Lua/ovFunction.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovSoundObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Plinth/Plinth.h"
#include "Src/Ads/sh_VideoAdsManager.h"
#include "Src/Analytics/sh_Analytics.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Platform/sh_StoreGlue.h"
#include "Src/Shop/sh_ShopProduct.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/UI/sh_SpineSlotPose.h"
#include "Src/sh_GameData.h"
#include "Src/sh_ServerManager.h"

#include <algorithm>
#include <cstdlib>

namespace Skyhaul
{
namespace
{
using KettleCore::Utilities::TextHelper;
using Orvane::Layout::CSpineAnimObject;
using Orvane::Layout::CTextObject;
using Orvane::Layout::IObject;

// Properties that the layout gives its objects: the id says which part of the button an object is,
// the state property marks the objects of one look, and the additional number picks a picture or a
// sticker.
constexpr const char* kBuyInAppObjectId = "UI_ObjectID";
constexpr const char* kBuyInAppStateProperty = "UI_ControlState";
constexpr const char* kBuyInAppNumber = "AdditionalIntProperty";
constexpr const char* kBuyInAppPressSlot = "BG";
constexpr int kBuyInAppTrack = 0;
// Its objects would cover the pack with the pressed look.
constexpr int kBuyInAppHiddenState = 2;
// The last two decimal digits of a purchase id choose the picture of a pack with a single
// currency.
constexpr int kBuyInAppKeyDivisor = 100;
// Digits above this share one picture, which is number 6 because SetProduct adds one after the
// limit.
constexpr int kBuyInAppLastSinglePicture = 5;
// Side by side, the pictures do not pulse in step.
constexpr float kIconSpeedMin = 0.8f;
constexpr float kIconSpeedMax = 1.2f;
constexpr float kIconStartMax = 3.0f;

// Kind and part names: amount texts and extra texts and icons go by pack part (0 coins, 1 gems, 2 and 3
// the coins and gems of a pack of both).
constexpr const char* kAmountIds[] = {"CoinText", "GemText", "CoinGemText", "GemCoinText"};
constexpr const char* kExtraIconIds[] = {"ExtraCoinsIcon", "ExtraGemsIcon", "ExtraCoinsGemsIcon",
                                         "ExtraGemsCoinsIcon"};
constexpr const char* kExtraTextIds[] = {"ExtraCoinsText", "ExtraGemsText", "ExtraCoinsGemsText",
                                         "ExtraGemsCoinsText"};
// For these three arrays the position is the currency kind, where the four-part arrays above use
// the pack part. The first two positions mean the same in both, so m_Kind also serves as a key for
// the amount and extra parts.
constexpr const char* kIconIds[] = {"CoinIcon", "GemIcon"};
constexpr const char* kIconAnimIds[] = {"CoinIconAnim", "GemIconAnim"};
constexpr const char* kSoundIds[] = {"CoinSound", "GemSound"};
constexpr const char* kBothIconId = "CoinNGemIcon";
constexpr const char* kMostPopularIds[] = {"MostPopularIconAnim", "MostPopularText", "MostPopularIcon"};

// The C library's generator cut to 15 bits, the range every platform's generator has.
float BuyInAppRandom(float low, float high)
{
    // The mask leaves 0 to 32767, so both ends can occur: 0 gives low and 32767 gives high.
    return low + (high - low) * static_cast<float>(std::rand() & 0x7FFF) / 32767.0f;
}

CTextObject* BuyInAppText(IObject* object)
{
    return static_cast<CTextObject*>(TextHelper::CastTextObjectAndPrepare(object));
}

CSpineAnimObject* BuyInAppSpine(IObject* object)
{
    // The type id is tested before the cast, and an object of another type gives null. The object
    // itself must not be null.
    return object->GetTypeID() == IObject::TypeSpineAnim ? static_cast<CSpineAnimObject*>(object) : nullptr;
}

// A key that was never registered gives null and adds no entry, so a layout may leave parts out.
// The map's values have to be pointers.
template <class Map> typename Map::mapped_type BuyInAppFind(const Map& map, int key)
{
    const auto found = map.find(key);
    return found == map.end() ? nullptr : found->second;
}

void BuyInAppShow(IObject* object, bool show)
{
    if (object)
        object->SetVisible(show);
}

// The position found is used directly as the part or kind number, so the order of names in the
// arrays matters: "GemText" is at 1 and becomes amount text 1. The count must not exceed the
// array's length.
int BuyInAppIndexOf(const char* id, const char* const* names, int count)
{
    for (int i = 0; i < count; ++i)
        if (Orvane::UI::TextIs(id, names[i]))
            return i;
    return -1;
}
}

// A random first wait keeps several buttons that appear together from shining at the same moment.
BuyInApp::BuyInApp() : m_GlossTimer(BuyInAppRandom(0.0f, kFirstGlossMax)) {}

BuyInApp::~BuyInApp() = default;

// Sorts each layout object into the member for its id. The maps keep one object for a key, so a
// later object with the same id and number replaces the earlier one, while the always-on and
// most-popular parts are collected in lists.
void BuyInApp::OnObjectRegistered(IObject* object, Orvane::UI::InputIds* inputIds,
                                  Orvane::UI::Registry* registry)
{
    SmartButton::OnObjectRegistered(object, inputIds, registry);
    const char* id = GetObjectStringProperty(object, kBuyInAppObjectId, nullptr);
    if (!id) {
        // The state objects are the state switch's: shown at a reset they would show every look at once.
        if (!GetObjectStringProperty(object, kBuyInAppStateProperty, nullptr))
            m_AlwaysOnParts.push_back(object);
        return;
    }
    // A missing number reads as -1.
    const int number = GetObjectIntProperty(object, kBuyInAppNumber, -1);
    const auto is = [id](const char* name) { return Orvane::UI::TextIs(id, name); };
    if (const int part = BuyInAppIndexOf(id, kAmountIds, 4); part >= 0) {
        m_AmountTexts[part] = BuyInAppText(object);
    } else if (const int part = BuyInAppIndexOf(id, kExtraTextIds, 4); part >= 0) {
        m_ExtraTexts[part] = BuyInAppText(object);
    } else if (const int part = BuyInAppIndexOf(id, kExtraIconIds, 4); part >= 0) {
        m_ExtraIcons[part] = object;
    } else if (const int kind = BuyInAppIndexOf(id, kIconIds, 2); kind >= 0) {
        // Leaves out icons with no usable number. The animations and stickers below are held to
        // the same limit.
        if (number >= kFirstPicture)
            m_Icons[kind][number] = object;
    } else if (const int kind = BuyInAppIndexOf(id, kIconAnimIds, 2); kind >= 0) {
        if (CSpineAnimObject* spine = BuyInAppSpine(object); spine && number >= kFirstPicture)
            m_IconAnims[kind][number] = spine;
    } else if (const int kind = BuyInAppIndexOf(id, kSoundIds, 2); kind >= 0) {
        if (object->GetTypeID() == IObject::TypeSound)
            m_Sounds[kind] = static_cast<Orvane::Layout::CSoundObject*>(object);
    } else if (is(kBothIconId)) {
        // Filed under the first part of a double pack with the special picture number, which is
        // exactly where ShowPack looks for it.
        m_Icons[PartCoinsOfBoth][kBothPicture] = object;
    } else if (BuyInAppIndexOf(id, kMostPopularIds, 3) >= 0) {
        m_MostPopularParts.push_back(object);
    } else if (is("Sticker")) {
        if (number >= kFirstPicture)
            m_Stickers[number] = object;
    } else if (is("FreeText")) {
        m_FreeText = object;
    } else if (is("PriceText")) {
        m_PriceText = BuyInAppText(object);
    } else if (is("GlossAnim")) {
        m_GlossAnim = BuyInAppSpine(object);
    } else if (is("PressAnimation")) {
        // The button owns a copy of its own. Update advances it, and only the pose of its slot is
        // used, to move the host object.
        if (CSpineAnimObject* spine = BuyInAppSpine(object))
            m_PressAnim.reset(static_cast<CSpineAnimObject*>(spine->Clone()));
    }
}

// Takes over a product: picture and amounts, price text, store id, click action and flags. It may
// be called again for another product, and the parts are switched only if the button is visible at
// the time.
void BuyInApp::SetProduct(int kind, const ShopProduct& product, bool deactivateParent, bool fade)
{
    if (kind != KindCoins && kind != KindGems)
        PLINTH_FATAL("BuyInApp: no currency kind %d", kind);
    m_HasProduct = true;
    m_Kind = kind;
    // Both amounts must be non-zero for a double pack. The kind is still kept then, because the
    // click sound goes by it.
    if (product.coins != 0 && product.gems != 0) {
        m_PictureIndex = kBothPicture;
        m_CoinsAmount = product.coins;
        m_GemsAmount = product.gems;
    } else {
        const int last = product.purchaseId % kBuyInAppKeyDivisor;
        // A purchase id ending in 03 gives picture 4, and one ending in 12 is limited to 5 and
        // gives picture 6. The remainder of a negative id is negative in C++, and such an id gets
        // the first picture.
        m_PictureIndex = last < 0 ? kFirstPicture : std::min(last, kBuyInAppLastSinglePicture) + 1;
        m_Amount = kind == KindCoins ? product.coins : product.gems;
    }
    // Comes after the picture index and the amounts, which decide the texts that are written and
    // their numbers.
    Refresh();
    TextHelper::UpdateTextWithString(m_PriceText, product.priceText.CStr());
    if (m_PriceText)
        TextHelper::ShrinkTextToFit(m_PriceText);
    m_StoreId = product.storeProductId.CStr();
    // The action is made once and kept, so a later product only changes its parameters and
    // callable.
    if (!GetAction())
        SetAction(new Orvane::UI::Action());
    GetAction()->GetParameters()->SetDeactivateParent(deactivateParent);
    GetAction()->GetParameters()->SetFade(fade);
    const Orvane::FunctionMember<void, BuyInApp, Orvane::UI::ActionParameters*> onClick(this,
                                                                                        &BuyInApp::OnClick);
    GetAction()->SetCallable(&onClick);
    // These flags are read by ShowPack, so they are set before it runs.
    m_MostPopular = product.mostPopular;
    m_VideoSticker = product.noVideoAdsSticker;
    // ShowPack makes parts visible one by one, which would bring up pieces of a hidden button. For
    // a hidden one the work waits until SetVisible.
    if (m_Visible)
        ShowPack();
}

// Replaces the picture that SetProduct derived, until the next SetProduct derives one again.
void BuyInApp::SetPictureIndex(int index)
{
    m_PictureIndex = index;
    if (m_Visible)
        ShowPack();
}

void BuyInApp::Refresh()
{
    // Before the first SetProduct there are no amounts, and the texts keep what the layout gave
    // them.
    if (!m_HasProduct)
        return;
    if (m_PictureIndex == kBothPicture) {
        TextHelper::NumberPlacement(BuyInAppFind(m_AmountTexts, PartCoinsOfBoth), m_CoinsAmount);
        TextHelper::NumberPlacement(BuyInAppFind(m_AmountTexts, PartGemsOfBoth), m_GemsAmount);
    } else {
        TextHelper::NumberPlacement(BuyInAppFind(m_AmountTexts, m_Kind), m_Amount);
    }
}

void BuyInApp::Reset()
{
    SmartButton::Reset();
    // After the base class, so that the choice of parts made here is the one that stands.
    ShowPack();
}

void BuyInApp::SetVisible(bool visible)
{
    SmartButton::SetVisible(visible);
    if (visible)
        ShowPack();
}

// Decides the visibility of the parts from the product, the promotion and the flags. It first
// hides the base class's objects and then turns on what applies, so later steps override earlier
// ones and their order matters.
void BuyInApp::ShowPack()
{
    for (IObject* object : m_AlwaysOnObjects)
        object->SetVisible(false);
    ShowParts(m_AlwaysOnParts, true);
    for (IObject* object : m_MostPopularParts)
        object->SetVisible(m_MostPopular);
    if (m_PictureIndex != kBothPicture) {
        const auto icons = m_Icons.find(m_Kind);
        if (icons != m_Icons.end())
            BuyInAppShow(BuyInAppFind(icons->second, m_PictureIndex), true);
        const auto anims = m_IconAnims.find(m_Kind);
        CSpineAnimObject* anim =
            anims == m_IconAnims.end() ? nullptr : BuyInAppFind(anims->second, m_PictureIndex);
        if (anim) {
            anim->SetVisible(true);
            // ShowPack runs again on each reset or product change. An animation that is already
            // playing keeps its speed and position, so the picture does not jump.
            if (!anim->AnimationIsPlaying()) {
                anim->AnimationPlay();
                if (Orvane::CSpineAnimation* animation = anim->GetAnimation()) {
                    animation->SetTimeScale(BuyInAppRandom(kIconSpeedMin, kIconSpeedMax));
                    // Moves the animation ahead by a random amount, so that equal pictures side by
                    // side begin at different points.
                    animation->Update(BuyInAppRandom(0.0f, kIconStartMax));
                }
            }
        }
        BuyInAppShow(BuyInAppFind(m_AmountTexts, m_Kind), true);
    } else {
        const auto icons = m_Icons.find(PartCoinsOfBoth);
        if (icons != m_Icons.end())
            BuyInAppShow(BuyInAppFind(icons->second, kBothPicture), true);
        BuyInAppShow(BuyInAppFind(m_AmountTexts, PartCoinsOfBoth), true);
        BuyInAppShow(BuyInAppFind(m_AmountTexts, PartGemsOfBoth), true);
    }
    // The extras appear only while the server reports an active promotion and that promotion has
    // an entry for this pack's store id.
    if (const ServerManager* server = ServerManager::GetInstance(); server && server->IsPromotionActive())
        if (const ShopPromotion* promotion = server->GetPromotion(m_StoreId))
            ShowPromotion(*promotion);
    // The free text and the price take turns: one is shown exactly when the other is hidden.
    BuyInAppShow(m_FreeText, m_Free);
    BuyInAppShow(m_PriceText, !m_Free);
    BuyInAppShow(m_GlossAnim, true);
    // Comes after everything has been turned on, so an object that also belongs to the pressed
    // look ends up hidden.
    if (const Orvane::UI::ControlState* pressed = FindState(kBuyInAppHiddenState))
        for (IObject* object : pressed->objects)
            object->SetVisible(false);
    ShowVideoSticker();
}

void BuyInApp::ShowPromotion(const ShopPromotion& promotion)
{
    // Shows one extra icon with its text and writes the amount. Parts that the layout lacks are
    // passed over by the null test in BuyInAppShow.
    const auto show = [this](int part, int amount) {
        BuyInAppShow(BuyInAppFind(m_ExtraIcons, part), true);
        CTextObject* text = BuyInAppFind(m_ExtraTexts, part);
        BuyInAppShow(text, true);
        TextHelper::UpdateTextWithInt(text, amount);
    };
    // Extras in both currencies fill the two parts of a double pack; an extra in one currency goes
    // to the part of the button's own kind. On a gem button, 0 extra coins and 20 extra gems show
    // "ExtraGemsIcon" with the text 20. With no extras, nothing is added.
    if (promotion.extraCoins > 0 && promotion.extraGems > 0) {
        show(PartCoinsOfBoth, promotion.extraCoins);
        show(PartGemsOfBoth, promotion.extraGems);
    } else if (promotion.extraCoins > 0 || promotion.extraGems > 0) {
        show(m_Kind, promotion.extraCoins > 0 ? promotion.extraCoins : promotion.extraGems);
    }
    ShowVideoSticker();
}

// Runs at the end of both ShowPromotion and ShowPack, so the result depends on the state of the
// ads at that moment and is not followed between calls.
void BuyInApp::ShowVideoSticker()
{
    IObject* sticker = BuyInAppFind(m_Stickers, kVideoSticker);
    if (!sticker)
        return;
    const ServerManager* server = ServerManager::GetInstance();
    const VideoAdsManager* videos = server ? server->GetVideoAdsManager() : nullptr;
    const char* placement = videos ? videos->GetCurrentPlacement() : nullptr;
    // Each missing manager makes the next pointer null, and the test on videos stops the
    // expression before it is used. The sticker is then hidden, not left as it was.
    sticker->SetVisible(m_VideoSticker && videos && videos->IsReadyToShow(placement) &&
                        !videos->IsDailyLimitReached(placement));
}

void BuyInApp::Update(float dt)
{
    // A disabled button stands still: neither the wait for the gloss nor the press animation goes
    // on.
    if (!m_Enabled)
        return;
    SmartButton::Update(dt);
    m_GlossTimer -= dt;
    if (m_GlossTimer <= 0.0f) {
        // A new wait is drawn even when the button has no gloss, so the timer does not stay below
        // zero.
        m_GlossTimer = BuyInAppRandom(kGlossMin, kGlossMax);
        Orvane::CSpineAnimation* gloss = m_GlossAnim ? m_GlossAnim->GetAnimation() : nullptr;
        // The gloss is the first animation in the file, whatever its name, so there must be at
        // least one.
        if (gloss && gloss->GetAnimationCount() > 0)
            gloss->SetAnimation(gloss->GetAnimationName(0), false, kBuyInAppTrack);
    }
    if (!m_PressAnim)
        return;
    // The copy has to be advanced here before its pose is read, so that the host follows this
    // frame's pose and not the last one's.
    m_PressAnim->Update(dt);
    const Orvane::CSpineAnimation* press = m_PressAnim->GetAnimation();
    // Only while the animation plays, so that a button at rest is not given a scale and angle in
    // each frame.
    if (press && press->IsPlaying(kBuyInAppTrack))
        FollowPressAnimation();
}

// The button bounces in place: it takes the slot's scale and angle, not its position.
void BuyInApp::FollowPressAnimation()
{
    SpineSlotPose pose;
    // Without a host, an animation or a readable slot, the host keeps the scale and angle it has.
    if (!m_HostObject || !m_PressAnim ||
        !GetSpineSlotPose(m_PressAnim->GetAnimation(), kBuyInAppPressSlot, pose))
        return;
    m_HostObject->SetScale(pose.scale);
    m_HostObject->SetAngle(pose.angle);
    m_HostObject->Refresh();
}

// Reports and starts the purchase, then gives the sound and the press animation, and closes the
// dialog last. Without a store id only the purchase part is skipped; the button still reacts to
// the click.
void BuyInApp::OnClick(Orvane::UI::ActionParameters* parameters)
{
    if (!m_StoreId.empty()) {
        const std::string modifier = TextHelper::RemoveAllCopy(m_StoreId.c_str(), "_", 1);
        EventHelper::SendExternalEvent("IAP", "REGULAR", "", modifier.c_str(), "OPEN", 0);
        Analytics::LogEventStringString("view_inapp", "sku", m_StoreId.c_str(), "offer", "regular");
        Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance();
        // The player tags are updated before the purchase starts.
        if (bridge)
            bridge->UpdatePlayerTags(true);
        StartStorePurchase(m_StoreId);
        // The start time comes from the server's clock through the bridge, and is 0 when there is
        // no bridge.
        if (GameData* data = GameData::GetInstance())
            data->SetPurchaseStartTime(bridge ? bridge->GetServerTime() : 0);
    }
    if (Orvane::Layout::CSoundObject* sound = BuyInAppFind(m_Sounds, m_Kind))
        sound->Play();
    if (m_PressAnim)
        m_PressAnim->AnimationPlay(false);
    DialogManager* dialogs = DialogManager::GetInstance();
    // Both choices were stored in the action by SetProduct: whether a click closes the top dialog,
    // and whether that dialog fades.
    if (parameters && parameters->GetDeactivateParent() && dialogs)
        dialogs->HideTopUnit(parameters->GetFade());
}
}
