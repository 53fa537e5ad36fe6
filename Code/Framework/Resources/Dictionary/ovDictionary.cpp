// The dictionary's files and its language changes.
#include "Framework/Resources/Dictionary/ovDictionary.h"

#include "Framework/Core/Application/ovAppContext.h"
#include "Framework/Resources/Dictionary/ovPhrase.h"
#include "Framework/Resources/Xml/ovXmlDocument.h"
#include "Plinth/Language.h"
#include "Plinth/PxVFS/PxVFS.h"

#include <tinyxml2.h>

#include <cstring>

namespace Orvane
{
namespace
{
// Keeps phrases by ID and fills them from two sorts of XML file. The main file supplies the
// phrases' attributes and a table from language to file path; a language file then supplies the
// texts. LoadFiles therefore reads the main file first, since LoadLanguageFile finds its path in
// that table. Load and HandleEvent both clear texts and then load files, each with its own pair of
// modes, and share m_Language as the current language.
constexpr const char* kRoot = "Dictionary";
constexpr const char* kPhraseTable = "PhraseTable";
constexpr const char* kFileTable = "FileTable";
constexpr const char* kPhraseGroup = "PhraseGroup";
constexpr const char* kGroup = "Group";
constexpr const char* kPhrase = "Phrase";
constexpr const char* kFile = "File";
constexpr const char* kId = "ID";
constexpr const char* kLanguage = "Language";
constexpr size_t kDictionaryOverhead = 129;
constexpr size_t kEntryOverhead = 48;

bool Equal(const char* a, const char* b)
{
    // Only the first argument may be null, as it is for a missing XML attribute.
    return a != nullptr && std::strcmp(a, b) == 0;
}

bool IsEmpty(const char* text)
{
    return text == nullptr || text[0] == '\0';
}

const char* CurrentLocaleTag()
{
    const char* tag = Plinth::Language::GetLocaleTag(Plinth::Language::GetCurrent());
    // Callers build a std::string from the result, which must not be done from null.
    return tag != nullptr ? tag : "";
}

// Up to and including the last separator; empty when there is none.
std::string DirectoryOf(const std::string& path)
{
    const size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}
}

CDictionary::CDictionary(CAppContext* context, const TextPreprocessor* preprocessor)
    : m_Language(context != nullptr ? context->GetLanguage().CStr() : CurrentLocaleTag()), m_Context(context),
      m_Preprocessor(preprocessor)
{}

CDictionary::~CDictionary() = default;

void CDictionary::SetBasePath(const char* path)
{
    // Null counts as an empty path, because assigning a null pointer to a std::string is
    // undefined.
    m_BasePath = path != nullptr ? path : "";
}

void CDictionary::SetLoadModes(int32_t clearMode, int32_t loadMode)
{
    m_LoadClearMode = clearMode;
    m_LoadMode = loadMode;
}

void CDictionary::SetLanguageChangeModes(int32_t clearMode, int32_t loadMode)
{
    // Used by HandleEvent only; Load takes the pair from SetLoadModes.
    m_ChangeClearMode = clearMode;
    m_ChangeLoadMode = loadMode;
}

void CDictionary::Load()
{
    ClearTexts(m_LoadClearMode);
    LoadFiles(m_LoadMode);
}

// Removes texts but no phrases, so pointers from GetPhrase stay valid. The current-language mode
// clears the texts under m_Language, so the caller must run this before changing that member. Any
// mode other than the two tested leaves the texts alone.
void CDictionary::ClearTexts(int32_t mode)
{
    for (auto& [id, phrase] : m_Phrases) {
        if (mode == kClearCurrentLanguage)
            phrase->SetText(m_Language.c_str(), nullptr);
        else if (mode == kClearAllTexts)
            phrase->ClearTexts();
    }
}

void CDictionary::LoadFiles(int32_t mode)
{
    // Any other mode reads nothing, not even the main file.
    if (mode != kLoadCurrentLanguage && mode != kLoadListedLanguages)
        return;
    // The base path carries no extension: "Data/Texts/game" is read from "Data/Texts/game.dix", or
    // from "Data/Texts/game.dix.z" when zipped.
    const std::string mainPath = m_BasePath + (m_Zipped ? ".dix.z" : ".dix");
    LoadMainFile(mainPath.c_str());
    if (mode == kLoadCurrentLanguage) {
        // A copy: a language file cannot change the language, but the reference must not depend on it.
        const std::string language = m_Language;
        LoadLanguageFile(language.c_str());
    } else if (m_Context != nullptr) {
        for (size_t i = 0; i < m_Context->GetLanguageCount(); ++i)
            LoadLanguageFile(m_Context->GetLanguageCode(i));
    }
}

bool CDictionary::ReadDocument(const char* path, tinyxml2::XMLDocument& document) const
{
    const tinyxml2::XMLError result =
        m_Zipped ? LoadZippedXmlFile(path, document) : LoadXmlDocument(path, document);
    return result == tinyxml2::XML_SUCCESS;
}

int32_t CDictionary::DetectKind(const tinyxml2::XMLDocument& document)
{
    const tinyxml2::XMLElement* root = document.RootElement();
    if (root == nullptr || !Equal(root->Name(), kRoot))
        return KindNone;
    const char* format = root->Attribute("Format");
    const char* version = root->Attribute("Version");
    // Without both attributes the kind follows from the root's children, with tables tested before
    // texts: a root holding a FileTable is KindTables1 even if it also has a PhraseGroup.
    if (format == nullptr || version == nullptr) {
        if (root->FirstChildElement(kPhraseTable) != nullptr ||
            root->FirstChildElement(kFileTable) != nullptr)
            return KindTables1;
        if (root->FirstChildElement(kPhraseGroup) != nullptr)
            return KindTexts1;
        return KindFull1;
    }
    const bool first = Equal(version, "1.0");
    const bool second = Equal(version, "2.0");
    if (!first && !second)
        return KindNone;
    if (Equal(format, "Dictionary-Full"))
        return first ? KindFull1 : KindFull2;
    if (Equal(format, "Dictionary-Tables"))
        return first ? KindTables1 : KindTables2;
    if (Equal(format, "Dictionary-Texts"))
        return first ? KindTexts1 : KindTexts2;
    return KindNone;
}

CPhrase& CDictionary::FindOrCreate(const char* id)
{
    // Indexing the map inserts an empty pointer for a new ID, which is filled just below. A new
    // phrase starts in the current language; an existing one is returned as it is, so a repeated
    // ID adds to the same phrase.
    std::unique_ptr<CPhrase>& phrase = m_Phrases[id];
    if (!phrase)
        phrase = std::make_unique<CPhrase>(id, m_Preprocessor, m_Language.c_str());
    return *phrase;
}

void CDictionary::LoadMainFile(const char* path)
{
    // Entities are decoded and whitespace is preserved, so spaces and line breaks inside texts
    // survive parsing.
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (path == nullptr || !ReadDocument(path, document))
        return;
    const int32_t kind = DetectKind(document);
    if (kind != KindTables1 && kind != KindTables2)
        return;
    const tinyxml2::XMLElement* root = document.RootElement();
    // The two table formats differ in the name of the element that holds the phrases; the Phrase
    // entries and the FileTable are read alike.
    const char* listName = kind == KindTables1 ? kPhraseTable : kGroup;
    for (const tinyxml2::XMLElement* list = root->FirstChildElement(listName); list != nullptr;
         list = list->NextSiblingElement(listName)) {
        for (const tinyxml2::XMLElement* entry = list->FirstChildElement(kPhrase); entry != nullptr;
             entry = entry->NextSiblingElement(kPhrase)) {
            const char* id = entry->Attribute(kId);
            if (IsEmpty(id))
                continue;
            CPhrase& phrase = FindOrCreate(id);
            for (const tinyxml2::XMLAttribute* attribute = entry->FirstAttribute(); attribute != nullptr;
                 attribute = attribute->Next()) {
                // The ID is the map key already, so it is not stored again as an attribute.
                if (!Equal(attribute->Name(), kId))
                    phrase.SetAttribute(attribute->Name(), attribute->Value());
            }
        }
    }
    // Listed file names are relative to the base path's directory: with "Data/Texts/game", the
    // name "german.xml" becomes "Data/Texts/german.xml".
    const std::string directory = DirectoryOf(m_BasePath);
    for (const tinyxml2::XMLElement* table = root->FirstChildElement(kFileTable); table != nullptr;
         table = table->NextSiblingElement(kFileTable)) {
        for (const tinyxml2::XMLElement* file = table->FirstChildElement(kFile); file != nullptr;
             file = file->NextSiblingElement(kFile)) {
            const char* language = file->Attribute(kLanguage);
            if (IsEmpty(language))
                continue;
            std::string key = language;
            // The first format lists language codes, which are converted to locale tags to match
            // the lookups in LoadLanguageFile; "en" is kept as it is. The second format's keys are
            // used unchanged.
            if (kind == KindTables1 && key != "en")
                key = Plinth::Language::LocaleTagFromCode(language);
            std::string& entry = m_FileTable[key];
            // A later entry for the same language replaces the earlier one. An element without
            // text leaves the path empty, which makes LoadLanguageFile skip that language.
            entry.clear();
            if (const char* name = file->GetText())
                entry = directory + name;
        }
    }
}

void CDictionary::LoadLanguageFile(const char* language)
{
    if (language == nullptr)
        return;
    auto entry = m_FileTable.find(language);
    if (entry == m_FileTable.end()) {
        // Falls back to the part before the first dash: "de-AT" without an entry of its own uses
        // the file listed for "de". A tag without a dash gets no second try.
        const char* dash = std::strchr(language, '-');
        if (dash != nullptr)
            entry = m_FileTable.find(std::string(language, size_t(dash - language)));
    }
    if (entry == m_FileTable.end())
        return;
    const std::string path = entry->second;
    // A language without a file is skipped quietly, and its phrases keep the texts they have.
    if (path.empty() || !Plinth::VirtualFileSystem::Exists(path.c_str()))
        return;
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (!ReadDocument(path.c_str(), document))
        return;
    const int32_t kind = DetectKind(document);
    if (kind != KindTexts1 && kind != KindTexts2)
        return;
    const char* groupName = kind == KindTexts1 ? kPhraseGroup : kGroup;
    for (const tinyxml2::XMLElement* group = document.RootElement()->FirstChildElement(groupName);
         group != nullptr; group = group->NextSiblingElement(groupName)) {
        for (const tinyxml2::XMLElement* entry = group->FirstChildElement(kPhrase); entry != nullptr;
             entry = entry->NextSiblingElement(kPhrase)) {
            const char* id = entry->Attribute(kId);
            if (IsEmpty(id))
                continue;
            // The text is stored under the requested language, not the key that matched: "de-AT"
            // served by the "de" file is stored as "de-AT". A phrase absent from the main file is
            // created here.
            FindOrCreate(id).SetText(language, entry->GetText());
        }
    }
}

CPhrase* CDictionary::GetPhrase(const char* id) const
{
    // Tested first because the lookup would build a string key from the pointer.
    if (id == nullptr)
        return nullptr;
    const auto it = m_Phrases.find(id);
    return it != m_Phrases.end() ? it->second.get() : nullptr;
}

bool CDictionary::AcceptsEvent(uint32_t type)
{
    return type == EventLanguageChanged;
}

std::string CDictionary::NewLanguage() const
{
    return m_Context != nullptr ? std::string(m_Context->GetLanguage().CStr())
                                : std::string(CurrentLocaleTag());
}

int32_t CDictionary::HandleEvent(const CEvent& event)
{
    if (event.GetType() != EventLanguageChanged)
        return kContinue;
    const std::string language = NewLanguage();
    // A repeated event for the same language stops here, without clearing or reading anything.
    if (language == m_Language)
        return kContinue;
    // The order matters: clearing needs the old m_Language, while loading needs the new one. With
    // the assignment first, the current-language mode would clear the new language's texts and
    // leave the old ones.
    ClearTexts(m_ChangeClearMode);
    m_Language = language;
    LoadFiles(m_ChangeLoadMode);
    // Phrases that existed before the change still have the old language set, so all are switched
    // once the new texts are in.
    for (auto& [id, phrase] : m_Phrases)
        phrase->SetLanguage(m_Language.c_str());
    return kContinue;
}

size_t CDictionary::GetMemorySize() const
{
    // An estimate: string lengths plus fixed overheads for the dictionary and each file-table
    // entry, and whatever each phrase reports for itself.
    size_t size = m_Language.size() + m_BasePath.size() + kDictionaryOverhead;
    for (const auto& [id, phrase] : m_Phrases)
        size += phrase->GetMemorySize();
    for (const auto& [key, path] : m_FileTable)
        size += key.size() + path.size() + kEntryOverhead;
    return size;
}
}
