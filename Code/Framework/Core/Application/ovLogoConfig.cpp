// Logo settings.
#include "Framework/Core/Application/ovLogoConfig.h"

namespace Orvane
{
void CLogoConfig::CopySettings(const CLogoConfig* source)
{
    if (!source)
        return;
    const CLogoConfig& other = *source;
    backgroundColor = other.backgroundColor;
    size = other.size;
    position = other.position;
    minTime = other.minTime;
    showTime = other.showTime;
    fadeTime = other.fadeTime;
    allowCancel = other.allowCancel;
}
}
