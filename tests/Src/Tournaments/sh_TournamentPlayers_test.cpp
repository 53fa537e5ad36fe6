// The players registry over a sequence of leaderboard members: made-up names and their numbering, names
// from the server, the first region kept, avatars, social pictures and their refresh flag.
#include "Src/Tournaments/sh_TournamentPlayers.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace
{
using nlohmann::json;
using Skyhaul::PlayerData;
using Skyhaul::TournamentPlayers;

// One registry goes through all the steps, so their order matters: the numbers handed out, the
// regions kept and the names replaced depend on the members before them.
TEST(TournamentPlayersTest, MembersNameAndDescribeTheirPlayers)
{
    // An id of up to five characters takes the next number, and a longer one uses its last five
    // characters without taking any. So 1234567 and abcdef leave the counter alone, and abcde gets
    // 3 after xyz got 2. A player who loses the server's name gets a new number, not the old one:
    // xyz goes from Player-2 to Player-4.
    const struct
    {
        const char* id;
        json member;
        const char* name;
        uint32_t state;
        // Whatever cannot be used as a number gives 0: a missing avatar, a text, or 1e12, which
        // does not fit an int32_t.
        int32_t avatar;
        // The first region given stays, so DE does not replace LT, and later members without one
        // do not clear it.
        const char* country;
        const char* why;
    } steps[] = {
        {"abc", json::object(), "Player-1", PlayerData::kMadeUpName, 0, "", "a short id is numbered"},
        {"abc", json::object(), "Player-1", PlayerData::kMadeUpName, 0, "", "a made-up name stays"},
        {"xyz", {{"dreg", "LT"}}, "Player-2", PlayerData::kMadeUpName, 0, "LT", "the next number"},
        {"1234567", {{"nick", ""}}, "Player-34567", PlayerData::kMadeUpName, 0, "", "a long id's last five"},
        {"abcdef", {{"nick", 5}}, "Player-bcdef", PlayerData::kMadeUpName, 0, "", "six characters"},
        {"abcde", json::array(), "Player-3", PlayerData::kMadeUpName, 0, "", "five: the counter moved on"},
        {"xyz",
         {{"nick", "Ann"}, {"dreg", "DE"}, {"avatar", 3.9}},
         "Ann",
         PlayerData::kServerName,
         3,
         "LT",
         "the server's name; the first region kept; truncated"},
        {"xyz", {{"nick", "Ann"}, {"avatar", -2.7}}, "Ann", PlayerData::kServerName, -2, "LT", "toward zero"},
        {"xyz",
         {{"avatar", "3"}},
         "Player-4",
         PlayerData::kMadeUpName,
         0,
         "LT",
         "no name any more: numbered anew; a text avatar is none"},
        {"xyz", {{"avatar", 7}}, "Player-4", PlayerData::kMadeUpName, 7, "LT", "a whole avatar"},
        {"xyz", json::object(), "Player-4", PlayerData::kMadeUpName, 0, "LT", "no avatar resets it"},
        {"xyz", {{"avatar", 1e12}}, "Player-4", PlayerData::kMadeUpName, 0, "LT", "beyond the field's range"},
        {"late", "text", "Player-5", PlayerData::kMadeUpName, 0, "", "a member that is no object"},
    };
    TournamentPlayers players;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.why);
        players.AddPlayer(step.id, step.member);
        const PlayerData* player = players.FindPlayer(step.id);
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->GetName(), step.name);
        EXPECT_EQ(player->GetNameState(), step.state);
        EXPECT_EQ(player->GetAvatar(), step.avatar);
        EXPECT_EQ(player->GetCountry(), step.country);
    }
    EXPECT_EQ(players.FindPlayer("never"), nullptr);
    // The start of a known id is not enough; the whole id has to match.
    EXPECT_EQ(players.FindPlayer("xy"), nullptr);
}

// The flag reports a change of the id, in either direction: f1 to none sets it just as none to f1
// does, because a picture that no longer applies has to be replaced too.
TEST(TournamentPlayersTest, AChangedSocialIdAsksForTheNewPicture)
{
    const struct
    {
        json member;
        const char* fb;
        bool refresh;
        const char* why;
    } steps[] = {
        {json::object(), "", false, "none, as at the start"},
        {{{"fb", "f1"}}, "f1", true, "a new id"},
        {{{"fb", "f1"}}, "f1", false, "the same id leaves the flag"},
        {{{"fb", 12}}, "", true, "no text clears it"},
        {{{"fb", "f2"}}, "f2", true, "another id"},
        {json::object(), "", true, "none clears it"},
    };
    TournamentPlayers players;
    // The flag is cleared at the end of each step, so a true seen in a step was set by that step's
    // member and not left over from an earlier one.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.why);
        players.AddPlayer("p1", step.member);
        PlayerData* player = players.FindPlayer("p1");
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->GetFBIdentifier(), step.fb);
        // The icon's name follows the social id, including back to empty when the id is dropped.
        EXPECT_EQ(player->GetIcon().GetIconName(), step.fb);
        EXPECT_EQ(player->GetIcon().NeedsRefresh(), step.refresh);
        // As whoever shows the picture does once it has it.
        player->GetIcon().SetRefresh(false);
    }
}
}
