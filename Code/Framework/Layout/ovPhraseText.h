// The dictionary phrase source (type 1): the text of one phrase id of a dictionary resource, in the
// dictionary's current language. The source listens to the dictionary: a finished load reads the
// phrase again (so a reload for another language shows the new text at the owner's next refresh,
// with no callback), and the start of an unload leaves it without text until the next load. An
// unknown id, a missing or unloaded dictionary give no text, never an error.
//
// Naming another id or dictionary reads the phrase and then calls the phrase callback and the change
// callback, in that order, each when set. Script view "LuaExposed.Orvane::Layout::CPhraseText" with
// GetThis, GetBaseObject, SetPhraseID and GetPhraseID. Main thread.
#pragma once

#include "Framework/Layout/ovTextSource.h"
#include "Framework/Resources/ovResourceBase.h"

#include <string>

namespace Orvane
{
class CPhrase;
class CResourceDictionary;
}

namespace Orvane::Layout
{
class CPhraseText : public ITextSource, public ResourceLoadingListener, public LuaExposed<CPhraseText>
{
public:
    // No dictionary and no id.
    CPhraseText();
    // Listens to the dictionary (may be null) and reads the phrase; a null id is no id.
    CPhraseText(CResourceDictionary* dictionary, const char* phraseId);
    // Stops listening; deletes both callbacks.
    ~CPhraseText() override;

    void SetPhraseID(const char* phraseId);
    // Nothing when it is the current one; otherwise moves the listener to it.
    void SetDictionary(CResourceDictionary* dictionary);
    // Null without an id.
    const char* GetPhraseID() const { return m_HasId ? m_PhraseId.c_str() : nullptr; }
    CResourceDictionary* GetDictionary() const { return m_Dictionary; }
    // Called before the change callback when the id or the dictionary changes; a copy is kept.
    void SetPhraseCallback(const ChangeCallback* callback);

    const char* GetText() const override;
    void SetChangeCallback(const ChangeCallback* callback) override;
    ITextSource* Clone() const override;
    bool ResourcesAvailable() const override;
    void RequestResources() override;
    void ReleaseResources() override;
    LuaObject GetThis() override;

    void OnLoadStarted(CResourceBase*) override {}
    void OnLoadFinished(CResourceBase* resource) override;
    void OnUnloadStarted(CResourceBase* resource) override;
    void OnUnloadFinished(CResourceBase* resource) override;

    static const LuaClassDef& GetLuaClassDef();

private:
    void ReadPhrase();
    void Notify();

    ChangeCallback* m_Callback = nullptr;
    ChangeCallback* m_PhraseCallback = nullptr;
    CResourceDictionary* m_Dictionary = nullptr;
    std::string m_PhraseId;
    bool m_HasId = false;
    // An entry of the dictionary's loaded table; null when unknown or not loaded.
    CPhrase* m_Phrase = nullptr;
};
}
