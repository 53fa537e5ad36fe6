// The shop's slides over the dialog manager's probe layout, with offers run by the offer manager: what
// scripts add and remove, which offers the not-enough popups find in it, and the slide of a store sku.
#include "Src/Shop/sh_ShopMenu.h"

#include "Src/Offers/sh_OfferSlider.h"
#include "Src/Shop/ShopSaleRig.h"
#include "Src/UI/Units/DialogManagerFixture.h"
#include "Src/sh_ServerManager.h"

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
}
