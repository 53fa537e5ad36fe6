// The music player's stand-in. A track's length is its movie header's duration over its time
// scale; the file is read as a list of boxes (32-bit big-endian size, four-letter type; size 1:
// a 64-bit size follows; size 0: up to the end of the enclosing box), the first of type "ftyp",
// and the header "mvhd" (version 0: 32-bit times, scale and duration; version 1: 64-bit times and
// duration) inside the box "moov".
#include "Sdk/AVFoundation/AVAudioPlayer.h"

#include "Sdk/AVFoundation/AVAudioSession.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <utility>
#include <vector>

namespace AVFoundation
{
namespace
{
constexpr uint64_t kBoxHeader = 8;
constexpr uint64_t kLargeSizeField = 8;
// Version, flags, then the two times: 4 + 4 + 4 (version 0) or 4 + 8 + 8 (version 1) bytes.
constexpr uint64_t kMovieHeaderV0Times = 12;
constexpr uint64_t kMovieHeaderV1Times = 20;

double SteadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

AVAudioPlayer::Clock g_Clock = &SteadySeconds;
// Every live player, for the run loop's pass.
std::vector<AVAudioPlayer*>& Players()
{
    static std::vector<AVAudioPlayer*> players;
    return players;
}

class BoxReader
{
public:
    explicit BoxReader(std::ifstream& in) : m_In(in) {}

    bool ReadAt(uint64_t offset, void* out, uint64_t size)
    {
        m_In.clear();
        m_In.seekg(static_cast<std::streamoff>(offset));
        m_In.read(static_cast<char*>(out), static_cast<std::streamsize>(size));
        return static_cast<uint64_t>(m_In.gcount()) == size;
    }
    bool ReadBig(uint64_t offset, int bytes, uint64_t* value)
    {
        unsigned char raw[8];
        if (!ReadAt(offset, raw, static_cast<uint64_t>(bytes)))
            return false;
        *value = 0;
        for (int i = 0; i < bytes; ++i)
            *value = (*value << 8) | raw[i];
        return true;
    }

    // The box at offset inside [offset, end): its type, where its body starts and where it ends.
    bool Box(uint64_t offset, uint64_t end, char type[5], uint64_t* body, uint64_t* next)
    {
        uint64_t size = 0;
        if (end - offset < kBoxHeader || !ReadBig(offset, 4, &size) || !ReadAt(offset + 4, type, 4))
            return false;
        type[4] = '\0';
        *body = offset + kBoxHeader;
        if (size == 1) {
            if (end - *body < kLargeSizeField || !ReadBig(*body, 8, &size))
                return false;
            *body += kLargeSizeField;
        } else if (size == 0) {
            size = end - offset;
        }
        if (size < *body - offset || size > end - offset)
            return false;
        *next = offset + size;
        return true;
    }

    // The first box of the type among the boxes of [offset, end).
    bool Find(uint64_t offset, uint64_t end, const char* wanted, uint64_t* body, uint64_t* boxEnd)
    {
        char type[5];
        uint64_t next = 0;
        while (offset < end && Box(offset, end, type, body, &next)) {
            if (std::strcmp(type, wanted) == 0) {
                *boxEnd = next;
                return true;
            }
            offset = next;
        }
        return false;
    }

private:
    std::ifstream& m_In;
};

bool ReadDuration(const char* path, double* duration, std::string* error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = std::string("no such file: ") + path;
        return false;
    }
    in.seekg(0, std::ios::end);
    const uint64_t size = static_cast<uint64_t>(std::max<std::streamoff>(in.tellg(), 0));
    BoxReader reader(in);
    char type[5];
    uint64_t body = 0;
    uint64_t next = 0;
    uint64_t movieEnd = 0;
    uint64_t header = 0;
    uint64_t headerEnd = 0;
    uint64_t version = 0;
    const bool found = reader.Box(0, size, type, &body, &next) && std::strcmp(type, "ftyp") == 0 &&
                       reader.Find(0, size, "moov", &body, &movieEnd) &&
                       reader.Find(body, movieEnd, "mvhd", &header, &headerEnd) &&
                       reader.ReadBig(header, 1, &version) && version <= 1;
    uint64_t scale = 0;
    uint64_t length = 0;
    if (found) {
        const uint64_t times = version == 0 ? kMovieHeaderV0Times : kMovieHeaderV1Times;
        const int lengthBytes = version == 0 ? 4 : 8;
        if (headerEnd - header >= times + 4 + static_cast<uint64_t>(lengthBytes) &&
            reader.ReadBig(header + times, 4, &scale))
            reader.ReadBig(header + times + 4, lengthBytes, &length);
    }
    if (!found || scale == 0) {
        *error = std::string("not an MPEG-4 audio file: ") + path;
        return false;
    }
    *duration = static_cast<double>(length) / static_cast<double>(scale);
    return true;
}
}

