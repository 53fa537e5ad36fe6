// The text helper over dictionaries of a temporary volume and the system volume's font on Mesa: the
// three lookup orders as a table of dictionaries that hold or lack a phrase, the text operations on
// each source kind, texts that are not the program's own shown as given, the script values of a
// phrase, digit grouping, the time text, shrinking a text into its box, the clipboard and the glyph
// cache event, and the script set-up.
#include "Core/Utilities/Text/sh_TextHelper.h"

#include "Core/Event/sh_EventBusHooks.h"
#include "Core/Render/RenderObject/sh_TextRenderObject.h"
#include "Core/Utilities/Lua/sh_ScriptHooks.h"
#include "Core/Utilities/Text/sh_PhraseText.h"
#include "Framework/Layout/TextObjectFixture.h"
#include "Framework/Layout/ovPhraseText.h"
#include "Framework/Layout/ovPlainText.h"
#include "Framework/Layout/ovTextBlock.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/LuaScriptFixture.h"
#include "Plinth/Language.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "Plinth/TextView/GlyphCache.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace TextHelperTests
{
namespace
{
using KettleCore::Render::TextRenderObject;
using KettleCore::Utilities::PhraseText;
using KettleCore::Utilities::TextHelper;
using Orvane::Layout::CPhraseText;
using Orvane::Layout::CPlainText;
using Orvane::Layout::CTextObject;
using Orvane::Layout::IObject;
using Orvane::Layout::ITextSource;

// Turns a null text into a visible word, since a std::string must not be built from null.
// Returning a string also makes EXPECT_EQ compare contents instead of pointers.
std::string Shown(const char* text)
{
    return text ? text : "(null)";
}

// The dictionaries of the test volume: file name, full resource name, and the phrases each holds.
struct TestDictionary
{
    // The stem of the two files SetUp writes: "Main" gives Main.dix, which lists the phrase ids,
    // and Main_en.xml, which holds their texts.
    const char* file;
    const char* name;
    std::map<std::string, std::string> phrases;
};

// In the lookup phrases the text names the dictionary it comes from, so the text a lookup returns
// shows which dictionary answered. The phrases from LEVEL on are formats for the tests that put in
// values. Giving an "IN_" phrase another text, or adding it to another dictionary, changes what
// the lookup table proves.
const std::vector<TestDictionary>& TestDictionaries()
{
    static const std::vector<TestDictionary> dictionaries = {
        {"Main",
         "Dictionary:Dictionary",
         {{"IN_ALL", "main"},
          {"IN_MAIN_LOC", "main"},
          {"IN_CONFIG_MAIN", "main"},
          {"IN_MAIN", "main"},
          {"LEVEL", "Level %d"},
          {"SCORE", "Score: %s"},
          {"COINS", "%d coins for %s"},
          {"FORMATS", "%d|%.2f|%s"},
          {"ONE_INT", "%d"},
          {"ONE_REAL", "%.1f"}}},
        {"Location03",
         "Dictionary:Environments.Location_03.Dictionary",
         {{"IN_ALL", "location"},
          {"IN_MAIN_LOC", "location"},
          {"IN_LOC_CONFIG", "location"},
          {"IN_LOC", "location"}}},
        {"Config03",
         "Dictionary:Environments.Location_03.Config.Dictionary",
         {{"IN_ALL", "config"},
          {"IN_LOC_CONFIG", "config"},
          {"IN_CONFIG", "config"},
          {"IN_CONFIG_MAIN", "config"}}},
        {"Platforms",
         "Dictionary:Dictionary_Platforms",
         {{"IN_ALL", "platform"}, {"IN_PLATFORM", "platform"}}},
        {"Location00", "Dictionary:Environments.Location_00.Dictionary", {{"IN_LOC00", "location 00"}}},
    };
    return dictionaries;
}

// The shipped dictionary of the sample layout.
constexpr const char* kSampleDictionary = "Dictionary:System.Configs.SampleDictionary";

// Filled by RecordEvent through the event bus hook. TearDown empties it, so one test never sees
// the events of another.
std::vector<std::string> g_SentEvents;

void RecordEvent(const char* name)
{
    g_SentEvents.push_back(name);
}

// Writes the test dictionaries to a temporary directory, mounts it as a volume and loads them
// along with the sample dictionary, so that each test finds them ready. Make and MakeRender build
// text objects that the fixture owns, and TearDown takes everything down again in an order that
// respects who points to whom.
class TextHelperScreen : public LuaScriptsOn<TextObjectTest::TextScreen<64, 32>>
{
protected:
    TextHelperScreen() : LuaScriptsOn("texthelper") {}

    void SetUp() override
    {
        LuaScriptsOn::SetUp();
        std::string list = "<Resources><Directory Path=\"TextHelperTest\\\" ExplicitDir=\"True\">";
        // One pass builds three things for each dictionary: the file of ids, the file of texts and
        // an entry in the resource list. The list is written after the loop, when it is complete.
        for (const TestDictionary& dictionary : TestDictionaries()) {
            std::string main = "<Dictionary Format=\"Dictionary-Tables\" Version=\"2.0\"><Group>";
            std::string texts = "<Dictionary Format=\"Dictionary-Texts\" Version=\"2.0\"><Group>";
            for (const auto& phrase : dictionary.phrases) {
                main += "<Phrase ID=\"" + phrase.first + "\"/>";
                texts += "<Phrase ID=\"" + phrase.first + "\">" + phrase.second + "</Phrase>";
            }
            main += std::string("</Group><FileTable><File Language=\"uk\">") + dictionary.file +
                    "_en.xml</File></FileTable></Dictionary>";
            m_Dir.WriteFile(std::string("TextHelperTest/") + dictionary.file + ".dix", main);
            m_Dir.WriteFile(std::string("TextHelperTest/") + dictionary.file + "_en.xml",
                            texts + "</Group></Dictionary>");
            list += std::string("<Dictionary Name=\"") + dictionary.name + "\" FileName=\"" +
                    dictionary.file + "\"/>";
        }
        // The sample dictionary gets an entry in the list but no files here, so its content has to
        // come from another mounted volume.
        list +=
            "</Directory><Directory Path=\"System\\Configs\\\" ExplicitDir=\"True\">"
            "<Dictionary Name=\"Dictionary:System.Configs.SampleDictionary\" FileName=\"SampleDictionary\"/>";
        m_Dir.WriteFile("TextHelperTest/Texts.res", list + "</Directory></Resources>");
        Plinth::VirtualFileSystem::Mount(&m_Volume, Plinth::VirtualFileSystem::kMountFront);
        Orvane::CResourceManager* manager = m_Module->GetResourceManager();
        manager->CreateGroup("TextHelperTest");
        manager->LoadDescriptors("TextHelperTest/Texts.res", "TextHelperTest");
        // Loading takes three steps: every dictionary is requested, one call loads all that was
        // requested, and a second loop checks the outcome. A failed assertion leaves SetUp at
        // once; the test body is then skipped, but TearDown still runs.
        for (const char* name : Names()) {
            Orvane::CResourceBase* resource = manager->GetResource(name);
            ASSERT_NE(resource, nullptr) << name;
            manager->RequestResource(resource, false, false);
        }
        manager->LoadSyncRequested();
        for (const char* name : Names())
            ASSERT_TRUE(manager->GetResource(name)->IsLoaded()) << name;
    }
    void TearDown() override
    {
        // The render objects are built over pointers to the layout objects, so they go first. Both
        // go before the dictionaries that their phrases read are released.
        m_RenderObjects.clear();
        m_Objects.clear();
        // A test may have installed hooks that lived on its own stack, so they must not stay
        // installed after it.
        Skyhaul::SetEventBusHooks(nullptr);
        g_SentEvents.clear();
        // TearDown also runs after a SetUp that stopped early, so neither the module nor a
        // dictionary is taken for granted.
        if (m_Module)
            for (const TestDictionary& dictionary : TestDictionaries())
                if (Orvane::CResourceBase* resource =
                        m_Module->GetResourceManager()->GetResource(dictionary.name))
                    m_Module->GetResourceManager()->ReleaseResource(resource, false, false);
        LuaScriptsOn::TearDown();
        // The volume is a member of the fixture and has to be unmounted before it is destroyed.
        Plinth::VirtualFileSystem::Unmount(&m_Volume);
    }

    // The sample dictionary comes first, then the test ones. SetUp uses the same list to request
    // and to check, so a dictionary added to the table is covered by both.
    static std::vector<const char*> Names()
    {
        std::vector<const char*> names{kSampleDictionary};
        for (const TestDictionary& dictionary : TestDictionaries())
            names.push_back(dictionary.name);
        return names;
    }

    // A text object of the main font over the source, refreshed; owned by the fixture.
    CTextObject& Make(ITextSource* source)
    {
        // The vector holds pointers, so a reference returned earlier stays good when a later call
        // makes the vector grow.
        m_Objects.push_back(std::make_unique<CTextObject>(m_Context.get()));
        CTextObject& object = *m_Objects.back();
        object.SetFont(m_Font);
        // Callers pass a source fresh from new and never delete it; the text object takes it over.
        object.SetTextSource(source);
        object.Refresh();
        return object;
    }
    TextRenderObject& MakeRender(ITextSource* source)
    {
        CTextObject& layout = Make(source);
        m_RenderObjects.push_back(std::make_unique<TextRenderObject>(
            &layout, Orvane::Layout::Transform2D(), Vector3{0, 0, 0, 0}, nullptr, 0u, false));
        return *m_RenderObjects.back();
    }
    Orvane::CResourceDictionary* Main() const { return TextHelper::GetDictionary("Dictionary:Dictionary"); }

    // The order of the members matters. The volume is built from the path of the directory, so the
    // directory comes first. Members are destroyed in reverse, so render objects go before the
    // layout objects they point to.
    TestSupport::TempDir m_Dir;
    CVolumeDir_Ios m_Volume{m_Dir.Path().c_str()};
    std::vector<std::unique_ptr<CTextObject>> m_Objects;
    std::vector<std::unique_ptr<TextRenderObject>> m_RenderObjects;
    TextHelper m_Helper;
};

// The rows fix three different orders. GetPhraseText asks the main dictionary before the
// location's and the location's before its config, and also knows the platform dictionary.
// CreatePhraseText asks location, config, then main, and never the platform dictionary.
// IsCommonPhrase is false only where the phrase is found in the location's dictionary or its
// config and in neither the main nor the platform one.
TEST_F(TextHelperScreen, EachLookupSearchesTheDictionariesInItsOwnOrder)
{
    struct Case
    {
        const char* id;
        // Written into the dictionary name with two digits: 3 leads to Location_03 and 0 to
        // Location_00.
        unsigned location;
        const char* text;
        // The text of the phrase text CreatePhraseText makes; "(null)" when it makes none.
        const char* created;
        // Also true for a phrase that no dictionary holds, as the NOWHERE row shows.
        bool common;
    };
    // IN_ALL is in four dictionaries, so it shows the first choice of each lookup; the other ids
    // remove some of them to show the next choice. IN_LOC00 appears twice because it exists at
    // location 0 only: asked for at location 3 it counts as unknown.
    const Case cases[] = {
        {"IN_ALL", 3, "main", "location", true},
        {"IN_MAIN_LOC", 3, "main", "location", true},
        {"IN_LOC_CONFIG", 3, "location", "location", false},
        {"IN_CONFIG", 3, "config", "config", false},
        {"IN_CONFIG_MAIN", 3, "main", "config", true},
        {"IN_PLATFORM", 3, "platform", "(null)", true},
        {"IN_MAIN", 3, "main", "main", true},
        {"IN_LOC", 3, "location", "location", false},
        {"NOWHERE", 3, "", "(null)", true},
        {"IN_LOC00", 3, "", "(null)", true},
        {"IN_LOC00", 0, "location 00", "location 00", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " at location " + std::to_string(c.location));
        EXPECT_STREQ(TextHelper::GetPhraseText(c.id, c.location).CStr(), c.text);
        // The caller owns the phrase text, and null means that none was made, so the result is
        // tested before its text is read.
        std::unique_ptr<PhraseText> created(TextHelper::CreatePhraseText(c.id, c.location));
        EXPECT_EQ(created ? Shown(created->GetText()) : "(null)", c.created);
        EXPECT_EQ(TextHelper::IsCommonPhrase(c.id, c.location), c.common);
    }
    EXPECT_EQ(TextHelper::GetDictionary("Dictionary:Environments.Location_3.Dictionary"), nullptr)
        << "locations are written with two digits";
}

TEST_F(TextHelperScreen, TheShippedSamplePhrasesTakeANumberAndATextInEveryLanguage)
{
    struct Case
    {
        int32_t language;
        const char* level;
        const char* score;
    };
    const Case cases[] = {
        {Plinth::Language::LANG_UK, "Level 12", "Score: 1,234,567"},
        {Plinth::Language::LANG_US, "Level 12", "Score: 1,234,567"},
        {Plinth::Language::LANG_DE, "Stufe 12", "Punkte: 1 234 567"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // The language is set first and the event sent after it. The phrase texts are made only
        // then, so each row reads its own language.
        Plinth::Language::SetCurrent(c.language);
        m_Dispatcher.SendEvent(Orvane::CEvent(Orvane::EventLanguageChanged));
        PhraseText level(TextHelper::GetDictionary(kSampleDictionary), "SAMPLE_LEVEL");
        PhraseText score(TextHelper::GetDictionary(kSampleDictionary), "SAMPLE_SCORE");
        level.SetInt(12);
        // The grouped number is a temporary that is gone before GetText is called below, so this
        // also relies on SetString not holding on to the pointer.
        score.SetString(TextHelper::GetNumberPlacementText(1234567).c_str());
        EXPECT_EQ(Shown(level.GetText()), c.level);
        EXPECT_EQ(Shown(score.GetText()), c.score);
    }
}

// Four sources go through every operation: a plain text, a dictionary phrase that takes no values,
// and two phrases that do, one with "%d" and one with "%s". A source that cannot take the value
// must keep its text.
TEST_F(TextHelperScreen, TheTextOperationsActOnEachSourceKindAsItsKindAllows)
{
    struct Operation
    {
        const char* name;
        std::function<void(CTextObject*)> apply;
        // After the operation, on: plain "Level %d", dictionary phrase LEVEL, substitutable LEVEL and
        // substitutable SCORE.
        const char* expected[4];
    };
    // UpdateTextWithInt replaces a plain text as a whole, giving "5", while FormatText uses it as
    // the format, giving "Level 7". NumberPlacement hands over a text, so a phrase with "%d"
    // ignores it and one with "%s" takes it. SetPlainText called with the very text already shown
    // leaves it unformatted. SetPhrase replaces any kind of source, unless the id is unknown: then
    // it returns null and changes nothing.
    const Operation operations[] = {
        {"UpdateTextWithInt",
         [](CTextObject* o) { TextHelper::UpdateTextWithInt(o, 5); },
         {"5", "Level %d", "Level 5", "Score: %s"}},
        {"UpdateTextWithString",
         [](CTextObject* o) { TextHelper::UpdateTextWithString(o, "Ann"); },
         {"Ann", "Level %d", "Level %d", "Score: Ann"}},
        {"FormatText",
         [](CTextObject* o) { TextHelper::FormatText(o, 7); },
         {"Level 7", "Level %d", "Level 7", "Score: %s"}},
        {"NumberPlacement",
         [](CTextObject* o) { TextHelper::NumberPlacement(o, 1234567); },
         {"1,234,567", "Level %d", "Level %d", "Score: 1,234,567"}},
        {"SetPlainText",
         [](CTextObject* o) { TextHelper::SetPlainText(o, "%d%%", 50); },
         {"50%", "Level %d", "Level %d", "Score: %s"}},
        {"SetPlainText with the current text",
         [](CTextObject* o) { TextHelper::SetPlainText(o, "Level %d", 9); },
         {"Level %d", "Level %d", "Level %d", "Score: %s"}},
        {"SetPhrase",
         [](CTextObject* o) { TextHelper::SetPhrase(o, 0, "SCORE", "12"); },
         {"Score: 12", "Score: 12", "Score: 12", "Score: 12"}},
        {"SetPhrase of an unknown id",
         [](CTextObject* o) { EXPECT_EQ(TextHelper::SetPhrase(o, 0, "NOWHERE", 1), nullptr); },
         {"Level %d", "Level %d", "Level %d", "Score: %s"}},
    };
    for (const Operation& operation : operations) {
        SCOPED_TRACE(operation.name);
        // Made anew for each operation, since an operation changes its object. The order must
        // match the four columns of expected texts.
        CTextObject* objects[] = {
            &Make(new CPlainText("Level %d")),
            &Make(new CPhraseText(Main(), "LEVEL")),
            &Make(new PhraseText(Main(), "LEVEL")),
            &Make(new PhraseText(Main(), "SCORE")),
        };
        for (size_t kind = 0; kind < 4; ++kind) {
            SCOPED_TRACE(kind);
            operation.apply(objects[kind]);
            EXPECT_EQ(Shown(objects[kind]->GetText()), operation.expected[kind]);
        }
    }

    // A dictionary phrase ignores the value until CastTextObjectAndPrepare exchanges its source
    // for one of type TypeUser. The text object itself stays the same and is returned; only its
    // source is new, so a source pointer fetched before the call should not be used after it.
    CTextObject& phrase = Make(new CPhraseText(Main(), "LEVEL"));
    TextHelper::UpdateTextWithInt(&phrase, 3);
    EXPECT_STREQ(phrase.GetText(), "Level %d");
    EXPECT_EQ(TextHelper::CastTextObjectAndPrepare(&phrase), &phrase);
    EXPECT_EQ(phrase.GetTextSource()->GetTypeID(), ITextSource::TypeUser);
    TextHelper::UpdateTextWithInt(&phrase, 3);
    EXPECT_STREQ(phrase.GetText(), "Level 3") << "prepared, the phrase takes values";

    TextRenderObject& render = MakeRender(new CPlainText("x"));
    TextHelper::UpdateTextWithIntRenderObject(&render, 42);
    EXPECT_STREQ(render.GetTextSource()->GetText(), "42");
    // COINS needs a number and a text. A single string does not fill both, so the later update is
    // refused and the text already filled in stays.
    ASSERT_NE(TextHelper::SetPhraseRender(&render, 0, "COINS", 5, "Ann"), nullptr);
    EXPECT_STREQ(render.GetTextSource()->GetText(), "5 coins for Ann");
    TextHelper::UpdateTextWithStringRenderObject(&render, "Bo");
    EXPECT_STREQ(render.GetTextSource()->GetText(), "5 coins for Ann") << "two conversions take no one value";
}

// A player's name or a server text may hold conversions; it is shown as it is, never formatted with
// values it does not take.
TEST_F(TextHelperScreen, TextsThatAreNotTheProgramsOwnAreShownAsGiven)
{
    // In C formatting "%s" reads through its argument and "%n" writes through it, so treating this
    // name as a format without matching values would be undefined behaviour.
    const char* const name = "50%s%n";
    CTextObject& plain = Make(new CPlainText(""));
    SetGlobal<IObject>("text", &plain);
    SetGlobal<TextHelper>("helper", &m_Helper);
    // The script call passes no values, and the text must arrive with its percent signs as they
    // are.
    Run("helper:SetPlainText(text, '50%s%n')");
    EXPECT_STREQ(plain.GetText(), name);

    // Created before the calls whose messages are looked for; it serves both log checks below.
    TestSupport::LogCapture capture;
    TextHelper::FormatText(&plain, "x");
    EXPECT_STREQ(plain.GetText(), name) << "its conversions do not take a string";
    EXPECT_TRUE(capture.Contains("TextHelper: text \"50%s%n\" does not take the values given"))
        << capture.Text();

    // The old text "Level %d" has a conversion that could be mistaken for a place to fill, but the
    // new string replaces the text completely and is not formatted either.
    CTextObject& other = Make(new CPlainText("Level %d"));
    TextHelper::UpdateTextWithString(&other, name);
    EXPECT_STREQ(other.GetText(), name);

    CTextObject& phrase = Make(new CPlainText(""));
    // One value is given where COINS needs two. The phrase is still installed and returned, so
    // null means an unknown id and not a mismatch. The returned pointer is the source now in use
    // by the text object.
    PhraseText* source = TextHelper::SetPhrase(&phrase, 0, "COINS", 5);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(phrase.GetTextSource(), source);
    EXPECT_STREQ(phrase.GetText(), "%d coins for %s")
        << "a phrase that does not match is shown unsubstituted";
    EXPECT_TRUE(capture.Contains("TextHelper: phrase \"COINS\" does not take the values given"));
    // The phrase keeps its own format, so matching values fill it even after a mismatch. With the
    // two values swapped it falls back to that format and does not keep "5 coins for Ann".
    TextHelper::FormatText(&phrase, 5, "Ann");
    EXPECT_STREQ(phrase.GetText(), "5 coins for Ann");
    TextHelper::FormatText(&phrase, "Ann", 5);
    EXPECT_STREQ(phrase.GetText(), "%d coins for %s") << "values of the wrong kinds show the phrase itself";
}

TEST_F(TextHelperScreen, ScriptValuesReachThePhraseByKindAndAtMostThree)
{
    CTextObject& text = Make(new CPlainText(""));
    TextRenderObject& render = MakeRender(new CPlainText(""));
    SetGlobal<IObject>("text", &text);
    SetGlobal<KettleCore::Render::IRenderObject>("render", &render);
    SetGlobal<TextHelper>("helper", &m_Helper);
    struct Case
    {
        const char* call;
        const char* expected;
    };
    // A script number that is whole arrives as an integer, so 2.0 fits "%d" but not "%.1f", while
    // 2.5 arrives as a real number. With a count of 5 only the first three values are read, so the
    // boolean and the table after them do no harm. The rows share one text object and depend on
    // their order: NOWHERE changes nothing and so shows the text of the row before.
    const Case cases[] = {
        {"helper:SetPhraseLayoutObj(text, 0, 'ONE_INT', {2.0}, 1)", "2"},
        {"helper:SetPhraseLayoutObj(text, 0, 'ONE_REAL', {2.5}, 1)", "2.5"},
        {"helper:SetPhraseLayoutObj(text, 0, 'ONE_REAL', {2.0}, 1)", "%.1f"},
        {"helper:SetPhraseLayoutObj(text, 0, 'ONE_INT', {'5'}, 1)", "%d"},
        {"helper:SetPhraseLayoutObj(text, 0, 'FORMATS', {2.0, 2.5, 'x', true, {}}, 5)", "2|2.50|x"},
        {"helper:SetPhraseLayoutObj(text, 0, 'LEVEL', {7}, 0)", "Level %d"},
        {"helper:SetPhraseLayoutObj(text, 0, 'NOWHERE', {7}, 1)", "Level %d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        Run(c.call);
        EXPECT_EQ(Shown(text.GetText()), c.expected);
    }

    Run("helper:SetPhraseRenderObj(render, 0, 'COINS', {3, 'Bo'}, 2)");
    EXPECT_STREQ(render.GetTextSource()->GetText(), "3 coins for Bo");
    // Calls with a colon pass the helper itself as first argument. NumberPlacement and
    // CastTextObjectAndPrepare are called with a dot and get only what stands in the brackets. The
    // lone percent sign of '9%' must come through unformatted.
    Run("helper:RemovePlainTextRenderObj(render)\n"
        "helper:SetPlainTextRenderObj(render, '9%')\n"
        "helper.NumberPlacement(text, 1000)\n"
        "assert(helper:GetNumberPlacementText(-1234) == '-1,234')\n"
        "assert(helper.CastTextObjectAndPrepare(text) == text)\n");
    EXPECT_STREQ(render.GetTextSource()->GetText(), "9%");
    EXPECT_STREQ(text.GetText(), "Level %d") << "a phrase without \"%s\" takes no number text";
    // Until now the object holds the LEVEL phrase, which would refuse a string. Once the phrase is
    // removed, the string is shown as the whole text.
    Run("helper:RemovePhraseLayoutObj(text)\n"
        "helper:UpdateTextWithString(text, 'Ann')\n");
    EXPECT_STREQ(text.GetText(), "Ann");
    // Wrong argument types are reported as script errors with a message, and the program goes on.
    EXPECT_NE(Fail("helper:SetPhraseLayoutObj(text, 0, 'LEVEL', 7, 1)").find("must be a table"),
              std::string::npos);
    EXPECT_NE(Fail("helper:UpdateTextWithInt(text, 'x')").find("Lua parameter mismatch"), std::string::npos);
}

TEST_F(TextHelperScreen, AShrunkTextFitsAtItsLargestSizeAndOneThatNeverFitsStopsAtSizeOne)
{
    // On a screen 1024 pixels high a font size of 1 is two pixels, so a text does not fit a box of less
    // than a pixel at any size. The box is the object's scale at its first refresh.
    m_Platform.width = 2048;
    m_Platform.height = 1024;
    // The large size is set for this one context only and put back right away, so other objects of
    // the fixture keep the small screen.
    const auto tall = std::make_unique<Orvane::CAppContext>();
    m_Platform.width = kWidth;
    m_Platform.height = kHeight;
    // Scale and font size are set before the first refresh, because that refresh fixes the box the
    // text has to fit.
    const auto make = [&](Vector2 scale) -> CTextObject& {
        m_Objects.push_back(std::make_unique<CTextObject>(tall.get()));
        CTextObject& object = *m_Objects.back();
        object.SetFont(m_Font);
        object.SetTextSource(new CPlainText("A caption far too long for its box"));
        object.FindPropertyOf<Vector2>("Scale")->SetEffectiveStored(scale);
        object.FindPropertyOf<float>("FontSize")->SetEffectiveStored(40.0f);
        object.Refresh();
        return object;
    };
    const auto fontSize = [](CTextObject& object) {
        return object.FindPropertyOf<float>("FontSize")->GetEffectiveStored();
    };

    CTextObject& fitting = make(Vector2{1.0f, 0.5f});
    ASSERT_TRUE(fitting.UsesTextBlock());
    ASSERT_NE(fitting.GetTextBlock(), nullptr);
    EXPECT_EQ(TextHelper::ShrinkTextToFit(&fitting), Plinth::Text::LayoutStatus::Complete);
    const float shrunk = fontSize(fitting);
    EXPECT_LT(shrunk, 40.0f);
    EXPECT_GT(shrunk, 1.0f);
    // Shows that the size found is the largest that fits and not just one that does. The new size
    // is set first, then the transform and the text block are brought up to date, and only then is
    // the layout run again; it must report that the text is cut.
    fitting.FindPropertyOf<float>("FontSize")->SetEffectiveStored(shrunk + 1.0f);
    fitting.UpdateTransform();
    fitting.UpdateTextBlock(fitting.GetTextBlock());
    EXPECT_EQ(fitting.GetTextBlock()->UpdateLayout(), Plinth::Text::LayoutStatus::Truncated)
        << "one size larger would not fit";

    // The search has to end although no size fits. The status tells the caller that the text is
    // still cut at the smallest size.
    CTextObject& never = make(Vector2{0.001f, 0.001f});
    EXPECT_EQ(TextHelper::ShrinkTextToFit(&never), Plinth::Text::LayoutStatus::Truncated);
    EXPECT_EQ(fontSize(never), TextHelper::kSmallestFontSize);

    CTextObject& bitmap = Make(new CPlainText("x"));
    bitmap.SetFont(m_PrintFont);
    EXPECT_EQ(TextHelper::ShrinkTextToFit(&bitmap), Plinth::Text::LayoutStatus::Complete);
}

TEST_F(TextHelperScreen, PreparingLaysTheTextOutAtFullAlpha)
{
    CTextObject& object = Make(new CPlainText("Ready"));
    // A low alpha is set first, so the 255 checked below can only come from the preparing. The
    // call leaves the object at full alpha, so a caller that wants another value has to set it
    // afterwards.
    object.SetAlphaF(0.25f);
    TextHelper::PrepareFontObject(&object);
    EXPECT_EQ(object.GetEffectiveColor().a, 255);
    EXPECT_FALSE(object.GetTextBlock()->NeedsUpdate());
    EXPECT_EQ(object.GetTextBlock()->GetBuiltText().GetText(), "Ready");

    TextRenderObject& render = MakeRender(new CPlainText("Render"));
    TextHelper::PrepareFontRenderObject(&render);
    EXPECT_TRUE(render.IsLaidOut());
    EXPECT_FALSE(render.GetTextBlock()->NeedsUpdate());
}

TEST_F(TextHelperScreen, ClearingTheGlyphCacheEmptiesItAndTellsTheGame)
{
    CTextObject& object = Make(new CPlainText("Glyphs"));
    // Lays the text out first, so its block needs no update. That it needs one after the clearing
    // is then due to the clearing alone.
    TextHelper::PrepareFontObject(&object);
    Plinth::Font::GlyphCache* cache = Plinth::Text::TextSystem::Instance()->PeekGlyphCache();
    // The counter goes up by one with each clearing, so comparing it with the value kept here
    // shows exactly one clearing per call.
    const uint32_t generation = cache->GetGeneration();
    TextHelper::ClearGlyphCache();
    EXPECT_EQ(cache->GetGeneration(), generation + 1) << "without a bus the cache is still cleared";
    EXPECT_TRUE(object.GetTextBlock()->NeedsUpdate());

    // The first clearing ran without hooks and recorded nothing, so the list must hold a single
    // event. The hooks live on this stack; TearDown uninstalls them.
    Skyhaul::EventBusHooks hooks;
    hooks.sendEvent = &RecordEvent;
    Skyhaul::SetEventBusHooks(&hooks);
    TextHelper::ClearGlyphCache();
    EXPECT_EQ(cache->GetGeneration(), generation + 2);
    EXPECT_EQ(g_SentEvents, std::vector<std::string>{"GlyphCacheCleared"});
}

TEST_F(TextHelperScreen, TheHelperReachesTheScriptTableInEveryEnvironmentItIsToldOf)
{
    // Both are static because the hook functions below are lambdas without captures and can reach
    // no local variable.
    static std::vector<std::string> s_Executed;
    static std::unique_ptr<KettleCore::Utilities::ScriptHooks::EnvironmentCallback> s_OnCreate;
    KettleCore::Utilities::ScriptHooks hooks;
    hooks.executeGlobalScript = [](const char* resource, const char* name) -> Orvane::CScript* {
        s_Executed.push_back(std::string(resource) + " as " + name);
        return nullptr;
    };
    // The callback comes in by reference, so a clone is kept for calling it after InitScript has
    // returned.
    hooks.addOnCreateCallback = [](const KettleCore::Utilities::ScriptHooks::EnvironmentCallback& callback) {
        s_OnCreate.reset(callback.Clone());
    };
    KettleCore::Utilities::SetScriptHooks(&hooks);
    // A small script table takes the place of the real one. It counts the calls and keeps the
    // object it was given, so the checks can tell a first hand-over from a second.
    Run("TextHelper = {}\n"
        "function TextHelper:SetTextHelperCpp(object) self.object = object self.calls = (self.calls or 0) + "
        "1 end\n");
    // InitScript does three things seen below: it runs the script resource, registers a callback
    // for new environments and hands the helper to the current one, which makes the first call.
    m_Helper.InitScript();
    KettleCore::Utilities::SetScriptHooks(nullptr);
    EXPECT_EQ(s_Executed, std::vector<std::string>{"Script:CommonScripts.TextHelper as TextHelper"});
    ASSERT_NE(s_OnCreate, nullptr);
    Run("assert(TextHelper.calls == 1)\n"
        "assert(getmetatable(TextHelper.object).__type == 'KettleCore::Utilities::TextHelper')\n"
        "assert(TextHelper.object:GetNumberPlacementText(1234567) == '1,234,567')\n"
        "TextHelper.object = nil\n");
    // Runs the callback as if another environment had been created. The object was set to nil
    // before, so finding one again proves a second hand-over.
    s_OnCreate->Call(1);
    Run("assert(TextHelper.calls == 2 and TextHelper.object ~= nil)\n"
        "TextHelper = 'not a table'\n");
    // The callback must also cope with a TextHelper that is a string and, below, with none at all.
    // These calls have no expectation of their own; they pass by returning.
    s_OnCreate->Call(1);
    Run("TextHelper = nil\n");
    s_OnCreate->Call(1);
    // Statics outlive the test. The callback is dropped while the helper it was registered for
    // still exists, and the list is emptied so that a repeated run starts from nothing.
    s_OnCreate.reset();
    s_Executed.clear();
}

TEST(TextHelperClipboard, CopiesGoToTheInstalledWriterOnly)
{
    static std::vector<std::string> written;
    // The list is static so that the writer can reach it without a capture, and is therefore
    // emptied for a repeated run.
    written.clear();
    TextHelper::CopyToClipboard("before any writer");
    TextHelper::SetClipboardWriter([](const char* utf8) { written.emplace_back(utf8); });
    TextHelper::CopyToClipboard("Support id: 12 345 \xC2\xB7 Gr\xC3\xBC\xC3\x9F"
                                "e");
    // A null text reaches the writer as an empty string, the second entry expected below. The
    // copies made before and after a writer is installed are dropped, so exactly two remain.
    TextHelper::CopyToClipboard(nullptr);
    TextHelper::SetClipboardWriter(nullptr);
    TextHelper::CopyToClipboard("after");
    EXPECT_EQ(written, (std::vector<std::string>{"Support id: 12 345 \xC2\xB7 Gr\xC3\xBC\xC3\x9F"
                                                 "e",
                                                 ""}));
}

TEST(TextHelperNumbers, DigitsAreGroupedByTheCurrentLanguage)
{
    struct Case
    {
        int32_t language;
        int value;
        const char* expected;
    };
    // The sign is not counted as a digit: -100 stays "-100" and gets no separator behind the
    // minus. INT_MIN is included because its magnitude does not fit an int, so negating it as an
    // int would overflow.
    const Case cases[] = {
        {Plinth::Language::LANG_UK, 1234567, "1,234,567"},
        {Plinth::Language::LANG_UK, -1234, "-1,234"},
        {Plinth::Language::LANG_UK, 999, "999"},
        {Plinth::Language::LANG_UK, 1000, "1,000"},
        {Plinth::Language::LANG_UK, 0, "0"},
        {Plinth::Language::LANG_UK, -100, "-100"},
        {Plinth::Language::LANG_UK, INT_MIN, "-2,147,483,648"},
        {Plinth::Language::LANG_UK, INT_MAX, "2,147,483,647"},
        {Plinth::Language::LANG_DE, 1234567, "1 234 567"},
        {Plinth::Language::LANG_FR, 12345, "12 345"},
        {Plinth::Language::LANG_ES, -123456, "-123 456"},
        {Plinth::Language::LANG_IT, 1234567, "1.234.567"},
        {Plinth::Language::LANG_IT, INT_MIN, "-2.147.483.648"},
        {Plinth::Language::LANG_US, 1234567, "1,234,567"},
        {Plinth::Language::LANG_RU, 1234567, "1,234,567"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.language) + ": " + std::to_string(c.value));
        Plinth::Language::SetCurrent(c.language);
        EXPECT_EQ(TextHelper::GetNumberPlacementText(c.value), c.expected);
    }
    // The current language is global, so it is put back for the tests that follow.
    Plinth::Language::SetCurrent(Plinth::Language::LANG_UK);
}

TEST(TextHelperTime, DaysHoursAndMinutesWithLessThanAMinuteShownAsOne)
{
    const struct
    {
        int seconds;
        // The minute is rounded up only when the whole time is short: 2 and 59 seconds show one
        // minute, while 0 and 1 show none. 86402 is a day and 2 seconds and still shows 0 minutes.
        // 90061 is 86400 + 3600 + 60 + 1, so one of each; the last second is dropped, just as 119
        // seconds give one minute.
        const char* expected;
    } cases[] = {{0, "0d 0h 0m"},    {1, "0d 0h 0m"},     {2, "0d 0h 1m"},
                 {59, "0d 0h 1m"},   {60, "0d 0h 1m"},    {119, "0d 0h 1m"},
                 {3600, "0d 1h 0m"}, {90061, "1d 1h 1m"}, {86402, "1d 0h 0m"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        // No context is needed, since only the source is formatted and read. A new object per row
        // is needed because filling in the values replaces the format.
        CTextObject object(nullptr);
        object.SetTextSource(new CPlainText("%ud %uh %um"));
        TextHelper::FormatTimeDaysHoursMinutes(&object, c.seconds);
        EXPECT_STREQ(object.GetText(), c.expected);
    }
}

class TextHelperScriptDeath : public LuaScriptFixture
{
protected:
    TextHelperScriptDeath() : LuaScriptFixture("texthelper") {}
};

// EXPECT_DEATH runs its statement in a child process, so the test itself goes on after each stop
// and can check the next call. These bad values lie within the first three; further back they
// would not be read.
TEST_F(TextHelperScriptDeath, AValueThatIsNeitherNumberNorStringStopsTheProgram)
{
    CTextObject text(nullptr);
    TextHelper helper;
    SetGlobal<IObject>("text", &text);
    SetGlobal<TextHelper>("helper", &helper);
    // The count says 2 but the table holds one value, so the second one read is nil. The expected
    // message names the render object call although the layout one is made here.
    EXPECT_DEATH(Run("helper:SetPhraseLayoutObj(text, 0, 'LEVEL', {1}, 2)"),
                 "SetPhraseRenderObj_Lua arg must be number, string");
    EXPECT_DEATH(Run("helper:SetPhraseLayoutObj(text, 0, 'LEVEL', {'a', {}}, 2)"),
                 "SetPhraseRenderObj_Lua arg must be number, string");
    // A boolean has a message of its own, unlike nil or a table.
    EXPECT_DEATH(Run("helper:SetPhraseLayoutObj(text, 0, 'LEVEL', {true}, 1)"),
                 "Cannot set boolean to phrase");
}
}
}
