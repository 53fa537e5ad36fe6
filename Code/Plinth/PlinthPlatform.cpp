// Forwarders to the installed platform, and the null platform used until one is installed.
#include "Plinth/PlinthPlatform.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace Plinth::Platform
{
bool CloudSaveEnabled = false;

namespace
{
class NullPlatform final : public IPlatform
{
public:
    bool PumpEvents() override { return true; }
    void ShowFatalError(const char* file, int line, const char* message) override
    {
        std::printf("%s:%d %s\n", file, line, message);
        std::fflush(stdout);
    }
    bool BeginFrame() override { return false; }
    void PresentFrame() override {}
    void AcquireGLContext() override {}
    void ReleaseGLContext() override {}
    bool HasGLContext() const override { return false; }
    int GetScreenWidth() const override { return 0; }
    int GetScreenHeight() const override { return 0; }
    const char* GetResourcePath() override { return "./"; }
    const char* GetSavePath() override { return "./"; }
    const char* GetPreferredLanguage() override { return "en"; }
    void ShowKeyboard() override { m_KeyboardVisible = true; }
    void HideKeyboard() override { m_KeyboardVisible = false; }
    bool IsKeyboardVisible() override { return m_KeyboardVisible; }
    const char* GetKeyboardText() override { return m_Text.c_str(); }
    void SetKeyboardText(const char* utf8) override { m_Text = utf8 ? utf8 : ""; }
    void SetKeyboardTextCallback(KeyboardTextCallback) override {}
    void SetKeyboardVisibilityCallback(KeyboardVisibilityCallback) override {}
    void CloudStoreSetData(const char* key, void* bytes, unsigned length) override
    {
        const auto* b = static_cast<const uint8_t*>(bytes);
        m_Cloud[key].assign(b, b + length);
        std::free(bytes);
    }
    bool CloudStoreGetData(const char* key, void** bytes, unsigned* length) override
    {
        auto it = m_Cloud.find(key);
        if (it == m_Cloud.end())
            return false;
        *length = static_cast<unsigned>(it->second.size());
        *bytes = std::malloc(it->second.empty() ? 1 : it->second.size());
        if (!it->second.empty())
            std::memcpy(*bytes, it->second.data(), it->second.size());
        return true;
    }
    void CloudStoreSynchronize() override {}
    int ShowMessageDialog(const char*, const char*, const char**, unsigned) override { return 0; }
    void ShowActivityIndicator(int, float, float) override {}
    void HideActivityIndicator() override {}
    void OpenLink(const char*) override {}
    void SetKeepSplash(bool) override {}
    void SetSplashFadeDuration(float) override {}
    void SetTrackingRunLoop(bool) override {}

private:
    bool m_KeyboardVisible = false;
    std::string m_Text;
    std::map<std::string, std::vector<uint8_t>> m_Cloud;
};

NullPlatform& Null()
{
    static NullPlatform platform;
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

bool PumpEvents() { return Get().PumpEvents(); }
void ShowFatalError(const char* file, int line, const char* message) { Get().ShowFatalError(file, line, message); }
bool BeginFrame() { return Get().BeginFrame(); }
void PresentFrame() { Get().PresentFrame(); }
int GetScreenWidth() { return Get().GetScreenWidth(); }
int GetScreenHeight() { return Get().GetScreenHeight(); }
const char* GetResourcePath() { return Get().GetResourcePath(); }
const char* GetSavePath() { return Get().GetSavePath(); }
const char* GetPreferredLanguage() { return Get().GetPreferredLanguage(); }
void ShowKeyboard() { Get().ShowKeyboard(); }
void HideKeyboard() { Get().HideKeyboard(); }
bool IsKeyboardVisible() { return Get().IsKeyboardVisible(); }
const char* GetKeyboardText() { return Get().GetKeyboardText(); }
void SetKeyboardText(const char* utf8) { Get().SetKeyboardText(utf8); }
void SetKeyboardTextCallback(KeyboardTextCallback callback) { Get().SetKeyboardTextCallback(callback); }
void SetKeyboardVisibilityCallback(KeyboardVisibilityCallback callback) { Get().SetKeyboardVisibilityCallback(callback); }
void CloudStoreSetData(const char* key, void* bytes, unsigned length) { Get().CloudStoreSetData(key, bytes, length); }
bool CloudStoreGetData(const char* key, void** bytes, unsigned* length) { return Get().CloudStoreGetData(key, bytes, length); }
void CloudStoreSynchronize() { Get().CloudStoreSynchronize(); }
int ShowMessageDialog(const char* title, const char* message, const char** buttons, unsigned count)
{
    return Get().ShowMessageDialog(title, message, buttons, count);
}
void ShowActivityIndicator(int style, float x, float y) { Get().ShowActivityIndicator(style, x, y); }
void HideActivityIndicator() { Get().HideActivityIndicator(); }
void OpenLink(const char* url) { Get().OpenLink(url); }
void SetKeepSplash(bool keep) { Get().SetKeepSplash(keep); }
void SetSplashFadeDuration(float seconds) { Get().SetSplashFadeDuration(seconds); }
void SetTrackingRunLoop(bool on) { Get().SetTrackingRunLoop(on); }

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
