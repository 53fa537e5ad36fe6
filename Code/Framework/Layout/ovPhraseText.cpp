// Dictionary phrase source.
#include "Framework/Layout/ovPhraseText.h"

#include "Framework/Resources/Dictionary/ovDictionary.h"
#include "Framework/Resources/Dictionary/ovPhrase.h"
#include "Framework/Resources/Dictionary/ovResourceDictionary.h"

namespace Orvane::Layout
{
CPhraseText::CPhraseText() : ITextSource(TypePhrase) {}

CPhraseText::CPhraseText(CResourceDictionary* dictionary, const char* phraseId)
    : ITextSource(TypePhrase), m_Dictionary(dictionary)
{
    if (phraseId) {
        m_PhraseId = phraseId;
        m_HasId = true;
    }
    if (m_Dictionary)
        m_Dictionary->AddLoadingListener(this);
    ReadPhrase();
}

CPhraseText::~CPhraseText()
{
    if (m_Dictionary)
        m_Dictionary->RemoveLoadingListener(this);
    delete m_Callback;
    delete m_PhraseCallback;
}

void CPhraseText::ReadPhrase()
{
    m_Phrase = nullptr;
    if (!m_Dictionary || !m_Dictionary->IsLoaded() || !m_HasId)
        return;
    if (CDictionary* dictionary = m_Dictionary->GetDictionary())
        m_Phrase = dictionary->GetPhrase(m_PhraseId.c_str());
}

void CPhraseText::Notify()
{
    if (m_PhraseCallback)
        m_PhraseCallback->Call(this);
    if (m_Callback)
        m_Callback->Call(this);
}

void CPhraseText::SetPhraseID(const char* phraseId)
{
    m_HasId = phraseId != nullptr;
    m_PhraseId = phraseId ? phraseId : "";
    ReadPhrase();
    Notify();
}

void CPhraseText::SetDictionary(CResourceDictionary* dictionary)
{
    if (dictionary == m_Dictionary)
        return;
    if (m_Dictionary)
        m_Dictionary->RemoveLoadingListener(this);
    m_Dictionary = dictionary;
    if (m_Dictionary)
        m_Dictionary->AddLoadingListener(this);
    ReadPhrase();
    Notify();
}

void CPhraseText::SetPhraseCallback(const ChangeCallback* callback)
{
    StoreCallback(m_PhraseCallback, callback);
}

const char* CPhraseText::GetText() const
{
    return m_Phrase ? m_Phrase->GetCurrentText() : nullptr;
}

void CPhraseText::SetChangeCallback(const ChangeCallback* callback)
{
    StoreCallback(m_Callback, callback);
}

ITextSource* CPhraseText::Clone() const
{
    return new CPhraseText(m_Dictionary, GetPhraseID());
}

bool CPhraseText::ResourcesAvailable() const
{
    return m_Dictionary && m_Dictionary->IsLoaded();
}

void CPhraseText::RequestResources()
{
    if (m_Dictionary)
        m_Dictionary->Request(true, false);
}

void CPhraseText::ReleaseResources()
{
    if (m_Dictionary)
        m_Dictionary->Release(true, false);
}

LuaObject CPhraseText::GetThis()
{
    return HandleOf<CPhraseText>(this);
}

void CPhraseText::OnLoadFinished(CResourceBase* resource)
{
    if (resource && resource == m_Dictionary)
        ReadPhrase();
}

void CPhraseText::OnUnloadStarted(CResourceBase* resource)
{
    if (resource && resource == m_Dictionary)
        m_Phrase = nullptr;
}

void CPhraseText::OnUnloadFinished(CResourceBase*) {}
}
