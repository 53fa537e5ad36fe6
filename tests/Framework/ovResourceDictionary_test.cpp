// Dictionary resources: the exact "True" of the entry's flags, the kind's folder and path, the load in
// two steps with the dispatcher registration (and its end on unload and reload), a background load
// from a resource list followed by a language change, and the system dictionary's phrases in every
// language the system volume ships.
#include "Framework/Resources/Dictionary/ovResourceDictionary.h"

#include "Framework/Core/Application/ovAppContext.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Resources/Dictionary/ovDictionary.h"
#include "Framework/Resources/Dictionary/ovPhrase.h"
#include "Framework/Resources/ResourceList/ovResourceListReader.h"
#include "Plinth/Language.h"
#include "Plinth/PxVFS/Volume_FopenPkf.h"
#include "Plinth/TextView/TextSystem.h"
#include "ResourceFileFixture.h"
#include "ResourceTestKind.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Orvane;
using namespace ResourceTest;

namespace
{
// A missing resource, dictionary, phrase or text gives "(null)". Tests can then compare plain
// strings, but the result does not tell which of the four was missing.
std::string CurrentText(CResourceDictionary* resource, const char* id)
{
    CDictionary* dictionary = resource != nullptr ? resource->GetDictionary() : nullptr;
    const CPhrase* phrase = dictionary != nullptr ? dictionary->GetPhrase(id) : nullptr;
    const char* text = phrase != nullptr ? phrase->GetCurrentText() : nullptr;
    return text != nullptr ? text : "(null)";
}

// The main file names the phrases and maps languages to text files; the words themselves are in
// those files. The table has no German entry, which the background test relies on.
const char* const kMain = "<Dictionary Format=\"Dictionary-Tables\" Version=\"2.0\">"
                          "<Group><Phrase ID=\"PLAY\"/></Group><FileTable>"
                          "<File Language=\"uk\">Menu_en.xml</File><File Language=\"fr\">Menu_fr.xml</File>"
                          "</FileTable></Dictionary>";

// The word is inserted as it is, without escaping, so it must not contain characters such as < or
// &.
std::string Texts(const char* play)
{
    return std::string(
               "<Dictionary Format=\"Dictionary-Texts\" Version=\"2.0\"><Group><Phrase ID=\"PLAY\">") +
           play + "</Phrase></Group></Dictionary>";
}

// Adds a dispatcher and a context to the file fixture, because a loaded dictionary registers
// itself as an event handler. A main file with English and French texts is written before each
// test.
class DictionaryResource : public ResourceFiles
{
protected:
    void SetUp() override
    {
        ResourceFiles::SetUp();
        Plinth::Language::SetCurrent(Plinth::Language::LANG_UK);
        m_Dispatcher.AddHandler(&m_Context, true);
        loader = new CResourceDictionary::Loader(&m_Context, &m_Dispatcher);
        manager.AddLoader(loader);
        Write("Dictionaries/Menu.dix", kMain);
        Write("Dictionaries/Menu_en.xml", Texts("Play"));
        Write("Dictionaries/Menu_fr.xml", Texts("Jouer"));
    }
    void TearDown() override
    {
        // The loader was given the addresses of m_Context and m_Dispatcher, which are destroyed
        // before the members of the base fixture. What the base holds is therefore let go while
        // both still exist.
        m_Owner.reset();
        // m_Context is declared after m_Dispatcher and so is destroyed first. Clearing takes its
        // pointer out of the dispatcher before that happens.
        m_Dispatcher.Clear();
        // The current language is shared by the whole process, so it is put back for the tests
        // that follow.
        Plinth::Language::SetCurrent(Plinth::Language::LANG_UK);
        ResourceFiles::TearDown();
    }

    std::unique_ptr<CResourceDictionary> Make(const char* entry = "<Dictionary/>", bool explicitDir = false)
    {
        return std::unique_ptr<CResourceDictionary>(static_cast<CResourceDictionary*>(
            loader->ParseParams("Dictionary:Menu", "Menu", Element(entry), explicitDir)));
    }
    // The language is set before the event goes out, so a handler that asks for the current
    // language while handling the event gets the new one.
    void ChangeLanguage(int32_t language)
    {
        Plinth::Language::SetCurrent(language);
        m_Dispatcher.SendEvent(CEvent(EventLanguageChanged));
    }
    // Compares addresses and does not follow the pointer, so it can also be asked about a
    // dictionary that has already been freed.
    bool Registered(CDictionary* dictionary) const
    {
        for (size_t slot = 0; slot < m_Dispatcher.GetCount(); ++slot) {
            if (m_Dispatcher.GetHandler(slot) == dictionary)
                return true;
        }
        return false;
    }

