// Spline curves against values worked out by hand: points and tangents of the polyline, Catmull-Rom,
// Bezier (also of more points than factorials can weigh) and cubic-segment forms, two-point curves,
// and the sampled forms against the direct ones.
#include "Framework/Resources/Spline/ovSpline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

using namespace Orvane;
using Plinth::V4;

namespace
{
enum class Form
{
    Linear,
    CatmullRom,
    Bezier,
    CubicSegment,
};

V4 Point(const CSplineCurve& curve, Form form, float t)
{
    switch (form) {
    case Form::Linear:
        return curve.EvaluateLinear(t);
    case Form::CatmullRom:
        return curve.EvaluateCatmullRom(t);
    case Form::Bezier:
        return curve.EvaluateBezier(t);
    case Form::CubicSegment:
        return curve.EvaluateCubicSegment(t);
    }
    return V4{};
}

V4 Tangent(const CSplineCurve& curve, Form form, float t)
{
    switch (form) {
    case Form::Linear:
        return curve.TangentLinear(t);
    case Form::CatmullRom:
        return curve.TangentCatmullRom(t);
    case Form::Bezier:
        return curve.TangentBezier(t);
    case Form::CubicSegment:
        return curve.TangentCubicSegment(t);
    }
    return V4{};
}

void ExpectNear(const V4& actual, const V4& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
    EXPECT_EQ(actual.w, 0.0f);
}

std::vector<V4> Square()
{
    return {{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 1, 0, 0}, {0, 1, 0, 0}};
}

struct Case
{
    const char* what;
    std::vector<V4> points;
    Form form;
    float t;
    V4 point;
    V4 tangent;
};

TEST(SplineCurve, PointsAndTangentsOfEachFormMatchHandWorkedValues)
{
    const std::vector<V4> bump = {{0, 0, 0, 0}, {1, 2, 0, 0}, {2, 0, 0, 0}};
    const std::vector<V4> elbow = {{0, 0, 0, 0}, {2, 0, 0, 0}, {2, 4, 0, 0}};
    const std::vector<V4> line = {{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}};
    const std::vector<V4> hook = {{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 1, 0, 0}, {1, 3, 0, 0}};
    const Case cases[] = {
        {"polyline, first segment", elbow, Form::Linear, 0.25f, {1, 0, 0, 0}, {4, 0, 0, 0}},
        {"polyline, second segment", elbow, Form::Linear, 0.75f, {2, 2, 0, 0}, {0, 8, 0, 0}},
        {"polyline, past the end", elbow, Form::Linear, 3.0f, {2, 4, 0, 0}, {0, 8, 0, 0}},
        {"Catmull-Rom at t0", Square(), Form::CatmullRom, 0.0f, {0, 0, 0, 0}, {3, 0, 0, 0}},
        {"Catmull-Rom before t0", Square(), Form::CatmullRom, -0.5f, {0, 0, 0, 0}, {3, 0, 0, 0}},
        {"Catmull-Rom, mirrored first neighbour",
         Square(),
         Form::CatmullRom,
         1.0f / 6.0f,
         {0.5625f, -0.0625f, 0, 0},
         {3.375f, -0.375f, 0, 0}},
        {"Catmull-Rom, middle segment",
         Square(),
         Form::CatmullRom,
         0.5f,
         {1.125f, 0.5f, 0, 0},
         {0, 3.75f, 0, 0}},
        {"Catmull-Rom at t1", Square(), Form::CatmullRom, 1.0f, {0, 1, 0, 0}, {-3, 0, 0, 0}},
        {"Catmull-Rom past t1", Square(), Form::CatmullRom, 2.0f, {0, 1, 0, 0}, {-3, 0, 0, 0}},
        {"Bezier, middle", bump, Form::Bezier, 0.5f, {1, 1, 0, 0}, {2, 0, 0, 0}},
        {"Bezier at t0", bump, Form::Bezier, 0.0f, {0, 0, 0, 0}, {2, 4, 0, 0}},
        {"Bezier past t1", bump, Form::Bezier, 1.5f, {2, 0, 0, 0}, {2, -4, 0, 0}},
        {"cubic segment, even chords", line, Form::CubicSegment, 0.25f, {1.25f, 0, 0, 0}, {1, 0, 0, 0}},
        {"cubic segment at u = 0 is p1", hook, Form::CubicSegment, 0.0f, {1, 0, 0, 0}, {0.5f, 0.5f, 0, 0}},
        {"cubic segment, uneven chords",
         hook,
         Form::CubicSegment,
         0.5f,
         {1.0625f, 0.4375f, 0, 0},
         {-0.125f, 1.125f, 0, 0}},
        {"cubic segment at u = 1 is p2", hook, Form::CubicSegment, 1.0f, {1, 1, 0, 0}, {0, 1, 0, 0}},
        {"cubic segment clamps below", hook, Form::CubicSegment, -1.0f, {1, 0, 0, 0}, {0.5f, 0.5f, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSplineCurve curve;
        curve.Build(static_cast<uint32_t>(c.points.size()), c.points.data(), false, 0.0f, 1.0f);
        ExpectNear(Point(curve, c.form, c.t), c.point, 1e-5f);
        ExpectNear(Tangent(curve, c.form, c.t), c.tangent, 1e-4f);
    }
}

TEST(SplineCurve, TheParameterRangeScalesTangents)
{
    CSplineCurve curve;
    const std::vector<V4> square = Square();
    curve.Build(4, square.data(), false, 2.0f, 4.0f);
    ExpectNear(curve.EvaluateCatmullRom(3.0f), {1.125f, 0.5f, 0, 0}, 1e-5f);
    ExpectNear(curve.TangentCatmullRom(3.0f), {0, 1.875f, 0, 0}, 1e-5f);
    ExpectNear(curve.EvaluateCatmullRom(1.0f), {0, 0, 0, 0}, 0.0f);
}

TEST(SplineCurve, ABezierOfManyPointsIsEvaluatedWithoutFactorials)
{
    // p_k = (k, k^2, 1): the curve's x is the mean and y the second moment of a binomial count, so at
    // degree d, x = d u, y = d u (1 - u) + d^2 u^2, and their derivatives d and d (1 - 2u) + 2 d^2 u.
    // With 25 points, d! overflows 64 bits.
    std::vector<V4> points;
    for (int k = 0; k < 25; ++k)
        points.push_back(V4{float(k), float(k * k), 1, 0});
    CSplineCurve curve;
    curve.Build(25, points.data(), false, 0.0f, 1.0f);
    struct Expected
    {
        float u;
        V4 point;
        V4 tangent;
    };
    const Expected cases[] = {
        {0.0f, {0, 0, 1, 0}, {24, 24, 0, 0}},
        {0.25f, {6, 40.5f, 1, 0}, {24, 300, 0, 0}},
        {0.5f, {12, 150, 1, 0}, {24, 576, 0, 0}},
        {1.0f, {24, 576, 1, 0}, {24, 1128, 0, 0}},
    };
    for (const Expected& c : cases) {
        SCOPED_TRACE(c.u);
        ExpectNear(curve.EvaluateBezier(c.u), c.point, 2e-3f);
        ExpectNear(curve.TangentBezier(c.u), c.tangent, 2e-2f);
    }
}

TEST(SplineCurve, ABezierOfTwentyOnePointsMatchesTheBinomialSum)
{
    // Degree 20 is the highest whose factorials fit 64 bits, so the sum is exact there.
    constexpr int kDegree = 20;
    std::vector<V4> points;
    for (int k = 0; k <= kDegree; ++k)
        points.push_back(V4{std::sin(float(k)), std::cos(float(k) * 0.7f), float(k % 5), 0});
    CSplineCurve curve;
    curve.Build(kDegree + 1, points.data(), false, 0.0f, 1.0f);
    uint64_t factorial[kDegree + 1] = {1};
    for (int k = 1; k <= kDegree; ++k)
        factorial[k] = factorial[k - 1] * uint64_t(k);
    for (double u : {0.1, 0.37, 0.5, 0.81}) {
        SCOPED_TRACE(u);
        double sum[3] = {};
        for (int k = 0; k <= kDegree; ++k) {
            const double weight = double(factorial[kDegree] / (factorial[k] * factorial[kDegree - k])) *
                                  std::pow(u, k) * std::pow(1.0 - u, kDegree - k);
            sum[0] += weight * points[k].x;
            sum[1] += weight * points[k].y;
            sum[2] += weight * points[k].z;
        }
        ExpectNear(curve.EvaluateBezier(float(u)), V4{float(sum[0]), float(sum[1]), float(sum[2]), 0}, 1e-5f);
    }
}

TEST(SplineCurve, TwoPointsBecomeThreeWithTheirMidpoint)
{
    const V4 ends[] = {{0, 0, 0, 7}, {4, 2, -2, 7}};
    CSplineCurve curve;
    curve.Build(2, ends, false, 0.0f, 1.0f);
    ASSERT_EQ(curve.GetPointCount(), 3u);
    ExpectNear(curve.GetPoints()[0], {0, 0, 0, 0}, 0.0f);
    ExpectNear(curve.GetPoints()[1], {2, 1, -1, 0}, 0.0f);
    ExpectNear(curve.GetPoints()[2], {4, 2, -2, 0}, 0.0f);
    // A straight, evenly spaced Catmull-Rom is the line itself.
    ExpectNear(curve.EvaluateCatmullRom(0.25f), {1, 0.5f, -0.5f, 0}, 1e-6f);
    ExpectNear(curve.TangentCatmullRom(0.25f), {4, 2, -2, 0}, 1e-5f);
}

TEST(SplineCurve, SampledFormsFollowTheDirectOnesThroughTheirSamples)
{
    const std::vector<V4> square = Square();
    CSplineCurve direct;
    direct.Build(4, square.data(), false, 0.0f, 1.0f);
    CSplineCurve sampled;
    sampled.Build(4, square.data(), true, 0.0f, 1.0f);
    ASSERT_TRUE(sampled.IsSampled());
    // Ten samples per point, spread over the range.
    const float step = 1.0f / 39.0f;
    for (Form form : {Form::CatmullRom, Form::Bezier, Form::CubicSegment}) {
        SCOPED_TRACE(static_cast<int>(form));
        for (int k : {0, 7, 20, 38}) {
            const V4 a = Point(direct, form, float(k) * step);
            const V4 b = Point(direct, form, float(k + 1) * step);
            ExpectNear(Point(sampled, form, float(k) * step), a, 1e-5f);
            ExpectNear(Point(sampled, form, (float(k) + 0.5f) * step),
                       {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2, 0}, 1e-5f);
            ExpectNear(Tangent(sampled, form, (float(k) + 0.5f) * step),
                       {(b.x - a.x) / step, (b.y - a.y) / step, (b.z - a.z) / step, 0}, 1e-3f);
        }
        ExpectNear(Point(sampled, form, 1.0f), Point(direct, form, 1.0f), 1e-5f);
    }
}

TEST(SplineCurve, EmptyAndMisfitCurvesGiveZeros)
{
    CSplineCurve empty;
    const std::vector<V4> square = Square();
    CSplineCurve three;
    three.Build(3, square.data(), false, 0.0f, 1.0f);
    for (Form form : {Form::Linear, Form::CatmullRom, Form::Bezier, Form::CubicSegment}) {
        SCOPED_TRACE(static_cast<int>(form));
        ExpectNear(Point(empty, form, 0.5f), V4{}, 0.0f);
        ExpectNear(Tangent(empty, form, 0.5f), V4{}, 0.0f);
    }
    CSplineCurve sampledThree;
    sampledThree.Build(3, square.data(), true, 0.0f, 1.0f);
    for (const CSplineCurve* curve : {&three, &sampledThree}) {
        ExpectNear(curve->EvaluateCubicSegment(0.5f), V4{}, 0.0f);
        ExpectNear(curve->TangentCubicSegment(0.5f), V4{}, 0.0f);
    }
    three.Clear();
    EXPECT_EQ(three.GetPointCount(), 0u);
}
}
