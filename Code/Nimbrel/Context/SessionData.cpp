// Session figures and their stored keys.
#include "Nimbrel/Context/SessionData.h"

#include "Nimbrel/Manager.h"
#include "Nimbrel/Utils/ResponseData.h"
#include "Nimbrel/Utils/Utils.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <cmath>
#include <limits>

namespace Nimbrel
{
namespace Context
{
namespace
{
constexpr const char* kIdKey = "Nimbrel::SESSION::ID";
constexpr const char* kPausesKey = "Nimbrel::SESSION::PAUSES";
constexpr const char* kActiveTimeKey = "Nimbrel::SESSION::ACTIVE_TIME";
constexpr const char* kIndexKey = "Nimbrel::SESSION::INDEX";
}

// Text without leading digits, such as "abc" or "-", gives 0 and not the default; "12x" gives 12.
int64_t ParseStoredNumber(const std::string& text, int64_t defaultValue)
{
    if (text.empty())
        return defaultValue;
    size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        negative = text[at++] == '-';
    // Accumulated as a negative number so that the smallest value fits; an overflow saturates.
    int64_t value = 0;
    const int64_t limit = std::numeric_limits<int64_t>::min();
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
        const int digit = text[at] - '0';
        // Tests whether the next step would pass the minimum before taking it, as signed overflow
        // is undefined. At -922337203685477580 the digit 8 still fits and gives exactly the
        // minimum, while 9 saturates.
        if (value < (limit + digit) / 10) {
            value = limit;
            break;
        }
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    // The minimum has no positive counterpart, so negating it would overflow; a positive text that
    // large becomes the maximum.
    return value == limit ? std::numeric_limits<int64_t>::max() : -value;
}

SessionData::SessionData(const Object* owner) : Object(owner)
{
    // Utilities and manager must both exist already: they are used here without a check.
    Utils::Utils& utils = *GetUtils();
    m_Sid = utils.GetStoredString(kIdKey);
    const int64_t pauses = ParseStoredNumber(utils.GetStoredString(kPausesKey), 0);
    // A value outside the int32 range is dropped, not clamped: 3000000000 reads as 0 pauses.
    m_Pauses = pauses < 0 || pauses > std::numeric_limits<int32_t>::max() ? 0 : static_cast<int32_t>(pauses);
    const int64_t active = ParseStoredNumber(utils.GetStoredString(kActiveTimeKey), 0);
    m_ActiveTime = active < 0 ? 0 : static_cast<uint64_t>(active);
    const int64_t index = ParseStoredNumber(utils.GetStoredString(kIndexKey), 0);
    m_RequestIndex = index < 0 ? 0 : static_cast<uint64_t>(index);
    Manager* manager = GetManager();
    m_ResumeToken = manager->GetResumeListeners().AddWeak([this] { OnResume(); }, false);
    m_UpdateToken = manager->GetUpdateListeners().AddWeak([this](float dt) { Update(dt); }, false);
}

void SessionData::StoreNumber(const char* key, uint64_t value)
{
    GetUtils()->SetStoredString(key, std::to_string(value));
}

uint64_t SessionData::AccumulatedMs() const
{
    // Truncates to whole milliseconds: 1.2345 seconds count as 1234, and the rest stays in the
    // accumulator.
    return static_cast<uint64_t>(m_Accumulator * 1000.0f);
}

uint64_t SessionData::GetActiveTime(bool flush)
{
    // Flushing does not change the sum returned: the whole milliseconds move from the accumulator
    // to m_ActiveTime, so they are not counted twice.
    if (flush)
        FlushActiveTime();
    return m_ActiveTime + AccumulatedMs();
}

void SessionData::FlushActiveTime()
{
    const uint64_t ms = AccumulatedMs();
    m_ActiveTime += ms;
    // One fused step keeps the fraction of a millisecond that the truncation left.
    m_Accumulator = std::fmaf(static_cast<float>(ms), -0.001f, m_Accumulator);
    StoreNumber(kActiveTimeKey, m_ActiveTime);
}

void SessionData::NextRequestIndex(bool store)
{
    // The result of the atomic increment is kept, so the number stored is the one this call
    // produced even if another thread changes the index in between.
    const uint64_t index = ++m_RequestIndex;
    if (store)
        StoreNumber(kIndexKey, index);
}

void SessionData::ResetRequestIndex()
{
    m_RequestIndex = 0;
    StoreNumber(kIndexKey, 0);
}

void SessionData::Clear()
{
    m_Sid.clear();
    m_Pauses = 0;
    m_ActiveTime = 0;
    m_Accumulator = 0.0f;
    // The id is overwritten with an empty text, not removed, so the next launch loads an empty id.
    GetUtils()->SetStoredString(kIdKey, std::string());
    StoreNumber(kPausesKey, 0);
    StoreNumber(kActiveTimeKey, 0);
}

nlohmann::json SessionData::GetInfo() const
{
    return {{"sid", m_Sid},
            {"paus", m_Pauses},
            {"playt", m_ActiveTime + AccumulatedMs()},
            {"ri", m_RequestIndex.load()}};
}

void SessionData::Update(float dt)
{
    if (m_State == SessionState::Opened)
        m_Accumulator += dt;
}

void SessionData::OnResume()
{
    if (m_State != SessionState::Opened)
        return;
    // A pause is counted on the way back, and only if the session is open at that moment. Play
    // time is flushed here too, which limits what a later sudden end of the process can lose.
    ++m_Pauses;
    StoreNumber(kPausesKey, static_cast<uint64_t>(m_Pauses));
    FlushActiveTime();
}

void SessionData::OnSessionStateChanged(SessionState state)
{
    m_State = state;
    if (state != SessionState::PlayerChanged)
        return;
    // Another player also restarts the request index, which Clear alone leaves running. The state
    // is now PlayerChanged, so play time stands still until Opened is heard.
    Clear();
    ResetRequestIndex();
}

void SessionData::OnSessionOpened(Utils::ResponseData* reply)
{
    // A closing session flushes replies without their server fields; their ids are stale.
    if (reply == nullptr || !reply->AppliesServerFields())
        return;
    const nlohmann::json& result = reply->GetResult();
    auto sid = result.is_object() ? result.find("sid") : result.end();
    if (!result.is_object() || sid == result.end() || !sid->is_string())
        return;
    const std::string& text = sid->get_ref<const std::string&>();
    // The same id means the session goes on, so its pauses and play time are kept; a different one
    // starts them from zero.
    if (text == m_Sid)
        return;
    // Clear has to come before the assignment, because it empties the id in memory and in the
    // store. The text refers to the reply's JSON, not to m_Sid, so it survives the call.
    Clear();
    m_Sid = text;
    GetUtils()->SetStoredString(kIdKey, m_Sid);
}
}
}