    CEventDispatcher m_Dispatcher;
    CAppContext m_Context;
    CResourceDictionary::Loader* loader = nullptr;
};

TEST_F(DictionaryResource, OnlyTheExactTrueSetsZippedAndLoadAllLanguages)
{
    // Values such as "true" and "yes" count as false without failing the entry, and each flag is
    // read independently of the other, as the third row shows.
    const struct
    {
        const char* entry;
        bool zipped;
        bool all;
    } cases[] = {
        {"<Dictionary Zipped=\"True\" LoadAllLanguages=\"True\"/>", true, true},
        {"<Dictionary Zipped=\"true\" LoadAllLanguages=\"yes\"/>", false, false},
        {"<Dictionary LoadAllLanguages=\"True\"/>", false, true},
        {"<Dictionary/>", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        auto resource = Make(c.entry);
        // The cast holds because the parameters were made by this loader's ParseParams.
        const auto* params = static_cast<const CResourceDictionary::Params*>(resource->GetParams());
        EXPECT_EQ(params->zipped, c.zipped);
        EXPECT_EQ(params->loadAllLanguages, c.all);
    }
}

TEST_F(DictionaryResource, TheKindIsDictionaryInItsFolder)
{
    EXPECT_STREQ(loader->GetTypeName().CStr(), "Dictionary");
    EXPECT_STREQ(loader->GetFolder().CStr(), "Dictionaries\\");
    EXPECT_STREQ(loader->GetExtension().CStr(), ".dix");
    EXPECT_EQ(loader->GetChildListStart("x"), nullptr);
    EXPECT_EQ(loader->GetChildListMode("x"), -1);
    EXPECT_NE(loader->GetPreprocessor(), nullptr);
    auto resource = Make();
    EXPECT_STREQ(resource->GetPath().CStr(), "Root\\Dictionaries\\Menu.dix");
    EXPECT_STREQ(resource->GetTypeName().CStr(), "Dictionary");
    EXPECT_FALSE(resource->HasChildren());
    EXPECT_STREQ(Make("<Dictionary/>", true)->GetPath().CStr(), "Root\\Menu.dix");
}

TEST_F(DictionaryResource, TheLoadedDictionaryJoinsTheDispatcherUntilItIsUnloaded)
{
    auto resource = Make();
    ASSERT_TRUE(resource->Load());
    EXPECT_FALSE(resource->IsLoaded());
    // The dictionary that has been read is not counted until FinishLoad publishes it.
    EXPECT_EQ(resource->GetMemorySize(), 0u);
    resource->FinishLoad();
    ASSERT_TRUE(resource->IsLoaded());
    CDictionary* first = resource->GetDictionary();
    EXPECT_TRUE(Registered(first));
    EXPECT_EQ(resource->GetMemorySize(), first->GetMemorySize());
    EXPECT_EQ(CurrentText(resource.get(), "PLAY"), "Play");
    // Finishing again with nothing loaded in between changes nothing.
    resource->FinishLoad();
    EXPECT_EQ(resource->GetDictionary(), first);
    EXPECT_TRUE(Registered(first));

    // A second load replaces the dictionary, which leaves the dispatcher first.
    ASSERT_TRUE(resource->Load());
    resource->FinishLoad();
    CDictionary* second = resource->GetDictionary();
    EXPECT_TRUE(Registered(second));
    // The allocator may place the second dictionary where the first one was. The old address is
    // then rightly registered, so null is asked about instead.
    EXPECT_FALSE(Registered(first == second ? nullptr : first));
    // Changing the language after the reload shows that the new dictionary receives the events,
    // not just that it is in the list.
    ChangeLanguage(Plinth::Language::LANG_FR);
    EXPECT_EQ(CurrentText(resource.get(), "PLAY"), "Jouer");

    resource->Unload();
    EXPECT_FALSE(resource->IsLoaded());
    EXPECT_FALSE(Registered(second));
    // Sent after the unload on purpose: had the freed dictionary stayed in the dispatcher, this
    // event would be delivered to it.
    ChangeLanguage(Plinth::Language::LANG_UK);
    EXPECT_EQ(resource->GetDictionary(), nullptr);
}

TEST_F(DictionaryResource, ABackgroundLoadFromAListFollowsTheLanguage)
{
    InstallResourceListReader(manager);
    // The directory already names the kind's folder, and ExplicitDir="True" keeps the loader from
    // adding it again. The path is "Root\Dictionaries\Menu.dix" with the folder once.
    Write("Menu.res", "<Resources><Directory Path=\"Dictionaries\\\" ExplicitDir=\"True\">"
                      "<Dictionary Name=\"Dictionary:Menu\" FileName=\"Menu\"/></Directory></Resources>");
    // This creates the resource from its entry but loads nothing; that takes the request and the
    // load call further down.
    manager.LoadDescriptors("Menu.res", "Menus");
    auto* resource = manager.GetResource<CResourceDictionary>("Dictionary:Menu");
    ASSERT_NE(resource, nullptr);
    EXPECT_STREQ(resource->GetPath().CStr(), "Root\\Dictionaries\\Menu.dix");
    manager.RequestResource(resource, false, false);
    manager.LoadAsyncRequested();
    ASSERT_TRUE(UpdateUntilLoaded(manager));
    ASSERT_TRUE(resource->IsLoaded());
    EXPECT_EQ(CurrentText(resource, "PLAY"), "Play");
    ChangeLanguage(Plinth::Language::LANG_FR);
    EXPECT_EQ(CurrentText(resource, "PLAY"), "Jouer");
    ChangeLanguage(Plinth::Language::LANG_DE);
    // A language without a file in the table leaves the phrase without text. The French word is
    // not kept and English is not used in its place.
    EXPECT_EQ(CurrentText(resource, "PLAY"), "(null)");
    manager.ReleaseResource(resource, false, false);
    // The release gives back the request made above, and this call then unloads what nobody asks
    // for. The resource object itself remains, so it can still be queried on the next line.
    manager.UnloadUnused();
    EXPECT_FALSE(resource->IsLoaded());
}

// The system volume as it is packed, with the context of a running engine.
class SystemDictionary : public testing::Test
{
protected:
    // Works with a manager of its own and the packed volume, not with the temporary files of
    // ResourceFiles. The volume has to be mounted before the tests load the resource list from it.
    void SetUp() override
    {
        Plinth::VirtualFileSystem::Mount(&m_Archive, Plinth::VirtualFileSystem::kMountFront);
        Plinth::Language::SetCurrent(Plinth::Language::LANG_UK);
        m_Dispatcher.AddHandler(&m_Context, true);
        m_Manager = std::make_unique<CResourceManager>();
        m_Manager->AddLoader(new CResourceDictionary::Loader(&m_Context, &m_Dispatcher));
        InstallResourceListReader(*m_Manager);
    }
    void TearDown() override
    {
        // The manager goes first: its loader holds the addresses of the context and the
        // dispatcher, and a dictionary leaves the dispatcher when it is unloaded, so both must
        // still be there.
        m_Manager.reset();
        m_Dispatcher.Clear();
        Plinth::Language::SetCurrent(Plinth::Language::LANG_UK);
        Plinth::VirtualFileSystem::Unmount(&m_Archive);
    }

    // The two literals are joined at compile time, so the macro has to end with its own path
    // separator.
    CVolumePkf_Ios m_Archive{SKYHAUL_TEST_RESOURCE_DIR "VFS/SystemData"};
    CEventDispatcher m_Dispatcher;
    CAppContext m_Context;
    std::unique_ptr<CResourceManager> m_Manager;
};

TEST_F(SystemDictionary, EveryShippedLanguageHasTheSixMessageTexts)
{
    TestSupport::LogCapture log;
    m_Manager->LoadDescriptors("System/Configs/SystemResources.res", "System");
    auto* resource =
        m_Manager->GetResource<CResourceDictionary>("Dictionary:System.Configs.SystemDictionary");
    ASSERT_NE(resource, nullptr);
    m_Manager->RequestResource(resource, false, false);
    m_Manager->LoadSyncRequested();
    ASSERT_TRUE(resource->IsLoaded());

    // US, CA and LA expect the same words as UK, FR and ES. The comparison is by bytes, so the
    // accented and non-Latin texts must be encoded here exactly as they are in the dictionary.
    const struct
    {
        int32_t language;
        const char* error;
        const char* retry;
    } cases[] = {
        {Plinth::Language::LANG_UK, "Error", "Retry"},
        {Plinth::Language::LANG_US, "Error", "Retry"},
        {Plinth::Language::LANG_DE, "Fehler", "Erneut versuchen"},
        {Plinth::Language::LANG_FR, "Erreur", "Réessayer"},
        {Plinth::Language::LANG_CA, "Erreur", "Réessayer"},
        {Plinth::Language::LANG_ES, "Error", "Reintentar"},
        {Plinth::Language::LANG_LA, "Error", "Reintentar"},
        {Plinth::Language::LANG_IT, "Errore", "Riprova"},
        {Plinth::Language::LANG_RU, "Ошибка", "Повторить"},
        {Plinth::Language::LANG_JP, "エラー", "再試行"},
        {Plinth::Language::LANG_ZH_HANS, "错误", "重试"},
        {Plinth::Language::LANG_KO, "오류", "다시 시도"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Plinth::Language::GetCode(c.language));
        Plinth::Language::SetCurrent(c.language);
        // One loaded dictionary serves all rows: the event makes it switch its texts, and the
        // resource is not loaded again.
        m_Dispatcher.SendEvent(CEvent(EventLanguageChanged));
        EXPECT_EQ(CurrentText(resource, "ERROR"), c.error);
        EXPECT_EQ(CurrentText(resource, "RETRY"), c.retry);
        // These four need only be present and not empty, so their wording can change without
        // touching the test.
        for (const char* id : {"SAVE_FAILEDPATH", "SAVE_FAILEDSIZE", "LOAD_CORRUPT", "OK"}) {
            const std::string text = CurrentText(resource, id);
            EXPECT_TRUE(text != "(null)" && !text.empty()) << id;
        }
    }
    // ERROR, RETRY and the four above make six. A phrase added to the system dictionary fails here
    // until the checks are extended.
    EXPECT_EQ(resource->GetDictionary()->GetPhraseCount(), 6u);
}

TEST_F(SystemDictionary, TheAssetModuleLoadsItWithTheSystemGroupBesideTheFontKindAndTheTextSystem)
{
    // The list's other kinds are not what this asks after.
    TestSupport::LogCapture log;
    CAssetModule module("");
    // The context and dispatcher are handed over before Init, because the dictionary loader that
    // Init registers works with them.
    module.SetContext(&m_Context, &m_Dispatcher);
    module.Init();
    CResourceManager* manager = module.GetResourceManager();
    EXPECT_TRUE(manager->HasLoader("Font"));
    EXPECT_TRUE(manager->HasLoader("Dictionary"));
    ASSERT_NE(Plinth::Text::TextSystem::Instance(), nullptr);
    EXPECT_NE(Plinth::Text::TextSystem::Instance()->PeekFontRegistry(), nullptr);
    auto* resource = manager->GetResource<CResourceDictionary>("Dictionary:System.Configs.SystemDictionary");
    ASSERT_NE(resource, nullptr);
    // Nothing is requested in this test, so Init itself has read the system list and loaded the
    // group.
    EXPECT_TRUE(resource->IsLoaded());
    EXPECT_EQ(CurrentText(resource, "ERROR"), "Error");
    Plinth::Language::SetCurrent(Plinth::Language::LANG_IT);
    m_Dispatcher.SendEvent(CEvent(EventLanguageChanged));
    EXPECT_EQ(CurrentText(resource, "ERROR"), "Errore");
    module.Shutdown();
    EXPECT_EQ(Plinth::Text::TextSystem::Instance(), nullptr);
    // The one handler left is m_Context, added in SetUp. The dictionary took itself out when the
    // module shut down.
    EXPECT_EQ(m_Dispatcher.GetCount(), 1u);
}
}
