// The script side of the logo settings: the method table of CLogoConfig, handed to start-up scripts
// by the start state's AddLogo_* methods.
#include "Framework/Core/Application/ovLogoConfig.h"
#include "Framework/Core/Script/Lua/ovLuaBinding.h"

namespace Orvane
{
namespace
{
void SetBackgroundColorN(CLogoConfig* config, unsigned char r, unsigned char g, unsigned char b,
                         unsigned char a)
{
    config->SetBackgroundColor(RGBA(r, g, b, a));
}
}

const LuaClassDef& CLogoConfig::GetLuaClassDef()
{
    static const LuaClassDef def = LuaClassBuilder<CLogoConfig>("Orvane::CLogoConfig")
                                       .SelfFunction("SetBackgroundColorN", &SetBackgroundColorN)
                                       .Method("SetBackgroundColor", &CLogoConfig::SetBackgroundColor)
                                       .Method("SetSize", &CLogoConfig::SetSize)
                                       .Method("SetPosition", &CLogoConfig::SetPosition)
                                       .Method("SetMinTime", &CLogoConfig::SetMinTime)
                                       .Method("SetShowTime", &CLogoConfig::SetShowTime)
                                       .Method("SetFadeTime", &CLogoConfig::SetFadeTime)
                                       .Method("SetAllowCancel", &CLogoConfig::SetAllowCancel)
                                       .Method("GetBackgroundColor", &CLogoConfig::GetBackgroundColor)
                                       .Method("GetSize", &CLogoConfig::GetSize)
                                       .Method("GetPosition", &CLogoConfig::GetPosition)
                                       .Method("GetMinTime", &CLogoConfig::GetMinTime)
                                       .Method("GetShowTime", &CLogoConfig::GetShowTime)
                                       .Method("GetFadeTime", &CLogoConfig::GetFadeTime)
                                       .Method("GetAllowCancel", &CLogoConfig::GetAllowCancel)
                                       .Method("CopySettings", &CLogoConfig::CopySettings)
                                       .Property("BackgroundColor", &CLogoConfig::backgroundColor)
                                       .Property("Size", &CLogoConfig::size)
                                       .Property("Position", &CLogoConfig::position)
                                       .Property("MinTime", &CLogoConfig::minTime)
                                       .Property("ShowTime", &CLogoConfig::showTime)
                                       .Property("FadeTime", &CLogoConfig::fadeTime)
                                       .Build();
    return def;
}
}
