// The gameplay manager's level end over the rig's flight of location 7: the stars and what the end
// screens are told, the next level, the location notices and completion, the progress counters, the
// reports to the game services, the daily race's shortcut, a challenge closing during its level, and
// the win screen's delay, and the steps that stop the cart camera.
#include "Core/Camera/sh_CameraManager.h"
#include "Src/Flight/GameplayManagerRig.h"

#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Resources/Dictionary/ovDictionary.h"
#include "Framework/Resources/Dictionary/ovPhrase.h"
#include "Framework/Resources/Dictionary/ovResourceDictionary.h"
#include "Src/Achievements/AchievementsConfig.h"
#include "Src/Achievements/sh_AchievementManager.h"
#include "Src/AnalyticsJournalRig.h"
#include "Src/ChallengeRig.h"
#include "Src/Flight/sh_CartCameraController.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "Src/Tournaments/sh_ChallengeManager.h"
#include "Src/Tournaments/sh_DailyTourBase.h"
#include "Src/Tournaments/sh_TournamentBase.h"
#include "Src/UI/Units/sh_LocationCompleted.h"
#include "Src/UI/Units/sh_WinScreen.h"
#include "Src/UI/sh_NotificationManager.h"
#include "Src/sh_ServerManager.h"
#include "trackwriter/TrackWriter.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>

namespace GameplayManagerTests
{
namespace
{
using nlohmann::json;

// Names location 1's two scripts for the test that moves the flight there; WriteFiles puts the Lua
// files of the same names under Environments/Location_01/Config, so a script renamed here has to
// be renamed there as well.
constexpr const char* kEndResources = R"(<Resources>
    <Directory Path="Environments\Location_01\Config\" ExplicitDir="True">
        <Script Name="Script:Environments.Location_01.Config.Flight" FileName="Flight"/>
        <Script Name="Script:Environments.Location_01.Config.Gameplay" FileName="Gameplay"/>
    </Directory>
</Resources>
)";

// What unlocks locations 2 and 3, and what completing location 7 pays.
constexpr const char* kEndRequirements = R"(<Configs><LocationRequirements>
    <Location Nr="1" Name="Meadow" Stars="0"/>
    <Location Nr="2" Name="Harbour" Stars="6"/>
    <Location Nr="3" Name="Summit" Stars="8"/>
    <Location Nr="7" Name="Gorge" Stars="0" CompleteRewardPoor="10" CompleteRewardExpert="25"/>
</LocationRequirements></Configs>
)";

// The rig's controller with a request script whose clears it counts, and the souvenir tables the daily
// race's report prices the refills with: 10 gems for 4 refills, souvenir 2 without refills.
constexpr const char* kEndController = R"(
RequestScript = { cleared = 0 }
function RequestScript:ClearLevelRequest() self.cleared = self.cleared + 1 end
local init = Gameplay.Init
function Gameplay:Init(gameplayManager, flightManager)
    init(self, gameplayManager, flightManager)
    gameplayManager:CreateSmartObject(RequestScript, "RequestManager")
end
UpgradeHelper = {}
function UpgradeHelper:GetApparatusName(id) return "Souvenir" .. id end
SouvenirManager = {}
function SouvenirManager:GetRefillCount(name) return name == "Souvenir2" and 0 or 4 end
function SouvenirManager:GetRefillCostGems(name) return 10 end
)";

// The arguments of the level's "OnLevelFinish".
struct EndLevelFinish
{
    // The defaults are also what LastFinish returns when no finish was recorded: level 0, not won,
    // and nothing earned.
    int32_t level = 0;
    bool win = false;
    float coins = 0.0f;
    float bonus = 0.0f;
    float stars = 0.0f;
};

// Sits on the rig's dispatcher from SetUp to TearDown and copies the arguments out of each level
// finish, so a test can still read them after the event object has been reused or is gone.
class EndFinishRecorder : public Orvane::IEventHandler
{
public:
    int32_t HandleEvent(const Orvane::CEvent& event) override
    {
        // The cast gives null for events of other classes, and the name check then passes over the
        // remaining game events, so nothing but a level finish reaches the list.
        const auto* game = dynamic_cast<const Skyhaul::Event*>(&event);
        if (game && std::string(game->GetName()) == "OnLevelFinish")
            finishes.push_back({game->GetArg<int32_t>("Level"), game->GetArg<bool>("Win"),
                                game->GetArg<float>("LevelCoins"), game->GetArg<float>("Bonus"),
                                game->GetArg<float>("Stars")});
        // Returned for the ignored events as well as the recorded ones; the recorder does not vary
        // its answer by what it saw.
        return 1;
    }
    // Takes every event id, because the choice is made by name in HandleEvent, where the id is no
    // longer needed.
    bool AcceptsEvent(uint32_t) override { return true; }

    // In order of arrival and kept for the whole test. A loop over several cases therefore reads
    // the last entry through LastFinish, or clears the list before the step it checks.
    std::vector<EndLevelFinish> finishes;
};

// One command a bridge call recorded: its name, its body and, for the tournament reports, the send
// parameter.
struct EndSentCommand
{
    std::string command;
    json body;
    // What follows the body's closing brace, with the call's own bracket.
    // "SendLevelEnd(tn-lvl-end, {...}, true)" leaves ", true)", so command and tail joined give
    // "tn-lvl-end, true)"; a call without a further parameter leaves ")".
    std::string tail;
};

std::vector<EndSentCommand> EndSent(const std::string& operation)
{
    std::vector<EndSentCommand> sent;
    const std::string prefix = "Nimbrel_Helper::" + operation + "(";
    for (const std::string& call : StandInLog::GetCalls()) {
        // Matches at the very start of the entry. The prefix ends with the opening bracket, so an
        // operation whose name merely begins the same way is not taken for this one.
        if (call.rfind(prefix, 0) != 0)
            continue;
        // The command ends at the first comma, and the body runs from the first opening brace to
        // the last closing one, which keeps nested objects such as "achiev-data" whole. An entry
        // of this operation must hold a JSON object; without one, the substring or the parse
        // throws and the test fails.
        const size_t comma = call.find(", ", prefix.size());
        const size_t open = call.find('{', prefix.size());
        const size_t close = call.rfind('}');
        sent.push_back({call.substr(prefix.size(), comma - prefix.size()),
                        json::parse(call.substr(open, close - open + 1)), call.substr(close + 1)});
    }
    return sent;
}

