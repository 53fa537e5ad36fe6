// Conversions shared by the property loaders and the game: the text forms of layout values (read
// with the C library: atoi, atof, number lists split at ';' with empty fields skipped), their
// little-endian binary forms read from an open file, and the date helpers of time windows.
//
// Text helpers treat a null text as "". Binary helpers read exactly their size with the must-read
// flag, so a file that ends early is fatal in the file layer.
//
// Binary forms: i32, u32, f32; bool and byte one u8 (a bool is true when nonzero); Vector2, Vector3,
// Vector4 and Quat 2, 3, 4 and 4 f32; RGBA four u8 red, green, blue, alpha.
#pragma once

#include "Plinth/PlinthMath.h"

#include <cstdint>
#include <ctime>

namespace Plinth::VirtualFileSystem
{
class CFile;
}

namespace Orvane::Layout
{
int ParseInt(const char* text);
// The signed conversion's 32-bit pattern: "-1" gives 0xFFFFFFFF.
unsigned int ParseUInt(const char* text);
float ParseFloat(const char* text);
// Exactly "True" is true; every other text (also "true" and "1") is false.
bool ParseBool(const char* text);
// The low 8 bits of the integer.
unsigned char ParseByte(const char* text);
// Up to 2, 3, 4 and 4 numbers; missing ones are 0, later ones are ignored. Vector3's fourth is 0.
Vector2 ParseVector2(const char* text);
Vector3 ParseVector3(const char* text);
Vector4 ParseVector4(const char* text);
Quat ParseQuat(const char* text);
// Red, green, blue, alpha through ParseByteList: channels not given are 0.
RGBA ParseRGBA(const char* text);
// Up to count integers, each stored as its low 8 bits; the bytes no number reaches are set to 0.
void ParseByteList(const char* text, unsigned char* bytes, int count);

int32_t ReadInt(Plinth::VirtualFileSystem::CFile* file);
uint32_t ReadUInt(Plinth::VirtualFileSystem::CFile* file);
float ReadFloat(Plinth::VirtualFileSystem::CFile* file);
bool ReadBool(Plinth::VirtualFileSystem::CFile* file);
unsigned char ReadByte(Plinth::VirtualFileSystem::CFile* file);
Vector2 ReadVector2(Plinth::VirtualFileSystem::CFile* file);
// The fourth component is 0 (it is not in the file).
Vector3 ReadVector3(Plinth::VirtualFileSystem::CFile* file);
Vector4 ReadVector4(Plinth::VirtualFileSystem::CFile* file);
Quat ReadQuat(Plinth::VirtualFileSystem::CFile* file);
RGBA ReadRGBA(Plinth::VirtualFileSystem::CFile* file);

// Seconds from the date to now, positive for a past date. The text holds year, month, day, hour,
// minute and second separated by any of " -.:"; fields not given count as 0, and a year, month or
// day of 0 is today's (local time). The date is local standard time (daylight saving off), so
// "0-0-0 00:00:00" gives the seconds since today's midnight in standard time.
double SecondsSinceDate(const char* text);
// The same against the given time instead of the clock.
double SecondsSinceDate(const char* text, time_t now);
// The UTC calendar date of the time: years since 1900, month 0..11, day of month 1..31.
void SplitTimestamp(uint32_t seconds, int& year, int& month, int& day);
}
