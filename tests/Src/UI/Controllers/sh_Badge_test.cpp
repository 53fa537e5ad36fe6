// Badges made by the game's control factory over a small layout of the number, the two circles and a
// backdrop: what each count shows with and without numbers, the pending change of a disabled badge and
// the ways it shows, hiding, and a layout that lacks an object.
#include "Src/UI/Controllers/sh_Badge.h"

#include "Framework/Layout/LayoutFileFixture.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/UI/ovObjectFactory.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Src/UI/Units/sh_BaseUnit.h"
#include "Src/UI/Units/sh_Factories.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace BadgeTests
{
namespace
{
using Skyhaul::Badge;

// Builds the XML of one layout object. The id goes into both Name, by which Named and the last
// test look objects up, and UI_ObjectID. Both strings are inserted unescaped, so they must hold no
// XML markup.
std::string BadgeObject(const char* type, const char* id)
{
    // Only a "Text" object gets a text source. Its placeholder "-" is no count, so a badge that
    // showed its text without writing a number would turn up in Shown as "-" and fail the
    // comparison.
    const std::string source = std::string(type) == "Text"
                                   ? "<TextSource Type=\"Plain\"><Properties><Text "
                                     "Type=\"string\">-</Text></Properties></TextSource>"
                                   : "";
    return std::string("<Object Type=\"") + type + "\" Name=\"" + id +
           "\"><Properties><UI_ObjectID Type=\"string\">" + id + "</UI_ObjectID></Properties>" + source +
           "</Object>";
}

class BadgeTest : public LayoutTest::LayoutFiles
{
protected:
    void SetUp() override
    {
        LayoutFiles::SetUp();
        // Make asks this registry for the "Badge" factory, so the factories have to be registered
        // before the first badge is made.
        Skyhaul::RegisterControlFactories(m_Registry);
        // The backdrop is in both layouts but is not one of the badge's own objects; the count
        // test uses it to check that the badge leaves the rest of the layout visible.
        const std::string backdrop = BadgeObject("Dummy", "Backdrop");
        LoadLayout("Layout2D:Badge", "Badge",
                   LayoutTest::LayoutXml("1.8", BadgeObject("Text", "TextValue") +
                                                    BadgeObject("Dummy", "CircleSmall") +
                                                    BadgeObject("Dummy", "CircleBig") + backdrop));
        LoadLayout("Layout2D:BadgeNoBigCircle", "BadgeNoBigCircle",
                   LayoutTest::LayoutXml("1.8", BadgeObject("Text", "TextValue") +
                                                    BadgeObject("Dummy", "CircleSmall") + backdrop));
    }
    void TearDown() override
    {
        // The control was initialised with a raw pointer to the layout, so it goes first, and both
        // go before the base fixture is torn down.
        m_Control.reset();
        m_Layout.reset();
        LayoutFiles::TearDown();
    }

    // A badge over a copy of the layout.
    Badge* Make(const char* layout = "Layout2D:Badge")
    {
        // The same order as in TearDown: the old badge must be gone before the layout it points to
        // is replaced. A pointer returned by an earlier Make is dangling from here on.
        m_Control.reset();
        // Each badge gets its own clone, so text and visibility changed in one case reach neither
        // the loaded resource nor the next case.
        m_Layout.reset(manager.GetResource<Orvane::CResourceLayout2D>(layout)->GetLayout()->Clone());
        m_Control.reset(m_Registry.GetControlFactory("Badge")->Create());
        auto* badge = dynamic_cast<Badge*>(m_Control.get());
        // If the factory made some other type, the cast gives null, Init is skipped and the
        // caller's ASSERT_NE reports it. The returned badge stays owned by m_Control.
        if (badge)
            badge->Init(m_Layout.get(), nullptr, nullptr);
        return badge;
    }
    // Searches the clone held by m_Layout, so it works only after Make and not for a badge that
    // lives in a unit.
    Orvane::Layout::IObject* Named(const char* name) const
    {
        return LayoutTest::ChildNamed(m_Layout.get(), name);
    }
    // What is on screen: the number when its text shows, then the circles shown.
    std::string Shown() const
    {
        std::string shown;
        // Parts are joined by single spaces in a fixed order, so a whole look compares as one
        // string: count 12 gives "12" in quotes, then big. An empty string means that none of the
        // three is visible.
        auto add = [&shown](const std::string& part) { shown += (shown.empty() ? "" : " ") + part; };
        // The cast is unchecked and the lookups below are dereferenced directly, so Shown needs a
        // layout with both circles and a TextValue that really is a text object.
        auto* text = static_cast<Orvane::Layout::CTextObject*>(Named("TextValue"));
        if (text->IsVisible())
            add(std::string("\"") + text->GetText() + "\"");
        if (Named("CircleSmall")->IsVisible())
            add("small");
        if (Named("CircleBig")->IsVisible())
            add("big");
        return shown;
    }

    Orvane::UI::Registry m_Registry;
    std::unique_ptr<Orvane::Layout::CLayout2D> m_Layout;
    // Declared after the layout, so that it is also destroyed before it if TearDown has not
    // released it.
    std::unique_ptr<Orvane::UI::Control> m_Control;
};

TEST_F(BadgeTest, EachCountShowsItsNumberOnTheCircleThatFits)
{
    // With numbers, 1 and 7 take the small circle and 12 the big one, 0 shows nothing and -3 shows
    // its number with no circle. Without numbers, the small circle stands for all three counts
    // tried, 0 and -3 included.
    const struct
    {
        int count;
        bool showNumber;
        bool enabled;
        const char* shown;
    } cases[] = {
        {0, true, true, ""},
        {1, true, true, "\"1\" small"},
        {7, true, true, "\"7\" small"},
        {12, true, true, "\"12\" big"},
        {-3, true, true, "\"-3\""},
        {0, false, true, "small"},
        {12, false, true, "small"},
        {-3, false, true, "small"},
        // A disabled badge keeps showing the count it was made with.
        {12, true, false, "\"1\" small"},
        {0, true, false, "\"1\" small"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + (c.showNumber ? " with number" : " without number") +
                     (c.enabled ? "" : ", disabled"));
        // A fresh badge for each row: the disabled rows expect the initial count of 1, which a
        // badge used by an earlier row would have lost.
        Badge* badge = Make();
        ASSERT_NE(badge, nullptr);
        badge->SetShowNumber(c.showNumber);
        badge->SetEnabled(c.enabled);
        badge->SetCount(c.count);
        // The look is compared only after an Update; a step of zero time is enough to bring the
        // count to the layout.
        badge->Update(0.0f);
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_TRUE(Named("Backdrop")->IsVisible());
    }
}

TEST_F(BadgeTest, DisabledBadgeKeepsItsChangeUntilShown)
{
    const struct
    {
        const char* name;
        // The lambdas below capture nothing, so they convert to plain function pointers and get
        // the badge as an argument.
        void (*apply)(Badge&);
    } cases[] = {
        {"enabled and updated",
         [](Badge& badge) {
             badge.SetEnabled(true);
             badge.Update(0.0f);
         }},
        {"shown", [](Badge& badge) { badge.Show(true); }},
        {"reset", [](Badge& badge) { badge.Reset(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Badge* badge = Make();
        ASSERT_NE(badge, nullptr);
        // Puts a known look on screen while the badge is still enabled. Going from 7 to 12 later
        // changes both the number and the circle, so a half-applied change would be noticed.
        badge->SetCount(7);
        badge->Update(0.0f);
        badge->SetEnabled(false);
        badge->SetCount(12);
        badge->Update(0.0f);
        // The second Update checks that the change stays pending over repeated updates and is not
        // let through by a later one.
        badge->Update(0.0f);
        EXPECT_EQ(Shown(), "\"7\" small");
        // Only the first way enables the badge and needs an Update. Show(true) and Reset bring out
        // the pending 12 at once, with the badge still disabled.
        c.apply(*badge);
        EXPECT_EQ(Shown(), "\"12\" big");
    }
}

TEST_F(BadgeTest, HiddenBadgeStaysHiddenUntilTheCountChanges)
{
    Badge* badge = Make();
    ASSERT_NE(badge, nullptr);
    badge->SetCount(7);
    badge->Update(0.0f);
    badge->Show(false);
    EXPECT_EQ(Shown(), "");
    // Setting 7 over 7 leaves nothing for Update to apply, so the badge stays hidden; the 8 below
    // is a real change and brings it back without a call to Show.
    badge->SetCount(7);
    badge->Update(0.0f);
    EXPECT_EQ(Shown(), "") << "the same count is no change";
    badge->SetCount(8);
    badge->Update(0.0f);
    EXPECT_EQ(Shown(), "\"8\" small");
}

// Layouts come in downloaded packages too: one line names the unit, the badge and what it lacks.
TEST_F(BadgeTest, ALayoutWithoutAnObjectIsLoggedOnceWithItsUnitAndShowsNothing)
{
    // TextValue is present here but as a Dummy, and CircleSmall is absent. The expected message
    // lists both, so an object of the wrong type counts as lacking.
    LoadLayout(
        "Layout2D:BadgeNoText", "BadgeNoText",
        LayoutTest::LayoutXml("1.8", BadgeObject("Dummy", "TextValue") + BadgeObject("Dummy", "CircleBig")));
    const struct
    {
        const char* layout;
        const char* unitFile;
        const char* lacks;
    } cases[] = {
        {"Layout2D:BadgeNoBigCircle", "Hud1", "the layout lacks \"CircleBig\"; the badge shows nothing"},
        {"Layout2D:BadgeNoText", "Hud2",
         "the layout lacks a text object \"TextValue\", \"CircleSmall\"; the badge shows nothing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        const std::string unitScene = std::string("Layout2D:") + c.unitFile;
        // The badge is made through a unit this time: an object of the unit's scene names the
        // badge layout as its asset and "Badge" as its control. That gives the log line a unit
        // name and an object path to report.
        LoadLayout(unitScene.c_str(), c.unitFile,
                   LayoutTest::LayoutXml(
                       "1.8", std::string("<Object Type=\"Layout2D\" Name=\"TaskBadge\"><Properties>"
                                          "<Asset Type=\"Asset\">") +
                                  c.layout +
                                  "</Asset><UI_Control Type=\"string\">Badge</UI_Control>"
                                  "<UI_ObjectID Type=\"string\">TaskBadge</UI_ObjectID>"
                                  "</Properties></Object>"));
        // The capture has to exist before Init, where the line is logged. A new one for each case
        // keeps the other case's line out of the text.
        TestSupport::LogCapture log;
        Skyhaul::BaseUnit unit;
        unit.Init("Hud", unitScene.c_str(), &manager, &m_Registry, nullptr);
        const std::string text = log.Text();
        const std::string line = std::string("Badge root/TaskBadge in unit Hud: ") + c.lacks + "\n";
        EXPECT_NE(text.find(line), std::string::npos) << text;
        // The first and last occurrence being the same means there is just one. Both would also be
        // equal if there were none, which the check above rules out.
        EXPECT_EQ(text.find("Badge root/"), text.rfind("Badge root/")) << "one line: " << text;

        auto* badge = dynamic_cast<Badge*>(unit.GetControl("TaskBadge"));
        ASSERT_NE(badge, nullptr);
        // With a complete layout, 12 would show the number and the big circle. Count, update and
        // an explicit Show are all tried, and none may reveal the objects that are present.
        badge->SetCount(12);
        badge->Update(0.0f);
        badge->Show(true);
        const auto* host = static_cast<const Orvane::Layout::CSceneObject*>(badge->GetHostObject());
        for (const char* name : {"TextValue", "CircleSmall", "CircleBig"}) {
            SCOPED_TRACE(name);
            const Orvane::Layout::CLayout2D* layout = host->GetLayout();
            // Walks the layout by index because some of the names are absent on purpose; a missing
            // name simply matches nothing, while a present one must be hidden.
            for (size_t i = 0; i < layout->GetObjectCount(); ++i)
                if (std::string(layout->GetObject(static_cast<int>(i))->GetName()) == name)
                    EXPECT_FALSE(layout->GetObject(static_cast<int>(i))->IsVisible());
        }
    }
}
}
}
