// Splines of a ".spl" file: 3D point paths, open or closed, each with its polyline length and a curve
// that evaluates the points as a uniform Catmull-Rom spline, as one Bezier curve over all points or,
// for four points, as the chord-length cubic segment between the middle two. Points are four floats
// with w = 0.
#pragma once

#include "Plinth/PlinthMath.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Orvane
{
class CSplineCurve
{
public:
    CSplineCurve() = default;
    ~CSplineCurve();
    CSplineCurve(const CSplineCurve&) = delete;
    CSplineCurve& operator=(const CSplineCurve&) = delete;

    // Copies n points (two become three, with their midpoint between them) over the parameter range
    // [t0, t1]. With `sampled`, each evaluation is then read from ten samples per point, linearly
    // interpolated.
    void Build(uint32_t n, const Plinth::V4* points, bool sampled, float t0, float t1);
    void Clear();

    uint32_t GetPointCount() const { return static_cast<uint32_t>(m_Points.size()); }
    const Plinth::V4* GetPoints() const { return m_Points.data(); }
    float GetStart() const { return m_T0; }
    float GetEnd() const { return m_T1; }
    bool IsSampled() const { return m_Sampled; }

    // The curve's point at t: below t0 the first point, past the end the last (the cubic segment
    // clamps t to [t0, t1] instead). The tangents are the derivatives by t, taken at t clamped to
    // [t0, t1]; a polyline's is the slope of its segment. An empty curve gives zeros.
    Plinth::V4 EvaluateLinear(float t) const;
    Plinth::V4 EvaluateCatmullRom(float t) const;
    Plinth::V4 EvaluateBezier(float t) const;
    // Four-point curves only: a curve of another count gives zeros.
    Plinth::V4 EvaluateCubicSegment(float t) const;

    Plinth::V4 TangentLinear(float t) const;
    Plinth::V4 TangentCatmullRom(float t) const;
    Plinth::V4 TangentBezier(float t) const;
    Plinth::V4 TangentCubicSegment(float t) const;

private:
    // The point index and the fraction into its segment at t, clamped to the segments that exist.
    void Locate(float t, uint32_t* index, float* fraction) const;
    // The Catmull-Rom neighbours of segment i: P0 ... P3.
    void Neighbours(uint32_t i, Plinth::V4 out[4]) const;
    // The cubic segment's four Bezier control points and t as a fraction of the range, clamped.
    void CubicControls(float t, Plinth::V4 controls[4], float* u) const;
    // The last two points (x, y, z) of de Casteljau's construction at u: their blend is the Bezier
    // point, their difference gives its tangent.
    void BezierPair(float u, double first[3], double second[3]) const;

    std::vector<Plinth::V4> m_Points;
    float m_T0 = 0.0f;
    float m_T1 = 0.0f;
    float m_Span = 0.0f;
    float m_IndexScale = 0.0f;
    bool m_Sampled = false;
    std::unique_ptr<CSplineCurve> m_CatmullRomSamples;
    std::unique_ptr<CSplineCurve> m_BezierSamples;
    std::unique_ptr<CSplineCurve> m_CubicSegmentSamples;
};

class CSpline
{
public:
    CSpline(bool closed, std::vector<Plinth::V4> points);

    bool IsClosed() const { return m_Closed; }
    // The sum of the distances between consecutive stored points.
    float GetLength() const { return m_Length; }
    // The file's points; a closed spline repeats its first point at the end.
    const std::vector<Plinth::V4>& GetPoints() const { return m_Points; }
    // Built over the stored points and t in [0, 1], not sampled.
    const CSplineCurve& GetCurve() const { return m_Curve; }

private:
    bool m_Closed;
    float m_Length = 0.0f;
    std::vector<Plinth::V4> m_Points;
    CSplineCurve m_Curve;
};

class CSplineSet
{
public:
    static constexpr uint32_t kVersion = 102;

    // Reads the file at `path` in place of the set's splines. A wrong version and a spline without
    // points are fatal, and so is a file that ends inside a fixed field. False, with the set empty and
    // the reason logged, when the file is missing or a count does not fit in what is left of it.
    bool Load(const char* path);
    void Clear() { m_Splines.clear(); }

    uint32_t GetCount() const { return static_cast<uint32_t>(m_Splines.size()); }
    const CSpline& GetSpline(uint32_t index) const;

private:
    std::vector<std::unique_ptr<CSpline>> m_Splines;
};
}
