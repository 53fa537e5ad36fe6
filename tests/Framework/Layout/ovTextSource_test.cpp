// Text sources: a literal text that calls its change callback on every set, and a dictionary phrase
// that follows its dictionary's loads, unloads and language changes, with clones made before the
// dictionary loaded and the order of the two callbacks.
#include "Framework/Core/Application/ovAppContext.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Layout/ovPhraseText.h"
#include "Framework/Layout/ovPlainText.h"
#include "Framework/ResourceFileFixture.h"
#include "Framework/Resources/Dictionary/ovResourceDictionary.h"
#include "Plinth/Language.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Orvane;
using namespace Orvane::Layout;

namespace
{
std::string TextOf(const ITextSource& source)
{
    const char* text = source.GetText();
    return text ? text : "(null)";
}

// Records each call with the name it was made for.
struct Calls
{
    std::string log;
    void Plain(ITextSource* source) { log += "change:" + TextOf(*source) + " "; }
    void Phrase(ITextSource* source) { log += "phrase:" + TextOf(*source) + " "; }
};

using Callback = FunctionMember<void, Calls, ITextSource*>;

TEST(PlainText, EverySetCallsTheCallbackAndClonesCarryTheTextOnly)
{
    CPlainText empty;
    EXPECT_EQ(empty.GetTypeID(), ITextSource::TypePlain);
    EXPECT_EQ(empty.GetText(), nullptr);
    EXPECT_TRUE(empty.ResourcesAvailable());

    Calls calls;
    CPlainText source("Hello");
    const Callback callback(&calls, &Calls::Plain);
    source.SetChangeCallback(&callback);
    source.SetText("Hello");
    source.SetText("World");
    // The source's own text as the new one: it is copied before the old one goes.
    source.SetText(source.GetText());
    source.SetText(nullptr);
    EXPECT_EQ(calls.log, "change:Hello change:World change:World change:(null) ");

    source.SetText("Kept");
    std::unique_ptr<ITextSource> copy(source.Clone());
    EXPECT_EQ(copy->GetTypeID(), ITextSource::TypePlain);
    EXPECT_EQ(TextOf(*copy), "Kept");
    calls.log.clear();
    static_cast<CPlainText*>(copy.get())->SetText("Other");
    EXPECT_EQ(calls.log, "") << "a clone has no callback";
    EXPECT_EQ(TextOf(source), "Kept");

    source.SetChangeCallback(nullptr);
    source.SetText("Quiet");
    EXPECT_EQ(calls.log, "");
}

const char* const kMain = "<Dictionary Format=\"Dictionary-Tables\" Version=\"2.0\">"
                          "<Group><Phrase ID=\"PLAY\"/><Phrase ID=\"QUIT\"/></Group><FileTable>"
                          "<File Language=\"uk\">Menu_en.xml</File><File Language=\"de\">Menu_de.xml</File>"
                          "</FileTable></Dictionary>";

std::string Texts(const char* play, const char* quit)
{
    return std::string("<Dictionary Format=\"Dictionary-Texts\" Version=\"2.0\"><Group>") +
           "<Phrase ID=\"PLAY\">" + play + "</Phrase><Phrase ID=\"QUIT\">" + quit +
           "</Phrase></Group></Dictionary>";
}

class PhraseText : public ResourceTest::ResourceFiles
{
protected:
    void SetUp() override
    {
        ResourceFiles::SetUp();
        Plinth::Language::SetCurrent(Plinth::Language::LANG_UK);
        m_Dispatcher.AddHandler(&m_Context, true);
        m_Loader = new CResourceDictionary::Loader(&m_Context, &m_Dispatcher);
        manager.AddLoader(m_Loader);
        Write("Dictionaries/Menu.dix", kMain);
        Write("Dictionaries/Menu_en.xml", Texts("Play", "Quit"));
        Write("Dictionaries/Menu_de.xml", Texts("Spielen", "Beenden"));
        m_Dictionary.reset(static_cast<CResourceDictionary*>(
            m_Loader->ParseParams("Dictionary:Menu", "Menu", Element("<Dictionary/>"), false)));
    }
    void TearDown() override
    {
        m_Dictionary.reset();
        m_Dispatcher.Clear();
        Plinth::Language::SetCurrent(Plinth::Language::LANG_UK);
        ResourceFiles::TearDown();
    }

