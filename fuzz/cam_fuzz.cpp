// Reads the fuzzer's input as a ".cam" camera set through a directory volume, then walks every
// camera and key it holds. A crash, an out-of-bounds access, a leak, a set that is not empty after a
// refusal or a refusal without a reason is a finding.
#include "Framework/Resources/Camera/ovCameraSpline.h"
#include "FuzzSupport.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
using FuzzSupport::Check;

std::string g_Dir;

float Sum(const std::vector<Orvane::SCameraKey>& keys)
{
    float sum = 0.0f;
    for (const Orvane::SCameraKey& key : keys)
        sum += key.time + key.point[0] + key.point[1] + key.point[2] + key.rotation[0] + key.rotation[3];
    return sum;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (g_Dir.empty())
        g_Dir = FuzzSupport::MountTempDir("cam");
    FILE* out = std::fopen((g_Dir + "f.cam").c_str(), "wb");
    if (!out || std::fwrite(data, 1, size, out) != size)
        std::abort();
    std::fclose(out);

    Orvane::CCameraSplineSet set;
    std::string error;
    const bool ok = set.Load("f.cam", &error);
    Check(ok == error.empty());
    Check(ok || set.GetCount() == 0);
    volatile float sum = 0.0f;
    for (uint32_t i = 0; i < set.GetCount(); ++i) {
        const Orvane::CCameraSpline& camera = set.GetCamera(i);
        Check(camera.name[Orvane::CCameraSpline::kNameSize - 1] == 0);
        sum = sum + Sum(camera.firstKeys) + Sum(camera.secondKeys) + camera.fov;
    }
    return 0;
}
