#include "Nimbrel/Commands/SyncFirebaseConfig.h"

#include <nlohmann/json.hpp>

namespace Nimbrel
{
namespace Commands
{
SyncFirebaseConfig::SyncFirebaseConfig(const Object* owner)
    : BaseCommand(owner, "sync-firebase-config", 1, 0), m_Tags(std::make_unique<nlohmann::json>())
{}

SyncFirebaseConfig::~SyncFirebaseConfig() = default;

nlohmann::json* SyncFirebaseConfig::BuildData()
{
    nlohmann::json& payload = *BaseCommand::BuildData();
    payload["tags"] = *m_Tags;
    return &payload;
}

void SyncFirebaseConfig::SetTags(const nlohmann::json& tags)
{
    *m_Tags = tags;
}
}
}
