// The purchase button's pack: its parts, its product and its picture.
#include "Src/Shop/sh_BuyInApp.h"

#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Plinth/Plinth.h"
#include "Src/Shop/sh_ShopProduct.h"
#include "Src/UI/Units/sh_ObjectProperties.h"

namespace Skyhaul
{
namespace
{
using KettleCore::Utilities::TextHelper;

constexpr const char* kBuyInAppAmountIds[] = {"CoinText", "GemText"};
constexpr const char* kBuyInAppPictureIds[] = {"CoinIcon", "GemIcon"};
constexpr const char* kBuyInAppPriceId = "PriceText";
constexpr const char* kBuyInAppNumber = "AdditionalIntProperty";

Orvane::Layout::CTextObject* BuyInAppText(Orvane::Layout::IObject* object)
{
    return object->GetTypeID() == Orvane::Layout::IObject::TypeText
               ? static_cast<Orvane::Layout::CTextObject*>(object)
               : nullptr;
}
}

BuyInApp::BuyInApp() = default;
BuyInApp::~BuyInApp() = default;

void BuyInApp::Reset()
{
    SmartButton::Reset();
    ShowParts();
}

void BuyInApp::SetVisible(bool visible)
{
    SmartButton::SetVisible(visible);
    ShowParts();
}

void BuyInApp::OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                                  Orvane::UI::Registry* registry)
{
    SmartButton::OnObjectRegistered(object, inputIds, registry);
    const char* id = GetObjectStringProperty(object, "UI_ObjectID", nullptr);
    for (int kind : {KindCoins, KindGems}) {
        if (Orvane::UI::TextIs(id, kBuyInAppAmountIds[kind])) {
            m_AmountTexts[kind] = BuyInAppText(object);
        } else if (Orvane::UI::TextIs(id, kBuyInAppPictureIds[kind])) {
            const int number = GetObjectIntProperty(object, kBuyInAppNumber, -1);
            if (number >= kFirstPicture)
                m_Pictures[{kind, number}] = object;
        }
    }
    if (Orvane::UI::TextIs(id, kBuyInAppPriceId))
        m_PriceText = BuyInAppText(object);
}

void BuyInApp::SetProduct(int kind, const ShopProduct& product, bool deactivateParent, bool fade)
{
    if (kind != KindCoins && kind != KindGems)
        PLINTH_FATAL("BuyInApp: no currency kind %d", kind);
    m_HasProduct = true;
    m_Kind = kind;
    m_Amount = kind == KindCoins ? product.coins : product.gems;
    m_StoreId = product.storeProductId.CStr();
    TextHelper::UpdateTextWithString(m_PriceText, product.priceText.CStr());
    if (!GetAction())
        SetAction(new Orvane::UI::Action());
    GetAction()->GetParameters()->SetDeactivateParent(deactivateParent);
    GetAction()->GetParameters()->SetFade(fade);
    Refresh();
    ShowParts();
}

void BuyInApp::SetPictureIndex(int index)
{
    m_PictureIndex = index;
    ShowParts();
}

void BuyInApp::Refresh()
{
    if (m_HasProduct)
        TextHelper::NumberPlacement(m_AmountTexts[m_Kind], m_Amount);
}

void BuyInApp::ShowParts()
{
    for (int kind : {KindCoins, KindGems})
        if (m_AmountTexts[kind])
            m_AmountTexts[kind]->SetVisible(m_Visible && m_HasProduct && kind == m_Kind);
    for (const auto& [key, picture] : m_Pictures)
        picture->SetVisible(m_Visible && m_HasProduct && key.first == m_Kind && key.second == m_PictureIndex);
}
}
