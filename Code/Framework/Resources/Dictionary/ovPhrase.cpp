// A dictionary phrase.
#include "Framework/Resources/Dictionary/ovPhrase.h"

#include "Framework/Resources/Dictionary/ovTextPreprocessor.h"
#include "Plinth/Language.h"

#include <vector>

namespace Orvane
{
namespace
{
// The attribute's value is read by Process as a comma-separated list of opening markups.
constexpr const char* kAttributesName = "Attributes";
constexpr const char* kCloseMarkup = "{:}";
constexpr size_t kPhraseOverhead = 128;
constexpr size_t kEntryOverhead = 48;

// Gives an empty string for a null tag, so callers can use the result without a check.
const char* CurrentLocaleTag()
{
    const char* tag = Plinth::Language::GetLocaleTag(Plinth::Language::GetCurrent());
    return tag != nullptr ? tag : "";
}

// Counts the characters of keys and values plus a flat cost per entry; spare string capacity is
// left out, so the sum is an estimate.
size_t MapSize(const std::map<std::string, std::string>& map)
{
    size_t size = 0;
    for (const auto& [key, value] : map)
        size += key.size() + value.size() + kEntryOverhead;
    return size;
}
}

CPhrase::CPhrase(const char* id, const TextPreprocessor* preprocessor)
    : CPhrase(id, preprocessor, CurrentLocaleTag())
{}

CPhrase::CPhrase(const char* id, const TextPreprocessor* preprocessor, const char* language)
    : m_Id(id ? id : ""), m_Language(language ? language : ""), m_Preprocessor(preprocessor)
{}

// With "Attributes" set to "A,,B" and the preprocessed text "x", the openings are A and B (the
// empty part is skipped) and the result is "BAx{:}{:}". The markup is added after preprocessing,
// so square-bracket tags in the attribute are not expanded here.
std::string CPhrase::Process(const std::string& raw) const
{
    const std::string text = m_Preprocessor != nullptr ? m_Preprocessor->Process(raw) : raw;
    const auto it = m_Attributes.find(kAttributesName);
    if (it == m_Attributes.end() || it->second.empty())
        return text;
    // Each opening goes in front of what came before it, so the last one ends up first.
    std::vector<std::string> openings;
    const std::string& list = it->second;
    // The last part has no comma behind it, so the list's size stands in for one. Without that,
    // npos + 1 would wrap to 0 and the loop would start over without end. A trailing comma gives
    // one more empty part, which is skipped.
    for (size_t start = 0; start <= list.size();) {
        size_t comma = list.find(',', start);
        if (comma == std::string::npos)
            comma = list.size();
        if (comma > start)
            openings.push_back(list.substr(start, comma - start));
        start = comma + 1;
    }
    std::string result;
    for (auto opening = openings.rbegin(); opening != openings.rend(); ++opening)
        result += *opening;
    result += text;
    for (size_t i = 0; i < openings.size(); ++i)
        result += kCloseMarkup;
    return result;
}

void CPhrase::SetText(const char* language, const char* text)
{
    if (language == nullptr)
        return;
    // The index operator creates missing entries, which is why a null text still leaves an entry
    // that GetText finds. The text must not point into this language's own entry, because that is
    // emptied before the copy.
    m_Texts[language].clear();
    m_RawTexts[language].clear();
    if (text == nullptr)
        return;
    m_RawTexts[language] = text;
    // Uses the attributes as they are now. A later SetAttribute does not touch stored texts;
    // RefreshText has to be called for each language concerned.
    m_Texts[language] = Process(m_RawTexts[language]);
}

const char* CPhrase::GetText(const char* language) const
{
    if (language == nullptr)
        return nullptr;
    const auto it = m_Texts.find(language);
    return it != m_Texts.end() ? it->second.c_str() : nullptr;
}

const char* CPhrase::GetCurrentText() const
{
    return GetText(m_Language.c_str());
}

void CPhrase::SetLanguage(const char* language)
{
    if (language != nullptr)
        m_Language = language;
}

void CPhrase::RefreshText(const char* language)
{
    if (language == nullptr)
        return;
    const auto processed = m_Texts.find(language);
    if (processed == m_Texts.end())
        return;
    // An empty raw text ends here with an empty processed text, without any markup around it.
    processed->second.clear();
    const auto raw = m_RawTexts.find(language);
    if (raw != m_RawTexts.end() && !raw->second.empty())
        processed->second = Process(raw->second);
}

void CPhrase::SetAttribute(const char* name, const char* value)
{
    if (name == nullptr)
        return;
    if (value == nullptr)
        m_Attributes.erase(name);
    else
        m_Attributes[name] = value;
}

const char* CPhrase::GetAttribute(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    const auto it = m_Attributes.find(name);
    return it != m_Attributes.end() ? it->second.c_str() : nullptr;
}

// The entries themselves go, so GetText then returns null for every language, where SetText with a
// null text would leave an empty string.
void CPhrase::ClearTexts()
{
    m_Texts.clear();
    m_RawTexts.clear();
}

size_t CPhrase::GetMemorySize() const
{
    return m_Id.size() + m_Language.size() + kPhraseOverhead + MapSize(m_Texts) + MapSize(m_RawTexts) +
           MapSize(m_Attributes);
}
}