class GameplayEndTest : public GameplayManagerTest
{
protected:
    // The resources and the level config are filled in here because the constructor runs before
    // SetUp, so they are complete by the time the rig's own set-up starts.
    GameplayEndTest()
    {
        m_ExtraResources = kEndResources;
        // Level 1 pays 10 and 20 coins and 3 gems for its stars; level 2's "low" is 0. Levels are free.
        m_Config = json::parse(R"({"locations": {
            "7": {"levels": {
                "1": {"low": 100, "medium": 200, "high": 300, "fuel": 0,
                      "levelStarReward": {"1": {"coins": 10}, "2": {"coins": 20}, "3": {"gems": 3}}},
                "2": {"low": 0, "medium": 200, "high": 300, "fuel": 0},
                "3": {"low": 100, "medium": 200, "high": 300, "fuel": 0},
                "4": {"low": 100, "medium": 200, "high": 300, "fuel": 0},
                "5": {"low": 100, "medium": 200, "high": 300, "fuel": 0}}},
            "1": {"levels": {"9": {"low": 100, "medium": 200, "high": 300, "fuel": 0},
                             "10": {"low": 100, "medium": 200, "high": 300, "fuel": 0}}},
            "2": {}, "3": {}}})");
        // Challenge 3 of location 7 has three levels.
        m_Config["locations"]["7"]["levelsChallenge"] = json::parse(R"({"3": {
            "1": {"low": 100, "medium": 200, "high": 300}, "2": {"low": 100, "medium": 200, "high": 300},
            "3": {"low": 100, "medium": 200, "high": 300}}})");
    }

    // The cart camera as the current camera, with a ten-second lift (up by 1 a second) playing, for the
    // steps that stop its animations. A track lasts as long as its field-of-view keys.
    struct PlayingCartCamera
    {
        // The order matters: the track is added before it is started, and it is the first one
        // added, hence index 0. The gameplay manager gets the camera manager last, when the cart
        // camera is already current and its lift is playing.
        explicit PlayingCartCamera(GameplayManager& gameplay) : m_Gameplay(gameplay)
        {
            Skyhaul::SavesHelper::SetCameraMovementEnabled(true);
            controller.SetViewCamera(&camera);
            controller.AddCameraAnimation(kLiftTrack);
            controller.StartCameraAnimation(0);
            cameras.SwitchToCamera(cameras.AddCamera(&camera, &controller));
            m_Gameplay.SetCameraManager(&cameras);
        }
        // Runs before the members are destroyed, so the gameplay manager lets go of the camera
        // manager while that still exists.
        ~PlayingCartCamera() { m_Gameplay.SetCameraManager(nullptr); }
        // How far the lift has moved the camera half a second on: 0 once it stopped.
        float LiftAfterHalfASecond()
        {
            // Each call moves the controller on by half a second and reads the whole offset, not
            // the change. The lift rises 10 over 10 seconds, so the first call gives 0.5. After a
            // stop the offset is back at 0 instead of staying at the height reached, which is how
            // the tests tell the two apart.
            controller.Update(0.5f);
            return controller.GetPositionOffset().y;
        }

        // The camera and its controller are declared before the manager that is given pointers to
        // them. Members are destroyed in reverse order, so the manager goes first and is not left
        // with pointers to dead objects.
        CViewCamera camera{CViewCamera::kAspectModeFixed, 1.0f, 0.25f, 50.0f, 1.5f};
        Skyhaul::CartCameraController controller;
        KettleCore::Camera::CameraManager cameras;

    private:
        // Held by reference for the destructor's sake; the gameplay manager has to outlive this
        // object, so the tests create it as a local inside the test body.
        GameplayManager& m_Gameplay;
    };
    static constexpr const char* kLiftTrack = "Lift.atp";

    void WriteFiles() override
    {
        // The two "fov" keys at 0 and 10 give the track its ten seconds, and the position goes
        // from (0, 0, 0) to (0, 10, 0) in that time. The tracks with a single key stay constant,
        // so height is the one thing that changes.
        m_Dir.WriteFile(kLiftTrack,
                        TrackWriter::TrackPack({
                            TrackWriter::Track{"fov", TrackWriter::kFloat, {0, 10}, {1, 1}},
                            TrackWriter::Track{"target_distance", TrackWriter::kFloat, {0}, {1}},
                            TrackWriter::Track{"clip_distance", TrackWriter::kFloat, {0}, {15}},
                            TrackWriter::Track{"pos", TrackWriter::kVector, {0, 10}, {0, 0, 0, 0, 10, 0}},
                            TrackWriter::Track{"rot", TrackWriter::kQuaternion, {0}, {0, 0, 0, 1}},
                        }));
        // The addition has to follow the rig's script: it stores the existing Gameplay.Init in a
        // local and wraps it, which needs that function to be defined already. Both locations get
        // the same script, so helpers that evaluate Gameplay or RequestScript work in either.
        const std::string controller = std::string(kController) + kEndController;
        m_Dir.WriteFile("Environments/Location_07/Config/Gameplay.lua", controller);
        m_Dir.WriteFile("Environments/Location_01/Config/Flight.lua", "Flight = {}\n");
        m_Dir.WriteFile("Environments/Location_01/Config/Gameplay.lua", controller);
        m_Dir.WriteFile("Environments/Configs.xml", kEndRequirements);
    }

    // The rig's set-up comes first, since the dispatcher, the game context and the achievement
    // manager used below come from it.
    void SetUp() override
    {
        GameplayManagerTest::SetUp();
        m_Dispatcher.AddHandler(&m_Finishes, true);
        // Replaces the global notification manager with the fixture's own, so the queue can be
        // inspected directly; TearDown takes it out again before the member is destroyed.
        Skyhaul::NotificationManager::SetInstance(&m_Notifications);
        MakeUnits();
        m_Achievements = std::make_unique<TestSupport::AchievementsConfig>(
            *Skyhaul::AchievementManager::GetInstance(), TestSupport::EveryKind(7));
    }

    // Undoes this fixture's part before the rig's. The recorder and the notification manager are
    // members, so the dispatcher and the global instance must stop pointing at them, and the
    // achievements config is released before the rig that it was set up on is torn down.
    void TearDown() override
    {
        m_Dispatcher.RemoveHandler(&m_Finishes);
        Skyhaul::NotificationManager::SetInstance(nullptr);
        m_Achievements.reset();
        GameplayManagerTest::TearDown();
    }

    // The end screens the finish operations tell, over empty layouts.
    void MakeUnits()
    {
        // Each pair is the unit's id and the type it is created as. A unit that is already there
        // is kept, so the rig may bring some of them itself without a second one being made under
        // the same id.
        Orvane::UI::Manager* ui = m_GameContext->GetUIManager();
        const char* const units[][2] = {{"WinScreen", "WinScreen"},
                                        {"TournamentBase", "TournamentBase"},
                                        {"DailyTournamentBase", "DailyTournamentBase"},
                                        {Skyhaul::LocationCompleted::kUnitId, "LocationCompleted"}};
        for (const auto& unit : units)
            if (!ui->FindUnit(unit[0]))
                ui->CreateUnit(unit[0], "Layout2D:None", unit[1], m_Resources, nullptr);
    }

    // Gives null both for a missing unit and for one of another class, so callers assert on the
    // result before they use it.
    template <typename Unit> Unit* FindUnit(const char* name) const
    {
        return dynamic_cast<Unit*>(Dialogs().FindUnit(name));
    }

    // A running level of a minute with the level's counts and values reset, then its coins and smiles.
    void PlayLevel(int32_t level, int32_t coins, int32_t smiles = 0)
    {
        // The level is chosen first, then reset and started; coins and smiles go in last because
        // the reset would wipe them. Tests that need another duration or later coins set those
        // after this call for the same reason.
        SetLevel(level);
        m_Gameplay->Reset(true);
        RunLevel();
        m_Flight->GetPlayContext()->SetLevelCoins(coins);
        m_Flight->GetPlayContext()->SetLevelSmiles(smiles);
    }

    // Hands the event straight to the gameplay manager, once for each souvenir used; the race test
    // repeats it to build up the refills its report has to price.
    void Consume(int32_t souvenir)
    {
        Skyhaul::Event& event = BusEvent("SouvenirConsume");
        event.SetArg("ID", souvenir);
        m_Gameplay->HandleEvent(event);
    }

    // Running at location 7 until the end, in seconds of the server clock.
    void SetTournament(int32_t type, int64_t endTime)
    {
        TestSupport::TournamentRig::Competition competition;
        competition.location = 7;
        competition.type = type;
        // The id the tests look for as "lid" in the reports: type 0 is "trn", and the other type
        // used here, 1, is "race".
        competition.lid = type == 0 ? "trn" : "race";
        // The race's shortcut is measured against this target: a stored score of 60 and 40 coins
        // in the level reach it exactly.
        competition.section = {{"target_score", 100}};
        // Turns an absolute end into the distance from the rig's clock, which is what the rig
        // takes. The subtraction is signed, so an end that already lies in the past gives a
        // negative distance instead of a huge one.
        competition.secondsToEnd = endTime - static_cast<int64_t>(TestSupport::TournamentRig::NowSeconds());
        m_Tourneys->Place(competition);
    }

    // The expectation reports a missing finish but does not stop the test, so the empty case has
    // to return a default; calling back() on an empty vector would be undefined.
    EndLevelFinish LastFinish() const
    {
        EXPECT_FALSE(m_Finishes.finishes.empty());
        return m_Finishes.finishes.empty() ? EndLevelFinish() : m_Finishes.finishes.back();
    }

    // The game context's achievement of a kind (one per kind, at location 7, none reaches its goal).
    static int32_t AchievementProgress(int32_t kind)
    {
        return Skyhaul::AchievementManager::GetInstance()->GetProgress(kind);
    }

    EndFinishRecorder m_Finishes;
    // Its queue is not emptied between the cases of a test, so a loop remembers the queue's size
    // before the end and looks only at what was added.
    Skyhaul::NotificationManager m_Notifications;
    std::unique_ptr<TestSupport::AchievementsConfig> m_Achievements;
};

