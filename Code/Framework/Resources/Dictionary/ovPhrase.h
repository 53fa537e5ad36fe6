// One translatable phrase of a dictionary: its ID, its attributes and a text per language. Each
// language keeps the text as read (raw) and the text readers get (processed): the raw text run
// through the text preprocessor, with the markup openings named by the attribute "Attributes" put in
// front and one "{:}" per opening behind it.
//
// Returned texts point into the phrase and stay valid until that language's text next changes.
// A phrase belongs to its dictionary and is changed only on the thread that owns the dictionary.
#pragma once

#include <cstddef>
#include <map>
#include <string>

namespace Orvane
{
class TextPreprocessor;

class CPhrase
{
public:
    // The language is the engine's current locale tag. The preprocessor is not owned (may be null).
    CPhrase(const char* id, const TextPreprocessor* preprocessor);
    // The same with a given current language (the dictionary's).
    CPhrase(const char* id, const TextPreprocessor* preprocessor, const char* language);

    const std::string& GetId() const { return m_Id; }

    // A null language does nothing. Otherwise the language's texts are emptied; a null text leaves them
    // empty (the language then reads as an empty text, not as missing), any other is stored raw and
    // processed.
    void SetText(const char* language, const char* text);
    // The processed text; null for a null language or one without an entry.
    const char* GetText(const char* language) const;
    // The processed text of the current language, or null.
    const char* GetCurrentText() const;
    // Null is ignored.
    void SetLanguage(const char* language);
    const char* GetLanguage() const { return m_Language.c_str(); }
    // Processes the raw text of a language again (after its attributes changed); nothing for a null
    // language or one without an entry.
    void RefreshText(const char* language);

    // A null name is ignored; a null value erases the attribute.
    void SetAttribute(const char* name, const char* value);
    // Null when absent.
    const char* GetAttribute(const char* name) const;

    // Empties both text maps; attributes stay.
    void ClearTexts();

    // ID + language + 128, and per entry of the three maps its key and value + 48.
    size_t GetMemorySize() const;

private:
    std::string Process(const std::string& raw) const;

    std::string m_Id;
    std::map<std::string, std::string> m_Texts;
    std::map<std::string, std::string> m_RawTexts;
    std::string m_Language;
    const TextPreprocessor* m_Preprocessor;
    std::map<std::string, std::string> m_Attributes;
};
}
