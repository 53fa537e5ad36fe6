// Dictionaries: the kind of each file, tables of both versions with their language keys and paths,
// texts of the dictionary's language only (with the fallback to the part before '-'), files of the
// wrong kind or damaged passed over, zipped dictionaries, all listed languages at once, the reload on
// a language change, and the memory estimate.
#include "Framework/Resources/Dictionary/ovDictionary.h"

#include "Framework/Core/Application/ovAppConfig.h"
#include "Framework/Core/Application/ovAppContext.h"
#include "Framework/Resources/Dictionary/ovPhrase.h"
#include "Framework/Resources/Dictionary/ovTextPreprocessor.h"
#include "Plinth/Language.h"
#include "ResourceFileFixture.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <map>
#include <memory>
#include <string>

using namespace Orvane;
using namespace ResourceTest;

namespace
{
std::string Text(const CPhrase* phrase, const char* language = nullptr)
{
    if (phrase == nullptr)
        return "(no phrase)";
    const char* text = language != nullptr ? phrase->GetText(language) : phrase->GetCurrentText();
    return text != nullptr ? text : "(null)";
}

std::string Tables(const std::string& version, const std::string& body)
{
    return "<Dictionary Format=\"Dictionary-Tables\" Version=\"" + version + "\">" + body + "</Dictionary>";
}

std::string Texts(const std::string& version, const std::string& body)
{
    return "<Dictionary Format=\"Dictionary-Texts\" Version=\"" + version + "\">" + body + "</Dictionary>";
}

class Dictionary : public ResourceFiles
{
protected:
    void SetUp() override
    {
        ResourceFiles::SetUp();
        Plinth::Language::SetCurrent(Plinth::Language::LANG_UK);
    }
    void TearDown() override
    {
        Plinth::Language::SetCurrent(Plinth::Language::LANG_UK);
        ResourceFiles::TearDown();
    }

    // A dictionary of "Root/Dict/Main" (no context: its language is the engine's locale tag).
    std::unique_ptr<CDictionary> Make(CAppContext* context = nullptr)
    {
        auto dictionary = std::make_unique<CDictionary>(context, &m_Preprocessor);
        dictionary->SetBasePath("Root\\Dict\\Main");
        return dictionary;
    }

