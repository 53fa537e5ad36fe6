// The spline file reader and the curve evaluations.
#include "Framework/Resources/Spline/ovSpline.h"

#include "Plinth/ByteReader.h"
#include "Plinth/Log.h"
#include "Plinth/Plinth.h"
#include "Plinth/PxVFS/PxVFS.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Orvane
{
namespace
{
namespace VFS = Plinth::VirtualFileSystem;
using Plinth::LoadF32;
using Plinth::V4;

// The header string is kept to this many bytes, its 0 included; the rest is skipped.
constexpr int32_t kHeaderSize = 50;
// The closed flag and the point count, four bytes each.
constexpr uint32_t kSplineFieldsSize = 8;
// Four floats, of which the reader keeps the first three.
constexpr uint32_t kPointSize = 16;
// The file system reads at most INT32_MAX bytes at a time.
constexpr uint32_t kMaxPoints = 0x7fffffffu / kPointSize;
constexpr uint32_t kSamplesPerPoint = 10;
// Shorter chords would divide by almost nothing.
constexpr float kMinChord = 0.0001f;

// This and the helpers below work on x, y and z and always return w = 0, so weighted sums of
// points keep the rule that w is 0.
V4 Add(const V4& a, const V4& b)
{
    return V4{a.x + b.x, a.y + b.y, a.z + b.z, 0.0f};
}
V4 Sub(const V4& a, const V4& b)
{
    return V4{a.x - b.x, a.y - b.y, a.z - b.z, 0.0f};
}
V4 Scale(const V4& a, float s)
{
    return V4{a.x * s, a.y * s, a.z * s, 0.0f};
}
V4 Lerp(const V4& a, const V4& b, float f)
{
    return Add(a, Scale(Sub(b, a), f));
}
float Distance(const V4& a, const V4& b)
{
    const V4 d = Sub(b, a);
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}
// Sum of the four points weighted.
V4 Blend(const V4 p[4], float w0, float w1, float w2, float w3)
{
    return Add(Add(Scale(p[0], w0), Scale(p[1], w1)), Add(Scale(p[2], w2), Scale(p[3], w3)));
}

// Closes the file also when a fatal error unwinds through the reader.
struct FileCloser
{
    VFS::CFile* file;
    ~FileCloser() { VFS::Close(file); }
};

// The number of bytes read is not looked at here; a file that ends inside the field is fatal by
// the contract of CSplineSet::Load.
uint32_t ReadU32(VFS::CFile* file)
{
    uint8_t bytes[4] = {};
    VFS::Read(file, bytes, 4, true);
    return Plinth::LoadU32(bytes);
}

uint32_t BytesLeft(VFS::CFile* file)
{
    const uint32_t size = VFS::GetSize(file);
    // The position is capped at the size, so one past the end gives 0 instead of wrapping to a
    // huge count.
    return size - std::min(size, VFS::Tell(file));
}
}

CSplineCurve::~CSplineCurve() = default;

// The points must not be this curve's own, since Clear drops those before the copy. A single point
// is stored as it is, and the evaluations then return it for every t.
void CSplineCurve::Build(uint32_t n, const V4* points, bool sampled, float t0, float t1)
{
    Clear();
    if (n == 2)
        m_Points = {points[0], Lerp(points[0], points[1], 0.5f), points[1]};
    else
        m_Points.assign(points, points + n);
    for (V4& point : m_Points)
        point.w = 0.0f;
    // Read back because two points have become three.
    n = GetPointCount();
    m_T0 = t0;
    m_T1 = t1;
    m_Span = t1 - t0;
    // Turns a parameter distance into point indices: five points over [0, 1] give 4, so t = 0.625
    // lies at 2.5, halfway between points 2 and 3.
    m_IndexScale = float(n == 0 ? 0 : n - 1) / m_Span;
    if (!sampled || n == 0)
        return;

    // At least 10, so the division below is by 9 or more. Four points give 40 samples with 39
    // equal steps between them.
    const uint32_t m = kSamplesPerPoint * n;
    const float step = m_Span / float(m - 1);
    std::vector<V4> samples(m);
    const auto sample = [&](V4 (CSplineCurve::*evaluate)(float) const) {
        for (uint32_t k = 0; k < m; ++k)
            samples[k] = (this->*evaluate)(t0 + float(k) * step);
        auto curve = std::make_unique<CSplineCurve>();
        // Built unsampled, which ends the recursion: the sample curves are only read through
        // EvaluateLinear and TangentLinear.
        curve->Build(m, samples.data(), false, t0, t1);
        return curve;
    };
    m_CatmullRomSamples = sample(&CSplineCurve::EvaluateCatmullRom);
    m_BezierSamples = sample(&CSplineCurve::EvaluateBezier);
    if (n == 4)
        m_CubicSegmentSamples = sample(&CSplineCurve::EvaluateCubicSegment);
    // Set last: while it is false the evaluations above compute the true curve; set earlier, they
    // would read sample curves that do not exist yet.
    m_Sampled = true;
}

void CSplineCurve::Clear()
{
    // Goes together with the resets below, as a sampled curve's evaluations dereference those
    // pointers unchecked. The parameter range is left as it was.
    m_Sampled = false;
    m_Points.clear();
    m_CatmullRomSamples.reset();
    m_BezierSamples.reset();
    m_CubicSegmentSamples.reset();
}

// Needs at least two points, which the tangents check first; with none, the segment count would
// wrap.
void CSplineCurve::Locate(float t, uint32_t* index, float* fraction) const
{
    const uint32_t segments = GetPointCount() - 1;
    const float u = (t - m_T0) * m_IndexScale;
    // The negated comparisons also catch a NaN, which lands on the first segment and never reaches
    // the integer conversion. The end of the range is the last segment at fraction 1, so point
    // index + 1 exists in each case.
    if (!(u > 0.0f)) {
        *index = 0;
        *fraction = 0.0f;
    } else if (!(u < float(segments))) {
        *index = segments - 1;
        *fraction = 1.0f;
    } else {
        *index = std::min(static_cast<uint32_t>(u), segments - 1);
        *fraction = u - float(*index);
    }
}

V4 CSplineCurve::EvaluateLinear(float t) const
{
    const uint32_t n = GetPointCount();
    if (n == 0)
        return V4{};
    // Needs its own test, because the range check below sends everything outside it, a NaN
    // included, to the last point.
    if (t < m_T0)
        return m_Points[0];
    const float u = (t - m_T0) * m_IndexScale;
    if (!(u >= 0.0f && u < float(n - 1)))
        return m_Points[n - 1];
    // u is below n - 1 here, so i is at most n - 2 and i + 1 is a valid point.
    const uint32_t i = static_cast<uint32_t>(u);
    return Lerp(m_Points[i], m_Points[i + 1], u - float(i));
}

V4 CSplineCurve::TangentLinear(float t) const
{
    if (GetPointCount() < 2)
        return V4{};
    uint32_t i = 0;
    float f = 0.0f;
    Locate(t, &i, &f);
    // A segment covers 1 / m_IndexScale of the parameter, so the difference of its ends times
    // m_IndexScale is the derivative by t. It is constant within a segment and jumps at the
    // points.
    return Scale(Sub(m_Points[i + 1], m_Points[i]), m_IndexScale);
}

void CSplineCurve::Neighbours(uint32_t i, V4 out[4]) const
{
    const uint32_t n = GetPointCount();
    // The missing neighbour before the first point is P1 mirrored through P0: with x = 2 and 5 it
    // becomes 2 * 2 - 5 = -1. The far end does the same, so the curve still passes through its end
    // points. Needs i + 1 to be a valid index.
    out[0] = i == 0 ? Sub(Scale(m_Points[0], 2.0f), m_Points[1]) : m_Points[i - 1];
    out[1] = m_Points[i];
    out[2] = m_Points[i + 1];
    out[3] = i + 2 == n ? Sub(Scale(m_Points[n - 1], 2.0f), m_Points[n - 2]) : m_Points[i + 2];
}

V4 CSplineCurve::EvaluateCatmullRom(float t) const
{
    if (m_Sampled)
        return m_CatmullRomSamples->EvaluateLinear(t);
    const uint32_t n = GetPointCount();
    if (n == 0)
        return V4{};
    if (t < m_T0)
        return m_Points[0];
    const float u = (t - m_T0) * m_IndexScale;
    if (!(u >= 0.0f && u < float(n - 1)))
        return m_Points[n - 1];
    const uint32_t i = static_cast<uint32_t>(u);
    const float f = u - float(i);
    V4 p[4];
    Neighbours(i, p);
    const float f2 = f * f;
    const float f3 = f2 * f;
    // Half of the weights below sums to 1. At f = 0 they are 0, 2, 0, 0 and give P1; at f = 0.5
    // they are -0.125, 1.125, 1.125, -0.125 before the halving.
    return Scale(
        Blend(p, -f3 + 2.0f * f2 - f, 3.0f * f3 - 5.0f * f2 + 2.0f, -3.0f * f3 + 4.0f * f2 + f, f3 - f2),
        0.5f);
}

V4 CSplineCurve::TangentCatmullRom(float t) const
{
    // The slope of the sampled polyline, so it changes in steps from sample to sample rather than
    // smoothly.
    if (m_Sampled)
        return m_CatmullRomSamples->TangentLinear(t);
    if (GetPointCount() < 2)
        return V4{};
    uint32_t i = 0;
    float f = 0.0f;
    Locate(t, &i, &f);
    V4 p[4];
    Neighbours(i, p);
    const float f2 = f * f;
    // The derivatives of the weights in EvaluateCatmullRom, by f; m_IndexScale converts them to a
    // derivative by t. Changing one set of weights means changing the other.
    return Scale(Blend(p, -3.0f * f2 + 4.0f * f - 1.0f, 9.0f * f2 - 10.0f * f, -9.0f * f2 + 8.0f * f + 1.0f,
                       3.0f * f2 - 2.0f * f),
                 0.5f * m_IndexScale);
}

// Needs at least one point. The work grows with the square of the point count, which is what
// sampling avoids.
void CSplineCurve::BezierPair(float u, double first[3], double second[3]) const
{
    // In double: a high degree takes many rounds of blending.
    std::vector<double> work;
    work.reserve(m_Points.size() * 3);
    for (const V4& point : m_Points)
        work.insert(work.end(), {double(point.x), double(point.y), double(point.z)});
    const double f = u;
    // Each round blends neighbours and leaves one point fewer, until two remain.
    for (size_t count = m_Points.size(); count > 2; --count) {
        // Blends in place: going upwards, point k + 1 still holds the previous round's value when
        // k is computed.
        for (size_t k = 0; k + 1 < count; ++k) {
            for (size_t c = 0; c < 3; ++c)
                work[k * 3 + c] += (work[(k + 1) * 3 + c] - work[k * 3 + c]) * f;
        }
    }
    // A single point serves as both results, so their difference is zero.
    const size_t last = m_Points.size() > 1 ? 3 : 0;
    for (size_t c = 0; c < 3; ++c) {
        first[c] = work[c];
        second[c] = work[last + c];
    }
}

V4 CSplineCurve::EvaluateBezier(float t) const
{
    const uint32_t n = GetPointCount();
    if (n == 0)
        return V4{};
    if (t < m_T0)
        return m_Points[0];
    if (t > m_T1)
        return m_Points[n - 1];
    // Comes after the range tests, so t outside the range returns the stored end points
    // themselves.
    if (m_Sampled)
        return m_BezierSamples->EvaluateLinear(t);
    const float u = (t - m_T0) / m_Span;
    double first[3];
    double second[3];
    BezierPair(u, first, second);
    const auto at = [&](size_t c) { return float(first[c] + (second[c] - first[c]) * double(u)); };
    // The final round of the construction, left out of BezierPair so that the tangent can use the
    // two points before it.
    return V4{at(0), at(1), at(2), 0.0f};
}

V4 CSplineCurve::TangentBezier(float t) const
{
    if (m_Sampled)
        return m_BezierSamples->TangentLinear(t);
    const uint32_t n = GetPointCount();
    if (n < 2)
        return V4{};
    const float u = std::clamp((t - m_T0) / m_Span, 0.0f, 1.0f);
    double first[3];
    double second[3];
    BezierPair(u, first, second);
    // The derivative of a Bezier curve is its degree, n - 1, times the difference of the last two
    // points; dividing by the span makes it a derivative by t.
    const double scale = double(n - 1) / double(m_Span);
    const auto slope = [&](size_t c) { return float((second[c] - first[c]) * scale); };
    return V4{slope(0), slope(1), slope(2), 0.0f};
}

// Reads exactly four points without checking, so callers test the count first.
void CSplineCurve::CubicControls(float t, V4 c[4], float* u) const
{
    const V4* p = m_Points.data();
    // The minimum keeps coinciding points from causing a division by zero in the tangents.
    const float d0 = std::max(Distance(p[0], p[1]), kMinChord);
    const float d1 = std::max(Distance(p[1], p[2]), kMinChord);
    const float d2 = std::max(Distance(p[2], p[3]), kMinChord);
    // The tangents at P1 and P2 by chord length, each from the three points around it. With x = 0,
    // 1, 3, 4 the chords are 1, 2, 1 and both come out as 1; with equal chords of 1 the first is
    // (P2 - P0) / 2.
    const V4 m1 = Sub(Add(Scale(p[1], (d1 - d0) / (d0 * d1)), Scale(p[2], d0 / ((d0 + d1) * d1))),
                      Scale(p[0], d1 / (d0 * (d0 + d1))));
    const V4 m2 = Sub(Add(Scale(p[2], (d2 - d1) / (d1 * d2)), Scale(p[3], d1 / ((d1 + d2) * d2))),
                      Scale(p[1], d2 / ((d1 + d2) * d1)));
    c[0] = Scale(p[1], 1.0f);
    // A cubic Bezier's inner controls lie a third of the segment's length along the end tangents:
    // in the example above at 1 + 2/3 and 3 - 2/3.
    c[1] = Add(p[1], Scale(m1, d1 / 3.0f));
    c[2] = Sub(p[2], Scale(m2, d1 / 3.0f));
    c[3] = Scale(p[2], 1.0f);
    *u = std::clamp((t - m_T0) / m_Span, 0.0f, 1.0f);
}

V4 CSplineCurve::EvaluateCubicSegment(float t) const
{
    // Tested before m_Sampled, since Build makes this sample curve only for four points.
    if (GetPointCount() != 4)
        return V4{};
    if (m_Sampled)
        return m_CubicSegmentSamples->EvaluateLinear(t);
    V4 c[4];
    float u = 0.0f;
    CubicControls(t, c, &u);
    const float v = 1.0f - u;
    // The curve runs from P1 at t0 to P2 at t1; P0 and P3 only shape its tangents.
    return Blend(c, v * v * v, 3.0f * u * v * v, 3.0f * u * u * v, u * u * u);
}

V4 CSplineCurve::TangentCubicSegment(float t) const
{
    if (GetPointCount() != 4)
        return V4{};
    if (m_Sampled)
        return m_CubicSegmentSamples->TangentLinear(t);
    V4 c[4];
    float u = 0.0f;
    CubicControls(t, c, &u);
    const float v = 1.0f - u;
    const V4 d = Add(Add(Scale(Sub(c[1], c[0]), v * v), Scale(Sub(c[2], c[1]), 2.0f * u * v)),
                     Scale(Sub(c[3], c[2]), u * u));
    return Scale(d, 3.0f / m_Span);
}

CSpline::CSpline(bool closed, std::vector<V4> points) : m_Closed(closed), m_Points(std::move(points))
{
    // A closed spline's repeated first point makes the closing edge count; a single point gives 0.
    for (size_t i = 1; i < m_Points.size(); ++i)
        m_Length += Distance(m_Points[i - 1], m_Points[i]);
    // With two points the curve holds three, so its indices do not match those of m_Points.
    m_Curve.Build(static_cast<uint32_t>(m_Points.size()), m_Points.data(), false, 0.0f, 1.0f);
}

// The reference is valid until the next Load or Clear.
const CSpline& CSplineSet::GetSpline(uint32_t index) const
{
    PLINTH_ASSERT(index < GetCount());
    return *m_Splines[index];
}

bool CSplineSet::Load(const char* path)
{
    VFS::CFile* opened = VFS::Open(path);
    if (opened == nullptr) {
        Plinth::Log("Spline: No such file: %s", path);
        Clear();
        return false;
    }
    FileCloser closer{opened};
    VFS::CFile* file = closer.file;

    char header[kHeaderSize];
    VFS::ReadString(file, header, kHeaderSize);
    const uint32_t version = ReadU32(file);
    if (version != kVersion)
        PLINTH_FATAL("Incorrect spline version, theirs %d - ours %d", static_cast<int>(version),
                     static_cast<int>(kVersion));
    // Only after the version check, so a wrong version is reported with the old splines still in
    // place; each failure from here on leaves the set empty.
    Clear();

    const uint32_t count = ReadU32(file);
    // Multiplied in 64 bits: 0x20000000 splines would wrap to 0 bytes in 32. Passing also bounds
    // the reserve below by the file's size.
    if (uint64_t(count) * kSplineFieldsSize > BytesLeft(file)) {
        Plinth::Log("Spline \"%s\": %u splines do not fit in the %u bytes left", path, count,
                    BytesLeft(file));
        return false;
    }
    std::vector<std::unique_ptr<CSpline>> splines;
    splines.reserve(count);
    std::vector<uint8_t> raw;
    for (uint32_t i = 0; i < count; ++i) {
        const bool closed = ReadU32(file) != 0;
        const uint32_t pointCount = ReadU32(file);
        if (pointCount == 0)
            PLINTH_FATAL("SPline[%d] contains zero points", static_cast<int>(i));
        // The splines after this one take at least their fixed fields.
        const uint64_t needed =
            uint64_t(pointCount) * kPointSize + uint64_t(count - 1 - i) * kSplineFieldsSize;
        // With three splines and four points in the first, 4 * 16 + 2 * 8 = 80 bytes must be left.
        // The limit on points keeps the byte count within the int32_t that Read takes.
        if (pointCount > kMaxPoints || needed > BytesLeft(file)) {
            Plinth::Log("Spline \"%s\": spline %u of %u needs %llu bytes for its %u points and the splines "
                        "after it, %u are left",
                        path, i, count, static_cast<unsigned long long>(needed), pointCount, BytesLeft(file));
            return false;
        }
        raw.resize(size_t(pointCount) * kPointSize);
        VFS::Read(file, raw.data(), static_cast<int32_t>(raw.size()), true);
        std::vector<V4> points(pointCount + (closed ? 1 : 0));
        for (uint32_t k = 0; k < pointCount; ++k) {
            const uint8_t* record = &raw[size_t(k) * kPointSize];
            points[k] = V4{LoadF32(record), LoadF32(record + 4), LoadF32(record + 8), 0.0f};
        }
        // The repeated point lets the length and the curve cover the closing segment without a
        // special case.
        if (closed)
            points[pointCount] = points[0];
        splines.push_back(std::make_unique<CSpline>(closed, std::move(points)));
    }
    // Splines are collected locally and moved in at the end, so a file that fails halfway leaves
    // none of them in the set.
    m_Splines = std::move(splines);
    return true;
}
}
