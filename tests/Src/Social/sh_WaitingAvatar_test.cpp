// The waiting avatar made by the game's control factory over a layout of its "Name" text: the name the
// players registry keeps for the id, in player-name markup, and the ids that leave the shown name.
#include "Src/Social/sh_WaitingAvatar.h"

#include "Framework/Layout/LayoutFileFixture.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/UI/ovObjectFactory.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Src/Tournaments/sh_TournamentManager.h"
#include "Src/Tournaments/sh_TournamentPlayers.h"
#include "Src/UI/Units/sh_Factories.h"
#include "Src/UI/sh_PlayerNameFont.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace WaitingAvatarTests
{
namespace
{
using Skyhaul::TournamentPlayers;
using Skyhaul::WaitingAvatar;

class WaitingAvatarTest : public LayoutTest::LayoutFiles
{
protected:
    void SetUp() override
    {
        LayoutFiles::SetUp();
        // The factories have to be registered before the control can be looked up by its name
        // below.
        Skyhaul::RegisterControlFactories(m_Registry);
        LoadLayout("Layout2D:WaitingAvatar", "WaitingAvatar",
                   LayoutTest::LayoutXml("1.8",
                                         "<Object Type=\"Text\" Name=\"Name\"><Properties><UI_ObjectID "
                                         "Type=\"string\">Name</UI_ObjectID></Properties><TextSource "
                                         "Type=\"Plain\"><Properties><Text Type=\"string\">-</Text>"
                                         "</Properties></TextSource></Object>"));
        // The avatar writes into its layout, so it gets a clone and the loaded resource keeps its
        // "-".
        m_Layout.reset(
            manager.GetResource<Orvane::CResourceLayout2D>("Layout2D:WaitingAvatar")->GetLayout()->Clone());
        m_Control.reset(m_Registry.GetControlFactory("WaitingAvatar")->Create());
        // A second, typed view of the control; m_Control keeps the ownership.
        m_Avatar = dynamic_cast<WaitingAvatar*>(m_Control.get());
        ASSERT_NE(m_Avatar, nullptr);
        m_Avatar->Init(m_Layout.get(), nullptr, nullptr);
        TournamentPlayers* players = Skyhaul::TournamentManager::GetTournamentPlayers();
        ASSERT_NE(players, nullptr);
        players->AddPlayer("p1", {{"nick", "Anna {x}"}});
        // A nick that is a number and not a string, for the case where a name has to be made up.
        players->AddPlayer("p2", {{"nick", 7}});
    }
    void TearDown() override
    {
        // The control was initialised with a pointer to the layout, so it goes first, and both go
        // before the base class ends.
        m_Control.reset();
        m_Layout.reset();
        LayoutFiles::TearDown();
    }
    // "(none)" marks a missing object or text, so a broken layout cannot be mistaken for an empty
    // name.
    std::string Shown() const
    {
        const auto* text =
            dynamic_cast<const Orvane::Layout::CTextObject*>(LayoutTest::ChildNamed(m_Layout.get(), "Name"));
        return text && text->GetText() ? text->GetText() : "(none)";
    }

    // The players registry used in SetUp is reached through a static call, so this manager has to
    // exist by then; as a member it is constructed before SetUp runs.
    Skyhaul::TournamentManager m_Tournaments;
    Orvane::UI::Registry m_Registry;
    std::unique_ptr<Orvane::Layout::CLayout2D> m_Layout;
    std::unique_ptr<Orvane::UI::Control> m_Control;
    WaitingAvatar* m_Avatar = nullptr;
};

TEST_F(WaitingAvatarTest, AnIdShowsItsPlayersNameAndAnIdNeverSeenLeavesTheShownName)
{
    // Checks that the markup differs from the plain nick, since comparing the two forms would
    // otherwise show nothing about the braces.
    const std::string anna = Skyhaul::MakePlayerNameText("Anna {x}").text;
    ASSERT_EQ(anna.find("{x}"), std::string::npos) << "the brace is written as a literal";
    // The steps run in order on one avatar, and some depend on the step before. "nobody" expects
    // "Player-1" only because "p2" left it there; after "p1" the same id would leave "Anna {x}".
    const struct
    {
        const char* id;
        const char* shown;
        const char* why;
    } steps[] = {
        {"p1", "Anna {x}", "the player's nick"},
        {"p2", "Player-1", "a nick that is no text gives a made-up name"},
        {"nobody", "Player-1", "a player never seen"},
        {"p1", "Anna {x}", "back to the first"},
        {"p1", "Anna {x}", "the name already shown"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.why);
        m_Avatar->SetPlayerId(step.id);
        // The layout's text holds the name in markup, while GetShownName gives it plain, so the
        // two are compared with different forms of the same name.
        EXPECT_EQ(Shown(), Skyhaul::MakePlayerNameText(step.shown).text);
        EXPECT_EQ(m_Avatar->GetShownName(), step.shown);
    }
}
}
}
