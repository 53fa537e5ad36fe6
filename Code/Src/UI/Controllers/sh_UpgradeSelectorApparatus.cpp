// The upgrade selector of one galley apparatus or item.
#include "Src/UI/Controllers/sh_UpgradeSelectorApparatus.h"

namespace Skyhaul
{
UpgradeSelectorApparatus::UpgradeSelectorApparatus() = default;

UpgradeSelectorApparatus::~UpgradeSelectorApparatus() = default;

void UpgradeSelectorApparatus::SetItemName(const char* name)
{
    m_ItemName = name ? name : "";
}
}
