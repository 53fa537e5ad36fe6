// Reads the fuzzer's input through a directory volume: the first byte chooses the reader, even for a
// spline file (".spl"), odd for a collision tree (".bct"), and the rest is the file. A spline set that
// loads has its curves evaluated, small ones also sampled; a tree that loads is queried. Loaded data
// must keep its promises: every spline has points, a closed one ends where it starts, an invalid tree
// is empty.
//
// Wrong versions, wrong magics and short fixed fields end in the engine's fatal path, which would end
// the process. Here the fatal callback throws instead, so the input ends there and the harness resets
// the path for the next one: what the fuzzer reports are then memory faults, leaks, hangs and aborts
// outside the fatal path.
#include "Framework/Resources/Spline/ovSpline.h"
#include "FuzzSupport.h"
#include "Plinth/ColTree.h"
#include "Plinth/Log.h"
#include "Plinth/Plinth.h"
#include "Plinth/PlinthTesting.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
using FuzzSupport::Check;

struct FatalEnd
{
};

std::string g_Dir;

// The de Casteljau form costs the square of the point count, and sampling ten times that again.
constexpr uint32_t kMaxBezierPoints = 300;
constexpr uint32_t kMaxSampledPoints = 24;
constexpr int32_t kStackCapacity = 200;

[[noreturn]] void ThrowOnFatal(const char*, int, const char*)
{
    throw FatalEnd{};
}

void DropLine(const char*, void*) {}

void Setup()
{
    g_Dir = FuzzSupport::MountTempDir("spl-bct");
    Plinth::SetFatalErrorCallback(&ThrowOnFatal);
    Plinth::SetLogSink(&DropLine, nullptr);
}

void WriteFile(const std::string& name, const uint8_t* data, size_t size)
{
    FILE* out = std::fopen((g_Dir + name).c_str(), "wb");
    if (!out || std::fwrite(data, 1, size, out) != size)
        std::abort();
    std::fclose(out);
}

void Evaluate(const Orvane::CSplineCurve& curve)
{
    const uint32_t n = curve.GetPointCount();
    for (float t : {-1.0f, 0.0f, 0.3f, 0.5f, 1.0f, 2.0f}) {
        curve.EvaluateLinear(t);
        curve.TangentLinear(t);
        curve.EvaluateCatmullRom(t);
        curve.TangentCatmullRom(t);
        curve.EvaluateCubicSegment(t);
        curve.TangentCubicSegment(t);
        if (n <= kMaxBezierPoints || curve.IsSampled()) {
            curve.EvaluateBezier(t);
            curve.TangentBezier(t);
        }
    }
}

void ReadSplines()
{
    Orvane::CSplineSet set;
    if (!set.Load("f.spl")) {
        Check(set.GetCount() == 0);
        return;
    }
    for (uint32_t i = 0; i < set.GetCount(); ++i) {
        const Orvane::CSpline& spline = set.GetSpline(i);
        const auto& points = spline.GetPoints();
        Check(!points.empty());
        if (spline.IsClosed())
            Check(points.size() >= 2 && std::memcmp(&points.front(), &points.back(), sizeof points[0]) == 0);
        Evaluate(spline.GetCurve());
        if (points.size() <= kMaxSampledPoints) {
            Orvane::CSplineCurve sampled;
            sampled.Build(static_cast<uint32_t>(points.size()), points.data(), true, 0.0f, 1.0f);
            Evaluate(sampled);
        }
    }
}

void ReadTree()
{
    CColTree tree("f.bct", kStackCapacity);
    if (!tree.IsValid()) {
        Check(tree.GetNodeCount() == 0 && tree.GetElementCount() == 0 && tree.GetEntryCount() == 0);
        return;
    }
    const CColTree::Box boxes[] = {
        {{-1e30f, -1e30f, -1e30f}, {1e30f, 1e30f, 1e30f}},
        {{0, 0, 0}, {1, 1, 1}},
        {{0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}},
    };
    for (const CColTree::Box& box : boxes) {
        for (uint32_t element : tree.QueryBox(box))
            Check(element < tree.GetElementCount());
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (Setup(), true);
    (void)ready;
    if (size == 0)
        return 0;
    const bool tree = (data[0] & 1) != 0;
    WriteFile(tree ? "f.bct" : "f.spl", data + 1, size - 1);
    try {
        if (tree)
            ReadTree();
        else
            ReadSplines();
    } catch (const FatalEnd&) {
        Plinth::Testing::ResetFatalPath();
    }
    return 0;
}
