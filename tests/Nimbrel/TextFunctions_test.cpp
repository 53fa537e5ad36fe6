#include "Nimbrel/Utils/TextFunctions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Nimbrel::Utils;

namespace
{
TEST(TextFunctions, SplitKeepsEveryPieceEvenEmptyOnes)
{
    struct Case
    {
        std::string text;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"a:b:", {"a", "b", ""}}, {":a", {"", "a"}},         {"plain", {"plain"}}, {"", {""}},
        {"a::b", {"a", "", "b"}}, {"sc#x:y", {"sc#x", "y"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Split(c.text, ":"), c.pieces);
    }
    EXPECT_EQ(Split("a--b--", "--"), (std::vector<std::string>{"a", "b", ""}));
}

TEST(TextFunctions, ReplaceAllNeverSearchesInsertedText)
{
    struct Case
    {
        std::string text, from, to, result;
    };
    const Case cases[] = {
        {"aaa", "a", "aa", "aaaaaa"}, {"sc#a:b:sc#c", "sc#", "", "a:b:c"}, {"abab", "ab", "b", "bb"},
        {"xyz", "q", "r", "xyz"},     {"aaaa", "aa", "a", "aa"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " " + c.from + "->" + c.to);
        std::string text = c.text;
        ReplaceAll(text, c.from, c.to);
        EXPECT_EQ(text, c.result);
    }
}

TEST(TextFunctions, NormalizePathLeavesOneSlashForEveryRun)
{
    struct Case
    {
        std::string path, result;
    };
    const Case cases[] = {
        {"a\\//b", "a/b"},      {"DLC\\pack\\file.bin", "DLC/pack/file.bin"},
        {"//a////b/", "/a/b/"}, {"\\\\\\", "/"},
        {"plain", "plain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string path = c.path;
        NormalizePath(path);
        EXPECT_EQ(path, c.result);
    }
}

TEST(TextFunctions, ContainedPathsStayBelowTheirFolder)
{
    struct Case
    {
        std::string name;
        bool contained;
    };
    const Case cases[] = {
        {"file.txt", true},  {"a/b/c.lua", true}, {"a\\b.txt", true}, {"a..b", true},
        {"./x", true},       {"..", false},       {"../x", false},    {"a/../x", false},
        {"a\\..\\x", false}, {"a/..", false},     {"/x", false},      {"\\x", false},
        {"C:x", false},      {"z:/x", false},     {"", false},        {std::string("a\0b", 3), false},
    };
    for (const Case& test : cases)
        EXPECT_EQ(IsContainedPath(test.name), test.contained) << test.name;
}

TEST(TextFunctions, UrlEncodingAndDecoding)
{
    EXPECT_EQ(UrlEncode(" "), "%20");
    EXPECT_EQ(UrlEncode("-"), "%2D");
    EXPECT_EQ(UrlEncode("\xc3"), "%C3");
    EXPECT_EQ(UrlEncode("aZ09_"), "aZ09%5F");
    EXPECT_EQ(UrlEncode(std::string("\0", 1)), "%00");

    struct Case
    {
        std::string text, result;
        bool error;
    };
    const Case cases[] = {
        {"%4a%4B", "JK", false},
        {"a+b%20c", "a+b c", false},
        {"%C3%A9", "\xc3\xa9", false},
        {"%00x", std::string("\0x", 2), false},
        {"%4", "", true},
        {"ok%", "", true},
        {"%g1", "", true},
        {"%1g", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        bool error = false;
        EXPECT_EQ(UrlDecode(c.text, error), c.result);
        EXPECT_EQ(error, c.error);
    }
    bool error = false;
    const std::string every = [] {
        std::string bytes;
        for (int b = 0; b < 256; ++b)
            bytes += static_cast<char>(b);
        return bytes;
    }();
    EXPECT_EQ(UrlDecode(UrlEncode(every), error), every);
    EXPECT_FALSE(error);
}
}
