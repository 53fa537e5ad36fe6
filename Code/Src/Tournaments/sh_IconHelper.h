// Holder of a player's icon name; the profile keeps one for the player's own icon.
#pragma once

#include <string>

namespace Skyhaul
{
class IconHelper
{
public:
    IconHelper() = default;
    virtual ~IconHelper() = default;

    const std::string& GetIconName() const { return m_IconName; }

private:
    std::string m_IconName;
};
}
