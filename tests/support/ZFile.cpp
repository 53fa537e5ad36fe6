/*
 * Builds compressed test data in memory: ZFile puts the plain size, not the compressed one, before
 * the stream from Deflate, and a zlib error shows up as a failed test expectation.
 */
#include "support/ZFile.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace TestSupport
{
std::string SizeField(uint32_t size)
{
    std::string out;
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>(size >> (8 * i)));
    return out;
}

std::string Deflate(const std::string& plain)
{
    uLongf size = compressBound(static_cast<uLong>(plain.size()));
    std::string out(size, '\0');
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                        reinterpret_cast<const Bytef*>(plain.data()), static_cast<uLong>(plain.size()), 9),
              Z_OK);
    // compress2 has replaced the bound in size with the real length.
    out.resize(size);
    return out;
}

std::string ZFile(const std::string& plain)
{
    return SizeField(static_cast<uint32_t>(plain.size())) + Deflate(plain);
}
}