// Runs one level end per case on fresh player data. Stars come from comparing coins with low,
// medium and high, while the stored stars and the best coins never fall: the last case earns one
// star with 150 coins, yet keeps its 3 stored stars and raises its best from 120 to 150.
TEST_F(GameplayEndTest, StarsFollowTheThresholdsAndOnlyNewStarsAreStoredAndRewarded)
{
    const struct
    {
        const char* name;
        int32_t level;
        bool tournament;
        // A -1 here or in the best score means nothing is written before the level; the getters
        // then answer -1 as well, which is how the "after" columns say that nothing was stored.
        int32_t stored;
        int32_t best;
        int32_t coins;
        int32_t stars;
        // Earned minus stored stars, not cut off at zero: 2 - 1 = 1 in the first case and 1 - 3 =
        // -2 in the replay. With nothing stored the count starts from 0.
        int32_t newStars;
        // Stars are counted from 0 here but from 1 in the config. Going from one star to two pays
        // index 1, which is the config's "2" with 20 coins, and so the bonus is 20; the first
        // star's 10 coins are not paid again.
        std::vector<int32_t> rewarded;
        float bonus;
        int32_t storedAfter;
        int32_t bestAfter;
    } cases[] = {
        {"two stars over one stored", 1, false, 1, 150, 250, 2, 1, {1}, 20.0f, 2, 250},
        {"a low of 0 gives no star", 2, false, -1, -1, 150, 0, 0, {}, 0.0f, -1, 150},
        {"a tournament's low of 0 is reached", 2, true, -1, -1, 150, 1, 0, {}, 0.0f, -1, -1},
        {"a replay with fewer stars", 1, false, 3, 120, 150, 1, -2, {}, 0.0f, 3, 150},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Data().Reset();
        if (c.stored >= 0)
            Data().SetLevelStars(7, c.level, c.stored);
        if (c.best >= 0)
            Data().SetBestScore(7, c.level, c.best);
        // A tournament takes its thresholds from the location's level data, so the low of 0 is
        // given again here. That is what lets the same 150 coins earn one star in the tournament
        // and none in the normal level.
        if (c.tournament) {
            Location().SetTournament(0);
            Location().SetLevelData(c.level, 0, 200, 300, 0, 0, 0);
        } else {
            Location().ClearTournament();
        }
        PlayLevel(c.level, c.coins);
        StandInLog::Clear();
        m_Gameplay->End();

        EXPECT_EQ(GameplayManager::GetState(), GameplayManager::kLevelEnded);
        EXPECT_TRUE(m_Flight->GetPlane()->GetCart()->IsHalted());
        const EndLevelFinish finish = LastFinish();
        EXPECT_EQ(finish.stars, float(c.stars));
        EXPECT_EQ(finish.win, c.stars > 0);
        EXPECT_EQ(finish.bonus, c.bonus);
        EXPECT_EQ(Data().GetStoredLevelStars(7, c.level), c.storedAfter);
        EXPECT_EQ(Data().GetBestScore(7, c.level), c.bestAfter);
        if (c.tournament) {
            const auto* found = FindUnit<Skyhaul::TournamentBase>("TournamentBase");
            ASSERT_NE(found, nullptr);
            const auto& unit = *found;
            EXPECT_EQ(unit.GetStars(), c.stars);
            EXPECT_EQ(unit.GetLevelCoins(), c.coins);
            EXPECT_TRUE(unit.IsLevelFinished());
            EXPECT_EQ(unit.GetMode(), Skyhaul::TournamentBase::kModeLevelFinished);
            // A tournament's end is told to the tournament screen, so the checks on the win screen
            // and the achievement below are left to the normal levels.
            continue;
        }
        const auto* found = FindUnit<Skyhaul::WinScreen>("WinScreen");
        ASSERT_NE(found, nullptr);
        const auto& screen = *found;
        EXPECT_EQ(screen.GetLevel(), c.level);
        EXPECT_EQ(screen.GetScore(), c.coins);
        EXPECT_EQ(screen.GetStars(), c.stars);
        EXPECT_EQ(screen.GetMaxStars(), 3);
        EXPECT_EQ(screen.GetNewStars(), c.newStars);
        std::vector<int32_t> rewarded;
        for (const auto& [star, reward] : screen.GetStarRewards())
            rewarded.push_back(star);
        EXPECT_EQ(rewarded, c.rewarded);
        // The achievement goes by the stored stars, not by those just earned: the replay ends with
        // one star but still counts, because level 1 has three stars in the saved data.
        EXPECT_EQ(AchievementProgress(Skyhaul::AchievementManager::kGet3StarsInAllLocXLevels),
                  c.storedAfter == 3 ? 1 : 0);
    }
    Location().ClearTournament();

    // A second end of the same level changes nothing.
    const size_t finishes = m_Finishes.finishes.size();
    m_Gameplay->End();
    EXPECT_EQ(m_Finishes.finishes.size(), finishes);
}

