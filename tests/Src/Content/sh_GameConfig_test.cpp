// The game configuration's readers on small documents, each installed through the content helper's
// own check: what they read before any install, absent and mistyped members, the keys they never
// read, the order of walked members, and a document installed twice.
#include "Src/Content/sh_DLC_Helper.h"

#include "Src/Content/ContentHelperRig.h"
#include "Src/Flight/sh_LocationContext.h"
#include "Src/GameDataRig.h"
#include "Src/sh_GameData.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{
using nlohmann::json;
using Skyhaul::DLC_Helper;
using Skyhaul::GameData;
using Skyhaul::LocationContext;

// The requirement read when there is no document, no such location, or a "stars" member that is
// not a number. A location that merely lacks "stars" reads as 0 instead.
constexpr int32_t kUnknownStars = 9999999;

struct ReaderCase
{
    const char* name;
    json document; // null: nothing is installed
    std::function<void(GameData&, DLC_Helper&)> check;
};

// Reset puts the balances back to the start values, which makes those values visible through the
// getters; whatever balances the data held before are lost. The order is coins, gems, fuel,
// smiles.
std::vector<int> StartBalances(GameData& data)
{
    data.Reset();
    return {data.GetCoins(), data.GetGems(), static_cast<int>(data.GetFuel()), data.GetSmiles()};
}

TEST(GameConfigReaders, ReadWhatTheDocumentGivesAndTreatTheRestAsAbsent)
{
    const ReaderCase cases[] = {
        {"before any install", nullptr,
         [](GameData& data, DLC_Helper& helper) {
             EXPECT_EQ(data.GetLocationStarsRequirement(1), kUnknownStars);
             EXPECT_TRUE(helper.IsGameConfigChecking()) << "the reader asks for the document";
             // 2 is the state of a hidden location and 1 that of one coming soon, as the case with
             // both flags shows. Without a document a location counts as hidden.
             EXPECT_EQ(data.GetLocationState(1), 2);
             EXPECT_FALSE(GameData::IsLocationDownloadable(1));
             EXPECT_FALSE(helper.IsLocationReady(1, false));
         }},
        {"no stars",
         {{"locations", {{"1", json::object()}}}},
         [](GameData& data, DLC_Helper&) {
             // Location 1 exists without "stars" and needs none, while location 4 is not in the
             // document and gets the unknown value.
             EXPECT_EQ(data.GetLocationStarsRequirement(1), 0);
             EXPECT_EQ(data.GetLocationStarsRequirement(4), kUnknownStars);
         }},
        {"hidden wins over coming soon",
         {{"locations", {{"2", {{"hiden", true}, {"comingSoon", true}}}, {"3", {{"comingSoon", true}}}}}},
         [](GameData& data, DLC_Helper&) {
             EXPECT_EQ(data.GetLocationState(2), 2);
             EXPECT_EQ(data.GetLocationState(3), 1);
         }},
        {"star reward kinds",
         {{"locations",
           {{"1",
             {{"levels",
               {{"1",
                 {{"levelStarReward",
                   {{"1", {{"coins", 0}, {"gems", 5}}}, {"2", {{"coins", 10}, {"gems", 5}}}}}}}}}}}}}},
         [](GameData&, DLC_Helper&) {
             const json& levels = GameData::GetGameConfig()["locations"]["1"]["levels"];
             const LocationContext::StarRewardMap rewards = LocationContext::ParseLevelStarRewards(levels);
             // Stars are numbered from 1 in the document and from 0 in the map. The first star has
             // 0 coins and 5 gems, so its reward is the gems.
             EXPECT_EQ(rewards.at(1).at(0).at(LocationContext::kGems), 5);
             // With 10 coins and 5 gems both given, the coins are taken. The third star, absent
             // from the document, reads as 0 coins.
             EXPECT_EQ(rewards.at(1).at(1).at(LocationContext::kCoins), 10);
             EXPECT_EQ(rewards.at(1).at(2).at(LocationContext::kCoins), 0);
         }},
        {"package lists of locations 1 to 99 only",
         {{"DLC", {{"location", {{"99", {"last.zip"}}, {"100", {"beyond.zip"}}, {"0", {"zero.zip"}}}}}}},
         [](GameData&, DLC_Helper& helper) {
             // 99 is the last location number read; the lists under 100 and 0 are passed over, and
             // the answer for them is null, not an empty list.
             ASSERT_NE(helper.GetLocationPackages(99), nullptr);
             EXPECT_EQ(helper.GetLocationPackages(99)->at(0).name, "last.zip");
             EXPECT_EQ(helper.GetLocationPackages(100), nullptr);
             EXPECT_EQ(helper.GetLocationPackages(0), nullptr);
         }},
        {"walked members in text order",
         {{"achievements", {{"2", {{"id", "b"}}}, {"10", {{"id", "a"}}}}}},
         [](GameData&, DLC_Helper&) {
             std::vector<std::string> keys;
             for (const auto& item : GameData::GetGameConfig()["achievements"].items())
                 keys.push_back(item.key());
             // The JSON library keeps object members sorted by key as text, so "10" comes before
             // "2". Code that walks members must not expect numeric order.
             EXPECT_EQ(keys, (std::vector<std::string>{"10", "2"}));
         }},
        {"members of the wrong type",
         {{"startvalues", {1, 2}},
          {"hbidRewardST", {{"level", "3"}}},
          {"locations", {{"1", {{"stars", "5"}, {"downloadable", "yes"}, {"hiden", 1}}}}},
          {"DLC", {{"location", {{"1", "a.zip"}, {"2", {"b.zip", 2}}}}}}},
         [](GameData& data, DLC_Helper& helper) {
             // A "stars" member given as the text "5" is not converted: it reads as unknown, not
             // as 5 and not as 0.
             EXPECT_EQ(data.GetLocationStarsRequirement(1), kUnknownStars);
             EXPECT_FALSE(GameData::IsLocationDownloadable(1));
             // The flag has to be a real boolean; the number 1 does not hide the location.
             EXPECT_NE(data.GetLocationState(1), 2);
             EXPECT_EQ(data.GetAccountRewardLevel(), 0);
             EXPECT_EQ(StartBalances(data), (std::vector<int>{0, 0, 0, 0}));
             EXPECT_EQ(helper.GetLocationPackages(1), nullptr);
             // One element that is not text, the 2 after "b.zip", makes the whole list unreadable,
             // so the good name in front of it is not returned either.
             EXPECT_EQ(helper.GetLocationPackages(2), nullptr);
         }},
    };
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both rigs are made anew for each case, so a request left under way or balances changed
        // by one check do not reach the next.
        TestSupport::GameDataRig data;
        TestSupport::ContentHelperRig rig;
        if (!c.document.is_null())
            ASSERT_TRUE(rig.InstallGameConfig(c.document));
        else
            rig.ListGameConfig("{}"); // so that a reader's request stays under way
        c.check(data.Data(), rig.Helper());
        // The document is static state, so it is replaced by null before the next case; otherwise
        // a case that installs nothing could read the previous one's values.
        json none;
        GameData::SetGameConfig(none);
    }
}

