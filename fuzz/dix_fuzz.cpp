// Reads the fuzzer's input as a dictionary through a directory volume: the bytes before the first 0
// are the main file "d.dix", the bytes after it the texts file "t.xml" that its file table may name.
// The dictionary loads for the engine's language, its phrases are read, and it reloads for another
// language and back; the texts also run through the text preprocessor and the markup openings of
// the phrases' attributes.
//
// A language code the engine does not know is fatal. Here the fatal callback throws instead, so the
// input ends there and the harness resets the path for the next one: what the fuzzer reports are
// memory faults, leaks, hangs and aborts outside the fatal path.
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Resources/Dictionary/ovDictionary.h"
#include "Framework/Resources/Dictionary/ovPhrase.h"
#include "Framework/Resources/Dictionary/ovTextPreprocessor.h"
#include "FuzzSupport.h"
#include "Plinth/Language.h"
#include "Plinth/Plinth.h"
#include "Plinth/PlinthTesting.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace
{
struct FatalEnd
{
};

std::string g_Dir;
const Orvane::TextPreprocessor* g_Preprocessor = nullptr;

void WriteFile(const std::string& name, const void* data, size_t size)
{
    FILE* out = std::fopen((g_Dir + name).c_str(), "wb");
    if (!out || std::fwrite(data, 1, size, out) != size)
        std::abort();
    std::fclose(out);
}

[[noreturn]] void ThrowOnFatal(const char*, int, const char*)
{
    throw FatalEnd{};
}

void Setup()
{
    g_Dir = FuzzSupport::MountTempDir("dix");
    Plinth::SetFatalErrorCallback(&ThrowOnFatal);
    g_Preprocessor = new Orvane::TextPreprocessor();
}

// Touches every byte of every current text.
void ReadTexts(const Orvane::CDictionary& dictionary, const char* const* ids, size_t count)
{
    size_t total = 0;
    for (size_t i = 0; i < count; ++i) {
        const Orvane::CPhrase* phrase = dictionary.GetPhrase(ids[i]);
        if (const char* text = phrase != nullptr ? phrase->GetCurrentText() : nullptr)
            total += std::strlen(text);
    }
    FuzzSupport::Check(total < (size_t(1) << 40));
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (Setup(), true);
    (void)ready;
    const auto* end = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t mainSize = end != nullptr ? size_t(end - data) : size;
    WriteFile("d.dix", data, mainSize);
    const size_t textsStart = end != nullptr ? mainSize + 1 : size;
    WriteFile("t.xml", data + textsStart, size - textsStart);

    static const char* const kIds[] = {"A", "B", "OK", "ERROR", "x"};
    Plinth::Language::SetCurrent(Plinth::Language::LANG_UK);
    try {
        Orvane::CDictionary dictionary(nullptr, g_Preprocessor);
        dictionary.SetBasePath("d");
        dictionary.Load();
        ReadTexts(dictionary, kIds, sizeof kIds / sizeof kIds[0]);
        for (int32_t language :
             {Plinth::Language::LANG_DE, Plinth::Language::LANG_ZH_HANS, Plinth::Language::LANG_UK}) {
            Plinth::Language::SetCurrent(language);
            dictionary.HandleEvent(Orvane::CEvent(Orvane::EventLanguageChanged));
            ReadTexts(dictionary, kIds, sizeof kIds / sizeof kIds[0]);
        }
        FuzzSupport::Check(dictionary.GetMemorySize() > 0);
    } catch (const FatalEnd&) {
        Plinth::Testing::ResetFatalPath();
    }
    return 0;
}