    void LoadDictionary()
    {
        ASSERT_TRUE(m_Dictionary->Load());
        m_Dictionary->FinishLoad();
        ASSERT_TRUE(m_Dictionary->IsLoaded());
    }
    void ChangeLanguage(int32_t language)
    {
        Plinth::Language::SetCurrent(language);
        m_Dispatcher.SendEvent(CEvent(EventLanguageChanged));
    }

    CEventDispatcher m_Dispatcher;
    CAppContext m_Context;
    CResourceDictionary::Loader* m_Loader = nullptr;
    std::unique_ptr<CResourceDictionary> m_Dictionary;
};

TEST_F(PhraseText, ThePhraseFollowsTheDictionaryThroughLoadsUnloadsAndLanguages)
{
    CPhraseText source(m_Dictionary.get(), "PLAY");
    EXPECT_EQ(source.GetTypeID(), ITextSource::TypePhrase);
    EXPECT_FALSE(source.ResourcesAvailable());
    EXPECT_EQ(source.GetText(), nullptr) << "not loaded yet";
    std::unique_ptr<ITextSource> early(source.Clone());
    EXPECT_EQ(early->GetText(), nullptr);

    Calls calls;
    const Callback callback(&calls, &Calls::Plain);
    source.SetChangeCallback(&callback);
    LoadDictionary();
    EXPECT_TRUE(source.ResourcesAvailable());
    EXPECT_EQ(TextOf(source), "Play");
    EXPECT_EQ(TextOf(*early), "Play") << "a clone made before the load reads the phrase when it finishes";

    ChangeLanguage(Plinth::Language::LANG_DE);
    EXPECT_EQ(TextOf(source), "Spielen");
    EXPECT_EQ(TextOf(*early), "Spielen");

    m_Dictionary->Unload();
    EXPECT_EQ(source.GetText(), nullptr);
    LoadDictionary();
    EXPECT_EQ(TextOf(source), "Spielen") << "reloaded in the language in force";
    EXPECT_EQ(calls.log, "") << "loads and language changes call nobody";
}

TEST_F(PhraseText, NamingAnotherIdOrDictionaryCallsThePhraseCallbackThenTheChangeCallback)
{
    LoadDictionary();
    CPhraseText source;
    EXPECT_EQ(source.GetText(), nullptr);
    EXPECT_EQ(source.GetPhraseID(), nullptr);
    Calls calls;
    const Callback change(&calls, &Calls::Plain);
    const Callback phrase(&calls, &Calls::Phrase);
    source.SetChangeCallback(&change);
    source.SetPhraseCallback(&phrase);

    source.SetPhraseID("QUIT");
    EXPECT_EQ(calls.log, "phrase:(null) change:(null) ") << "no dictionary yet";
    calls.log.clear();
    source.SetDictionary(m_Dictionary.get());
    EXPECT_EQ(calls.log, "phrase:Quit change:Quit ");
    calls.log.clear();
    source.SetDictionary(m_Dictionary.get());
    EXPECT_EQ(calls.log, "") << "the same dictionary again changes nothing";
    source.SetPhraseID("MISSING");
    EXPECT_EQ(calls.log, "phrase:(null) change:(null) ") << "an unknown id is no text, not an error";
    EXPECT_STREQ(source.GetPhraseID(), "MISSING");

    std::unique_ptr<ITextSource> copy(source.Clone());
    auto* phraseCopy = static_cast<CPhraseText*>(copy.get());
    EXPECT_EQ(phraseCopy->GetDictionary(), m_Dictionary.get());
    EXPECT_STREQ(phraseCopy->GetPhraseID(), "MISSING");
    calls.log.clear();
    phraseCopy->SetPhraseID("PLAY");
    EXPECT_EQ(calls.log, "") << "a clone has no callbacks";
    EXPECT_EQ(TextOf(*copy), "Play");
}
}