TEST(GameConfigReaders, TheSameContentInstalledTwiceIsAnnouncedAndAppliedTwice)
{
    TestSupport::GameDataRig data;
    TestSupport::ContentHelperRig rig;
    const json document = {{"startvalues", {{"coins", 40}, {"gems", 3}}}, {"hbidRewardST", {{"level", 6}}}};
    // Drops whatever was posted while the rigs were set up, so the count below covers the two
    // installs alone.
    data.Posted().clear();
    ASSERT_TRUE(rig.InstallGameConfig(document));
    EXPECT_EQ(data.Data().GetAccountRewardLevel(), 6);
    // Wipes what the first install applied. The 40 coins and 3 gems at the end can then come only
    // from the second install, which proves that equal content is not skipped.
    GameData::SetStartValues(0, 0, 0, 0);
    ASSERT_TRUE(rig.InstallGameConfig(document));
    EXPECT_EQ(std::count(data.Posted().begin(), data.Posted().end(), "GameConfigLoaded"), 2);
    // The document names no fuel and no smiles, so both start at 0.
    EXPECT_EQ(StartBalances(data.Data()), (std::vector<int>{40, 3, 0, 0}));
    json none;
    GameData::SetGameConfig(none);
}

TEST(GameConfigReaders, AMissingStartValuesObjectIsLoggedOncePerDocument)
{
    TestSupport::GameDataRig data;
    TestSupport::ContentHelperRig rig;
    // The capture has to exist before the install, as the text is read straight after it without
    // calling any reader.
    TestSupport::LogCapture log;
    ASSERT_TRUE(rig.InstallGameConfig({{"locations", json::object()}}));
    const std::string text = log.Text();
    const std::string line = "the game configuration has no \"startvalues\" object";
    const size_t first = text.find(line);
    ASSERT_NE(first, std::string::npos) << text;
    // Searching on from just past the first hit finds any repetition of the line.
    EXPECT_EQ(text.find(line, first + 1), std::string::npos) << text;
    json none;
    GameData::SetGameConfig(none);
}
}
