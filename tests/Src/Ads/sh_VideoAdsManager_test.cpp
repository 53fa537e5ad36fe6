// The video-ads manager's record of its construction keeps the ad system's connection key out.
#include "Src/Ads/sh_VideoAdsManager.h"

#include "Src/StandIn/sh_StandInLog.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(VideoAdsManager, ItsConstructionRecordMarksTheConnectionKeyAsSetWithoutItsValue)
{
    Skyhaul::StandInLog::Clear();
    {
        const Skyhaul::VideoAdsManager manager(
            nullptr, {{adsystem::kParameterConnectionKey, std::string("Zq8wLm3Rt5Yx")}, {256, 17}}, nullptr);
    }
    EXPECT_EQ(Skyhaul::StandInLog::GetCalls(),
              (std::vector<std::string>{"VideoAdsManager::VideoAdsManager(null, {256=17, 66049=<set>}, null)",
                                        "VideoAdsManager::~VideoAdsManager()"}));
}
}
