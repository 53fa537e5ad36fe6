// The substitutable phrase source (type 2): one dictionary phrase into whose single "%d" or "%s" game
// code puts a number or a string. Once substituted, or given a text of its own, the source shows that
// text until the next one, whatever the dictionary does; otherwise it follows the dictionary as the
// engine's phrase source does: a finished load reads the phrase again, the start of an unload leaves
// it without text.
//
// A phrase arrives in downloaded dictionaries, so it is put into a printf only when its conversions
// are exactly the one placeholder (sh_TextFormat.h); any other phrase is left unsubstituted and the
// mismatch logged. Script view "LuaExposed.KettleCore::Utilities::PhraseText" with GetBaseObject,
// GetThis, SetPhraseID and GetPhraseID. Main thread.
#pragma once

#include "Framework/Layout/ovTextSource.h"
#include "Framework/Resources/ovResourceBase.h"

#include <string>

namespace Orvane
{
class CPhrase;
class CResourceDictionary;
}

namespace KettleCore
{
namespace Utilities
{
class PhraseText : public Orvane::Layout::ITextSource,
                   public Orvane::ResourceLoadingListener,
                   public Orvane::LuaExposed<PhraseText>
{
public:
    // Listens to the dictionary (may be null) and reads the phrase; a null id is no id.
    PhraseText(Orvane::CResourceDictionary* dictionary, const char* phraseId);
    // Stops listening; deletes the change callback.
    ~PhraseText() override;

    // Reads the phrase again, then calls the change callback. A substituted text stays shown.
    void SetPhraseID(const char* phraseId);
    // Nothing when it is the current one; otherwise moves the listener, reads the phrase and calls the
    // change callback.
    void SetDictionary(Orvane::CResourceDictionary* dictionary);
    // Null without an id.
    const char* GetPhraseID() const { return m_HasId ? m_PhraseId.c_str() : nullptr; }
    Orvane::CResourceDictionary* GetDictionary() const { return m_Dictionary; }
    // Null when the dictionary is missing, not loaded or lacks the id.
    Orvane::CPhrase* GetPhrase() const { return m_Phrase; }
    // The phrase's text in the dictionary's current language, whatever is shown; null without phrase.
    const char* GetPhraseText() const;
    // Reads the phrase pointer from the dictionary (null when it is not loaded).
    void RefreshPhrase();

    // Put into a phrase whose only conversion is one "%d" (or "%s"), then the change callback is
    // called; nothing changes for any other phrase.
    void SetInt(int value);
    void SetString(const char* value);
    // Shows a copy of the text and calls the change callback; null does nothing.
    void SetText(const char* text);

    // The text set or substituted last, else the phrase's; null without either.
    const char* GetText() const override;
    void SetChangeCallback(const ChangeCallback* callback) override;
    // The same dictionary and id; neither the shown text nor the callback.
    ITextSource* Clone() const override;
    bool ResourcesAvailable() const override;
    void RequestResources() override;
    void ReleaseResources() override;
    Orvane::LuaObject GetThis() override;

    void OnLoadStarted(Orvane::CResourceBase*) override {}
    void OnLoadFinished(Orvane::CResourceBase* resource) override;
    void OnUnloadStarted(Orvane::CResourceBase* resource) override;
    void OnUnloadFinished(Orvane::CResourceBase*) override {}

    static const Orvane::LuaClassDef& GetLuaClassDef();

private:
    // placeholder is "%d" or "%s"; value is what the phrase's one conversion takes.
    template <class T> void Substitute(const char* placeholder, T value);

    ChangeCallback* m_Callback = nullptr;
    Orvane::CResourceDictionary* m_Dictionary = nullptr;
    std::string m_PhraseId;
    bool m_HasId = false;
    Orvane::CPhrase* m_Phrase = nullptr;
    std::string m_Text;
};
}
}