    TextPreprocessor m_Preprocessor;
};
using DictionaryDeathTest = Dictionary;

TEST_F(Dictionary, TheKindComesFromFormatAndVersionOrFromTheChildren)
{
    const struct
    {
        const char* xml;
        int32_t kind;
    } cases[] = {
        {"<Dictionary Format=\"Dictionary-Full\" Version=\"1.0\"/>", 0},
        {"<Dictionary Format=\"Dictionary-Full\" Version=\"2.0\"/>", 1},
        {"<Dictionary Format=\"Dictionary-Tables\" Version=\"1.0\"/>", 2},
        {"<Dictionary Format=\"Dictionary-Tables\" Version=\"2.0\"/>", 3},
        {"<Dictionary Format=\"Dictionary-Texts\" Version=\"1.0\"/>", 4},
        {"<Dictionary Format=\"Dictionary-Texts\" Version=\"2.0\"/>", 5},
        {"<Dictionary Format=\"Dictionary-Texts\" Version=\"3.0\"/>", -1},
        {"<Dictionary Format=\"dictionary-texts\" Version=\"1.0\"/>", -1},
        {"<Dictionary Format=\"Dictionary-Tables\"><FileTable/></Dictionary>", 2},
        {"<Dictionary><PhraseTable/></Dictionary>", 2},
        {"<Dictionary><PhraseGroup/><FileTable/></Dictionary>", 2},
        {"<Dictionary><PhraseGroup/></Dictionary>", 4},
        {"<Dictionary><Group/></Dictionary>", 0},
        {"<Dictionary/>", 0},
        {"<Phrases Format=\"Dictionary-Tables\" Version=\"1.0\"/>", -1},
        {"", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        tinyxml2::XMLDocument document;
        document.Parse(c.xml);
        EXPECT_EQ(CDictionary::DetectKind(document), c.kind);
    }
}

TEST_F(Dictionary, VersionOneTablesTurnShortCodesIntoLocaleTags)
{
    Write("Dict/Main.dix",
          Tables("1.0", "<PhraseTable><Phrase ID=\"OK\" Kind=\"button\" Attributes=\"{b:}\"/>"
                        "<Phrase Kind=\"nameless\"/><Phrase ID=\"\"/></PhraseTable>"
                        "<FileTable><File Language=\"en\">Main_en.xml</File>"
                        "<File Language=\"uk\">Main_uk.xml</File><File Language=\"jp\">Main_jp.xml</File>"
                        "<File Language=\"de\">Old_de.xml</File><File Language=\"de\">Main_de.xml</File>"
                        "<File Language=\"fr\"/><File>Stray.xml</File><File Language=\"\">X.xml</File>"
                        "</FileTable><PhraseTable><Phrase ID=\"CANCEL\"/></PhraseTable>"));
    auto dictionary = Make();
    dictionary->LoadMainFile("Root\\Dict\\Main.dix");
    EXPECT_EQ(dictionary->GetPhraseCount(), 2u);
    const CPhrase* ok = dictionary->GetPhrase("OK");
    ASSERT_NE(ok, nullptr);
    EXPECT_STREQ(ok->GetAttribute("Kind"), "button");
    EXPECT_STREQ(ok->GetAttribute("Attributes"), "{b:}");
    EXPECT_EQ(ok->GetAttribute("ID"), nullptr);
    EXPECT_NE(dictionary->GetPhrase("CANCEL"), nullptr);
    EXPECT_EQ(dictionary->GetPhrase("ok"), nullptr);
    const std::map<std::string, std::string> expected = {
        {"en", "Root\\Dict\\Main_en.xml"},
        {"en-GB", "Root\\Dict\\Main_uk.xml"},
        {"ja", "Root\\Dict\\Main_jp.xml"},
        {"de", "Root\\Dict\\Main_de.xml"},
        {"fr", ""},
    };
    EXPECT_EQ(dictionary->GetFileTable(), expected);
}

TEST_F(Dictionary, VersionTwoTablesKeepTheirKeysAndReadGroups)
{
    Write("Dict/Main.dix",
          Tables("2.0", "<Group><Phrase ID=\"A\"/></Group><PhraseTable><Phrase ID=\"B\"/></PhraseTable>"
                        "<FileTable><File Language=\"uk\">T/uk.xml</File></FileTable>"));
    auto dictionary = Make();
    dictionary->LoadMainFile("Root\\Dict\\Main.dix");
    EXPECT_NE(dictionary->GetPhrase("A"), nullptr);
    EXPECT_EQ(dictionary->GetPhrase("B"), nullptr);
    EXPECT_EQ(dictionary->GetFileTable(),
              (std::map<std::string, std::string>{{"uk", "Root\\Dict\\T/uk.xml"}}));
}

TEST_F(DictionaryDeathTest, AVersionOneCodeTheEngineDoesNotKnowIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Write("Dict/Main.dix", Tables("1.0", "<FileTable><File Language=\"xx\">x.xml</File></FileTable>"));
    auto dictionary = Make();
    EXPECT_DEATH(dictionary->LoadMainFile("Root\\Dict\\Main.dix"), "Unknown language");
}

TEST_F(Dictionary, OnlyTheDictionarysLanguageIsRead)
{
    Write("Dict/Main.dix",
          Tables("2.0", "<Group><Phrase ID=\"HELLO\"/></Group><FileTable>"
                        "<File Language=\"en-GB\">en.xml</File><File Language=\"de\">de.xml</File>"
                        "</FileTable>"));
    Write("Dict/en.xml", Texts("2.0", "<Group><Phrase ID=\"HELLO\">Hello [new-line]you</Phrase>"
                                      "<Phrase ID=\"EMPTY\"/><Phrase ID=\"TWICE\">one</Phrase>"
                                      "<Phrase ID=\"TWICE\">two</Phrase><Phrase>no id</Phrase></Group>"));
    Write("Dict/de.xml", Texts("2.0", "<Group><Phrase ID=\"HELLO\">Hallo</Phrase></Group>"));
    auto dictionary = Make();
    EXPECT_EQ(dictionary->GetLanguage(), "en-GB");
    dictionary->Load();
    const CPhrase* hello = dictionary->GetPhrase("HELLO");
    EXPECT_EQ(Text(hello), "Hello \nyou");
    EXPECT_EQ(Text(hello, "de"), "(null)");
    // Phrases the texts name are made even when the tables do not list them.
    EXPECT_EQ(Text(dictionary->GetPhrase("EMPTY")), "");
    EXPECT_EQ(Text(dictionary->GetPhrase("TWICE")), "two");
    EXPECT_EQ(dictionary->GetPhraseCount(), 3u);
}

TEST_F(Dictionary, ALanguageWithoutEntryFallsBackToItsPartBeforeTheDash)
{
    Write("Dict/Main.dix", Tables("2.0", "<FileTable><File Language=\"zh\">zh.xml</File></FileTable>"));
    Write("Dict/zh.xml", Texts("1.0", "<PhraseGroup><Phrase ID=\"OK\">确定</Phrase></PhraseGroup>"));
    Plinth::Language::SetCurrent(Plinth::Language::LANG_ZH_HANS);
    auto dictionary = Make();
    dictionary->Load();
    const CPhrase* ok = dictionary->GetPhrase("OK");
    EXPECT_EQ(Text(ok, "zh-Hans"), "确定");
    EXPECT_EQ(Text(ok, "zh"), "(null)");
    EXPECT_STREQ(ok->GetLanguage(), "zh-Hans");
    EXPECT_EQ(Text(ok), "确定");
}

TEST_F(Dictionary, FilesOfTheWrongKindMissingOrDamagedContributeNothing)
{
    const std::string table =
        "<FileTable><File Language=\"en-GB\">texts.xml</File></FileTable><Group><Phrase ID=\"P\"/></Group>";
    const struct
    {
        const char* label;
        std::string main;
        std::string texts;
        size_t phrases;
        const char* text;
    } cases[] = {
        {"texts read as main file", Texts("2.0", "<Group><Phrase ID=\"P\">x</Phrase></Group>"), "", 0,
         "(no phrase)"},
        {"full dictionary as main file",
         "<Dictionary Format=\"Dictionary-Full\" Version=\"2.0\">" + table + "</Dictionary>", "", 0,
         "(no phrase)"},
        {"other root", "<Phrases Format=\"Dictionary-Tables\" Version=\"2.0\">" + table + "</Phrases>", "", 0,
         "(no phrase)"},
        {"not XML", "<Dictionary Format=\"Dictionary-Tables\" Version=\"2.0\"><Group>", "", 0, "(no phrase)"},
        {"tables read as texts", Tables("2.0", table),
         Tables("2.0", "<Group><Phrase ID=\"P\">x</Phrase></Group>"), 1, "(null)"},
        {"texts of version 1.0 named with Group", Tables("2.0", table),
         Texts("1.0", "<Group><Phrase ID=\"P\">x</Phrase></Group>"), 1, "(null)"},
        {"texts not XML", Tables("2.0", table), "<Dictionary Format=\"Dictionary-Texts\" Version=\"2.0\"><",
         1, "(null)"},
        {"no texts file", Tables("2.0", table), "", 1, "(null)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        m_Dir.WriteFile("Root/Dict/Main.dix", c.main);
        std::remove((m_Dir.Path() + "Root/Dict/texts.xml").c_str());
        if (!c.texts.empty())
            Write("Dict/texts.xml", c.texts);
        CaptureLog();
        auto dictionary = Make();
        dictionary->Load();
        TakeLog();
        EXPECT_EQ(dictionary->GetPhraseCount(), c.phrases);
        EXPECT_EQ(Text(dictionary->GetPhrase("P")), c.text);
    }
    CaptureLog();
    auto missing = Make();
    missing->SetBasePath("Root\\Dict\\Absent");
    missing->Load();
    EXPECT_EQ(missing->GetPhraseCount(), 0u);
    EXPECT_NE(TakeLog().find("No such file: Root\\Dict\\Absent.dix"), std::string::npos);
}

TEST_F(Dictionary, TextsThatAreNotUtf8AreKeptAsTheyAre)
{
    Write("Dict/Main.dix", Tables("2.0", "<FileTable><File Language=\"en-GB\">en.xml</File></FileTable>"));
    Write("Dict/en.xml",
          Texts("2.0", std::string("<Group><Phrase ID=\"CUT\">ab\xC3</Phrase>"
                                   "<Phrase ID=\"ODD\">\xFF\xFE[nbsp]\xE2\x82</Phrase></Group>")));
    auto dictionary = Make();
    dictionary->Load();
    EXPECT_EQ(Text(dictionary->GetPhrase("CUT")), "ab\xC3");
    EXPECT_EQ(Text(dictionary->GetPhrase("ODD")), "\xFF\xFE\xC2\xA0\xE2\x82");
}

TEST_F(Dictionary, AZippedDictionaryReadsEveryFileAsAZFile)
{
    Write("Dict/Main.dix.z", ZFile(Tables("2.0", "<FileTable><File Language=\"en-GB\">en.z</File>"
                                                 "<File Language=\"de\">de.z</File></FileTable>")));
    Write("Dict/en.z", ZFile(Texts("2.0", "<Group><Phrase ID=\"A\">packed</Phrase></Group>")));
    Write("Dict/de.z", TruncatedZFile(Texts("2.0", "<Group><Phrase ID=\"A\">gepackt</Phrase></Group>")));
    auto dictionary = Make();
    dictionary->SetZipped(true);
    dictionary->Load();
    EXPECT_EQ(Text(dictionary->GetPhrase("A")), "packed");

    Plinth::Language::SetCurrent(Plinth::Language::LANG_DE);
    CaptureLog();
    auto broken = Make();
    broken->SetZipped(true);
    broken->Load();
    EXPECT_NE(TakeLog().find("is not a readable compressed file"), std::string::npos);
    EXPECT_EQ(broken->GetPhraseCount(), 0u);
}

TEST_F(Dictionary, LoadModeTwoReadsEveryListedLanguage)
{
    Write("Dict/Main.dix",
          Tables("2.0", "<FileTable><File Language=\"uk\">en.xml</File>"
                        "<File Language=\"de\">de.xml</File><File Language=\"fr\">fr.xml</File>"
                        "</FileTable>"));
    Write("Dict/en.xml", Texts("2.0", "<Group><Phrase ID=\"YES\">Yes</Phrase></Group>"));
    Write("Dict/de.xml", Texts("2.0", "<Group><Phrase ID=\"YES\">Ja</Phrase></Group>"));
    Write("Dict/fr.xml", Texts("2.0", "<Group><Phrase ID=\"YES\">Oui</Phrase></Group>"));
    CAppConfig config;
    config.AddLanguage("uk");
    config.AddLanguage("de");
    CAppContext context;
    context.SetLanguages(config);
    auto dictionary = Make(&context);
    EXPECT_EQ(dictionary->GetLanguage(), "uk");
    dictionary->SetLoadModes(CDictionary::kClearAllTexts, CDictionary::kLoadListedLanguages);
    dictionary->Load();
    const CPhrase* yes = dictionary->GetPhrase("YES");
    EXPECT_EQ(Text(yes, "uk"), "Yes");
    EXPECT_EQ(Text(yes, "de"), "Ja");
    EXPECT_EQ(Text(yes, "fr"), "(null)");
    EXPECT_EQ(Text(yes), "Yes");

    auto alone = Make();
    alone->SetLoadModes(CDictionary::kClearAllTexts, CDictionary::kLoadListedLanguages);
    alone->Load();
    // Without a context there is no list: the main file alone, and it names no phrase.
    EXPECT_EQ(alone->GetPhraseCount(), 0u);
    EXPECT_EQ(alone->GetFileTable().size(), 3u);
    auto idle = Make(&context);
    idle->SetLoadModes(CDictionary::kClearAllTexts, 7);
    idle->Load();
    EXPECT_EQ(idle->GetPhraseCount(), 0u);
}

class DictionaryLanguage : public Dictionary
{
protected:
    void SetUp() override
    {
        Dictionary::SetUp();
        Write("Dict/Main.dix",
              Tables("2.0", "<Group><Phrase ID=\"BYE\"/></Group><FileTable>"
                            "<File Language=\"uk\">en.xml</File><File Language=\"de\">de.xml</File>"
                            "</FileTable>"));
        Write("Dict/en.xml", Texts("2.0", "<Group><Phrase ID=\"BYE\">Goodbye</Phrase></Group>"));
        Write("Dict/de.xml", Texts("2.0", "<Group><Phrase ID=\"BYE\">Tschüss</Phrase>"
                                          "<Phrase ID=\"ONLY_DE\">Nur hier</Phrase></Group>"));
        m_Dispatcher.AddHandler(&m_Context, true);
    }
    void TearDown() override
    {
        m_Dispatcher.Clear();
        Dictionary::TearDown();
    }

    void ChangeLanguage(int32_t language)
    {
        Plinth::Language::SetCurrent(language);
        m_Dispatcher.SendEvent(CEvent(EventLanguageChanged));
    }

    CEventDispatcher m_Dispatcher;
    CAppContext m_Context;
};

TEST_F(DictionaryLanguage, ALanguageChangeClearsAndReadsTheNewLanguage)
{
    auto dictionary = Make(&m_Context);
    dictionary->SetLanguageChangeModes(CDictionary::kClearAllTexts, CDictionary::kLoadCurrentLanguage);
    dictionary->Load();
    m_Dispatcher.AddHandler(dictionary.get(), true);
    CPhrase* bye = dictionary->GetPhrase("BYE");
    // Made with the dictionary's language, so the texts just read are the current ones.
    EXPECT_STREQ(bye->GetLanguage(), "uk");
    EXPECT_EQ(Text(bye), "Goodbye");

    ChangeLanguage(Plinth::Language::LANG_DE);
    EXPECT_EQ(dictionary->GetLanguage(), "de");
    EXPECT_EQ(dictionary->GetPhrase("BYE"), bye);
    EXPECT_STREQ(bye->GetLanguage(), "de");
    EXPECT_EQ(Text(bye), "Tschüss");
    EXPECT_EQ(Text(bye, "uk"), "(null)");
    EXPECT_EQ(Text(dictionary->GetPhrase("ONLY_DE")), "Nur hier");

    ChangeLanguage(Plinth::Language::LANG_UK);
    EXPECT_EQ(Text(bye), "Goodbye");
    EXPECT_EQ(Text(dictionary->GetPhrase("ONLY_DE"), "de"), "(null)");
    m_Dispatcher.RemoveHandler(dictionary.get());
}

TEST_F(DictionaryLanguage, TheSameLanguageAgainReadsNothing)
{
    auto dictionary = Make(&m_Context);
    dictionary->Load();
    m_Dispatcher.AddHandler(dictionary.get(), true);
    Write("Dict/en.xml", Texts("2.0", "<Group><Phrase ID=\"BYE\">Changed on disk</Phrase></Group>"));
    ChangeLanguage(Plinth::Language::LANG_UK);
    EXPECT_EQ(Text(dictionary->GetPhrase("BYE")), "Goodbye");
    EXPECT_EQ(dictionary->HandleEvent(CEvent(EventLanguageChanged)), CDictionary::kContinue);
    EXPECT_TRUE(dictionary->AcceptsEvent(EventLanguageChanged));
    EXPECT_FALSE(dictionary->AcceptsEvent(EventReset));
    EXPECT_FALSE(dictionary->AcceptsEvent(EventOrientationChanged));
    m_Dispatcher.RemoveHandler(dictionary.get());
}

TEST_F(DictionaryLanguage, WithoutContextTheEnginesLocaleTagIsTheLanguage)
{
    Write("Dict/Main.dix", Tables("2.0", "<FileTable><File Language=\"en\">en.xml</File>"
                                         "<File Language=\"de\">de.xml</File></FileTable>"));
    auto dictionary = Make();
    dictionary->Load();
    EXPECT_EQ(dictionary->GetLanguage(), "en-GB");
    EXPECT_EQ(Text(dictionary->GetPhrase("BYE")), "Goodbye");
    Plinth::Language::SetCurrent(Plinth::Language::LANG_DE);
    dictionary->HandleEvent(CEvent(EventLanguageChanged));
    EXPECT_EQ(Text(dictionary->GetPhrase("BYE")), "Tschüss");
}

TEST_F(Dictionary, TheMemoryEstimateAddsPhrasesPathsAndTheFileTable)
{
    Write("Dict/Main.dix", Tables("2.0", "<Group><Phrase ID=\"A\"/></Group>"
                                         "<FileTable><File Language=\"de\">d.xml</File></FileTable>"));
    auto dictionary = Make();
    dictionary->Load();
    const size_t phrase = dictionary->GetPhrase("A")->GetMemorySize();
    // "en-GB", "Root\Dict\Main", and "de" with "Root\Dict\d.xml".
    EXPECT_EQ(dictionary->GetMemorySize(), phrase + 5u + 14u + 129u + (2u + 15u + 48u));
}
}
