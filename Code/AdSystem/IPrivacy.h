// The base of the game's ads-consent bridge.
#pragma once

namespace adsystem
{
class IPrivacy
{
public:
    virtual ~IPrivacy() = default;
};
}
