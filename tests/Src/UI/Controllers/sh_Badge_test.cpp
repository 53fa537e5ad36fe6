// Badges made by the game's control factory over a small layout of the number, the two circles and a
// backdrop: what each count shows with and without numbers, the pending change of a disabled badge and
// the ways it shows, hiding, and a layout that lacks an object.
#include "Src/UI/Controllers/sh_Badge.h"

#include "Framework/Layout/LayoutFileFixture.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/UI/ovObjectFactory.h"
#include "Framework/UI/ovUI_Registry.h"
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

std::string BadgeObject(const char* type, const char* id)
{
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
        Skyhaul::RegisterControlFactories(m_Registry);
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
        m_Control.reset();
        m_Layout.reset();
        LayoutFiles::TearDown();
    }

    // A badge over a copy of the layout.
    Badge* Make(const char* layout = "Layout2D:Badge")
    {
        m_Control.reset();
        m_Layout.reset(manager.GetResource<Orvane::CResourceLayout2D>(layout)->GetLayout()->Clone());
        m_Control.reset(m_Registry.GetControlFactory("Badge")->Create());
        auto* badge = dynamic_cast<Badge*>(m_Control.get());
        if (badge)
            badge->Init(m_Layout.get(), nullptr, nullptr);
        return badge;
    }
    Orvane::Layout::IObject* Named(const char* name) const
    {
        return LayoutTest::ChildNamed(m_Layout.get(), name);
    }
    // What is on screen: the number when its text shows, then the circles shown.
    std::string Shown() const
    {
        std::string shown;
        auto add = [&shown](const std::string& part) { shown += (shown.empty() ? "" : " ") + part; };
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
    std::unique_ptr<Orvane::UI::Control> m_Control;
};

TEST_F(BadgeTest, EachCountShowsItsNumberOnTheCircleThatFits)
{
    const struct
    {
        int count;
        bool showNumber;
        const char* shown;
    } cases[] = {
        {0, true, ""},        {1, true, "\"1\" small"}, {7, true, "\"7\" small"}, {12, true, "\"12\" big"},
        {-3, true, "\"-3\""}, {0, false, "small"},      {12, false, "small"},     {-3, false, "small"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + (c.showNumber ? " with number" : " without number"));
        Badge* badge = Make();
        ASSERT_NE(badge, nullptr);
        badge->SetShowNumber(c.showNumber);
        badge->SetCount(c.count);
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
        badge->SetCount(7);
        badge->Update(0.0f);
        badge->SetEnabled(false);
        badge->SetCount(12);
        badge->Update(0.0f);
        badge->Update(0.0f);
        EXPECT_EQ(Shown(), "\"7\" small");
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
    badge->SetCount(7);
    badge->Update(0.0f);
    EXPECT_EQ(Shown(), "") << "the same count is no change";
    badge->SetCount(8);
    badge->Update(0.0f);
    EXPECT_EQ(Shown(), "\"8\" small");
}

TEST_F(BadgeTest, LayoutWithoutAnObjectIsLoggedAndShowsNothing)
{
    TestSupport::LogCapture log;
    Badge* badge = Make("Layout2D:BadgeNoBigCircle");
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(log.Contains("has no \"CircleBig\"; the badge shows nothing")) << log.Text();
    EXPECT_EQ(log.Text().find("CircleSmall"), std::string::npos) << log.Text();
    badge->SetCount(12);
    badge->Update(0.0f);
    badge->Show(true);
    auto* text = static_cast<Orvane::Layout::CTextObject*>(Named("TextValue"));
    EXPECT_FALSE(text->IsVisible());
    EXPECT_STREQ(text->GetText(), "-");
    EXPECT_FALSE(Named("CircleSmall")->IsVisible());
}
}
}
