// Ogg Vorbis decoding to mono 16-bit PCM: whole files for the sounds the audio controller keeps in
// memory, and streams read a piece at a time for the controller's stream voices. A stream
// description indexes the file's pages once and is shared by its plays; each play has its own
// file and decoder, so plays of one description may be read on different threads, one thread per
// play at a time.
#pragma once

#include <cstdint>

namespace OggDecoder
{
struct Stream;
struct Play;

// Decodes the file's bytes; with loop, blends the last 2048 samples into the first ones so that
// the end runs into the start without a click. Returns malloc'd PCM (free it with std::free), the
// byte count (samples x 2) and the sample rate; null when the bytes are no Vorbis stream or hold
// more than one channel (*channels then tells how many).
int16_t* DecodeWhole(const uint8_t* bytes, uint32_t size, bool loop, uint32_t* byteCount,
                     uint32_t* sampleRate, int* channels);

// Indexes the file's pages and reads its stream information; the file is closed again. Null,
// with the reason logged, when the file does not exist or holds no Vorbis stream.
Stream* OpenStream(const char* path);
// The plays of the description must be closed first.
void CloseStream(Stream* stream);
uint32_t GetSampleRate(const Stream* stream);

// A play at sample 0; null, logged, when its file cannot be opened again.
Play* OpenPlay(Stream* stream);
// Fatal "It is not a decoder of this stream" for a play of another description.
void ClosePlay(Stream* stream, Play* play);
// Moves the play to sample s of the stream (its end when s is past it).
void Seek(Play* play, uint64_t sample);
// Writes up to count samples of the first channel and returns how many; fewer at the end of the
// stream. With loop the stream starts again from sample 0 until count samples are written.
uint32_t Read(Play* play, int16_t* destination, uint32_t count, bool loop);
}
