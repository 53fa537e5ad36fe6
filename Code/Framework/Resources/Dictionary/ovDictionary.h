// A dictionary: the phrase store of one ".dix" main file and its language files. The main file lists
// the phrase IDs with their attributes and names one texts file per language; only the texts of the
// dictionary's language are read. As an engine event handler it follows EventLanguageChanged: the
// texts are cleared, the main file and the new language's file read again.
//
// Every file is an XML document whose root "Dictionary" may carry Format and Version:
//   Format                 Version 1.0   Version 2.0   neither attribute
//   "Dictionary-Full"      kind 0        kind 1        2 with a PhraseTable or FileTable child,
//   "Dictionary-Tables"    kind 2        kind 3        else 4 with a PhraseGroup child,
//   "Dictionary-Texts"     kind 4        kind 5        else 0
// Any other pair, or another root, is kind -1. Only tables (2, 3) are read as main files and only
// texts (4, 5) as language files; every other kind is passed over without a word.
//   Tables 1.0:  <Dictionary> <PhraseTable> <Phrase ID="..." attr="..."/> </PhraseTable>
//                             <FileTable> <File Language="de">Texts_de.xml</File> </FileTable>
//   Tables 2.0:  the same with "Group" for "PhraseTable"
//   Texts 1.0:   <Dictionary> <PhraseGroup> <Phrase ID="...">text</Phrase> </PhraseGroup>
//   Texts 2.0:   the same with "Group" for "PhraseGroup"
// Language keys of a 1.0 file table are short codes turned into locale tags ("en" stays "en"; a code
// the engine does not know is fatal "Unknown language"); 2.0 keys are taken as written. A language
// file's path is the main file's directory followed by the File's text. A language without an entry
// falls back to the entry of its part before the first '-' ("zh-Hans" reads "zh"), stored under the
// language asked for. Zipped dictionaries read every file as a ".z" file.
//
// Phrases with a missing or empty ID are skipped. A missing or damaged file contributes nothing (the
// XML reader logs why); a language without a file leaves its phrases without text.
//
// A dictionary is built on any one thread and afterwards used on the main thread, where language
// changes are dispatched and reload synchronously.
#pragma once

#include "Framework/Core/Application/ovEventDispatcher.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace tinyxml2
{
class XMLDocument;
}

namespace Orvane
{
class CAppContext;
class CPhrase;
class TextPreprocessor;

class CDictionary : public IEventHandler
{
public:
    enum EKind : int32_t
    {
        KindNone = -1,
        KindFull1 = 0,
        KindFull2 = 1,
        KindTables1 = 2,
        KindTables2 = 3,
        KindTexts1 = 4,
        KindTexts2 = 5,
    };
    // Clear modes: 1 empties the texts of the dictionary's language (the entries stay), 2 empties
    // every text of every phrase (phrases and attributes stay); others do nothing.
    static constexpr int32_t kClearCurrentLanguage = 1;
    static constexpr int32_t kClearAllTexts = 2;
    // Load modes: 1 the main file and the dictionary's language, 2 the main file and every language
    // of the application context's list; others do nothing.
    static constexpr int32_t kLoadCurrentLanguage = 1;
    static constexpr int32_t kLoadListedLanguages = 2;
    // HandleEvent's result: the dispatch goes on.
    static constexpr int32_t kContinue = 3;

    // The language is the context's (when given), else the engine's current locale tag. Neither
    // argument is owned; both may be null.
    CDictionary(CAppContext* context, const TextPreprocessor* preprocessor);
    ~CDictionary() override;
    CDictionary(const CDictionary&) = delete;
    CDictionary& operator=(const CDictionary&) = delete;

    // The main file's path without extension; null clears it.
    void SetBasePath(const char* path);
    void SetZipped(bool zipped) { m_Zipped = zipped; }
    void SetLoadModes(int32_t clearMode, int32_t loadMode);
    void SetLanguageChangeModes(int32_t clearMode, int32_t loadMode);

    // ClearTexts with the load clear mode, then LoadFiles with the load mode.
    void Load();
    void ClearTexts(int32_t mode);
    void LoadFiles(int32_t mode);
    // Reads a tables file: phrases and attributes, then the file table.
    void LoadMainFile(const char* path);
    // Reads the texts file of the language (through the file table) into the phrases.
    void LoadLanguageFile(const char* language);

    // The phrase of that ID (exact, case-sensitive), or null.
    CPhrase* GetPhrase(const char* id) const;
    size_t GetPhraseCount() const { return m_Phrases.size(); }
    const std::string& GetLanguage() const { return m_Language; }
    // Language key -> language-file path.
    const std::map<std::string, std::string>& GetFileTable() const { return m_FileTable; }

    // True for EventLanguageChanged only.
    bool AcceptsEvent(uint32_t type) override;
    // Reloads for a new language (nothing when it is the dictionary's); always kContinue.
    int32_t HandleEvent(const CEvent& event) override;

    // Phrases + language + base path + 129, and per file-table entry its key and path + 48.
    size_t GetMemorySize() const;

    static int32_t DetectKind(const tinyxml2::XMLDocument& document);

private:
    bool ReadDocument(const char* path, tinyxml2::XMLDocument& document) const;
    CPhrase& FindOrCreate(const char* id);
    std::string NewLanguage() const;

    std::map<std::string, std::unique_ptr<CPhrase>> m_Phrases;
    std::string m_Language;
    CAppContext* m_Context;
    std::string m_BasePath;
    bool m_Zipped = false;
    int32_t m_LoadClearMode = kClearAllTexts;
    int32_t m_LoadMode = kLoadCurrentLanguage;
    int32_t m_ChangeClearMode = kClearCurrentLanguage;
    int32_t m_ChangeLoadMode = kLoadCurrentLanguage;
    std::map<std::string, std::string> m_FileTable;
    const TextPreprocessor* m_Preprocessor;
};
}
