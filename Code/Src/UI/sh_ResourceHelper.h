// The resource functions that game states and units use instead of the resource manager, over the one
// manager set at start-up, and the language-font switcher: the global fonts of the three languages
// with their own script (Japanese, Korean, Chinese), the three active fonts that the texts of those
// languages are drawn with (the management state's empty placeholders, a location's fonts while a
// flight runs), and the references the switcher holds on the active font of the current language.
// Main thread only.
#pragma once

#include <cstddef>
#include <string>

namespace Orvane
{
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

// Not owned; null makes every function below do nothing.
void SetResourceManager(Orvane::CResourceManager* manager);
Orvane::CResourceManager* GetResourceManager();
// Loads now every requested resource that is not loaded.
void LoadSyncRequested();
// Queues every requested resource that is not loaded on the background loader.
void LoadAsyncRequested();

// The slots hold resource names; empty clears one.
void SetLanguageFont(LanguageSlot slot, const char* name);
const std::string& GetLanguageFont(LanguageSlot slot);
void SetActiveFont(LanguageSlot slot, const char* name);
const std::string& GetActiveFont(LanguageSlot slot);
// The active fonts are a location's.
void SetLocationFontsActive(bool active);
bool AreLocationFontsActive();

// Drops the reference the last switch took, then requests the active font of the current language
// (Plinth::Language::GetCurrent), when that language has one and the font is registered, so that the
// next load loads it and nothing unloads it while it is in use. Other languages take none.
void SwitchLanguageFonts();
// Drops the reference the last switch took; a font no longer registered is skipped.
void ReleaseLanguageFonts();
}
