// What the game and its start-up scripts decide before the application initialises:
// volumes to mount, languages, root path, frame-rate mode and aspect-ratio limits. Exposed to scripts
// (binding in ovAppConfig_lua.cpp).
#pragma once

#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Plinth/CString.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Plinth::VirtualFileSystem::Volume
{
class CBase;
}

namespace Orvane
{
enum EMountKind : uint32_t
{
    MOUNT_DIR = 0,
    MOUNT_PKF = 1,
    MOUNT_PKF_ASYNC = 2,
};

enum EFpsLimit : uint32_t
{
    FPS_LIMIT_HIGH = 0,
    FPS_LIMIT_LOW = 1,
    FPS_LIMIT_CUSTOM = 2,
    FPS_LIMIT_NONE = 3,
};

class CAppConfig : public LuaExposed<CAppConfig>
{
public:
    static const LuaClassDef& GetLuaClassDef();

    struct VolumeEntry
    {
        CString path;
        CString extra;
        uint32_t kind = MOUNT_DIR;
        // Set once the application has mounted the entry; owned by the application.
        Plinth::VirtualFileSystem::Volume::CBase* volume = nullptr;
    };

    void SetRootPath(const char* path) { m_RootPath = path; }
    const CString& GetRootPath() const { return m_RootPath; }
    void SetFPSLimit(uint32_t mode) { m_FpsMode = mode; }
    uint32_t GetFPSLimit() const { return m_FpsMode; }
    void SetCustomFps(float fps) { m_CustomFps = fps; }
    float GetCustomFps() const { return m_CustomFps; }
    void SetFullscreen(bool fullscreen) { m_Fullscreen = fullscreen; }
    bool GetFullscreen() const { return m_Fullscreen; }
    void SetSystemPointerFlag(bool shown) { m_SystemPointer = shown; }
    bool GetSystemPointerFlag() const { return m_SystemPointer; }
    void SetAspectRatioMin(float aspect) { m_MinAspect = aspect; }
    float GetAspectRatioMin() const { return m_MinAspect; }
    void SetAspectRatioMax(float aspect) { m_MaxAspect = aspect; }
    float GetAspectRatioMax() const { return m_MaxAspect; }
    void SetAspectRatioUnlimitedFlag(bool unlimited) { m_AspectUnlimited = unlimited; }
    bool GetAspectRatioUnlimitedFlag() const { return m_AspectUnlimited; }

    // Deletes every entry; mounted volumes stay with the application.
    void ClearVolumes() { m_Volumes.clear(); }
    void AddVolume(uint32_t kind, const char* path, const char* extra);
    // The script form of AddVolume: the extra text may be nil or left out (null).
    struct OptionalText
    {
        const char* text;
    };
    void AddVolumeFromScript(uint32_t kind, const char* path, OptionalText extra)
    {
        AddVolume(kind, path, extra.text);
    }
    std::vector<std::unique_ptr<VolumeEntry>>& GetVolumes() { return m_Volumes; }

    void ClearLanguages() { m_Languages.clear(); }
    void AddLanguage(const char* code) { m_Languages.emplace_back(code); }
    const std::vector<CString>& GetLanguages() const { return m_Languages; }

private:
    std::vector<std::unique_ptr<VolumeEntry>> m_Volumes;
    std::vector<CString> m_Languages;
    CString m_RootPath;
    uint32_t m_FpsMode = FPS_LIMIT_NONE;
    float m_CustomFps = -1.0f;
    bool m_Fullscreen = false;
    bool m_SystemPointer = false;
    float m_MinAspect = 0.000001f;
    float m_MaxAspect = 1000000.0f;
    bool m_AspectUnlimited = true;
};
}
