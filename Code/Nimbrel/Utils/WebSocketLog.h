// The WebSocket library's log policy: its access and error lines go to the client's console at the
// console's levels instead of to standard output. Private to the transport's configuration.
//
// Threads: written from the thread that polls the connection; the owner is set and cleared on it too.
#pragma once

#include <websocketpp/logger/levels.hpp>

#include <atomic>
#include <string>
#include <type_traits>

namespace Nimbrel
{
class Object;

namespace Utils
{
// The console level of a library line: access lines are traces, error lines keep their severity.
int WebSocketLogLevel(bool access, websocketpp::log::level channel);
// Hands the line to the owner's console; without an owner or a console it is dropped.
void WriteWebSocketLog(const Object* owner, int level, const char* channel, const char* message);

template <typename Names> class WebSocketLog
{
public:
    using level = websocketpp::log::level;
    using hint = websocketpp::log::channel_type_hint::value;

    explicit WebSocketLog(hint = websocketpp::log::channel_type_hint::access) {}
    // The library passes its configuration's channels; the others can never be switched on.
    explicit WebSocketLog(level channels, hint = websocketpp::log::channel_type_hint::access)
        : m_Static(channels)
    {}

    void SetOwner(const Object* owner) { m_Owner.store(owner); }

    void set_channels(level channels)
    {
        if (channels == Names::none)
            m_Dynamic.store(Names::none);
        else
            m_Dynamic.fetch_or(channels & m_Static);
    }
    void clear_channels(level channels) { m_Dynamic.fetch_and(~channels); }

    void write(level channel, const std::string& message) { write(channel, message.c_str()); }
    void write(level channel, const char* message)
    {
        if (!dynamic_test(channel))
            return;
        WriteWebSocketLog(m_Owner.load(), WebSocketLogLevel(kAccess, channel), Names::channel_name(channel),
                          message);
    }

    bool static_test(level channel) const { return (channel & m_Static) != 0; }
    bool dynamic_test(level channel) const { return (channel & m_Dynamic.load()) != 0; }

private:
    static constexpr bool kAccess = std::is_same<Names, websocketpp::log::alevel>::value;

    const level m_Static = Names::all;
    std::atomic<level> m_Dynamic{Names::none};
    std::atomic<const Object*> m_Owner{nullptr};
};
}
}
