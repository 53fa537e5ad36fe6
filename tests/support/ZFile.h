// Writers of compressed fixtures: zlib streams and ".z" files (u32 little-endian size, then the stream).
#pragma once

#include <cstdint>
#include <string>

namespace TestSupport
{
// The four little-endian bytes of a size field.
std::string SizeField(uint32_t size);
// A zlib stream of the bytes at the best compression.
std::string Deflate(const std::string& plain);
// A whole ".z" file of the bytes.
std::string ZFile(const std::string& plain);
}