// The controller's own end of the level, and its question for a challenge.
TEST_F(GameplayEndTest, TheControllerEndsTheLevelAndAsksForAChallengeThroughItsHandle)
{
    Skyhaul::ChallengeManager* challenges = Skyhaul::ChallengeManager::GetInstance();
    ASSERT_NE(challenges->AddChallenge(
                  TestSupport::ChallengeBoard("x", {{"cid", 3}, {"locations", {7}}}, 0, 2000000000000)),
              nullptr);
    PlayLevel(1, 250);
    // The script's handle asks the live manager each time, so the answer changes as soon as a
    // challenge is selected, without a new level being started.
    EXPECT_EQ(Eval("Gameplay.manager:IsChallenge()"), "false");
    challenges->SelectChallenge("x");
    EXPECT_EQ(Eval("Gameplay.manager:IsChallenge()"), "true");
    // An empty id leaves no challenge selected, so the end that follows is a normal one. The 250
    // coins pass 100 and 200 but not 300, which makes two stars.
    challenges->SelectChallenge("");
    Run("Gameplay.manager:End()");
    EXPECT_EQ(GameplayManager::GetState(), GameplayManager::kLevelEnded);
    EXPECT_EQ(LastFinish().stars, 2.0f);
    EXPECT_TRUE(m_Errors.empty()) << m_Errors.front();
}

// Checks UnlockNextLevel alone, without playing the level. Normal and tournament levels unlock the
// level after them, a tournament also moves its playing level on, and a challenge changes its own
// progress and leaves the location's levels as they were.
TEST_F(GameplayEndTest, TheNextLevelTheTournamentsPlayingLevelOrTheChallengesProgressAdvances)
{
    Skyhaul::ChallengeManager* challenges = Skyhaul::ChallengeManager::GetInstance();
    // The tag places the challenge at location 7, whose challenge levels it takes.
    Data().AddPlayerTag("C_Gorge");
    const Skyhaul::ChallengeInfo* challenge = challenges->AddChallenge(
        TestSupport::ChallengeBoard("x", {{"cid", 3}, {"locations", {7}}}, 0, 2000000000000));
    ASSERT_NE(challenge, nullptr);
    // The last case depends on this count: progress 3 means completed only if the challenge has
    // exactly three levels.
    ASSERT_EQ(challenge->GetLevelCount(), 3);
    const struct
    {
        const char* kind;
        int32_t level;
        int32_t progress;
        // The unlock stops at the location's last level: level 2 opens 3, but level 5 of five
        // stays at 5. The value 1 in the challenge rows is what the reset data starts with.
        int32_t lastUnlocked;
        // Challenge progress is the highest level finished, not a count of wins: finishing level 2
        // from 0 gives 2, and finishing level 1 with progress 2 leaves it at 2.
        int32_t progressAfter;
        int32_t playingLevel;
    } cases[] = {
        {"normal", 2, 0, 3, 0, 1},
        {"normal", 5, 0, 5, 0, 1},
        {"tournament", 1, 0, 2, 0, 2},
        {"tournament", 3, 0, 4, 0, 4},
        {"challenge", 2, 0, 1, 2, 1},
        {"challenge", 1, 2, 1, 2, 1},
        // A completed challenge stays completed.
        {"challenge", 4, 3, 1, 3, 1},
    };
    SetTournament(0, 2000000000);
    for (const auto& c : cases) {
        const std::string kind = c.kind;
        SCOPED_TRACE(kind + " level " + std::to_string(c.level));
        Data().Reset();
        Data().SetChallengeProgress(7, 3, c.progress);
        // The playing level and the score are put back for every case, since a tournament case
        // changes them and the next one expects to start from level 1 and a score of 5.
        Skyhaul::TournamentManager::SetPlayingLevel("trn", 1);
        Skyhaul::TournamentManager::GetInstance()->SetScore(7, 5, 0);
        challenges->SelectChallenge(kind == "challenge" ? "x" : "");
        if (kind == "tournament")
            Location().SetTournament(0);
        else
            Location().ClearTournament();
        SetLevel(c.level);
        StandInLog::Clear();
        m_Gameplay->UnlockNextLevel();
        EXPECT_EQ(Data().GetLastUnlockedLevel(7), c.lastUnlocked);
        EXPECT_EQ(Data().GetChallengeProgress(7, 3), c.progressAfter);
        EXPECT_EQ(Skyhaul::TournamentManager::GetInstance()->GetPlayingLevel("trn"), c.playingLevel);
        // The score is expected to go back to 0 for the tournament's level 1 alone; at level 3,
        // and outside tournaments, the 5 set above has to survive.
        EXPECT_EQ(Skyhaul::TournamentManager::GetInstance()->GetScore(7, 0),
                  kind == "tournament" && c.level == 1 ? 0 : 5)
            << "a tournament's score starts again at its first level";
    }
    challenges->SelectChallenge("");
    Location().ClearTournament();
}

