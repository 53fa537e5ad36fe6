// A player's social picture: its id, and whether the picture shown for it must be fetched again. Player
// records of the registry, the profile and the friends keep one each.
#pragma once

#include <string>

namespace Skyhaul
{
class IconHelper
{
public:
    IconHelper() = default;
    virtual ~IconHelper() = default;

    // The social picture id; empty for none.
    const std::string& GetIconName() const { return m_IconName; }
    void SetIconName(const std::string& name) { m_IconName = name; }
    // Set whenever the picture id changes; whoever shows the picture clears it once it has fetched it.
    bool NeedsRefresh() const { return m_Refresh != 0; }
    void SetRefresh(bool refresh) { m_Refresh = refresh ? 1u : 0u; }

private:
    unsigned m_Refresh = 0;
    std::string m_IconName;
};
}
