/*
 * Reads the whole offer in the initializer list, so a bad required field throws before an Offer
 * exists; only "start" may be absent.
 */
#include "Nimbrel/Context/Offer.h"

#include "Nimbrel/Context/EntryReaders.h"

#include <nlohmann/json.hpp>

namespace Nimbrel
{
namespace Context
{
Offer::Offer(const Object* owner, const nlohmann::json& entry)
    : BaseData(owner, entry, 0), m_Start(entry.contains("start") ? ReadUnsigned64(entry["start"]) : 0),
      m_End(ReadUnsigned64(entry.at("end"))), m_Code(ReadInt32(entry.at("code"))),
      m_Data(entry.at("data").get<std::string>()), m_Oid(entry.at("oid").get<std::string>())
{}

Offer::~Offer() = default;
}
}