// New stars tell of the locations they unlock; location 3 opens by location 1's progress instead.
TEST_F(GameplayEndTest, TheLocationNoticesComeFromTheNewStarsAndLocationOnesProgress)
{
    const TestSupport::AnalyticsJournalRig journal(m_Dir.Path() + "journal.jsonl");
    const struct
    {
        int32_t starsBefore;
        // The journal's event appears at level 18 and not at 10, 17 or 19, so it belongs to that
        // exact step. It names LOC02 with 5 stars before the level, and LOC03 with 6 or 20.
        int32_t locationOneLevel;
        std::vector<std::string> notified;
        std::vector<std::string> available;
    } cases[] = {
        {5, 10, {"2"}, {}},     {5, 18, {"2"}, {"LOC02"}}, {6, 17, {}, {}},
        {6, 18, {}, {"LOC03"}}, {20, 18, {}, {"LOC03"}},   {20, 19, {}, {}},
    };
    // The journal file grows through the whole loop, so this counts the events already looked at
    // and each case reads only those after it.
    size_t logged = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.starsBefore) + " stars, level " + std::to_string(c.locationOneLevel) +
                     " of location 1");
        Data().Reset();
        // Sets the total without giving stars to a particular level, so level 1 still has none
        // stored and its two stars all count as new.
        Data().SetStars(c.starsBefore);
        Data().UnlockLevelsUpTo(1, c.locationOneLevel);
        PlayLevel(1, 250);
        const size_t queued = m_Notifications.GetQueue().size();
        m_Gameplay->End();

        std::vector<std::string> notified;
        for (auto it = std::next(m_Notifications.GetQueue().begin(), std::ptrdiff_t(queued));
             it != m_Notifications.GetQueue().end(); ++it) {
            EXPECT_EQ(it->type, 2);
            // An assertion instead of an expectation, because the first argument is read without a
            // further check below.
            ASSERT_EQ(it->arguments.size(), 1u);
            EXPECT_STREQ(it->text.CStr(),
                         GameplayManager::FormatLocationAvailableNotification(it->arguments).c_str());
            // The text must also come out the same when built again from the stored arguments, so
            // the queued text and its builder cannot drift apart.
            EXPECT_STREQ(it->textBuilder(it->arguments).CStr(), it->text.CStr());
            notified.push_back(it->arguments[0]);
        }
        EXPECT_EQ(notified, c.notified);
        const auto events = journal.Events("location_available");
        std::vector<std::string> available;
        for (size_t i = logged; i < events.size(); ++i)
            available.push_back(events[i].at("location").get<std::string>());
        logged = events.size();
        EXPECT_EQ(available, c.available);
    }
}

// The plays share one set of player data, so the expected numbers add up from one play to the next
// and their order matters. Level 1 won again with three stars lengthens the streak but not the
// count of levels; 300 coins on level 3 meet the threshold exactly and do count.
TEST_F(GameplayEndTest, ThreeStarsCountOnceAndTheWinStreakEndsWithALevelWithoutStars)
{
    const struct
    {
        int32_t level;
        int32_t coins;
        uint32_t threeStarLevels;
        int32_t streak;
    } plays[] = {
        {1, 320, 1, 1},
        // Its best coins already reach three stars.
        {1, 350, 1, 2},
        {3, 300, 2, 3},
        {2, 150, 2, 0},
    };
    for (const auto& play : plays) {
        SCOPED_TRACE("level " + std::to_string(play.level) + " with " + std::to_string(play.coins));
        PlayLevel(play.level, play.coins);
        StandInLog::Clear();
        m_Gameplay->End();
        EXPECT_EQ(Data().GetThreeStarLevels(), play.threeStarLevels);
        EXPECT_EQ(Data().GetLevelsWonInRow(), play.streak);
        // The achievement of this kind follows the current streak and not the longest one: it
        // drops from 3 to 0 with the last play, which earns no star because level 2 has a low of
        // 0.
        EXPECT_EQ(AchievementProgress(6), play.streak);
    }
    // Levels 1 and 3 hold three stars; the second win of level 1 does not count twice.
    EXPECT_EQ(AchievementProgress(Skyhaul::AchievementManager::kGet3StarsInAllLocXLevels), 2);
}

// Level 10 needs 100 coins for a star, so 50 coins do not win it, and winning level 9 is not the
// milestone. The first win with 150 coins logs it, and the better replay with 250 adds nothing.
TEST_F(GameplayEndTest, TheTenthLevelOfLocationOneIsAMilestoneOnlyTheFirstTimeItIsWon)
{
    MoveFlightTo(1);
    ASSERT_EQ(m_Gameplay->GetCurrentLocation(), 1);
    const TestSupport::AnalyticsJournalRig journal(m_Dir.Path() + "journal.jsonl");
    const struct
    {
        int32_t level;
        int32_t coins;
        size_t milestones;
    } plays[] = {{10, 50, 0}, {9, 150, 0}, {10, 150, 1}, {10, 250, 1}};
    for (const auto& play : plays) {
        SCOPED_TRACE("level " + std::to_string(play.level) + " with " + std::to_string(play.coins));
        PlayLevel(play.level, play.coins);
        m_Gameplay->End();
        // Counts all such events in the journal so far, so the 1 expected after the last play
        // means that no second one was written.
        EXPECT_EQ(journal.Events("zavuza_complete_level_10").size(), play.milestones);
    }
}

// Give-ups and stopped sessions report code 0, a restart code 1 before its start, a finished level code
// 2 with its smiles and coins; each with the share of the level played.
TEST_F(GameplayEndTest, TheLevelReportsCarryTheirCodeAndTheShareOfTheLevelPlayed)
{
    const struct
    {
        const char* action;
        float duration;
        const char* command;
        int32_t code;
        // The share is a percentage of the level's duration: 45 of 60 seconds give 75. A duration
        // of 0 has to report 0, where a plain division would have no valid result.
        double played;
    } cases[] = {
        {"GiveUp", 60.0f, "lvl-end", 0, 75.0},
        {"SessionStopped", 60.0f, "lvl-upd", 0, 75.0},
        {"End", 60.0f, "lvl-end", 2, 75.0},
        {"End", 0.0f, "lvl-end", 2, 0.0},
    };
    for (const auto& c : cases) {
        const std::string action = c.action;
        SCOPED_TRACE(action + " of a level lasting " + std::to_string(c.duration));
        Data().Reset();
        // Less than a minute of play in each case.
        Skyhaul::AchievementManager::GetInstance()->ResetProgress();
        // Puts one known counter into the data, which comes back in the report as "SpendXGems"
        // with 7. Counters that were not touched do not appear in the expected body.
        Data().SetAchievementCounter(5, 7);
        PlayLevel(2, 250, 4);
        m_Flight->GetPlayContext()->SetLevelDuration(c.duration);
        // The time passes after the duration is set and before the log is cleared, so what is
        // counted below comes from the action alone.
        m_Gameplay->Update(45.0f);
        StandInLog::Clear();
        if (action == "GiveUp")
            m_Gameplay->GiveUp(nullptr);
        else if (action == "End")
            m_Gameplay->End();
        else
            Send(c.action);
        const std::vector<EndSentCommand> sent = EndSent("SendLevelResult");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].command, c.command);
        json expected = {{"loc", 7},
                         {"lvl", 2},
                         {"served-clients", 0},
                         {"key", "7.2"},
                         {"code", c.code},
                         {"lvl_Pass", c.played},
                         {"achiev-data", {{"SpendXGems", 7}}}};
        // The give-up is counted before its report is built, so the report already includes it as
        // 1.
        if (action == "GiveUp")
            expected["achiev-data"]["GiveUpXTimes"] = 1;
        // Smiles and coins belong to a finished level only; in the other reports the keys must be
        // absent, not zero, since the whole bodies are compared.
        if (c.code == GameplayManager::kReportFinished) {
            expected["smiles"] = 4;
            expected["score"] = 250;
        }
        EXPECT_EQ(sent[0].body, expected);
    }

    // A session that stops between levels reports nothing.
    StandInLog::Clear();
    // The last case above ended its level, so no level is running when this event arrives.
    Send("SessionStopped");
    EXPECT_TRUE(EndSent("SendLevelResult").empty());

    // The restart reports the level it leaves, then the start of the new one; the level's time was
    // reset with the restart.
    Data().Reset();
    PlayLevel(2, 100);
    StandInLog::Clear();
    Orvane::UI::ActionParameters restart;
    m_Gameplay->RestartLevel(&restart);
    m_Gameplay->Update(kDt);
    const std::vector<EndSentCommand> reports = EndSent("SendLevelResult");
    const std::vector<EndSentCommand> starts = EndSent("SendLevelStart");
    ASSERT_EQ(reports.size(), 1u);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(reports[0].command, "lvl-end");
    // The data was reset before this level and nothing has been counted since, so "achiev-data" is
    // missing altogether instead of being an empty object.
    EXPECT_EQ(
        reports[0].body,
        (json{
            {"loc", 7}, {"lvl", 2}, {"served-clients", 0}, {"key", "7.2"}, {"code", 1}, {"lvl_Pass", 0.0}}));
    EXPECT_EQ(starts[0].command, "lvl-start");
    EXPECT_EQ(starts[0].body, (json{{"loc", 7}, {"lvl", 2}, {"code", 1}, {"key", "7.2"}}));
    // The logged calls are rebuilt from the parsed bodies to compare their places, so this relies
    // on the log holding the JSON just as dump() writes it.
    EXPECT_LT(
        StandInLog::IndexOf("Nimbrel_Helper::SendLevelResult(lvl-end, " + reports[0].body.dump() + ")"),
        StandInLog::IndexOf("Nimbrel_Helper::SendLevelStart(lvl-start, " + starts[0].body.dump() + ")"));
}

