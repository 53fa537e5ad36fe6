/*
 * Builds a message from one JSON entry in its constructor, required texts first, then the optional
 * button list in the order received.
 */
#include "Nimbrel/Context/Message.h"

#include "Nimbrel/Context/EntryReaders.h"

#include <nlohmann/json.hpp>

namespace Nimbrel
{
namespace Context
{
Message::Message(const Object* owner, const nlohmann::json& entry)
    : BaseData(owner, entry, 0), m_Mid(entry.at("mid").get<std::string>()),
      m_Title(entry.at("title").get<std::string>()), m_Body(entry.at("body").get<std::string>())
{
    auto buttons = entry.find("buttons");
    // Missing, null and an empty object all mean no buttons; a filled object or a plain value goes
    // on to the throw below.
    if (buttons == entry.end() || buttons->is_null() || (buttons->is_object() && buttons->empty()))
        return;
    if (!buttons->is_array())
        throw nlohmann::json::type_error::create(
            305, std::string("cannot use operator[] with a numeric argument with ") + buttons->type_name(),
            &*buttons);
    for (const nlohmann::json& button : *buttons)
        m_Buttons.push_back({ReadInt32(button.at("bid")), button.at("name").get<std::string>()});
}

Message::~Message() = default;
}
}
