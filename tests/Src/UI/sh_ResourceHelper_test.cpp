// The language-font switcher: a switch requests the active font of the current language only, a second
// switch first drops what the first took, a release drops it, and languages or slots without a
// registered font take nothing.
#include "Src/UI/sh_ResourceHelper.h"

#include "Framework/ResourceTestKind.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/Language.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
namespace Helper = Skyhaul::ResourceHelper;
using Helper::LanguageSlot;
namespace Language = Plinth::Language;

class LanguageFontSwitchTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Language = Language::GetCurrent();
        const char* names[] = {"Font:Loc.JP", "Font:Loc.KO", "Font:Loc.ZH"};
        const LanguageSlot slots[] = {LanguageSlot::Japanese, LanguageSlot::Korean, LanguageSlot::Chinese};
        for (size_t i = 0; i < 3; ++i) {
            m_Fonts[i] = ResourceTest::MakeResource(names[i], &m_Resources);
            m_Resources.AddResource(names[i], m_Fonts[i]);
            Helper::SetActiveFont(slots[i], names[i]);
        }
        Helper::SetResourceManager(&m_Resources);
    }
    void TearDown() override
    {
        Helper::ReleaseLanguageFonts();
        for (LanguageSlot slot : {LanguageSlot::Japanese, LanguageSlot::Korean, LanguageSlot::Chinese})
            Helper::SetActiveFont(slot, "");
        Helper::SetResourceManager(nullptr);
        Language::SetCurrent(m_Language);
    }
    // The request counts of the Japanese, Korean and Chinese fonts.
    std::array<int32_t, 3> Counts() const
    {
        return {m_Fonts[0]->GetRequestCount(), m_Fonts[1]->GetRequestCount(), m_Fonts[2]->GetRequestCount()};
    }

    Orvane::CResourceManager m_Resources;
    std::array<Orvane::CResourceBase*, 3> m_Fonts{};
    int32_t m_Language = 0;
};

TEST_F(LanguageFontSwitchTest, OnlyTheCurrentLanguagesActiveFontIsHeldUntilTheRelease)
{
    const struct
    {
        int32_t language;
        std::array<int32_t, 3> counts;
    } cases[] = {{Language::LANG_JP, {1, 0, 0}},
                 {Language::LANG_KO, {0, 1, 0}},
                 {Language::LANG_ZH_HANS, {0, 0, 1}},
                 {Language::LANG_ZH_HANT, {0, 0, 0}},
                 {Language::LANG_DE, {0, 0, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        Language::SetCurrent(c.language);
        Helper::SwitchLanguageFonts();
        EXPECT_EQ(Counts(), c.counts);
        Helper::SwitchLanguageFonts();
        EXPECT_EQ(Counts(), c.counts) << "a second switch holds no more";
        Helper::ReleaseLanguageFonts();
        EXPECT_EQ(Counts(), (std::array<int32_t, 3>{0, 0, 0}));
    }

    // A switch to another language gives the first font's request back.
    Language::SetCurrent(Language::LANG_JP);
    Helper::SwitchLanguageFonts();
    Language::SetCurrent(Language::LANG_KO);
    Helper::SwitchLanguageFonts();
    EXPECT_EQ(Counts(), (std::array<int32_t, 3>{0, 1, 0}));
}

TEST_F(LanguageFontSwitchTest, AnEmptyOrUnregisteredSlotTakesNothing)
{
    Language::SetCurrent(Language::LANG_JP);
    Helper::SetActiveFont(LanguageSlot::Japanese, "Font:Loc.Missing");
    Helper::SwitchLanguageFonts();
    Helper::SetActiveFont(LanguageSlot::Japanese, "");
    Helper::SwitchLanguageFonts();
    EXPECT_EQ(Counts(), (std::array<int32_t, 3>{0, 0, 0}));

    // A font that leaves the manager while held is not released.
    Helper::SetActiveFont(LanguageSlot::Japanese, "Font:Loc.JP");
    Helper::SwitchLanguageFonts();
    ASSERT_EQ(Counts()[0], 1);
    m_Resources.DeleteResource(m_Fonts[0]);
    m_Fonts[0] = ResourceTest::MakeResource("Font:Loc.Other", &m_Resources);
    m_Resources.AddResource("Font:Loc.Other", m_Fonts[0]);
    Helper::ReleaseLanguageFonts();
    EXPECT_EQ(Counts(), (std::array<int32_t, 3>{0, 0, 0}));
}
}
