// Substitutable phrase source.
#include "Core/Utilities/Text/sh_PhraseText.h"

#include "Core/Utilities/Text/sh_TextFormat.h"
#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Resources/Dictionary/ovDictionary.h"
#include "Framework/Resources/Dictionary/ovPhrase.h"
#include "Framework/Resources/Dictionary/ovResourceDictionary.h"
#include "Plinth/Log.h"

namespace KettleCore
{
namespace Utilities
{
// Supplies text from a dictionary phrase, optionally with one number or string put in its
// placeholder. The phrase is looked up by id whenever the id or dictionary changes and when the
// dictionary finishes loading, and is dropped when unloading starts. SetInt and SetString format
// the phrase into a stored text, which GetText prefers to the phrase itself. The object listens to
// its dictionary from construction or SetDictionary until it is replaced or the object is
// destroyed.
PhraseText::PhraseText(Orvane::CResourceDictionary* dictionary, const char* phraseId)
    : ITextSource(TypeUser), m_Dictionary(dictionary)
{
    if (phraseId) {
        m_PhraseId = phraseId;
        m_HasId = true;
    }
    if (m_Dictionary)
        m_Dictionary->AddLoadingListener(this);
    RefreshPhrase();
}

PhraseText::~PhraseText()
{
    if (m_Dictionary)
        m_Dictionary->RemoveLoadingListener(this);
    delete m_Callback;
}

void PhraseText::RefreshPhrase()
{
    // Cleared first, so that no phrase of an earlier id or dictionary survives when the lookup
    // cannot run.
    m_Phrase = nullptr;
    if (!m_Dictionary || !m_Dictionary->IsLoaded() || !m_HasId)
        return;
    if (Orvane::CDictionary* dictionary = m_Dictionary->GetDictionary())
        m_Phrase = dictionary->GetPhrase(m_PhraseId.c_str());
}

void PhraseText::SetPhraseID(const char* phraseId)
{
    // Kept apart from the string, so that an empty id still counts as an id and null does not.
    m_HasId = phraseId != nullptr;
    m_PhraseId = phraseId ? phraseId : "";
    RefreshPhrase();
    if (m_Callback)
        m_Callback->Call(this);
}

void PhraseText::SetDictionary(Orvane::CResourceDictionary* dictionary)
{
    if (dictionary == m_Dictionary)
        return;
    // The old dictionary must be left before the pointer changes, or it would keep calling this
    // object.
    if (m_Dictionary)
        m_Dictionary->RemoveLoadingListener(this);
    m_Dictionary = dictionary;
    if (m_Dictionary)
        m_Dictionary->AddLoadingListener(this);
    RefreshPhrase();
    if (m_Callback)
        m_Callback->Call(this);
}

const char* PhraseText::GetPhraseText() const
{
    return m_Phrase ? m_Phrase->GetCurrentText() : nullptr;
}

template <class T> void PhraseText::Substitute(const char* placeholder, T value)
{
    const char* phrase = GetPhraseText();
    // An absent or empty phrase, or any count but one, leaves the text unchanged: "%d of %d" is
    // not filled in by SetInt.
    if (!phrase || !*phrase || TextHelper::CountOccurrences(placeholder, phrase) != 1)
        return;
    // The one placeholder may sit beside other conversions that would read values nobody passed.
    const TextValue values[] = {TextValue::Of(value)};
    std::string text;
    if (!TextFormat::Format(phrase, values, 1, text)) {
        Plinth::Log("PhraseText: phrase \"%s\" holds other conversions than one \"%s\"; not substituted\n",
                    m_PhraseId.c_str(), placeholder);
        return;
    }
    // The phrase keeps its placeholder, so "Level %d" gives "Level 5" and, after another SetInt,
    // "Level 6".
    SetText(text.c_str());
}

void PhraseText::SetInt(int value)
{
    Substitute("%d", value);
}

void PhraseText::SetString(const char* value)
{
    Substitute("%s", value);
}

void PhraseText::SetText(const char* text)
{
    if (!text)
        return;
    m_Text = text;
    if (m_Callback)
        m_Callback->Call(this);
}

const char* PhraseText::GetText() const
{
    // An empty stored text means none, so SetText("") brings the phrase back. The result is null
    // when there is no phrase either.
    return m_Text.empty() ? GetPhraseText() : m_Text.c_str();
}

void PhraseText::SetChangeCallback(const ChangeCallback* callback)
{
    StoreCallback(m_Callback, callback);
}

Orvane::Layout::ITextSource* PhraseText::Clone() const
{
    // Only the dictionary and the id carry over; the stored text and the callback do not. The
    // caller owns the new object.
    return new PhraseText(m_Dictionary, GetPhraseID());
}

bool PhraseText::ResourcesAvailable() const
{
    return m_Dictionary && m_Dictionary->IsLoaded();
}

void PhraseText::RequestResources()
{
    if (m_Dictionary)
        m_Dictionary->Request(true, false);
}

void PhraseText::ReleaseResources()
{
    if (m_Dictionary)
        m_Dictionary->Release(true, false);
}

Orvane::LuaObject PhraseText::GetThis()
{
    return HandleOf<PhraseText>(this);
}

void PhraseText::OnLoadFinished(Orvane::CResourceBase* resource)
{
    if (resource && resource == m_Dictionary)
        RefreshPhrase();
}

void PhraseText::OnUnloadStarted(Orvane::CResourceBase* resource)
{
    // The phrase belongs to the dictionary's data, so the pointer is given up before that goes;
    // OnLoadFinished finds it again.
    if (resource && resource == m_Dictionary)
        m_Phrase = nullptr;
}
}
}