// Tournament reports go while the tournament runs; the first two levels forget it as the current one,
// and later levels refresh its leaderboard instead of asking for it with the report.
TEST_F(GameplayEndTest, TournamentReportsGoOnlyBeforeTheTournamentsEnd)
{
    const struct
    {
        const char* action;
        // The tournament's own playing level decides the outcome, not the level flown, which is 3
        // in every case.
        int32_t playingLevel;
        int64_t nowSeconds;
        // Command and send parameter as EndSent splits them, without the closing bracket; null
        // means that no report may be sent.
        const char* sent;
        bool forgotten;
        bool refreshed;
    } cases[] = {
        {"End", 1, 99, "tn-lvl-end, true", true, false},      {"End", 2, 99, "tn-lvl-end, false", true, true},
        {"End", 3, 99, "tn-lvl-end, false", false, true},     {"End", 3, 100, nullptr, false, false},
        {"GiveUp", 3, 99, "tn-lvl-end, false", false, false}, {"GiveUp", 2, 100, nullptr, true, false},
    };
    SetTournament(0, 100);
    Location().SetTournament(0);
    Location().SetLevelData(3, 100, 200, 300, 0, 0, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " at playing level " + std::to_string(c.playingLevel) + " at " +
                     std::to_string(c.nowSeconds));
        Skyhaul::TournamentManager::SetPlayingLevel("trn", c.playingLevel);
        Skyhaul::TournamentManager::GetInstance()->SetStartingTournament("trn");
        Skyhaul::Nimbrel_Helper::SetServerTimeMs(c.nowSeconds * 1000 + 999);
        // With 50 coins against a low of 100 no star is earned, so the level does not count as won
        // in any of these cases.
        PlayLevel(3, 50);
        StandInLog::Clear();
        if (std::string(c.action) == "End")
            m_Gameplay->End();
        else
            m_Gameplay->GiveUp(nullptr);
        const std::vector<EndSentCommand> sent = EndSent("SendLevelEnd");
        ASSERT_EQ(sent.size(), c.sent ? 1u : 0u);
        if (c.sent) {
            EXPECT_EQ(sent[0].command + sent[0].tail, std::string(c.sent) + ")");
            EXPECT_EQ(sent[0].body.at("lid"), "trn");
        }
        // Tournament levels use their own operation, so the normal level report must not be sent
        // beside it, even after the tournament has ended.
        EXPECT_TRUE(EndSent("SendLevelResult").empty());
        EXPECT_EQ(Skyhaul::TournamentManager::GetInstance()->GetStartingTournament().empty(), c.forgotten);
        EXPECT_EQ(StandInLog::Contains("TournamentBase::RefreshLeaderboard()"), c.refreshed);
    }
    Location().ClearTournament();
}

// A race level counts its coins and is never lost; a tournament level without stars is, and ends the
// win streak.
TEST_F(GameplayEndTest, ARaceLevelIsWonWithoutStarsAndATournamentLevelWithoutStarsIsLost)
{
    SetTournament(1, 2000000000);
    Location().SetTournament(1);
    PlayLevel(2, 40, 3);
    Consume(1);
    Consume(1);
    Consume(2);
    StandInLog::Clear();
    m_Gameplay->End();
    EndLevelFinish finish = LastFinish();
    EXPECT_TRUE(finish.win);
    EXPECT_EQ(finish.stars, 0.0f);
    EXPECT_EQ(finish.coins, 40.0f);
    const auto* found = FindUnit<Skyhaul::DailyTourBase>("DailyTournamentBase");
    ASSERT_NE(found, nullptr);
    const auto& race = *found;
    EXPECT_EQ(race.GetScore(), 40);
    EXPECT_EQ(race.GetSmiles(), 3);
    EXPECT_TRUE(race.IsLevelFinished());
    EXPECT_EQ(race.GetMode(), Skyhaul::DailyTourBase::kModeLevelFinished);
    EXPECT_TRUE(m_Recorder.Heard("DAILY_TOURNAMENT_LEVEL"));
    const std::vector<EndSentCommand> sent = EndSent("SendLevelEnd");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].command + sent[0].tail, "tn-lvl-end, false)");
    EXPECT_EQ(sent[0].body.at("lid"), "race");
    // Two refills of souvenir 1 at 10 gems for 4; souvenir 2 has no refills.
    EXPECT_EQ(sent[0].body.at("rth"), 500);
    // The race screen must be handed the very body that was sent, so the two are compared as text.
    EXPECT_TRUE(StandInLog::Contains("DailyTourBase::TakeLevelReport(" + sent[0].body.dump() + ")"));

    SetTournament(0, 2000000000);
    Location().SetTournament(0);
    Location().SetLevelData(3, 100, 200, 300, 0, 0, 0);
    // Starts from a streak of 4, so the 0 checked after the loss shows that it was ended and not
    // just never begun.
    Data().SetLevelsWonInRow(4);
    PlayLevel(3, 50);
    m_Gameplay->End();
    finish = LastFinish();
    EXPECT_FALSE(finish.win);
    EXPECT_EQ(finish.stars, 0.0f);
    EXPECT_EQ(Data().GetLevelsWonInRow(), 0);
    EXPECT_TRUE(m_Recorder.Heard("TOURNAMENT_LEVEL"));
    Location().ClearTournament();
}

