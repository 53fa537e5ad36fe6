// Application configuration.
#include "Framework/Core/Application/ovAppConfig.h"

namespace Orvane
{
// A null extra is stored as empty text; the new entry has no volume yet, so MountVolumes picks it
// up.
void CAppConfig::AddVolume(uint32_t kind, const char* path, const char* extra)
{
    auto entry = std::make_unique<VolumeEntry>();
    entry->path = path;
    entry->extra = extra ? extra : "";
    entry->kind = kind;
    m_Volumes.push_back(std::move(entry));
}
}
