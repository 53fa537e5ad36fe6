// libcurl and WebSocket++ clients and the hand-made encoding of the peer's tests.
#include "PeerClient.h"

#include <gtest/gtest.h>
#include <nettle/sha1.h>
#include <websocketpp/client.hpp>
#include <websocketpp/config/asio_no_tls_client.hpp>
#include <zlib.h>

#include <cctype>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace PeerTest
{
// Goes in front of the bytes in each hash made here, and StartPeer gives it to the peer, so the
// two sides agree.
const char* const kKey = "k3y-of-tests";

using nlohmann::json;

// Gives 40 lower-case hex digits for the 20 bytes of the digest, high half of a byte first: 0xA7
// becomes "a7". The frame code relies on that fixed length of 40.
std::string Sha1Hex(const std::string& bytes)
{
    sha1_ctx context;
    sha1_init(&context);
    sha1_update(&context, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
    std::uint8_t digest[SHA1_DIGEST_SIZE];
    sha1_digest(&context, sizeof digest, digest);
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t byte : digest) {
        text.push_back(kDigits[byte >> 4]);
        text.push_back(kDigits[byte & 15]);
    }
    return text;
}

// The hash covers the key followed by the bytes as they travel, so callers pass the body after
// packing and compression, not the JSON text.
std::string Hash(const std::string& bytes)
{
    return Sha1Hex(kKey + bytes);
}

// The options are bits and can be combined: 5 packs as MessagePack and then compresses. Decode has
// to undo the two steps in the opposite order.
std::string Encode(const json& value, int options)
{
    std::string bytes;
    if (options & kMessagePack) {
        const std::vector<std::uint8_t> packed = json::to_msgpack(value);
        bytes.assign(packed.begin(), packed.end());
    } else {
        bytes = value.dump();
    }
    if (!(options & kCompressed))
        return bytes;
    // compressBound gives the largest size the result can have. compress then stores the real
    // length in size, and the resize cuts off the unused tail.
    uLongf size = compressBound(bytes.size());
    std::string out(size, '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
             bytes.size());
    out.resize(size);
    return out;
}

json Decode(const std::string& bytes, int options)
{
    std::string plain = bytes;
    if (options & kCompressed) {
        // The client's own bound on an inflated reply.
        uLongf size = 1049741;
        // A zlib stream does not tell its inflated length, so the buffer gets the full bound. A
        // longer reply makes uncompress fail and ends as the discarded value, like a damaged one.
        plain.assign(size, '\0');
        if (uncompress(reinterpret_cast<Bytef*>(plain.data()), &size,
                       reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()) != Z_OK)
            return json(json::value_t::discarded);
        plain.resize(size);
    }
    // The flags ask for strict reading, where bytes left over after the value are an error, and
    // for a discarded value in place of an exception. The JSON branch below behaves the same way.
    if (options & kMessagePack)
        return json::from_msgpack(plain, true, false);
    return json::parse(plain, nullptr, false);
}

std::string BlobText(const std::string& text)
{
    uLongf size = compressBound(text.size());
    std::string deflated(size, '\0');
    compress(reinterpret_cast<Bytef*>(deflated.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
             text.size());
    deflated.resize(size);
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string base64;
    // Each step packs three bytes into 24 bits and writes them as four characters of six bits. A
    // single last byte 0x4D gives the values 19 and 16, so "TQ" and two padding signs.
    for (std::size_t i = 0; i < deflated.size(); i += 3) {
        // The cast to an unsigned byte comes first because char may be signed: a byte above 127
        // would otherwise spread ones over the upper bits of the group.
        std::uint32_t group = std::uint32_t(std::uint8_t(deflated[i])) << 16;
        if (i + 1 < deflated.size())
            group |= std::uint32_t(std::uint8_t(deflated[i + 1])) << 8;
        if (i + 2 < deflated.size())
            group |= std::uint8_t(deflated[i + 2]);
        base64.push_back(kAlphabet[(group >> 18) & 63]);
        base64.push_back(kAlphabet[(group >> 12) & 63]);
        // The third and fourth characters carry data only if a second and third byte exist;
        // otherwise they become padding.
        base64.push_back(i + 1 < deflated.size() ? kAlphabet[(group >> 6) & 63] : '=');
        base64.push_back(i + 2 < deflated.size() ? kAlphabet[group & 63] : '=');
    }
    return base64;
}

// Names and payloads keep the same order, so the first name belongs to the first payload. Commands
// "a" and "b" give the text "a:b" and an array of two. With no commands the text is empty and
// "ccd" is not set by this function.
json Body(const std::vector<std::pair<std::string, json>>& commands, const json& data)
{
    std::string names;
    json payloads = json::array();
    for (const auto& [name, payload] : commands) {
        names += (names.empty() ? "" : ":") + name;
        payloads.push_back(payload);
    }
    json body = {{"v", "1.0"}, {"cmd", names}, {"data", data}};
    // Set after the caller's data went in, so it replaces a member of that name given there.
    body["data"]["gv"] = "1.0.0";
    if (!commands.empty())
        body["data"]["ccd"] = payloads;
    return body;
}

std::optional<std::string> HttpReply::Header(const std::string& name) const
{
    std::size_t start = 0;
    while (start < headers.size()) {
        const std::size_t end = headers.find("\r\n", start);
        const std::string line = headers.substr(start, end - start);
        // The last line may lack its line break. It then runs to the end of the text, and the
        // start moves there to finish the loop.
        start = end == std::string::npos ? headers.size() : end + 2;
        const std::size_t colon = line.find(':');
        // Comparing the lengths first makes it valid to index both texts up to the colon. The
        // status line and the blank line at the end have no colon and are passed over.
        if (colon == std::string::npos || colon != name.size())
            continue;
        bool same = true;
        for (std::size_t i = 0; i < colon; ++i)
            same = same && std::tolower(static_cast<unsigned char>(line[i])) ==
                               std::tolower(static_cast<unsigned char>(name[i]));
        if (same) {
            // A header that is present without a value gives an empty string, which callers can
            // tell from a header that is absent.
            const std::size_t value = line.find_first_not_of(' ', colon + 1);
            return value == std::string::npos ? std::string() : line.substr(value);
        }
    }
    return std::nullopt;
}

namespace
{
// libcurl may hand over a body in several pieces, so they are appended. Returning another number
// than was offered would make it abort the transfer.
std::size_t Append(char* data, std::size_t size, std::size_t count, void* user)
{
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

// The shared path of the HTTP calls. Each call uses a new handle, so no connection is reused
// between requests. setUp runs after the common options and may override them.
HttpReply Perform(const std::string& url, const std::vector<std::string>& headers, long timeoutMs,
                  const std::function<void(CURL*)>& setUp)
{
    // A static local is initialised once even when threads arrive together, which matters because
    // tests also send from a second thread.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    HttpReply reply;
    if (!initialised) {
        reply.code = CURLE_FAILED_INIT;
        return reply;
    }
    CURL* curl = curl_easy_init();
    curl_slist* list = nullptr;
    for (const std::string& header : headers)
        list = curl_slist_append(list, header.c_str());
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // Keeps libcurl from using signals for its timeouts, which would not suit a program with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Append);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, Append);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &reply.headers);
    setUp(curl);
    reply.code = curl_easy_perform(curl);
    // The status stays 0 if no reply arrived, so callers look at the code first.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    // The handle refers to the header list, so the list is freed after it.
    curl_easy_cleanup(curl);
    curl_slist_free_all(list);
    return reply;
}
}

HttpReply Post(const std::string& url, const std::string& body, const std::vector<std::string>& headers,
               long timeoutMs)
{
    // A name with nothing after its colon tells libcurl to leave out the header it would add
    // itself. Dropping "Expect" also avoids a pause for a go-ahead before a larger body.
    std::vector<std::string> all = {"Accept:", "Content-type:", "Expect:"};
    all.insert(all.end(), headers.begin(), headers.end());
    all.push_back("Connection: keep-alive");
    return Perform(url, all, timeoutMs, [&body](CURL* curl) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // libcurl keeps only the pointer, so the body has to live until the transfer ends, which
        // it does here. The size is given because packed or compressed bodies can contain zero
        // bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    });
}

HttpReply Get(const std::string& url, const std::vector<std::string>& headers, long timeoutMs)
{
    return Perform(url, headers, timeoutMs, [](CURL*) {});
}

HttpReply GetAsIs(const std::string& url)
{
    return Perform(url, {}, 10000, [](CURL* curl) { curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L); });
}

HttpReply Head(const std::string& url)
{
    return Perform(url, {}, 10000, [](CURL* curl) { curl_easy_setopt(curl, CURLOPT_NOBODY, 1L); });
}

HttpReply Send(const ServicesPeer::Peer& peer, const json& body, int options)
{
    // Encoded once, so the hash and the request cover the very same bytes.
    const std::string bytes = Encode(body, options);
    return Post(peer.ServerUrl(), bytes, {"CO: " + std::to_string(options), "CH: " + Hash(bytes)});
}

json Reply(const HttpReply& reply, int options)
{
    EXPECT_EQ(reply.code, CURLE_OK);
    EXPECT_EQ(reply.status, 200);
    // The hash may arrive under either name; the short one is preferred if both are there.
    const std::optional<std::string> hash =
        reply.Header("CH") ? reply.Header("CH") : reply.Header("Content-Hash");
    // Checked on the raw body before decoding, since the hash covers the bytes as they were sent.
    if (!hash || *hash != Hash(reply.body)) {
        ADD_FAILURE() << "the reply's content hash does not check: " << hash.value_or("(none)");
        return json(json::value_t::discarded);
    }
    const json decoded = Decode(reply.body, options);
    EXPECT_FALSE(decoded.is_discarded()) << "the reply does not decode";
    return decoded;
}

std::string RequestFrame(std::uint64_t sequence, const std::string& body, int options)
{
    // Sixteen digits and the closing null. Sequence 1 becomes "0000000000000001".
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llu", static_cast<unsigned long long>(sequence));
    return std::string("req ") + digits + Hash(body) + std::to_string(options) + body;
}

// The endpoint's thread runs the handlers and the test's thread waits for what they record. The
// mutex guards the messages, flags and codes, and each change wakes the waiters. The connection is
// set before the thread starts.
struct WsClient::Impl
{
    using Endpoint = websocketpp::client<websocketpp::config::asio_client>;

    Endpoint endpoint;
    Endpoint::connection_ptr connection;
    std::thread thread;
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::string> messages;
    bool opened = false;
    bool ended = false;
    int closeCode = 0;
    int handshakeStatus = 0;

    // Runs on the endpoint's thread for both a close and a failed handshake, so waiting for ended
    // covers both. The handshake status is taken at this moment, not when the socket opens.
    void End(int code)
    {
        std::lock_guard<std::mutex> lock(mutex);
        ended = true;
        closeCode = code;
        handshakeStatus = connection->get_response().get_status_code();
        changed.notify_all();
    }
};

WsClient::WsClient() : m_Impl(std::make_unique<Impl>())
{
    m_Impl->endpoint.clear_access_channels(websocketpp::log::alevel::all);
    m_Impl->endpoint.clear_error_channels(websocketpp::log::elevel::all);
    // Has to be done before a connection can be started on the endpoint.
    m_Impl->endpoint.init_asio();
}

// The order is close, wait, stop, join. The join comes last because the handlers use Impl, which
// must outlive them. After a refused address there is neither connection nor thread, and both
// parts are skipped.
WsClient::~WsClient()
{
    Impl& impl = *m_Impl;
    if (impl.connection) {
        // The state is copied and the lock released before going on, as WaitClosed takes the same
        // mutex and would otherwise deadlock.
        bool open = false;
        {
            std::lock_guard<std::mutex> lock(impl.mutex);
            open = impl.opened && !impl.ended;
        }
        // The connection may end between the check and the close, so an error from closing is
        // expected and ignored.
        websocketpp::lib::error_code ignored;
        if (open)
            impl.connection->close(websocketpp::close::status::normal, "", ignored);
        WaitClosed(std::chrono::milliseconds(5000));
        // A peer that never answers the close frame is cut off here.
        impl.endpoint.stop();
    }
    if (impl.thread.joinable())
        impl.thread.join();
}

bool WsClient::Connect(const std::string& url)
{
    Impl& impl = *m_Impl;
    websocketpp::lib::error_code ec;
    impl.connection = impl.endpoint.get_connection(url, ec);
    if (ec)
        return false;
    // The handlers are set before the thread runs, so no early event is missed. They hold a
    // reference to Impl, whose address stays the same as it lives on the heap.
    impl.connection->set_open_handler([&impl](websocketpp::connection_hdl) {
        std::lock_guard<std::mutex> lock(impl.mutex);
        impl.opened = true;
        impl.changed.notify_all();
    });
    impl.connection->set_message_handler(
        [&impl](websocketpp::connection_hdl, Impl::Endpoint::message_ptr message) {
            std::lock_guard<std::mutex> lock(impl.mutex);
            impl.messages.push_back(message->get_payload());
            impl.changed.notify_all();
        });
    impl.connection->set_close_handler(
        [&impl](websocketpp::connection_hdl) { impl.End(impl.connection->get_remote_close_code()); });
    impl.connection->set_fail_handler([&impl](websocketpp::connection_hdl) { impl.End(0); });
    // Only queues the work. The thread starts afterwards because run returns as soon as it finds
    // nothing to do. Once it has started, Connect must not be called again on this client:
    // assigning over a running thread ends the program.
    impl.endpoint.connect(impl.connection);
    impl.thread = std::thread([&impl] { impl.endpoint.run(); });
    std::unique_lock<std::mutex> lock(impl.mutex);
    impl.changed.wait_for(lock, kLimit, [&impl] { return impl.opened || impl.ended; });
    // A socket that opened and closed again before this point counts as not connected.
    return impl.opened && !impl.ended;
}

void WsClient::SendBinary(const std::string& payload)
{
    // send returns an error code, which counts as true when something went wrong.
    EXPECT_FALSE(m_Impl->connection->send(payload, websocketpp::frame::opcode::binary))
        << "the frame was not sent";
}

std::optional<std::string> WsClient::Next(std::chrono::milliseconds limit)
{
    Impl& impl = *m_Impl;
    std::unique_lock<std::mutex> lock(impl.mutex);
    // A closed socket ends the wait, but messages queued before the close are still handed out one
    // by one, and nullopt comes after the last.
    impl.changed.wait_for(lock, limit, [&impl] { return !impl.messages.empty() || impl.ended; });
    if (impl.messages.empty())
        return std::nullopt;
    std::string message = std::move(impl.messages.front());
    impl.messages.pop_front();
    return message;
}

std::optional<int> WsClient::WaitClosed(std::chrono::milliseconds limit)
{
    Impl& impl = *m_Impl;
    std::unique_lock<std::mutex> lock(impl.mutex);
    if (!impl.changed.wait_for(lock, limit, [&impl] { return impl.ended; }))
        return std::nullopt;
    return impl.closeCode;
}

// Stays 0 while the socket is open, because the value is stored when the connection ends or fails.
int WsClient::HandshakeStatus() const
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    return m_Impl->handshakeStatus;
}

json WsClient::Exchange(const json& body, int options)
{
    const std::uint64_t sequence = ++m_Sequence;
    SendBinary(RequestFrame(sequence, Encode(body, options), options));
    // Takes the next message whatever it is, so a push that is already waiting must be read with
    // Next first, or it fails the check below.
    const std::optional<std::string> frame = Next();
    // The 60 characters are 4 for the tag, 16 for the sequence and 40 for the hash. Unlike a
    // request, the reply has no options digit before its body.
    if (!frame || frame->size() < 60 || frame->compare(0, 4, "resp") != 0) {
        ADD_FAILURE() << "no reply frame";
        return json(json::value_t::discarded);
    }
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llu", static_cast<unsigned long long>(sequence));
    EXPECT_EQ(frame->substr(4, 16), digits);
    const std::string reply = frame->substr(60);
    if (frame->substr(20, 40) != Hash(reply)) {
        ADD_FAILURE() << "the reply frame's content hash does not check";
        return json(json::value_t::discarded);
    }
    // The frame does not name its encoding, so the reply is read with the options of the request.
    return Decode(reply, options);
}

// The basic settings go in first and the scenario on top, both before the start. The default "{}"
// leaves the basic settings as they are. Failures are reported, but the peer is returned all the
// same.
std::unique_ptr<ServicesPeer::Peer> StartPeer(const std::string& scenario)
{
    auto peer = std::make_unique<ServicesPeer::Peer>();
    std::string error;
    const json settings = {{"key", kKey}, {"path", "/api"}, {"clock", 1700000000000ull}};
    EXPECT_TRUE(peer->Configure(settings.dump(), &error)) << error;
    EXPECT_TRUE(peer->Configure(scenario, &error)) << error;
    EXPECT_TRUE(peer->Start(&error)) << error;
    return peer;
}
}
