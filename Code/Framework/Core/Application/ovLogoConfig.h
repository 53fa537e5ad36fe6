// The settings of one logo of the start state's sequence, filled by start-up scripts (binding in
// ovLogoConfig_lua.cpp). Sizes and positions are in normalised screen units: y from -1 (bottom) to 1
// (top), x from -aspect to aspect.
#pragma once

#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Plinth/PlinthMath.h"

namespace Orvane
{
class CLogoConfig : public LuaExposed<CLogoConfig>
{
public:
    // Scripts see it as "Orvane::CLogoConfig".
    static const LuaClassDef& GetLuaClassDef();

    void SetBackgroundColor(const RGBA& colour) { backgroundColor = colour; }
    const RGBA& GetBackgroundColor() const { return backgroundColor; }
    void SetSize(const Vector2& value) { size = value; }
    const Vector2& GetSize() const { return size; }
    void SetPosition(const Vector2& value) { position = value; }
    const Vector2& GetPosition() const { return position; }
    void SetMinTime(float seconds) { minTime = seconds; }
    float GetMinTime() const { return minTime; }
    void SetShowTime(float seconds) { showTime = seconds; }
    float GetShowTime() const { return showTime; }
    void SetFadeTime(float seconds) { fadeTime = seconds; }
    float GetFadeTime() const { return fadeTime; }
    void SetAllowCancel(bool allow) { allowCancel = allow; }
    bool GetAllowCancel() const { return allowCancel; }
    // Everything but the script handle; nothing from null.
    void CopySettings(const CLogoConfig* other);

    // Scripts also reach these as properties, so they are plain fields.
    RGBA backgroundColor{0xFF, 0xFF, 0xFF, 0xFF};
    Vector2 size{0.59375f, 0.59375f};
    Vector2 position{0.0f, 0.014f};
    // Seconds after the logo began before a touch may cut it short.
    float minTime = 0.0f;
    // The whole display, both fades included.
    float showTime = 1.0f;
    // Each of the fade-in and the fade-out.
    float fadeTime = 0.2f;
    bool allowCancel = true;
};
}