TEST_F(GameplayEndTest, ALocationIsCompletedWithAStarOnEveryLevelAndAgainWithThreeStarsOnEach)
{
    // The script's maximum decides how many levels need stars. The config has five levels for this
    // location, but with 3 here the star lists below cover it completely.
    Run("Gameplay.maxLevel = 3");
    const struct
    {
        // The reward state in the saved data: 0 for nothing paid, 1 for a star on every level, 2
        // for three stars on each. It only rises, and a state already reached shows no popup and
        // pays nothing again.
        int32_t grade;
        std::vector<int32_t> stars;
        bool shown;
        int32_t gradeAfter;
        // Pays for each grade newly reached: 10 for the first, 25 for the second, and 10 + 25 = 35
        // when a location goes from 0 straight to 2.
        int32_t reward;
        bool threeStars;
    } cases[] = {
        {0, {1, 2, 0}, false, 0, 0, false}, {0, {1, 2, 3}, true, 1, 10, false},
        {0, {3, 3, 3}, true, 2, 35, true},  {1, {1, 2, 3}, false, 1, 0, false},
        {1, {3, 3, 3}, true, 2, 25, true},  {2, {3, 3, 3}, false, 2, 0, false},
    };
    auto* found = FindUnit<Skyhaul::LocationCompleted>(Skyhaul::LocationCompleted::kUnitId);
    ASSERT_NE(found, nullptr);
    auto& popup = *found;
    for (const auto& c : cases) {
        SCOPED_TRACE("grade " + std::to_string(c.grade) + " with stars " + testing::PrintToString(c.stars));
        Data().Reset();
        Data().SetLocationRewardState(7, c.grade);
        // The list counts from 0 and levels from 1. A 0 is left unstored, so such a level looks as
        // if it had never been won.
        for (size_t level = 0; level < c.stars.size(); ++level)
            if (c.stars[level] > 0)
                Data().SetLevelStars(7, int32_t(level) + 1, c.stars[level]);
        // Leaves the flight's navigation buttons as the unit on show, which the popup is later
        // expected to name as the one to return to.
        HideUnits();
        ShowUnit("NavigationButtonsFlight");
        // The popup object lives through all the cases, so its values are cleared; otherwise those
        // of an earlier case could pass for this one's.
        popup.SetReward(0);
        popup.SetThreeStars(false);
        StandInLog::Clear();
        EXPECT_EQ(m_Gameplay->CheckLocationCompleted(), c.shown);
        EXPECT_EQ(Data().GetLocationRewardState(7), c.gradeAfter);
        EXPECT_EQ(popup.GetReward(), c.reward);
        EXPECT_EQ(popup.IsThreeStars(), c.threeStars);
        EXPECT_EQ(Dialogs().GetQueuedPopups(),
                  c.shown ? std::vector<std::string>{"LocationCompleted"} : std::vector<std::string>{});
        Dialogs().FlushPendingUnits();
        const std::vector<EndSentCommand> claims = EndSent("ClaimLocationReward");
        ASSERT_EQ(claims.size(), c.shown ? 1u : 0u);
        if (c.shown) {
            EXPECT_EQ(claims[0].command, "cla-loc-rew");
            // The claim's "rid" is the grade reached, so going from 0 to 2 sends a single claim
            // with 2 and none for the grade skipped.
            EXPECT_EQ(claims[0].body, (json{{"loc", 7}, {"rid", c.gradeAfter}}));
            EXPECT_EQ(popup.GetReturnUnit(), "NavigationButtonsFlight");
        }
    }
}

// The text is put together by replacing the first "%s" and not by a printf-style call: "%n" and a
// trailing "%" stay as they are, and a "%s" inside the name is not filled in again.
TEST_F(GameplayEndTest, TheLocationAvailableTextPutsTheNameInLiterally)
{
    using KettleCore::Utilities::TextHelper;
    Orvane::CResourceDictionary* dictionary = TextHelper::GetDictionary(TextHelper::kMainDictionary);
    ASSERT_NE(dictionary, nullptr);
    // A failed assertion in here leaves only the lambda, not the test, but it is still reported as
    // a failure under the phrase's id.
    const auto setPhrase = [dictionary](const char* id, const char* text) {
        Orvane::CPhrase* phrase = dictionary->GetDictionary()->GetPhrase(id);
        ASSERT_NE(phrase, nullptr) << id;
        phrase->SetText(phrase->GetLanguage(), text);
    };
    // A name with markup and a placeholder of its own, which stays as it is.
    setPhrase("LOCATION_01", "{b}Mea%sdow{:}");
    const struct
    {
        const char* phrase;
        // The location's number as text; "1" leads to LOCATION_01. With no arguments the name of
        // location 1 is still used, as "%s%s" shows, and the second placeholder remains.
        std::vector<std::string> arguments;
        const char* text;
    } cases[] = {
        {"%s is open!", {"1"}, "Mea%sdow is open!"},     {"%s%s", {}, "Mea%sdow%s"}, {"%n", {"1"}, "%n"},
        {"100% open: %s", {"1"}, "100% open: Mea%sdow"}, {"100%", {"1"}, "100%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phrase);
        setPhrase("LOCATION_AVAILABLE_NOTIFICATION", c.phrase);
        EXPECT_EQ(GameplayManager::FormatLocationAvailableNotification(c.arguments), c.text);
    }
}

// The stored score of 60 counts together with the level's coins against the target of 100: 30
// coins make 90 and are too few, while 40 reach it. Outside a race even 90 coins do not open the
// shortcut.
TEST_F(GameplayEndTest, ADailyRaceLevelEndsItsRequestsOnceTheRaceTargetIsReached)
{
    SetTournament(1, 2000000000);
    Skyhaul::TournamentManager::GetInstance()->SetScore(7, 60, 1);
    Skyhaul::ServerManager& server = *m_GameContext->GetServerManager();
    const struct
    {
        bool race;
        int32_t coins;
        bool reached;
    } cases[] = {{true, 30, false}, {true, 40, true}, {false, 90, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.coins) + (c.race ? " in a race" : " outside races"));
        if (c.race)
            Location().SetTournament(1);
        else
            Location().ClearTournament();
        PlayLevel(2, 0);
        // The script's counter runs on through the cases, so each one compares it with its value
        // before the coins are set.
        const std::string before = Eval("RequestScript.cleared");
        m_Flight->GetPlayContext()->SetLevelCoins(c.coins);
        EXPECT_EQ(m_Gameplay->IsFastLandingEnabled(), c.reached);
        // The clearing is observed only after the server's tasks have run, so they are run here
        // before the counter is read again.
        server.RunTasks();
        EXPECT_EQ(std::stoi(Eval("RequestScript.cleared")) - std::stoi(before), c.reached ? 1 : 0);
    }
    Location().ClearTournament();
}

