// The substitutable phrase source over a small dictionary in two languages: which phrases take a
// number or a string, what a language change, a new id or a clone shows afterwards, and its script
// view reached from the interface's handle.
#include "Core/Utilities/Text/sh_PhraseText.h"

#include "Framework/Core/Application/ovAppContext.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/LuaScriptFixture.h"
#include "Framework/ResourceFileFixture.h"
#include "Framework/Resources/Dictionary/ovResourceDictionary.h"
#include "Plinth/Language.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace PhraseTextTests
{
namespace
{
using KettleCore::Utilities::PhraseText;
using Orvane::Layout::ITextSource;

// Makes a null text visible as "(null)" and so tells it from an empty one; building a std::string
// from null is undefined.
std::string Shown(const ITextSource& source)
{
    const char* text = source.GetText();
    return text ? text : "(null)";
}

// Texts pairs these with its argument by position. A new phrase needs an entry here, one in both
// language lists, and the count of 6 in Texts raised.
const char* const kIds[] = {"LEVEL", "TWO_INTS", "GREETING", "PLAIN", "INT_AND_STRING", "INT_AND_WRITE"};

// The texts go into the XML as they are, so they must not hold characters such as "<" or "&".
std::string Texts(const char* const (&texts)[6])
{
    std::string xml = "<Dictionary Format=\"Dictionary-Texts\" Version=\"2.0\"><Group>";
    for (size_t i = 0; i < 6; ++i)
        xml += std::string("<Phrase ID=\"") + kIds[i] + "\">" + texts[i] + "</Phrase>";
    return xml + "</Group></Dictionary>";
}

class PhraseTextFixture : public LuaScriptsOn<ResourceTest::ResourceFiles>
{
protected:
    PhraseTextFixture() : LuaScriptsOn("phrases") {}

    void SetUp() override
    {
        LuaScriptsOn::SetUp();
        // The language is a process-wide setting and picks the file at load time, so it is set
        // before the dictionary loads.
        Plinth::Language::SetCurrent(Plinth::Language::LANG_UK);
        // The context has to hear the dispatcher's events, or the language change sent by
        // ChangeLanguage would not get to the dictionary.
        m_Dispatcher.AddHandler(&m_Context, true);
        m_Loader = new Orvane::CResourceDictionary::Loader(&m_Context, &m_Dispatcher);
        manager.AddLoader(m_Loader);
        std::string main = "<Dictionary Format=\"Dictionary-Tables\" Version=\"2.0\"><Group>";
        for (const char* id : kIds)
            main += std::string("<Phrase ID=\"") + id + "\"/>";
        // The main file lists the ids without texts; this table leads from a language to the file
        // that holds them. LANG_UK takes "Game_en.xml".
        main += "</Group><FileTable><File Language=\"uk\">Game_en.xml</File>"
                "<File Language=\"de\">Game_de.xml</File></FileTable></Dictionary>";
        Write("Dictionaries/Game.dix", main);
        Write("Dictionaries/Game_en.xml",
              Texts({"Level %d", "%d of %d", "Hello %s", "Plain", "%d for %s", "%d%n"}));
        Write("Dictionaries/Game_de.xml",
              Texts({"Stufe %d", "%d von %d", "Hallo %s", "Schlicht", "%d f\xC3\xBCr %s", "%d%n"}));
        m_Dictionary.reset(static_cast<Orvane::CResourceDictionary*>(
            m_Loader->ParseParams("Dictionary:Game", "Game", Element("<Dictionary/>"), false)));
        // Loading has two halves, and the phrases count as loaded after FinishLoad.
        ASSERT_TRUE(m_Dictionary->Load());
        m_Dictionary->FinishLoad();
        ASSERT_TRUE(m_Dictionary->IsLoaded());
    }
    void TearDown() override
    {
        // The dictionary goes first, while the loader, the context and the dispatcher it was made
        // with still exist.
        m_Dictionary.reset();
        m_Dispatcher.Clear();
        Plinth::Language::SetCurrent(Plinth::Language::LANG_UK);
        LuaScriptsOn::TearDown();
    }

    void ChangeLanguage(int32_t language)
    {
        // The order matters: the event tells the listeners to look at the current language, which
        // must already be the new one.
        Plinth::Language::SetCurrent(language);
        m_Dispatcher.SendEvent(Orvane::CEvent(Orvane::EventLanguageChanged));
    }

    Orvane::CEventDispatcher m_Dispatcher;
    Orvane::CAppContext m_Context;
    Orvane::CResourceDictionary::Loader* m_Loader = nullptr;
    std::unique_ptr<Orvane::CResourceDictionary> m_Dictionary;
};

struct Calls
{
    int count = 0;
    void Changed(ITextSource*) { ++count; }
};

TEST_F(PhraseTextFixture, OnlyAPhraseWhoseOneConversionIsThePlaceholderIsSubstituted)
{
    struct Case
    {
        const char* id;
        bool asInt;
        const char* expected;
        // A phrase with the placeholder beside other conversions is refused aloud.
        bool logged;
    };
    // SetInt fills a lone %d and SetString a lone %s. "Level %d" given a string and "%d of %d"
    // given a number stay as they are without a message. "%d%n" must never reach a formatting
    // call, since %n writes to memory.
    const Case cases[] = {
        {"LEVEL", true, "Level 5", false},           {"LEVEL", false, "Level %d", false},
        {"TWO_INTS", true, "%d of %d", false},       {"GREETING", false, "Hello Ann", false},
        {"GREETING", true, "Hello %s", false},       {"PLAIN", true, "Plain", false},
        {"INT_AND_STRING", true, "%d for %s", true}, {"INT_AND_STRING", false, "%d for %s", true},
        {"INT_AND_WRITE", true, "%d%n", true},       {"MISSING", true, "(null)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + (c.asInt ? " SetInt" : " SetString"));
        PhraseText source(m_Dictionary.get(), c.id);
        EXPECT_EQ(source.GetTypeID(), ITextSource::TypeUser);
        Calls calls;
        const Orvane::FunctionMember<void, Calls, ITextSource*> callback(&calls, &Calls::Changed);
        source.SetChangeCallback(&callback);
        // Opened just before the call and taken right after it, so the log holds nothing but what
        // the substitution wrote.
        CaptureLog();
        if (c.asInt)
            source.SetInt(5);
        else
            source.SetString("Ann");
        const std::string log = TakeLog();
        EXPECT_EQ(Shown(source), c.expected);
        // GetPhraseText keeps giving the plain phrase, so a difference means that a substitution
        // took place. "Level 5" against "Level %d" expects one callback; a refused call expects
        // none.
        const bool changed = Shown(source) != (source.GetPhraseText() ? source.GetPhraseText() : "(null)");
        EXPECT_EQ(calls.count, changed ? 1 : 0);
        // Compared with the flag in both directions: a silent refusal that starts to log fails as
        // much as a logged one that falls silent.
        EXPECT_EQ(log.find("PhraseText: phrase \"" + std::string(c.id) + "\" holds other conversions") !=
                      std::string::npos,
                  c.logged)
            << log;
    }
}

TEST_F(PhraseTextFixture, ASubstitutedTextOutlivesLanguageIdAndUnloadButNotAClone)
{
    PhraseText substituted(m_Dictionary.get(), "LEVEL");
    // Follows the dictionary throughout, as a control beside the source that has a text of its
    // own.
    PhraseText untouched(m_Dictionary.get(), "LEVEL");
    substituted.SetInt(5);
    ChangeLanguage(Plinth::Language::LANG_DE);
    EXPECT_EQ(Shown(substituted), "Level 5") << "the old language's text until the next substitution";
    EXPECT_EQ(Shown(untouched), "Stufe %d");
    // The number goes into the current phrase, "Stufe %d", and not into the text shown before,
    // which has no placeholder left.
    substituted.SetInt(6);
    EXPECT_EQ(Shown(substituted), "Stufe 6");

    substituted.SetPhraseID("GREETING");
    EXPECT_EQ(Shown(substituted), "Stufe 6") << "a new id keeps the substituted text";
    // The id itself has changed at once; it is just the shown text that still comes from the
    // earlier substitution.
    EXPECT_STREQ(substituted.GetPhraseText(), "Hallo %s");
    // The clone takes over the dictionary and the id, but not the substituted text. It belongs to
    // the caller.
    std::unique_ptr<ITextSource> copy(substituted.Clone());
    EXPECT_EQ(copy->GetTypeID(), ITextSource::TypeUser);
    EXPECT_EQ(Shown(*copy), "Hallo %s") << "a clone shows the plain phrase";

    // The plain source reads from the dictionary and loses its text. The substituted one has its
    // own copy and does not need the dictionary.
    m_Dictionary->Unload();
    EXPECT_EQ(untouched.GetText(), nullptr);
    EXPECT_EQ(Shown(substituted), "Stufe 6");
    EXPECT_FALSE(untouched.ResourcesAvailable());
    ASSERT_TRUE(m_Dictionary->Load());
    m_Dictionary->FinishLoad();
    // The same source works again after the reload, without being bound anew.
    EXPECT_EQ(Shown(untouched), "Stufe %d");
}

TEST_F(PhraseTextFixture, AnUnknownIdShowsNothingButATextSetOnIt)
{
    PhraseText source(m_Dictionary.get(), "MISSING");
    EXPECT_EQ(source.GetText(), nullptr);
    EXPECT_EQ(source.GetPhrase(), nullptr);
    // There is no phrase to put the string into, so unlike SetText below it leaves the text null.
    source.SetString("x");
    EXPECT_EQ(source.GetText(), nullptr);
    source.SetText(nullptr);
    EXPECT_EQ(source.GetText(), nullptr);
    source.SetText("Shown");
    EXPECT_EQ(Shown(source), "Shown");

    // A source may be made before its dictionary is known; it shows nothing until SetDictionary.
    PhraseText unbound(nullptr, "LEVEL");
    EXPECT_EQ(unbound.GetText(), nullptr);
    EXPECT_FALSE(unbound.ResourcesAvailable());
    unbound.SetDictionary(m_Dictionary.get());
    EXPECT_EQ(Shown(unbound), "Level %d");
}

TEST_F(PhraseTextFixture, ScriptsReachThePhraseTextFromTheInterfaceHandle)
{
    PhraseText source(m_Dictionary.get(), "LEVEL");
    // Registered under the interface type, so the script begins with a handle that offers the
    // ITextSource methods.
    SetGlobal<ITextSource>("source", &source);
    // GetThis leads from the interface to the handle with the phrase methods, and GetBaseObject
    // leads back to the very same handle, hence rawequal. The last assertion reads the changed id
    // through the first handle.
    Run("assert(source:GetTypeID() == 2 and source:GetText() == 'Level %d')\n"
        "local kind = source:GetThis()\n"
        "assert(getmetatable(kind).__type == 'KettleCore::Utilities::PhraseText')\n"
        "assert(rawequal(kind:GetBaseObject(), source) and rawequal(kind:GetThis(), kind))\n"
        "assert(kind:GetPhraseID() == 'LEVEL')\n"
        "kind:SetPhraseID('GREETING')\n"
        "assert(source:GetText() == 'Hello %s')\n");
    EXPECT_STREQ(source.GetPhraseID(), "GREETING");
    // A table is not accepted as an id; the call ends in a script error instead of changing the
    // source.
    EXPECT_NE(Fail("source:GetThis():SetPhraseID({})").find("Lua parameter mismatch"), std::string::npos);
}
}
}
