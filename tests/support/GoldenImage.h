// Golden images of GL output: RGBA pixels compared with a PNG file within a stated tolerance, or the
// file written afresh when SKYHAUL_UPDATE_GOLDEN=1 is in the environment (check it by eye before
// committing it).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace TestSupport
{
struct SGoldenTolerance
{
    // A pixel matches when no colour channel is further off than this...
    int channel = 24;
    // ...and the picture when at most this share of its pixels do not.
    double mismatchShare = 0.01;
};

bool IsUpdatingGoldenImages();
// rgba holds width x height pixels, rows from the top. Adds a test failure for a picture that does
// not match, or for a golden file that cannot be read or written.
void ExpectLikeGoldenImage(const std::vector<uint8_t>& rgba, int width, int height, const std::string& path,
                           const SGoldenTolerance& tolerance = {});
}
