// Content-list entries: each key read only when it is of its kind, the space an entry needs, the
// entries the game builds, and copies that start their status again.
#include "Nimbrel/Context/DLC.h"
#include "Nimbrel/Context/DLCFile.h"
#include "Nimbrel/Context/Server.h"
#include "support/ClientFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <limits>

namespace
{
using Nimbrel::Context::DLCFile;
using nlohmann::json;

// A value of the wrong kind is passed over without spoiling the keys beside it, and an entry that
// is no object at all yields an entry made of defaults.
TEST(DLCFile, KeysOfTheirKindAreReadOthersTakeDefaults)
{
    struct Case
    {
        json entry;
        const char* path;
        const char* hash;
        int64_t size;
        int64_t unpacked;
        bool contentServers;
        int64_t needed;
    };
    // In the second row the text "100" is no number, so the size is 0, and a "cdn" of 0 is no
    // boolean, so it stays true. A "su" of 0 makes the needed space fall back on "s", here 500.
    // Fractions are cut, 12.9 to 12, and numbers too large for int64_t stop at its maximum instead
    // of wrapping round.
    const Case cases[] = {
        {{{"p", "packs"}, {"h", "ab"}, {"s", 1048576}, {"su", 4194304}},
         "packs",
         "ab",
         1048576,
         4194304,
         true,
         4194304},
        {{{"s", "100"}, {"cdn", 0}}, "", "", 0, 0, true, 0},
        {{{"p", 3}, {"h", false}, {"s", 500}, {"su", 0}, {"cdn", false}}, "", "", 500, 0, false, 500},
        {{{"s", 12.9}, {"su", 18446744073709551615u}},
         "",
         "",
         12,
         std::numeric_limits<int64_t>::max(),
         true,
         std::numeric_limits<int64_t>::max()},
        {{{"s", -4}, {"su", 1e30}},
         "",
         "",
         -4,
         std::numeric_limits<int64_t>::max(),
         true,
         std::numeric_limits<int64_t>::max()},
        {json::array({1, 2}), "", "", 0, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.dump());
        const DLCFile file(nullptr, "f.zip", c.entry);
        EXPECT_EQ(file.GetName(), "f.zip");
        EXPECT_EQ(file.GetPath(), c.path);
        EXPECT_EQ(file.GetHash(), c.hash);
        EXPECT_EQ(file.GetSize(), c.size);
        EXPECT_EQ(file.GetUnpackedSize(), c.unpacked);
        EXPECT_EQ(file.UsesContentServers(), c.contentServers);
        EXPECT_EQ(file.GetNeededSpace(), c.needed);
        // 6 is the status an entry starts with; the copy made in the next test returns to it as
        // well.
        EXPECT_EQ(file.GetStatus(), 6);
        EXPECT_FALSE(file.IsDownloading());
        EXPECT_TRUE(file.IsReplaceable());
        EXPECT_EQ(file.GetServer(), nullptr);
    }
}

// An entry built from a path text has no hash or size and stays off the content servers. A copy
// keeps the listed values, the server pointer and the downloading flag, while its status goes from
// 3 back to 6.
TEST(DLCFile, GameEntryAndCopies)
{
    DLCFile game(nullptr, "news.json", "feeds/en");
    EXPECT_EQ(game.GetPath(), "feeds/en");
    EXPECT_EQ(game.GetHash(), "");
    EXPECT_EQ(game.GetSize(), 0);
    EXPECT_FALSE(game.UsesContentServers());
    EXPECT_TRUE(game.IsReplaceable());

    Nimbrel::Context::Server server("files.example");
    DLCFile listed(nullptr, "f.zip", json{{"p", "packs"}, {"h", "ab"}, {"s", 7}});
    listed.SetServer(&server);
    listed.SetDownloading(true);
    listed.SetStatus(3);
    const DLCFile copy(listed);
    EXPECT_EQ(copy.GetStatus(), 6);
    EXPECT_EQ(copy.GetPath(), "packs");
    EXPECT_EQ(copy.GetHash(), "ab");
    EXPECT_EQ(copy.GetSize(), 7);
    EXPECT_EQ(copy.GetServer(), &server);
    EXPECT_TRUE(copy.IsDownloading());
}

TEST(DLCFile, GameEntryTakesTheHashItIsCheckedAgainst)
{
    DLCFile game(nullptr, "p.zip", "content/ab12");
    game.SetHash("ab12");
    EXPECT_EQ(game.GetHash(), "ab12");
    // The hash has to survive copying, because a download works with a copy of the entry.
    EXPECT_EQ(DLCFile(game).GetHash(), "ab12");
    EXPECT_EQ(game.GetPath(), "content/ab12");
    EXPECT_FALSE(game.UsesContentServers());
}

class DLCFileSpace : public TestSupport::ClientFixture
{
};

TEST_F(DLCFileSpace, RoomIsTheStorageVolumesFreeSpace)
{
    TestSupport::TempDir storage;
    // The folder is set before the client is first asked for, so that the free space is measured
    // on the volume of this storage.
    platform.documentsFolder = storage.Path();
    Nimbrel::Context::DLC* owner = Client().GetDLC();
    const uint64_t free = Client().GetUtils()->GetFreeDiskSpace();
    ASSERT_GT(free, 0u);
    // Other test processes free files meanwhile, so "beyond" keeps a wide margin.
    constexpr uint64_t margin = uint64_t(1) << 40;
    const uint64_t most = uint64_t(std::numeric_limits<int64_t>::max());
    // The limit is tested by subtraction, since free + margin could pass the int64_t maximum. With
    // 100 GiB free, `beyond` is 1 TiB more than that.
    const int64_t beyond = free >= most - margin ? int64_t(most) : int64_t(free + margin);
    EXPECT_TRUE(DLCFile(owner, "a", json{{"s", 500}}).HasEnoughSpace());
    EXPECT_FALSE(DLCFile(owner, "b", json{{"s", 1}, {"su", beyond}}).HasEnoughSpace());
    EXPECT_FALSE(DLCFile(owner, "c", json{{"s", beyond}, {"su", 0}}).HasEnoughSpace());
    // The unpacked size decides when it is given, so a huge archive size does not matter here: 10
    // bytes are needed. In the line before, "su" is 0 and the archive size counts.
    EXPECT_TRUE(DLCFile(owner, "d", json{{"s", beyond}, {"su", 10}}).HasEnoughSpace());
}
}
