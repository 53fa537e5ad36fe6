// Loopback sockets of the peer over standalone asio, all on one I/O thread. HTTP is parsed here; a
// connection upgraded to the services WebSocket hands its bytes to a WebSocket++ connection on the
// library's stream transport, so that the library does the handshake and framing while this file
// keeps the socket, and can still damage what goes out on it.
//
// WebSocket++ guards its stream input with a plain mutex: nothing may feed or end a connection from
// inside one of its callbacks. The callbacks therefore only record, queue bytes or post work.
#include "services-peer/Server.h"

#include "services-peer/HttpParser.h"

#include <asio.hpp>
#include <websocketpp/config/core.hpp>
#include <websocketpp/server.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace ServicesPeer
{
namespace
{
using Tcp = asio::ip::tcp;
using WsEndpoint = websocketpp::server<websocketpp::config::core>;
using WsConnection = WsEndpoint::connection_ptr;

// A reply held until release, a stalled answer and an unanswered close frame each end by this time at
// the latest, so that no client waits on the peer without bound.
constexpr auto kHeldReplyLimit = std::chrono::seconds(120);
constexpr auto kCloseGrace = std::chrono::seconds(5);
constexpr std::size_t kReadChunk = 16 * 1024;

std::string ResponseHead(int status, const Headers& headers, std::size_t contentLength, bool close)
{
    std::string head = "HTTP/1.1 " + std::to_string(status) + " " + ReasonPhrase(status) + "\r\n";
    for (const auto& [name, value] : headers)
        head += name + ": " + value + "\r\n";
    head += "Content-Length: " + std::to_string(contentLength) + "\r\n";
    head += close ? "Connection: close\r\n\r\n" : "Connection: keep-alive\r\n\r\n";
    return head;
}

std::optional<std::string> OptionalHeader(const Headers& headers, const std::string& name)
{
    for (const auto& [key, value] : headers) {
        if (EqualsIgnoreCase(key, name))
            return value;
    }
    return std::nullopt;
}

// The head of an unmasked binary frame announcing the whole payload, followed by only half of it.
std::string PartialFrame(const std::string& payload)
{
    std::string frame(1, '\x82');
    const std::uint64_t size = payload.size();
    if (size < 126) {
        frame.push_back(static_cast<char>(size));
    } else if (size < 65536) {
        frame.push_back(126);
        frame.push_back(static_cast<char>(size >> 8));
        frame.push_back(static_cast<char>(size & 0xff));
    } else {
        frame.push_back(127);
        for (int shift = 56; shift >= 0; shift -= 8)
            frame.push_back(static_cast<char>((size >> shift) & 0xff));
    }
    return frame + payload.substr(0, payload.size() / 2);
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
}

class Connection;

struct Server::Impl
{
    explicit Impl(Backend& owner) : backend(owner), acceptor(io)
    {
        endpoint.clear_access_channels(websocketpp::log::alevel::all);
        endpoint.clear_error_channels(websocketpp::log::elevel::all);
    }

    void Accept();
    void Shutdown();
    void Hold(int ms, std::function<void()> deliver);
    void DeliverHeld(std::uint64_t id);
    void ReleaseAll();
    void Forget(std::uint64_t connection) { connections.erase(connection); }
    // On the server's thread.
    void SendPushes(const std::vector<PushFrame>& frames);
    template <typename Work> void Post(Work&& work)
    {
        if (running)
            asio::post(io, std::forward<Work>(work));
    }

    struct HeldReply
    {
        std::function<void()> deliver;
        std::unique_ptr<asio::steady_timer> timer;
    };

    Backend& backend;
    asio::io_context io;
    Tcp::acceptor acceptor;
    WsEndpoint endpoint;
    std::atomic<std::uint16_t> port{0};
    std::atomic<bool> running{false};
    std::mutex lifeMutex;
    bool started = false;
    bool stopped = false;
    // The rest belongs to the I/O thread.
    bool stopping = false;
    std::uint64_t nextConnection = 0;
    std::uint64_t nextHeld = 0;
    std::map<std::uint64_t, std::shared_ptr<Connection>> connections;
    std::map<std::uint64_t, HeldReply> held;
    std::thread thread;
};

class Connection : public std::enable_shared_from_this<Connection>
{
public:
    Connection(Server::Impl& server, std::uint64_t id, Tcp::socket socket)
        : m_Server(server), m_Id(id), m_Socket(std::move(socket)), m_Timer(server.io)
    {}

    std::uint64_t Id() const { return m_Id; }
    bool IsOpenWebSocket() const { return m_Ws && !m_Closed; }

    void Begin()
    {
        ConnectionEvent event;
        event.kind = ConnectionEvent::Kind::Accepted;
        event.connection = m_Id;
        m_Server.backend.RecordConnection(event);
        Read();
    }

    void Close(bool byPeer)
    {
        if (m_Closed)
            return;
        m_Closed = true;
        const std::shared_ptr<Connection> keep = shared_from_this();
        m_Timer.cancel();
        asio::error_code ignored;
        m_Socket.shutdown(Tcp::socket::shutdown_both, ignored);
        m_Socket.close(ignored);
        // A write still in flight reads its buffer until its handler runs, which clears the rest.
        if (!m_Writing)
            m_Out.clear();
        if (m_Ws) {
            // Ends the library's pending read, which holds the connection alive.
            m_Ws->eof();
            m_Ws.reset();
        }
        ConnectionEvent event;
        event.kind = ConnectionEvent::Kind::Closed;
        event.transport = m_Upgraded ? Transport::WebSocket : Transport::Http;
        event.connection = m_Id;
        event.byPeer = byPeer;
        event.closeCode = m_CloseCode;
        event.unanswered = m_Pending;
        m_Server.backend.RecordConnection(event);
        m_Server.Forget(m_Id);
    }

    void SendFrame(const std::string& frame)
    {
        if (!IsOpenWebSocket())
            return;
        // A connection the library has begun to close refuses the frame; the push is simply lost.
        (void)m_Ws->send(frame, websocketpp::frame::opcode::binary);
    }

    void CloseWebSocket(int code)
    {
        if (!IsOpenWebSocket() || m_PeerClosing)
            return;
        m_PeerClosing = true;
        m_CloseCode = code;
        websocketpp::lib::error_code ignored;
        m_Ws->close(static_cast<websocketpp::close::status::value>(code), "", ignored);
        StartTimer(kCloseGrace);
    }

    void Unanswered() { ++m_Pending; }
    void Answered() { --m_Pending; }

private:
    void Read()
    {
        m_Socket.async_read_some(asio::buffer(m_ReadBuffer),
                                 [self = shared_from_this()](asio::error_code ec, std::size_t count) {
                                     if (self->m_Closed)
                                         return;
                                     if (ec) {
                                         self->Close(false);
                                         return;
                                     }
                                     self->OnBytes(self->m_ReadBuffer, count);
                                     if (!self->m_Closed)
                                         self->Read();
                                 });
    }

    void OnBytes(const char* data, std::size_t count)
    {
        if (m_Ws) {
            m_Ws->read_all(data, count);
            return;
        }
        m_In.append(data, count);
        ProcessHttp();
    }

    void Write(std::string bytes, std::function<void()> done)
    {
        if (m_Closed)
            return;
        m_Out.push_back({std::move(bytes), std::move(done)});
        if (!m_Writing)
            WriteNext();
    }

    void WriteNext()
    {
        m_Writing = true;
        asio::async_write(m_Socket, asio::buffer(m_Out.front().bytes),
                          [self = shared_from_this()](asio::error_code ec, std::size_t) {
                              self->m_Writing = false;
                              if (self->m_Closed) {
                                  self->m_Out.clear();
                                  return;
                              }
                              if (ec) {
                                  self->Close(false);
                                  return;
                              }
                              std::function<void()> done = std::move(self->m_Out.front().done);
                              self->m_Out.pop_front();
                              if (done)
                                  done();
                              if (self->m_Closed || self->m_Writing)
                                  return;
                              if (!self->m_Out.empty())
                                  self->WriteNext();
                              else if (self->m_CloseAfterWrites)
                                  self->Close(self->m_PeerClosing);
                          });
    }

    void StartTimer(std::chrono::steady_clock::duration after)
    {
        m_Timer.expires_after(after);
        m_Timer.async_wait([self = shared_from_this()](asio::error_code ec) {
            if (!ec)
                self->Close(true);
        });
    }

    void ProcessHttp()
    {
        while (!m_Closed && !m_Busy && !m_Ws) {
            HttpRequest request;
            const ParseOutcome outcome = ParseHttpRequest(m_In, &request);
            if (outcome.result == ParseResult::Incomplete) {
                if (outcome.expectsContinue && !m_ContinueSent) {
                    m_ContinueSent = true;
                    Write("HTTP/1.1 100 Continue\r\n\r\n", nullptr);
                }
                return;
            }
            if (outcome.result == ParseResult::Bad) {
                m_Busy = true;
                const std::string text = ReasonPhrase(outcome.status);
                Write(ResponseHead(outcome.status, {}, text.size(), true) + text, [this] { Close(true); });
                return;
            }
            m_ContinueSent = false;
            const std::string raw = m_In.substr(0, outcome.consumed);
            m_In.erase(0, outcome.consumed);
            m_CloseAfterResponse =
                ContainsTokenIgnoreCase(FindHeader(request.headers, "Connection"), "close");
            Dispatch(request, raw);
        }
    }

    void Dispatch(const HttpRequest& request, const std::string& raw)
    {
        Backend& backend = m_Server.backend;
        const std::string servicesPath = backend.ServicesPath();
        const std::string socketPath = servicesPath == "/" ? "/ws" : servicesPath + "/ws";
        if (request.method == "GET" && request.path == socketPath &&
            ContainsTokenIgnoreCase(FindHeader(request.headers, "Upgrade"), "websocket")) {
            Upgrade(raw, socketPath);
            return;
        }
        m_Busy = true;
        if (request.method == "POST" && request.path == servicesPath) {
            ServicesRequest services;
            services.transport = Transport::Http;
            services.connection = m_Id;
            services.path = request.path;
            services.headers = request.headers;
            services.options = OptionalHeader(request.headers, "CO");
            services.hash = OptionalHeader(request.headers, "CH");
            services.body = request.body;
            const ServicesAnswer answer = backend.HandleServices(services);
            HttpAnswer http;
            http.status = answer.status;
            if (answer.status == 200 && answer.hash)
                http.headers.emplace_back(answer.hashHeader, *answer.hash);
            http.body = answer.bytes;
            http.delivery = answer.delivery;
            http.holdMs = answer.holdMs;
            Deliver(http, false);
            m_Server.SendPushes(answer.pushes);
        } else if (request.method == "GET") {
            Deliver(backend.HandleGet(request.path, request.query, request.headers), false);
        } else if (request.method == "HEAD") {
            Deliver(backend.HandleHead(request.path), true);
        } else {
            Deliver(backend.HandleUnknown(request.method, request.path), false);
        }
    }

    void ResponseDone()
    {
        if (m_CloseAfterResponse) {
            Close(false);
            return;
        }
        m_Busy = false;
        ProcessHttp();
    }

    void Deliver(const HttpAnswer& answer, bool head)
    {
        const std::string headBytes = ResponseHead(answer.status, answer.headers, answer.body.size(), false);
        const std::string body = head ? std::string() : answer.body;
        switch (answer.delivery) {
        case Delivery::Hold: {
            Unanswered();
            std::weak_ptr<Connection> weak = shared_from_this();
            m_Server.Hold(answer.holdMs, [weak, bytes = headBytes + body] {
                if (const auto self = weak.lock()) {
                    self->Answered();
                    self->Write(bytes, [self] { self->ResponseDone(); });
                }
            });
            break;
        }
        case Delivery::CloseWithoutReply:
            Unanswered();
            Close(true);
            break;
        case Delivery::ClosePartway:
            Unanswered();
            Write(headBytes + body.substr(0, body.size() / 2), [this] { Close(true); });
            break;
        case Delivery::StallAfterHeaders:
            Unanswered();
            Write(headBytes, nullptr);
            StartTimer(kHeldReplyLimit);
            break;
        default:
            Write(headBytes + body, [this] { ResponseDone(); });
            break;
        }
    }

    void Upgrade(const std::string& raw, const std::string& socketPath)
    {
        const Backend::Handshake handshake = m_Server.backend.AcceptWebSocket(m_Id);
        if (handshake == Backend::Handshake::Refuse) {
            m_Busy = true;
            Write("HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n",
                  [this] { Close(true); });
            return;
        }
        if (handshake == Backend::Handshake::Ignore) {
            // Whatever follows is read and dropped; the client ends it, or the limit does.
            m_Busy = true;
            StartTimer(kHeldReplyLimit);
            return;
        }
        m_Upgraded = true;
        m_SocketPath = socketPath;
        m_Ws = m_Server.endpoint.get_connection();
        const std::weak_ptr<Connection> weak = shared_from_this();
        m_Ws->set_write_handler([weak](websocketpp::connection_hdl, const char* data, std::size_t count) {
            if (const auto self = weak.lock())
                self->Write(std::string(data, count), nullptr);
            return websocketpp::lib::error_code();
        });
        m_Ws->set_shutdown_handler([weak](websocketpp::connection_hdl) {
            if (const auto self = weak.lock()) {
                self->m_Server.Post([self] {
                    self->m_CloseAfterWrites = true;
                    if (!self->m_Writing && self->m_Out.empty())
                        self->Close(self->m_PeerClosing);
                });
            }
            return websocketpp::lib::error_code();
        });
        m_Ws->set_open_handler([weak](websocketpp::connection_hdl) {
            if (const auto self = weak.lock()) {
                ConnectionEvent event;
                event.kind = ConnectionEvent::Kind::WebSocketOpened;
                event.transport = Transport::WebSocket;
                event.connection = self->m_Id;
                self->m_Server.backend.RecordConnection(event);
            }
        });
        const auto ended = [weak](websocketpp::connection_hdl) {
            const auto self = weak.lock();
            if (self && !self->m_Closed && !self->m_PeerClosing && self->m_Ws)
                self->m_CloseCode = self->m_Ws->get_remote_close_code();
        };
        m_Ws->set_close_handler(ended);
        m_Ws->set_fail_handler(ended);
        m_Ws->set_message_handler([weak](websocketpp::connection_hdl, WsEndpoint::message_ptr message) {
            if (const auto self = weak.lock()) {
                self->m_Server.Post([self, payload = message->get_payload()] { self->OnFrame(payload); });
            }
        });
        m_Ws->start();
        const std::string bytes = raw + m_In;
        m_In.clear();
        m_Ws->read_all(bytes.data(), bytes.size());
    }

    void OnFrame(const std::string& payload)
    {
        if (m_Closed)
            return;
        Backend& backend = m_Server.backend;
        const bool request = payload.compare(0, 4, "req ") == 0;
        if (!request || payload.size() < 61 ||
            !std::all_of(payload.begin() + 4, payload.begin() + 20, IsDigit)) {
            backend.RecordMalformedFrame(m_Id, request ? "a request frame shorter than its fixed fields"
                                                       : "a frame that is not a request");
            return;
        }
        ServicesRequest services;
        services.transport = Transport::WebSocket;
        services.connection = m_Id;
        services.path = m_SocketPath;
        services.hash = payload.substr(20, 40);
        services.sequence = payload.substr(4, 16);
        std::size_t bodyStart = 60;
        while (bodyStart < payload.size() && bodyStart < 63 && IsDigit(payload[bodyStart]))
            ++bodyStart;
        services.options = payload.substr(60, bodyStart - 60);
        services.body = payload.substr(bodyStart);
        const ServicesAnswer answer = backend.HandleServices(services);
        const std::string frame = "resp" + payload.substr(4, 16) + answer.hash.value_or("") + answer.bytes;
        switch (answer.delivery) {
        case Delivery::Hold: {
            Unanswered();
            std::weak_ptr<Connection> weak = shared_from_this();
            m_Server.Hold(answer.holdMs, [weak, frame] {
                if (const auto self = weak.lock()) {
                    self->Answered();
                    self->SendFrame(frame);
                }
            });
            break;
        }
        case Delivery::CloseWithoutReply:
        case Delivery::DropWebSocket:
            Unanswered();
            Close(true);
            break;
        case Delivery::ClosePartway:
            Unanswered();
            Write(PartialFrame(frame), [this] { Close(true); });
            break;
        case Delivery::CloseWebSocket:
            Unanswered();
            CloseWebSocket(answer.closeCode);
            break;
        default:
            SendFrame(frame);
            // After the answer on the same connection, so the client has its subscription answered first.
            m_Server.SendPushes(answer.pushes);
            break;
        }
    }

    struct Pending
    {
        std::string bytes;
        std::function<void()> done;
    };

    Server::Impl& m_Server;
    const std::uint64_t m_Id;
    Tcp::socket m_Socket;
    asio::steady_timer m_Timer;
    char m_ReadBuffer[kReadChunk];
    std::string m_In;
    std::deque<Pending> m_Out;
    bool m_Writing = false;
    bool m_Closed = false;
    bool m_Busy = false;
    bool m_ContinueSent = false;
    bool m_CloseAfterResponse = false;
    bool m_CloseAfterWrites = false;
    bool m_Upgraded = false;
    bool m_PeerClosing = false;
    int m_CloseCode = 0;
    int m_Pending = 0;
    std::string m_SocketPath;
    WsConnection m_Ws;
};

void Server::Impl::SendPushes(const std::vector<PushFrame>& frames)
{
    for (const PushFrame& frame : frames) {
        const auto it = connections.find(frame.connection);
        if (it != connections.end())
            it->second->SendFrame(frame.frame);
    }
}

void Server::Impl::Accept()
{
    acceptor.async_accept([this](asio::error_code ec, Tcp::socket socket) {
        if (stopping)
            return;
        if (!ec) {
            // A WebSocket frame leaves as two writes (head, then payload); the second must not wait
            // for the client's delayed acknowledgement of the first.
            asio::error_code ignored;
            socket.set_option(Tcp::no_delay(true), ignored);
            const std::uint64_t id = ++nextConnection;
            const auto connection = std::make_shared<Connection>(*this, id, std::move(socket));
            connections[id] = connection;
            connection->Begin();
        }
        Accept();
    });
}

void Server::Impl::Shutdown()
{
    stopping = true;
    asio::error_code ignored;
    acceptor.close(ignored);
    for (auto& [id, reply] : held)
        reply.timer->cancel();
    held.clear();
    const auto open = connections;
    for (const auto& [id, connection] : open)
        connection->Close(true);
}

void Server::Impl::Hold(int ms, std::function<void()> deliver)
{
    const std::uint64_t id = ++nextHeld;
    auto timer = std::make_unique<asio::steady_timer>(io);
    if (ms > 0)
        timer->expires_after(std::chrono::milliseconds(ms));
    else
        timer->expires_after(kHeldReplyLimit);
    timer->async_wait([this, id](asio::error_code ec) {
        if (!ec)
            DeliverHeld(id);
    });
    held[id] = {std::move(deliver), std::move(timer)};
}

void Server::Impl::DeliverHeld(std::uint64_t id)
{
    const auto it = held.find(id);
    if (it == held.end())
        return;
    const std::function<void()> deliver = std::move(it->second.deliver);
    it->second.timer->cancel();
    held.erase(it);
    deliver();
}

void Server::Impl::ReleaseAll()
{
    std::vector<std::uint64_t> ids;
    for (const auto& [id, reply] : held)
        ids.push_back(id);
    for (const std::uint64_t id : ids)
        DeliverHeld(id);
}

Server::Server(Backend& backend) : m_Impl(std::make_unique<Impl>(backend)) {}

Server::~Server()
{
    Stop();
}

bool Server::Start(std::string* error)
{
    Impl& impl = *m_Impl;
    std::lock_guard<std::mutex> lock(impl.lifeMutex);
    if (impl.started) {
        *error = "the peer has been started already";
        return false;
    }
    asio::error_code ec;
    const Tcp::endpoint loopback(asio::ip::make_address_v4("127.0.0.1"), 0);
    impl.acceptor.open(loopback.protocol(), ec);
    if (!ec)
        impl.acceptor.bind(loopback, ec);
    if (!ec)
        impl.acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        *error = "cannot listen on 127.0.0.1: " + ec.message();
        asio::error_code ignored;
        impl.acceptor.close(ignored);
        return false;
    }
    impl.port = impl.acceptor.local_endpoint().port();
    impl.started = true;
    impl.running = true;
    impl.Accept();
    impl.thread = std::thread([&impl] { impl.io.run(); });
    return true;
}

void Server::Stop()
{
    Impl& impl = *m_Impl;
    std::lock_guard<std::mutex> lock(impl.lifeMutex);
    if (!impl.started || impl.stopped)
        return;
    impl.stopped = true;
    asio::post(impl.io, [&impl] { impl.Shutdown(); });
    impl.running = false;
    // Shutdown closes every socket and timer, so the I/O thread runs out of work and returns.
    impl.thread.join();
}

std::uint16_t Server::Port() const
{
    return m_Impl->port;
}

void Server::Release()
{
    m_Impl->Post([impl = m_Impl.get()] { impl->ReleaseAll(); });
}

void Server::Send(std::vector<PushFrame> frames)
{
    m_Impl->Post([impl = m_Impl.get(), frames = std::move(frames)] { impl->SendPushes(frames); });
}

void Server::CloseWebSockets(int code)
{
    m_Impl->Post([impl = m_Impl.get(), code] {
        const auto open = impl->connections;
        for (const auto& [id, connection] : open)
            connection->CloseWebSocket(code);
    });
}

void Server::DropWebSockets()
{
    m_Impl->Post([impl = m_Impl.get()] {
        const auto open = impl->connections;
        for (const auto& [id, connection] : open) {
            if (connection->IsOpenWebSocket())
                connection->Close(true);
        }
    });
}
}