// The first pass closes the challenge between levels, where nothing may happen; the second does it
// during a level, which must end as lost. The challenge is added again in each pass because the
// pass itself removes it.
TEST_F(GameplayEndTest, AChallengeThatClosesDuringItsLevelEndsTheLevelWithoutAResult)
{
    Skyhaul::ChallengeManager* challenges = Skyhaul::ChallengeManager::GetInstance();
    for (const bool running : {false, true}) {
        SCOPED_TRACE(running ? "during its level" : "between levels");
        ASSERT_NE(challenges->AddChallenge(
                      TestSupport::ChallengeBoard("x", {{"cid", 3}, {"locations", {7}}}, 0, 2000000000000)),
                  nullptr);
        challenges->SelectChallenge("x");
        PlayLevel(2, 250, 5);
        if (!running)
            GameplayManager::SetState(0);
        // Cleared just before the removal, so the finish counted below can only come from the
        // challenge closing.
        m_Finishes.finishes.clear();
        StandInLog::Clear();
        challenges->RemoveChallenge("x");
        EXPECT_EQ(challenges->GetCurrentChallenge(), nullptr);
        EXPECT_EQ(GameplayManager::GetState(), running ? GameplayManager::kLevelEnded : 0u);
        ASSERT_EQ(m_Finishes.finishes.size(), running ? 1u : 0u);
        if (running) {
            // The 250 coins and 5 smiles the level had gathered are dropped, so the finish reports
            // nothing earned, and no level report goes out either.
            EXPECT_EQ(m_Finishes.finishes[0].coins, 0.0f);
            EXPECT_FALSE(m_Finishes.finishes[0].win);
            EXPECT_EQ(m_Flight->GetPlayContext()->GetLevelSmiles(), 0);
        }
        EXPECT_TRUE(EndSent("SendLevelResult").empty());
    }
}

// The ended level shows the win screen after the delay of "FlightBase"; closing it checks the location
// once the cart stops at the galley.
TEST_F(GameplayEndTest, TheWinScreenFollowsTheDelayAndItsClosingChecksTheLocationAtTheGalley)
{
    // The frame counts below depend on this delay: seven frames of 0.2 s make 1.4 s and stay under
    // it, and the eighth makes 1.6 s and passes it.
    ASSERT_EQ(Eval("FlightBase.ShowWinScreenDelay"), "1.5");
    // With a single level in the location, the two stars earned below complete it, which gives the
    // later check something to claim.
    Run("Gameplay.maxLevel = 1");
    PlayLevel(1, 250);
    m_Gameplay->End();
    const auto topUnit = [this] {
        const char* top = Dialogs().GetTopUnitId();
        return std::string(top ? top : "");
    };
    // Created after the level's end, so its lift starts then and can only be stopped by what
    // happens in the updates that follow.
    PlayingCartCamera cartCamera(*m_Gameplay);
    for (int frame = 0; frame < 7; ++frame)
        m_Gameplay->Update(0.2f);
    EXPECT_TRUE(Dialogs().GetQueuedPopups().empty()) << "1.4 s after the end";
    EXPECT_FALSE(m_Gameplay->IsShowingResults());
    EXPECT_FLOAT_EQ(cartCamera.LiftAfterHalfASecond(), 0.5f) << "the camera still moves";
    m_Gameplay->Update(0.2f);
    EXPECT_EQ(Dialogs().GetQueuedPopups(), std::vector<std::string>{"WinScreen"}) << "it takes its turn";
    EXPECT_TRUE(m_Gameplay->IsShowingResults()) << "challenge and reward popups wait from now";
    EXPECT_FLOAT_EQ(cartCamera.LiftAfterHalfASecond(), 0.0f) << "the win screen stops the camera";
    EXPECT_NE(topUnit(), "WinScreen");
    // The popup was queued, not shown; it takes the top place when the dialogs are next updated,
    // even with no time passing.
    Dialogs().Update(0.0f);
    EXPECT_EQ(topUnit(), "WinScreen");
    // Shown once its fade-in has ended.
    Dialogs().Update(1.0f);
    ASSERT_TRUE(Dialogs().FindUnit("WinScreen")->IsActive());

    HideUnits();
    GameplayManager::SetState(0);
    Skyhaul::Event& stopped = BusEvent("CartStopped");
    // Row 2 is a stop in the cabin and row -1 the galley, so the same event is sent first with the
    // one and then with the other.
    stopped.SetArg("RowNr", 2.0f);
    stopped.SetArg("PlanePart", "Kitchen");
    StandInLog::Clear();
    m_Gameplay->HandleEvent(stopped);
    EXPECT_TRUE(EndSent("ClaimLocationReward").empty()) << "not at the galley";
    stopped.SetArg("RowNr", -1.0f);
    m_Gameplay->HandleEvent(stopped);
    m_Gameplay->HandleEvent(stopped);
    // The closing of the win screen allows one check: the second stop at the galley sends no
    // further claim.
    ASSERT_EQ(EndSent("ClaimLocationReward").size(), 1u) << "checked once";
    EXPECT_EQ(EndSent("ClaimLocationReward")[0].body, (json{{"loc", 7}, {"rid", 1}}));
    EXPECT_TRUE(m_Gameplay->IsShowingResults()) << "closing the win screen leaves the results on";
    PlayLevel(1, 0);
    EXPECT_FALSE(m_Gameplay->IsShowingResults()) << "until the next level starts";
}

// The galley's and the pantry's upgrade screens stop the cart camera where it is; other screens leave it
// moving.
TEST_F(GameplayEndTest, TheUpgradeScreensStopTheCartCamerasAnimations)
{
    const struct
    {
        const char* unit;
        float lift;
    } cases[] = {{"KitchenUpgrade", 0.0f}, {"PantryUpgrade", 0.0f}, {"SeatsSelection", 0.5f}, {"Shop", 0.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        PlayingCartCamera cartCamera(*m_Gameplay);
        Skyhaul::Event& activated = BusEvent("ActivatedUnit");
        activated.SetArg("Name", c.unit);
        m_Gameplay->HandleEvent(activated);
        EXPECT_FLOAT_EQ(cartCamera.LiftAfterHalfASecond(), c.lift);
    }
}
}
}
