// Offer content packages in a content folder of the test's own: their record, their mounting into the
// offer's resource group and the names they refuse.
#include "Src/Offers/sh_OfferDlc.h"

#include "Src/Content/ContentHelperRig.h"
#include "Src/GameDataRig.h"
#include "Src/Offers/OfferScriptsRig.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "pk2writer/Pk2Writer.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace
{
namespace Offers = Skyhaul::Offers;

// Declares exactly one script, which is why the group made from it is expected to hold one
// resource. FileName has no extension, while the packages below store the source as
// "FromPackage.lua".
constexpr const char* kResourceList = R"(<Resources><Directory Path="" ExplicitDir="True">
<Script Name="Script:Offers.FromPackage" FileName="FromPackage"/></Directory></Resources>)";

// The ids of the "OFFER_UNLOAD" events it hears.
class OfferUnloads : public Skyhaul::EventHandler
{
public:
    OfferUnloads() : EventHandler("OfferUnloads")
    {
        RegisterAsEventHandler();
        SubscribeToEvent("OFFER_UNLOAD");
    }
    // Unregistering here, in the derived destructor, ends the subscription while ids is still
    // alive.
    ~OfferUnloads() override { UnregisterAsEventHandler(); }

    int32_t HandleEvent(const Orvane::CEvent& event) override
    {
        // The cast is unchecked. It relies on the one subscribed event being a Skyhaul::Event with
        // an int32_t "ID", so another subscription needs its own check of the event here.
        ids.push_back(static_cast<const Skyhaul::Event&>(event).GetArg<int32_t>("ID"));
        return 1;
    }

    // In order of arrival, with repeats kept and nothing cleared between calls, so a test can
    // compare the whole vector.
    std::vector<int32_t> ids;
};

// Members are built in the order declared and destroyed in reverse, so the listener is the first
// to go, while the rigs still stand. The script rig gets no offer manager, so these tests call the
// package functions directly.
class OfferDlcTest : public testing::Test
{
protected:
    // WritePackage needs this folder to exist. The name is appended directly, so the storage path
    // has to end with a separator.
    OfferDlcTest() { std::filesystem::create_directories(m_Content.storage.Path() + "DLC"); }

    // The package base + ".P00" and ".PK2" in the content folder, recorded with the hash.
    void WritePackage(const std::string& base, const std::vector<Pk2Writer::Pk2File>& files,
                      const char* hash = "h1")
    {
        // A failed write returns before the hash is saved, so no record is left for a package that
        // was not written. The assertion leaves only this helper, not the calling test.
        std::string error;
        ASSERT_TRUE(Pk2Writer::WritePk2(m_Content.storage.Path() + "DLC/" + base, files, {}, &error))
            << error;
        // The key keeps the extension: base "summer_sale" is recorded under
        // "offerdlc_summer_sale.PK2".
        Skyhaul::SavesHelper::SaveCacheString(std::string(Offers::GetOfferDlcKeyPrefix()) + base + ".PK2",
                                              hash);
    }
    const std::vector<int32_t>& Unloads() const { return m_Unloads.ids; }
    static std::vector<std::string> OfferAnalytics()
    {
        std::vector<std::string> sent;
        // Matches by substring and keeps the order of sending, so tests can check which call came
        // first.
        for (const std::string& call : TestSupport::GameDataRig::Analytics())
            if (call.find("offer_") != std::string::npos)
                sent.push_back(call);
        return sent;
    }

    TestSupport::GameDataRig m_Rig;
    TestSupport::ContentHelperRig m_Content;
    TestSupport::OfferScriptsRig m_Scripts;
    OfferUnloads m_Unloads;
};

TEST(OfferDlcNames, TheBaseNameEndsBeforeTheLastDot)
{
    EXPECT_EQ(Offers::GetOfferDlcBaseName("summer_sale.PK2"), "summer_sale");
    EXPECT_EQ(Offers::GetOfferDlcBaseName("a.b.zip"), "a.b");
    EXPECT_EQ(Offers::GetOfferDlcBaseName("plain"), "plain");
    EXPECT_EQ(Offers::GetOfferResourceGroup(17), "Offer_17");
    EXPECT_STREQ(Offers::GetOfferDlcKeyPrefix(), "offerdlc_");
}

TEST(OfferDlcNames, OnlyPlainFileNamesAreTaken)
{
    // The explicit length 7 keeps the embedded null; without it the string would end at "a".
    // "..PK2" has no separator, but cutting it at the last dot leaves the base name ".".
    for (const std::string& name :
         std::vector<std::string>{"../x.PK2", "a/b.PK2", "a\\b.PK2", std::string("a\0b.PK2", 7), "", "..PK2"})
        EXPECT_FALSE(Offers::IsPlainOfferDlcName(name)) << name;
    EXPECT_TRUE(Offers::IsPlainOfferDlcName("summer_sale.PK2"));
}

