// MD5 digests against the RFC 1321 test suite and a reference for inputs around the padding boundary.
#include "Plinth/MD5.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Writes the digest as lower-case hex, the form used by the expected strings. The pointer must
// lead to kDigestSize readable bytes.
std::string Hex(const uint8_t* digest)
{
    std::string text;
    // Two hex digits and the terminating null.
    char pair[3];
    for (int i = 0; i < Plinth::MD5::kDigestSize; ++i) {
        // The zero padding keeps each byte two digits wide: 0x0c must give "0c", as at the start
        // of the digest of "a".
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        text += pair;
    }
    return text;
}

// Hashes the whole input with a single Update, the baseline for the split and unaligned cases. The
// length is cast to int32_t; the longest input here, 1,000,000 bytes, fits.
std::string DigestOf(const std::string& input)
{
    Plinth::MD5 md5;
    md5.Init();
    md5.Update(input.data(), static_cast<int32_t>(input.size()));
    uint8_t digest[Plinth::MD5::kDigestSize];
    md5.Final(digest);
    return Hex(digest);
}

struct Vector
{
    std::string input;
    const char* digest;
};

// 80 bytes: one full 64-byte block and 16 more. It must stay above kRfcVectors, which copies it
// during initialization.
const std::string kLongVector =
    "12345678901234567890123456789012345678901234567890123456789012345678901234567890";

// The test suite of RFC 1321, appendix A.5.
const Vector kRfcVectors[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {kLongVector, "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(MD5, DigestsMatchRfc1321TestSuite)
{
    for (const Vector& v : kRfcVectors) {
        SCOPED_TRACE("input \"" + v.input + "\"");
        EXPECT_EQ(DigestOf(v.input), v.digest);
    }
}

// Lengths where the padding and the bit count fall on, just before and just past a block boundary.
TEST(MD5, DigestsAroundThePaddingBoundary)
{
    // Padding takes at least 9 bytes, one marker and an 8-byte bit count. So 55 bytes fill one
    // block exactly (55 + 9 = 64), while 56 need a second; 119 and 120 repeat this one block
    // later.
    const struct
    {
        size_t length;
        const char* digest;
    } cases[] = {
        {55, "ef1772b6dff9a122358552954ad0df65"},  {56, "3b0c8ac703f828b04c6c197006d17218"},
        {57, "652b906d60af96844ebd21b674f35e93"},  {63, "b06521f39153d618550606be297466d5"},
        {64, "014842d480b571495a4a0363793f7367"},  {65, "c743a45e0d2e6a95cb859adae0248435"},
        {119, "8a7bd0732ed6a28ce75f6dabc90e1613"}, {120, "5f61c0ccad4cac44c75ff505e1f1e537"},
        {128, "e510683b3f5ffe4093d021808bc6ff70"}, {1000000, "7707d6ae4e027c70eea2a935c2296f21"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("length " + std::to_string(c.length));
        EXPECT_EQ(DigestOf(std::string(c.length, 'a')), c.digest);
    }
}

TEST(MD5, UpdatesSplitAnywhereGiveTheSameDigest)
{
    for (size_t first = 0; first <= kLongVector.size(); ++first) {
        // Starting at first makes the middle piece empty at times. With first 3 and second 66, the
        // 63-byte middle piece completes the first block with 61 bytes and carries 2 into the
        // next.
        for (size_t second = first; second <= kLongVector.size(); second += 7) {
            SCOPED_TRACE("split at " + std::to_string(first) + " and " + std::to_string(second));
            Plinth::MD5 md5;
            md5.Init();
            md5.Update(kLongVector.data(), static_cast<int32_t>(first));
            md5.Update(kLongVector.data() + first, static_cast<int32_t>(second - first));
            md5.Update(kLongVector.data() + second, static_cast<int32_t>(kLongVector.size() - second));
            uint8_t digest[Plinth::MD5::kDigestSize];
            md5.Final(digest);
            // Asserted so that the first bad split ends the test instead of repeating the failure
            // for many others.
            ASSERT_EQ(Hex(digest), "57edf4a22be3c955ac49da2e2107b67a");
        }
    }
}

TEST(MD5, UpdateOfZeroOrNegativeLengthAddsNothing)
{
    Plinth::MD5 md5;
    md5.Init();
    md5.Update("ab", 2);
    md5.Update("zzzz", 0);
    md5.Update("zzzz", -1);
    // The one value whose negation overflows int32_t, so it is tried besides -1.
    md5.Update("zzzz", INT32_MIN);
    md5.Update(nullptr, 0);
    md5.Update("c", 1);
    uint8_t digest[Plinth::MD5::kDigestSize];
    md5.Final(digest);
    // The digest of "abc": only the "ab" and "c" updates may count.
    EXPECT_EQ(Hex(digest), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(MD5, UnalignedInputGivesTheSameDigest)
{
    // The 8 spare bytes leave room for the largest shift: 7 + 80 = 87 of 88 bytes.
    std::vector<uint8_t> storage(kLongVector.size() + 8);
    for (size_t shift = 1; shift < 8; ++shift) {
        SCOPED_TRACE("offset " + std::to_string(shift));
        std::memcpy(storage.data() + shift, kLongVector.data(), kLongVector.size());
        Plinth::MD5 md5;
        md5.Init();
        md5.Update(storage.data() + shift, static_cast<int32_t>(kLongVector.size()));
        uint8_t digest[Plinth::MD5::kDigestSize];
        md5.Final(digest);
        EXPECT_EQ(Hex(digest), "57edf4a22be3c955ac49da2e2107b67a");
    }
}

TEST(MD5, InitStartsAFreshDigest)
{
    Plinth::MD5 md5;
    md5.Init();
    md5.Update("something else entirely", 23);
    uint8_t digest[Plinth::MD5::kDigestSize];
    md5.Final(digest);
    // Must drop the state and the byte count of the finished digest; if the earlier 23 bytes still
    // counted, the result would not be that of "abc".
    md5.Init();
    md5.Update("abc", 3);
    md5.Final(digest);
    EXPECT_EQ(Hex(digest), "900150983cd24fb0d6963f7d28e17f72");
}
}
