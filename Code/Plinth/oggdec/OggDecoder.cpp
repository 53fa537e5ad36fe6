// The Ogg decoder over stb_vorbis. A page of an Ogg file: "OggS", version (8-bit), header type
// (8-bit; 4: last page), granule position (64-bit: the stream's sample count at the end of the
// page's last packet), serial, sequence and checksum (32-bit each), segment count (8-bit), the
// segment sizes (8-bit each) and the body, their sum. Little-endian.
//
// Seeking: after a flush, stb_vorbis syncs on the page it is fed and only returns samples from
// after that page's granule position, and it tells the position of what it returns. So a seek
// feeds the page two index entries before the one that holds the target, reads where the first
// frame starts and drops samples up to the target; a target inside the first two pages starts the
// decoder afresh from the header bytes, which decodes from sample 0 exactly.
#include "Plinth/oggdec/OggDecoder.h"

#include "Plinth/Log.h"
#include "Plinth/Plinth.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/Thread.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace OggDecoder
{
namespace VFS = Plinth::VirtualFileSystem;

namespace
{
constexpr uint32_t kPageHeaderSize = 27;
constexpr uint8_t kLastPage = 4;
// A granule position of all ones marks a page on which no packet ends.
constexpr uint64_t kNoGranule = ~uint64_t(0);
constexpr uint32_t kLoopBlend = 2048;
constexpr int kLoopBlendShift = 11;
constexpr float kSampleScale = 32767.0f;
constexpr size_t kFirstWorkBuffer = size_t(1) << 20;
constexpr size_t kMaxWorkBuffer = size_t(64) << 20;

struct IndexEntry
{
    uint64_t offset;
    uint64_t granule;
};

uint64_t Le64(const uint8_t* p)
{
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | p[i];
    return value;
}
}

struct Stream
{
    char* path = nullptr;
    std::vector<IndexEntry> index;
    // The bytes before the first audio page: the three Vorbis headers.
    uint32_t headerSize = 0;
    uint8_t* header = nullptr;
    uint32_t decoderMemory = 0;
    uint32_t readBufferSize = 0;
    std::atomic<int> channels{1};
    uint32_t sampleRate = 0;
    Play* plays = nullptr;
    // Guards the list of plays and the header bytes.
    CMutex mutex;
};

struct Play
{
    Stream* stream = nullptr;
    VFS::CFile* file = nullptr;
    uint32_t fileSize = 0;
    stb_vorbis* decoder = nullptr;
    char* memory = nullptr;
    // The decoded frame: the next frameLeft samples from frame[0][frameOffset].
    float** frame = nullptr;
    int frameOffset = 0;
    int frameLeft = 0;
    std::vector<uint8_t> buffer;
    uint32_t bytes = 0;
    uint32_t readPos = 0;
    // Stream sample of the next sample returned.
    uint64_t position = 0;
    bool ended = false;
    Play* next = nullptr;
};

namespace
{
uint64_t TotalSamples(const Stream& stream)
{
    return stream.index.back().granule;
}

// Moves the unread bytes to the front and tops the buffer up from the file; a buffer full of
// bytes the decoder cannot use yet (a packet over several pages) grows. False at the end of the file.
bool TopUp(Play& play)
{
    std::memmove(play.buffer.data(), play.buffer.data() + play.readPos, play.bytes - play.readPos);
    play.bytes -= play.readPos;
    play.readPos = 0;
    const uint32_t left = play.fileSize - std::min(VFS::Tell(play.file), play.fileSize);
    if (left == 0)
        return false;
    if (play.bytes == play.buffer.size())
        play.buffer.resize(std::min<size_t>(play.buffer.size() * 2, size_t(play.bytes) + left));
    const uint32_t room = std::min<uint32_t>(uint32_t(play.buffer.size()) - play.bytes, left);
    const int32_t got = VFS::Read(play.file, play.buffer.data() + play.bytes, int32_t(room), false);
    if (got <= 0)
        return false;
    play.bytes += uint32_t(got);
    return true;
}

// Decodes the next frame; 0 at the end of the stream.
int DecodeFrame(Play& play)
{
    if (!play.decoder || play.ended)
        return 0;
    for (;;) {
        int channels = 0;
        float** output = nullptr;
        int samples = 0;
        const int used =
            stb_vorbis_decode_frame_pushdata(play.decoder, play.buffer.data() + play.readPos,
                                             int(play.bytes - play.readPos), &channels, &output, &samples);
        play.readPos += uint32_t(std::max(used, 0));
        if (samples > 0) {
            play.stream->channels.store(channels);
            play.frame = output;
            play.frameOffset = 0;
            play.frameLeft = samples;
            return samples;
        }
        if (used > 0)
            continue;
        if (!TopUp(play)) {
            play.ended = true;
            return 0;
        }
    }
}

void ResetInput(Play& play, uint64_t offset)
{
    VFS::SeekSet(play.file, int32_t(offset));
    play.bytes = 0;
    play.readPos = 0;
    play.frameLeft = 0;
    play.ended = false;
}

// A fresh decoder on the header bytes, fed from the first audio page: decodes from sample 0.
void Restart(Play& play)
{
    if (play.decoder)
        stb_vorbis_close(play.decoder);
    const Stream& stream = *play.stream;
    const stb_vorbis_alloc alloc{play.memory, int(stream.decoderMemory)};
    int used = 0;
    int error = 0;
    play.decoder = stb_vorbis_open_pushdata(stream.header, int(stream.headerSize), &used, &error, &alloc);
    play.position = 0;
    if (!play.decoder) {
        Plinth::Log("%s: the Vorbis headers do not open (error %d)\n", stream.path, error);
        play.ended = true;
        return;
    }
    ResetInput(play, uint64_t(used));
}

// Drops samples up to the target, decoding frames as needed.
void DropTo(Play& play, uint64_t target)
{
    while (play.position < target) {
        if (play.frameLeft == 0 && DecodeFrame(play) == 0)
            return;
        const int take = int(std::min<uint64_t>(uint64_t(play.frameLeft), target - play.position));
        play.frameOffset += take;
        play.frameLeft -= take;
        play.position += uint64_t(take);
    }
}

uint32_t ReadSome(Play& play, int16_t* destination, uint32_t count)
{
    const uint64_t total = TotalSamples(*play.stream);
    uint32_t written = 0;
    while (written < count && play.position < total) {
        if (play.frameLeft == 0 && DecodeFrame(play) == 0)
            break;
        const uint32_t take = uint32_t(std::min<uint64_t>(
            std::min<uint64_t>(uint64_t(play.frameLeft), count - written), total - play.position));
        const float* samples = play.frame[0] + play.frameOffset;
        for (uint32_t i = 0; i < take; ++i) {
            const float x = samples[i];
            destination[written + i] = x <= -1.0f  ? int16_t(-32767)
                                       : x >= 1.0f ? int16_t(32767)
                                                   : int16_t(x * kSampleScale);
        }
        play.frameOffset += int(take);
        play.frameLeft -= int(take);
        play.position += take;
        written += take;
    }
    return written;
}

// The pages of the file: every page with a granule position gets an entry. A damaged page ends
// the scan. Returns the largest distance between page starts.
uint32_t ScanPages(VFS::CFile* file, std::vector<IndexEntry>* index)
{
    const uint32_t size = VFS::GetSize(file);
    uint32_t offset = 0;
    uint32_t largest = 0;
    uint8_t header[kPageHeaderSize];
    uint8_t segments[255];
    while (size - offset >= kPageHeaderSize) {
        VFS::SeekSet(file, int32_t(offset));
        if (VFS::Read(file, header, int32_t(kPageHeaderSize), false) != int32_t(kPageHeaderSize) ||
            std::memcmp(header, "OggS", 4) != 0)
            break;
        const uint32_t segmentCount = header[26];
        if (VFS::Read(file, segments, int32_t(segmentCount), false) != int32_t(segmentCount))
            break;
        uint32_t body = 0;
        for (uint32_t i = 0; i < segmentCount; ++i)
            body += segments[i];
        const uint32_t pageSize = kPageHeaderSize + segmentCount + body;
        if (pageSize > size - offset)
            break;
        const uint64_t granule = Le64(header + 6);
        if (granule != 0 && granule != kNoGranule)
            index->push_back({offset, granule});
        largest = std::max(largest, pageSize);
        offset += pageSize;
        if (header[5] & kLastPage)
            break;
    }
    return largest;
}
}

int16_t* DecodeWhole(const uint8_t* bytes, uint32_t size, bool loop, uint32_t* byteCount,
                     uint32_t* sampleRate, int* channels)
{
    *channels = 0;
    if (!bytes || size > uint32_t(INT32_MAX))
        return nullptr;
    short* output = nullptr;
    int rate = 0;
    const int samples = stb_vorbis_decode_memory(bytes, int(size), channels, &rate, &output);
    if (samples < 0 || !output) {
        std::free(output);
        return nullptr;
    }
    if (*channels != 1) {
        std::free(output);
        return nullptr;
    }
    const uint32_t n = uint32_t(samples);
    if (loop && n > kLoopBlend) {
        for (uint32_t k = 0; k < kLoopBlend; ++k) {
            const int32_t front = output[k];
            const int32_t back = output[n - 1 - k];
            output[n - 1 - k] =
                int16_t((front * int32_t(kLoopBlend - k) + back * int32_t(k) + 1024) >> kLoopBlendShift);
        }
    }
    *byteCount = n * 2;
    *sampleRate = uint32_t(rate);
    return output;
}

Stream* OpenStream(const char* path)
{
    VFS::CFile* file = VFS::Open(path);
    if (!file) {
        Plinth::Log("%s: No such file\n", path);
        return nullptr;
    }
    std::vector<IndexEntry> index;
    const uint32_t largestPage = ScanPages(file, &index);
    if (index.empty() || index.front().offset > uint64_t(INT32_MAX)) {
        VFS::Close(file);
        Plinth::Log("%s: Not an Ogg Vorbis stream\n", path);
        return nullptr;
    }
    const uint32_t headerSize = uint32_t(index.front().offset);
    std::vector<uint8_t> header(headerSize);
    VFS::SeekSet(file, 0);
    const bool read = VFS::Read(file, header.data(), int32_t(headerSize), false) == int32_t(headerSize);
    VFS::Close(file);

    stb_vorbis_info info{};
    int error = 0;
    bool opened = false;
    // stb_vorbis cannot say how much memory it needs before it has opened once.
    for (size_t workSize = kFirstWorkBuffer; read && !opened && workSize <= kMaxWorkBuffer; workSize *= 2) {
        std::vector<char> work(workSize);
        const stb_vorbis_alloc alloc{work.data(), int(workSize)};
        int used = 0;
        stb_vorbis* decoder = stb_vorbis_open_pushdata(header.data(), int(headerSize), &used, &error, &alloc);
        if (decoder) {
            info = stb_vorbis_get_info(decoder);
            stb_vorbis_close(decoder);
            opened = true;
        } else if (error != VORBIS_outofmem) {
            break;
        }
    }
    if (!opened || info.sample_rate == 0) {
        Plinth::Log("%s: Not an Ogg Vorbis stream\n", path);
        return nullptr;
    }
    Stream* stream = new Stream;
    stream->path = strdup(path);
    stream->index = std::move(index);
    stream->headerSize = headerSize;
    stream->decoderMemory = info.setup_memory_required + info.temp_memory_required;
    stream->readBufferSize = std::max(largestPage, info.temp_memory_required);
    stream->channels.store(info.channels);
    stream->sampleRate = info.sample_rate;
    return stream;
}

void CloseStream(Stream* stream)
{
    if (!stream)
        return;
    std::free(stream->path);
    std::free(stream->header);
    delete stream;
}

uint32_t GetSampleRate(const Stream* stream)
{
    return stream ? stream->sampleRate : 0;
}

Play* OpenPlay(Stream* stream)
{
    VFS::CFile* file = VFS::Open(stream->path);
    if (!file) {
        Plinth::Log("%s: No such file\n", stream->path);
        return nullptr;
    }
    Play* play = new Play;
    play->stream = stream;
    play->file = file;
    play->fileSize = VFS::GetSize(file);
    play->memory = static_cast<char*>(std::malloc(stream->decoderMemory));
    play->buffer.resize(std::max<uint32_t>(stream->readBufferSize, 1));
    {
        CMutexLock lock(stream->mutex);
        if (!stream->plays) {
            stream->header = static_cast<uint8_t*>(std::malloc(stream->headerSize));
            VFS::SeekSet(file, 0);
            if (!stream->header || VFS::Read(file, stream->header, int32_t(stream->headerSize), false) !=
                                       int32_t(stream->headerSize))
                Plinth::Log("%s: the headers cannot be read again\n", stream->path);
        }
        play->next = stream->plays;
        stream->plays = play;
    }
    Seek(play, 0);
    return play;
}

void ClosePlay(Stream* stream, Play* play)
{
    if (!play)
        return;
    {
        CMutexLock lock(stream->mutex);
        Play** link = &stream->plays;
        while (*link && *link != play)
            link = &(*link)->next;
        if (!*link)
            PLINTH_FATAL("It is not a decoder of this stream");
        *link = play->next;
        if (!stream->plays) {
            std::free(stream->header);
            stream->header = nullptr;
        }
    }
    if (play->decoder)
        stb_vorbis_close(play->decoder);
    VFS::Close(play->file);
    std::free(play->memory);
    delete play;
}

void Seek(Play* play, uint64_t sample)
{
    const std::vector<IndexEntry>& index = play->stream->index;
    const auto holder =
        std::upper_bound(index.begin(), index.end(), sample,
                         [](uint64_t s, const IndexEntry& entry) { return s < entry.granule; });
    if (holder == index.end()) {
        // Nothing is left to read; the next seek starts the decoder again.
        play->position = TotalSamples(*play->stream);
        play->frameLeft = 0;
        play->ended = true;
        return;
    }
    const size_t k = size_t(holder - index.begin());
    if (k >= 2 && play->decoder) {
        stb_vorbis_flush_pushdata(play->decoder);
        ResetInput(*play, index[k - 2].offset);
        if (DecodeFrame(*play) > 0) {
            const int next = stb_vorbis_get_sample_offset(play->decoder);
            if (next >= play->frameLeft && uint64_t(next - play->frameLeft) <= sample) {
                play->position = uint64_t(next - play->frameLeft);
                DropTo(*play, sample);
                return;
            }
        }
    }
    Restart(*play);
    DropTo(*play, sample);
}

uint32_t Read(Play* play, int16_t* destination, uint32_t count, bool loop)
{
    uint32_t written = ReadSome(*play, destination, count);
    while (loop && written < count) {
        Seek(play, 0);
        const uint32_t more = ReadSome(*play, destination + written, count - written);
        if (more == 0)
            break;
        written += more;
    }
    return written;
}
}