AVAudioPlayer* AVAudioPlayer::InitWithContentsOfFile(const char* path, std::string* error)
{
    std::string ignored;
    std::string& message = error ? *error : ignored;
    double duration = 0.0;
    if (!path || !ReadDuration(path, &duration, &message))
        return nullptr;
    return new AVAudioPlayer(path, duration);
}

AVAudioPlayer::AVAudioPlayer(std::string path, double duration)
    : m_Path(std::move(path)), m_Duration(duration)
{
    Players().push_back(this);
}

AVAudioPlayer::~AVAudioPlayer()
{
    auto& players = Players();
    players.erase(std::remove(players.begin(), players.end(), this), players.end());
}

bool AVAudioPlayer::Play()
{
    if (AVAudioSession::SharedInstance().IsInterrupted())
        return false;
    if (!m_Playing) {
        m_Playing = true;
        m_RunStart = g_Clock();
    }
    return true;
}

void AVAudioPlayer::Pause()
{
    if (!m_Playing)
        return;
    m_PlayedBefore = Played();
    m_Playing = false;
}

void AVAudioPlayer::Stop()
{
    Pause();
}

bool AVAudioPlayer::IsPlaying() const
{
    return m_Playing;
}

double AVAudioPlayer::Played() const
{
    return m_PlayedBefore + (m_Playing ? std::max(0.0, g_Clock() - m_RunStart) : 0.0);
}

bool AVAudioPlayer::HasFinished() const
{
    return m_Playing && m_Loops >= 0 && Played() >= m_Duration * (m_Loops + 1);
}

double AVAudioPlayer::GetCurrentTime() const
{
    if (m_Duration <= 0.0)
        return 0.0;
    const double played = Played();
    if (m_Loops >= 0 && played >= m_Duration * (m_Loops + 1))
        return m_Duration;
    return played - m_Duration * static_cast<double>(static_cast<uint64_t>(played / m_Duration));
}

void AVAudioPlayer::SetVolume(float volume)
{
    m_Volume = std::clamp(volume, 0.0f, 1.0f);
}

void AVAudioPlayer::DeliverFinishedPlaying()
{
    // A delegate may delete its player, or others: each is looked up again before it is touched.
    const std::vector<AVAudioPlayer*> snapshot = Players();
    for (AVAudioPlayer* player : snapshot) {
        const auto& live = Players();
        if (std::find(live.begin(), live.end(), player) == live.end() || !player->HasFinished())
            continue;
        player->m_Playing = false;
        player->m_PlayedBefore = 0.0;
        if (player->m_Delegate)
            player->m_Delegate->audioPlayerDidFinishPlaying(player, true);
    }
}

void AVAudioPlayer::PauseAll()
{
    for (AVAudioPlayer* player : Players())
        player->Pause();
}

void AVAudioPlayer::SetClock(Clock clock)
{
    g_Clock = clock ? clock : &SteadySeconds;
}
}
