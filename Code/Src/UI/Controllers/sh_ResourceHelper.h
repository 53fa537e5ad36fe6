// The resource functions that game states and units use instead of the resource manager, over the one
// manager set at start-up, and the language font sets: of the three large font families of the
// languages with their own script (Japanese, Korean, Chinese, in this order everywhere here), a switch
// keeps only the current language's loaded. It takes the requests of the other two away, each font's
// count pushed on a stack of its own, and puts their names on the manager's skip list; the next switch
// or release through these functions gives the requests back first. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Orvane
{
class CResourceBase;
class CResourceFont;
class CResourceManager;
}

namespace Skyhaul::ResourceHelper
{
enum class LanguageSlot : size_t
{
    Japanese,
    Korean,
    Chinese,
    Count
};

// The slot of a Plinth::Language index; Count for the languages without a font family of their own.
LanguageSlot SlotOfLanguage(int32_t language);

// Not owned; null makes every function below do nothing (queries answer null). A manager other than
// the current one starts with empty stacks: the counts on them were taken from the old one's fonts.
void SetResourceManager(Orvane::CResourceManager* manager);
Orvane::CResourceManager* GetResourceManager();

// Null for a name the manager does not know.
Orvane::CResourceBase* GetResource(const char* fullName);
void RequestResource(Orvane::CResourceBase* resource, bool recursive, bool force);
// Both give the language fonts their requests back first, then release; a name the manager does not
// know releases nothing.
void ReleaseResource(Orvane::CResourceBase* resource, bool recursive, bool force);
void ReleaseResourceByName(const char* fullName, bool recursive, bool force);
// Loads now every requested resource that is not loaded and not on the skip list.
void LoadSyncRequested();
// Queues the same resources on the background loader.
void LoadRequestedAsync();
// Unloads every loaded resource that nobody requests.
void UnloadUnused();

// Trees of resources that list children (resource lists, and here also layouts and texture
// animations): the resource once, not recursive, then each child that lists children the same way,
// in order; a resource without children, the tree's leaves included, is not touched. A list met again
// below itself is not entered again.
void RequestResourceTree(Orvane::CResourceBase* resource);
// The same with releases, the language fonts given their requests back first (not for a resource
// without children); only children still requested are entered.
void ReleaseResourceTree(Orvane::CResourceBase* resource);

// The fonts the switch acts on, by full name, as the management state finds them; empty leaves a
// slot out of the switch.
void SetLanguageFont(LanguageSlot slot, const char* name);
const std::string& GetLanguageFontName(LanguageSlot slot);
// The current language's (Plinth::Language::GetCurrent) GUI font, and the empty font its texts from
// location dictionaries start with; "Font:GUI.Fonts.DR_Agu" for the languages without a family of
// their own. Null when the manager has no such font.
Orvane::CResourceFont* GetLanguageFont();
Orvane::CResourceFont* GetLanguagePlaceholderFont();
// Gives every font its requests back, then releases the fonts the language does not need completely
// (a Plinth::Language index; one without a family needs none), puts their names on the skip list and
// takes the kept one's off it, and unloads what nobody requests. The kept font is loaded by the
// caller's next load.
void SwitchLanguageFontsTo(int32_t language);
// The same for the current language.
void SwitchLanguageFonts();
// Pops each font's last taken count and requests the font that often again. The names stay on the
// skip list until the next switch.
void RestoreLanguageFontRequests();
// Adds the name to the manager's skip list unless it is on it already.
void AddToSkipListOnce(const char* fullName);

// The fonts the texts of each language are drawn with at the moment, by name: the management state's
// empty placeholders, a location's fonts while a flight runs, which also sets the flag. Only kept here
// for the states that set them; the switch does not look at them.
void SetActiveFont(LanguageSlot slot, const char* name);
const std::string& GetActiveFont(LanguageSlot slot);
void SetLocationFontsActive(bool active);
bool AreLocationFontsActive();
}
