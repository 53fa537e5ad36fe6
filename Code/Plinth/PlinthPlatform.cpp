// Forwarders to the installed platform, and the null platform used until one is installed.
#include "Plinth/PlinthPlatform.h"

#include "Plinth/Log.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace Plinth::Platform
{
bool CloudSaveEnabled = false;

struct CNullPlatform::Store
{
    std::string text;
    std::map<std::string, std::vector<uint8_t>> cloud;
};

CNullPlatform::CNullPlatform() : m_Store(new Store) {}

CNullPlatform::~CNullPlatform()
{
    delete m_Store;
}

void CNullPlatform::ShowFatalError(const char* file, int line, const char* message)
{
    Plinth::Print("%s:%d %s\n", file, line, message);
}

const char* CNullPlatform::GetKeyboardText()
{
    return m_Store->text.c_str();
}

void CNullPlatform::SetKeyboardText(const char* utf8)
{
    m_Store->text = utf8 ? utf8 : "";
}

void CNullPlatform::CloudStoreSetData(const char* key, void* bytes, unsigned length)
{
    const auto* b = static_cast<const uint8_t*>(bytes);
    m_Store->cloud[key].assign(b, b + length);
    std::free(bytes);
}

bool CNullPlatform::CloudStoreGetData(const char* key, void** bytes, unsigned* length)
{
    auto it = m_Store->cloud.find(key);
    if (it == m_Store->cloud.end())
        return false;
    *length = static_cast<unsigned>(it->second.size());
    *bytes = std::malloc(it->second.empty() ? 1 : it->second.size());
    if (!it->second.empty())
        std::memcpy(*bytes, it->second.data(), it->second.size());
    return true;
}

namespace
{
CNullPlatform& Null()
{
    static CNullPlatform platform;
    return platform;
}

IPlatform* g_Platform = nullptr;
}

void SetPlatform(IPlatform* platform)
{
    g_Platform = platform;
}

IPlatform& Get()
{
    return g_Platform ? *g_Platform : Null();
}

bool PumpEvents()
{
    return Get().PumpEvents();
}
void ShowFatalError(const char* file, int line, const char* message)
{
    Get().ShowFatalError(file, line, message);
}
bool BeginFrame()
{
    return Get().BeginFrame();
}
void PresentFrame()
{
    Get().PresentFrame();
}
int GetScreenWidth()
{
    return Get().GetScreenWidth();
}
int GetScreenHeight()
{
    return Get().GetScreenHeight();
}
const char* GetResourcePath()
{
    return Get().GetResourcePath();
}
const char* GetSavePath()
{
    return Get().GetSavePath();
}
const char* GetPreferredLanguage()
{
    return Get().GetPreferredLanguage();
}
void ShowKeyboard()
{
    Get().ShowKeyboard();
}
void HideKeyboard()
{
    Get().HideKeyboard();
}
bool IsKeyboardVisible()
{
    return Get().IsKeyboardVisible();
}
const char* GetKeyboardText()
{
    return Get().GetKeyboardText();
}
void SetKeyboardText(const char* utf8)
{
    Get().SetKeyboardText(utf8);
}
void SetKeyboardTextCallback(KeyboardTextCallback callback)
{
    Get().SetKeyboardTextCallback(callback);
}
void SetKeyboardVisibilityCallback(KeyboardVisibilityCallback callback)
{
    Get().SetKeyboardVisibilityCallback(callback);
}
void CloudStoreSetData(const char* key, void* bytes, unsigned length)
{
    Get().CloudStoreSetData(key, bytes, length);
}
bool CloudStoreGetData(const char* key, void** bytes, unsigned* length)
{
    return Get().CloudStoreGetData(key, bytes, length);
}
void CloudStoreSynchronize()
{
    Get().CloudStoreSynchronize();
}
int ShowMessageDialog(const char* title, const char* message, const char** buttons, unsigned count)
{
    return Get().ShowMessageDialog(title, message, buttons, count);
}
void ShowActivityIndicator(int style, float x, float y)
{
    Get().ShowActivityIndicator(style, x, y);
}
void HideActivityIndicator()
{
    Get().HideActivityIndicator();
}
void OpenLink(const char* url)
{
    Get().OpenLink(url);
}
void SetKeepSplash(bool keep)
{
    Get().SetKeepSplash(keep);
}
void SetSplashFadeDuration(float seconds)
{
    Get().SetSplashFadeDuration(seconds);
}
void SetTrackingRunLoop(bool on)
{
    Get().SetTrackingRunLoop(on);
}

void* AlignedAlloc(size_t alignment, size_t size)
{
    void* block = nullptr;
    if (posix_memalign(&block, alignment, size) != 0)
        return nullptr;
    return block;
}
}

void AcquireGLContext()
{
    Plinth::Platform::Get().AcquireGLContext();
}

void ReleaseGLContext()
{
    Plinth::Platform::Get().ReleaseGLContext();
}