TEST_F(OfferDlcTest, APackageIsInstalledWithItsRecordedHashAndBothFiles)
{
    WritePackage("summer_sale", {{"Probe.txt", "x"}});
    EXPECT_TRUE(Offers::IsOfferDlcInstalled("summer_sale.PK2", "h1"));
    EXPECT_FALSE(Offers::IsOfferDlcInstalled("summer_sale.PK2", "h2"));
    EXPECT_FALSE(Offers::IsOfferDlcInstalled("summer_sale.PK2", ""));
    EXPECT_FALSE(Offers::IsOfferDlcInstalled("other.PK2", "h1"));

    // The record and the .P00 file stay, so the hash alone does not make a package installed.
    std::remove((m_Content.storage.Path() + "DLC/summer_sale.PK2").c_str());
    EXPECT_FALSE(Offers::IsOfferDlcInstalled("summer_sale.PK2", "h1"));
}

TEST_F(OfferDlcTest, AReloadMountsThePackageAndLoadsItsListsIntoTheOffersGroup)
{
    WritePackage("sale", {{"Offer.RES", kResourceList}, {"FromPackage.lua", "return {}"}});
    Offers::ReloadOfferDlc(5, "sale.PK2", false);
    EXPECT_TRUE(m_Scripts.Resources().HasResource("Script:Offers.FromPackage"));
    // The group name is GetOfferResourceGroup's result for id 5.
    const auto* group = m_Scripts.Resources().GetGroupResources("Offer_5");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->size(), 1u);
    const std::vector<std::string> lists = Offers::GetOfferDlcResourceLists("sale.PK2");
    ASSERT_EQ(lists.size(), 1u);
    // Only the ending is compared, in the case it was packed with, which leaves the form of the
    // path before it open.
    EXPECT_EQ(lists[0].substr(lists[0].size() - 4), ".RES");
    // Not a current offer: nothing is unloaded first.
    EXPECT_TRUE(Unloads().empty());
    EXPECT_EQ(OfferAnalytics().size(), 1u);
    EXPECT_NE(OfferAnalytics()[0].find("offer_reload"), std::string::npos);
}

TEST_F(OfferDlcTest, ACurrentOffersOldContentIsUnloadedBeforeTheReload)
{
    WritePackage("sale", {{"Offer.RES", kResourceList}, {"FromPackage.lua", "return {}"}});
    Offers::ReloadOfferDlc(5, "sale.PK2", false);
    // Drops the first reload's analytics so that the counts below cover the second call alone. The
    // unload list needs no clearing, because a reload with false posts no unload.
    adsystem::StandInCalls::Clear();
    Offers::ReloadOfferDlc(5, "sale.PK2", true);
    EXPECT_EQ(Unloads(), std::vector<int32_t>{5});
    const std::vector<std::string> sent = OfferAnalytics();
    // Two entries are required before indexing. The reload is reported first, then the unload it
    // causes.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_NE(sent[0].find("offer_reload"), std::string::npos);
    EXPECT_NE(sent[1].find("offer_unload"), std::string::npos);
    // The script is registered again after the unload, so the old content goes before the new
    // lists are loaded.
    EXPECT_TRUE(m_Scripts.Resources().HasResource("Script:Offers.FromPackage"));
}

TEST_F(OfferDlcTest, APackageWithoutListsMountsAndLoadsNothing)
{
    WritePackage("bare", {{"Probe.txt", "x"}});
    Offers::ReloadOfferDlc(6, "bare.PK2", false);
    EXPECT_TRUE(m_Content.Helper().IsPackageMounted("bare"));
    // Without lists the group is never created: the lookup gives null, not an empty group.
    EXPECT_EQ(m_Scripts.Resources().GetGroupResources("Offer_6"), nullptr);
    EXPECT_TRUE(Offers::GetOfferDlcResourceLists("bare.PK2").empty());
}

TEST_F(OfferDlcTest, ANameLeavingTheContentFolderIsRefusedWithALogLine)
{
    TestSupport::LogCapture log;
    EXPECT_FALSE(Offers::IsOfferDlcInstalled("../x.PK2", "h1"));
    // With true, an accepted name would lead to an unload event and analytics. Both stay empty
    // below, so the refusal comes before either step.
    Offers::ReloadOfferDlc(5, "../x.PK2", true);
    Offers::UnloadOfferDlc(5, "../x.PK2", "Offer_5");
    EXPECT_TRUE(log.Contains("refuses the package name \"../x.PK2\""));
    EXPECT_TRUE(OfferAnalytics().empty());
    EXPECT_TRUE(Unloads().empty());
}
}
