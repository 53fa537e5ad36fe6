// The upgrade selector of one galley apparatus or item: the selector with the name of the equipment it
// stands for, which the galley overlay assigns. Main thread only.
#pragma once

#include "Src/UI/Controllers/sh_UpgradeSelector.h"

#include <string>

namespace Skyhaul
{
class UpgradeSelectorApparatus : public UpgradeSelector
{
public:
    UpgradeSelectorApparatus();
    ~UpgradeSelectorApparatus() override;

    const char* GetNamePrefix() const override { return "UpgradeSelectorApparatus-"; }

    // Empty until set; null sets it empty.
    const char* GetItemName() const { return m_ItemName.c_str(); }
    void SetItemName(const char* name);

private:
    std::string m_ItemName;
};
}
