// The shop's slides over the dialog manager's probe layout, with offers run by the offer manager: what
// scripts add and remove, which offers the not-enough popups find in it, and the slide of a store sku.
#include "Src/Shop/sh_ShopMenu.h"

#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Src/Offers/sh_OfferSlider.h"
#include "Src/Shop/ShopSaleRig.h"
#include "Src/UI/ControlPictureRig.h"
#include "Src/UI/Controllers/sh_ResourceHelper.h"
#include "Src/UI/Units/DialogManagerFixture.h"
#include "Src/UI/Units/sh_Factories.h"
#include "Src/sh_ServerManager.h"
#include "support/GoldenImage.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>

namespace ShopMenuTests
{
class ShopMenuSlides : public DialogTest::DialogManagerTest
{
protected:
    void SetUp() override
    {
        DialogManagerTest::SetUp();
        if (HasFatalFailure())
            return;
        m_Server = std::make_unique<Skyhaul::ServerManager>();
        m_Shop = dynamic_cast<Skyhaul::ShopMenu*>(Unit("Shop"));
        ASSERT_NE(m_Shop, nullptr);
    }
    void TearDown() override
    {
        m_Sale.reset();
        m_Server.reset();
        DialogManagerTest::TearDown();
    }

    std::unique_ptr<Skyhaul::ServerManager> m_Server;
    std::unique_ptr<TestSupport::ShopSaleRig> m_Sale;
    Skyhaul::ShopMenu* m_Shop = nullptr;
};

TEST_F(ShopMenuSlides, ASlideIsRemovedOnceOnTheNextFrameAndAPresentIdKeepsItsFirstSlide)
{
    auto* first = new Skyhaul::OfferSlider;
    m_Shop->AddOfferSlider(7, first);
    // The shop already holds 7: the second slide is not taken, so the test still owns it.
    Skyhaul::OfferSlider second;
    m_Shop->AddOfferSlider(7, &second);
    EXPECT_EQ(m_Shop->FindOfferSlider(7), first);
    EXPECT_EQ(m_Shop->GetControl("7"), first);

    m_Shop->RemoveOfferSlider(7);
    m_Shop->RemoveOfferSlider(7);
    EXPECT_TRUE(m_Shop->IsOfferSliderAdded(7)) << "removals wait for the next frame";
    m_Shop->Update(0.0f);
    EXPECT_FALSE(m_Shop->IsOfferSliderAdded(7));
    EXPECT_EQ(m_Shop->GetControl("7"), nullptr);

    // A removal queued before an add is carried out first, so the new slide stays.
    auto* third = new Skyhaul::OfferSlider;
    m_Shop->AddOfferSlider(8, new Skyhaul::OfferSlider);
    m_Shop->RemoveOfferSlider(8);
    m_Shop->AddOfferSlider(8, third);
    EXPECT_EQ(m_Shop->FindOfferSlider(8), third);
}

TEST_F(ShopMenuSlides, TheOffersOfTheSlidesAnswerWhichCurrencyTheShopSells)
{
    const struct
    {
        const char* kind;
        bool fuel, coins, gems;
    } cases[] = {
        {"fuel", true, false, false},
        {"coins", false, true, false},
        {"gems", false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        m_Sale = std::make_unique<TestSupport::ShopSaleRig>();
        EXPECT_FALSE(m_Shop->HasFuelOffer() || m_Shop->HasCoinsOffer() || m_Shop->HasGemsOffer());
        ASSERT_NO_FATAL_FAILURE(m_Sale->Sell(*m_Shop, c.kind));
        EXPECT_EQ(m_Shop->HasFuelOffer(), c.fuel);
        EXPECT_EQ(m_Shop->HasCoinsOffer(), c.coins);
        EXPECT_EQ(m_Shop->HasGemsOffer(), c.gems);
        m_Sale.reset();
    }
}

TEST_F(ShopMenuSlides, TheOfferOfASkuIsTheFirstSlideByIdThatSellsIt)
{
    for (const int32_t id : {9, 4, 6}) {
        auto* slide = new Skyhaul::OfferSlider;
        slide->AssignInAppProduct(id == 6 ? "gems_other" : "gems_pack");
        m_Shop->AddOfferSlider(id, slide);
    }
    EXPECT_EQ(m_Shop->GetOfferIdBySku("gems_pack"), 4);
    EXPECT_EQ(m_Shop->GetOfferIdBySku("gems_other"), 6);
    EXPECT_EQ(m_Shop->GetOfferIdBySku("gems"), -1);
}

// The game's shop layout, as the game's data declares it: every part the shop binds is there, and the
// label shows on wide screens only.
TEST(ShopMenuLayout, TheGamesShopBindsItsPartsAndShowsItsLabelOnWideScreensOnly)
{
    const struct
    {
        int width, height;
        bool label;
    } cases[] = {{320, 240, false}, {427, 240, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        TestSupport::ControlPictureRig picture;
        ASSERT_NO_FATAL_FAILURE(picture.SetUpPicture(c.width, c.height));
        Skyhaul::RegisterControlFactories(picture.GetRegistry());
        auto server = std::make_unique<Skyhaul::ServerManager>();
        TestSupport::LogCapture log;
        auto* shop = picture.BuildUnit<Skyhaul::ShopMenu>("Layout2D:GUI.Units.Shop", "Shop");
        ASSERT_NE(shop, nullptr);
        EXPECT_TRUE(shop->IsBound()) << log.Text();
        shop->Activate(false);
        picture.Frames(2, 0.05f);
        // No offer is due: the stewardess's popup stays hidden.
        EXPECT_FALSE(shop->IsOffersPopupVisible());
        const Orvane::UI::Control* popup = shop->GetControl("OffersPopup");
        ASSERT_NE(popup, nullptr);
        ASSERT_NE(popup->GetHostObject(), nullptr);
        ASSERT_EQ(popup->GetHostObject()->GetTypeID(), Orvane::Layout::IObject::TypeScene);
        const Orvane::Layout::CContainerObject* parts =
            static_cast<Orvane::Layout::CSceneObject*>(popup->GetHostObject())->GetLayout()->GetRoot();
        for (size_t i = 0; i < parts->GetChildCount(); ++i)
            EXPECT_FALSE(parts->GetObject(i)->IsVisible()) << parts->GetObject(i)->GetFullPath();
        bool shown = false;
        Orvane::Layout::CContainerObject* root = shop->GetLayout()->GetRoot();
        for (size_t i = 0; i < root->GetChildCount(); ++i) {
            const char* id = root->GetObject(i)->GetStringPropertyValue("UI_ObjectID");
            if (id && std::string(id) == "ShopLabel")
                shown = root->GetObject(i)->IsVisible();
        }
        EXPECT_EQ(shown, c.label);
        if (c.label)
            picture.ExpectLikeGolden(SKYHAUL_TEST_DATA "ui/shop.png", {24, 0.003});
        // The shop hands the helper the rig's resources, which go with the rig.
        Skyhaul::ResourceHelper::SetResourceManager(nullptr);
        picture.TearDownPicture();
    }
}
}
