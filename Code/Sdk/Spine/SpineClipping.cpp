// Clipping to a polygon: the polygon is triangulated by ear clipping and the triangles merged into
// convex parts; each triangle drawn is clipped against every part (one convex edge at a time) and
// the pieces are fanned back into triangles, UVs interpolated across the original triangle.
#include "Sdk/Spine/SpineClipping.h"

#include "Sdk/Spine/SpineAttachment.h"
#include "Sdk/Spine/SpineSkeleton.h"

#include <algorithm>
#include <cmath>

namespace Spine
{
namespace
{
// Turns a clip polygon into counter-clockwise convex parts once, then cuts any number of triangles
// against them. ClipStart fills the parts and remembers the clip, ClipTriangles reads the parts
// and rewrites the output buffers on each call, and ClipEnd drops both. The winding matters
// throughout: the corner, containment and inside tests all take a Cross of zero or more to mean
// the inner side.
struct Point
{
    float x, y;
};

// Twice the signed area of o, a, b: positive when b lies left of the line from o to a, zero when
// the three are in line. With o (0,0), a (1,0), b (0,1) it is 1.
float Cross(Point o, Point a, Point b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Shoelace sum, positive for counter-clockwise order. The unit square from (0,0) through (1,0)
// sums to 2 and so gives 1.
float SignedArea(const std::vector<Point>& polygon)
{
    float area = 0;
    for (size_t i = 0, n = polygon.size(); i < n; ++i) {
        const Point a = polygon[i], b = polygon[(i + 1) % n];
        area += a.x * b.y - b.x * a.y;
    }
    return area / 2;
}

// Needs a, b, c counter-clockwise. Points on an edge count as inside, so a vertex that merely
// touches a candidate ear blocks it.
bool InTriangle(Point p, Point a, Point b, Point c)
{
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

// Triangles of a counter-clockwise polygon, as indices into it.
std::vector<std::vector<size_t>> Triangulate(const std::vector<Point>& polygon)
{
    // left holds the indices not yet cut off, in polygon order; a triangle skips the loop and goes
    // straight to the final check.
    std::vector<std::vector<size_t>> triangles;
    std::vector<size_t> left(polygon.size());
    for (size_t i = 0; i < left.size(); ++i)
        left[i] = i;
    while (left.size() > 3) {
        const size_t n = left.size();
        size_t ear = n;
        for (size_t i = 0; i < n && ear == n; ++i) {
            const size_t prev = left[(i + n - 1) % n], at = left[i], next = left[(i + 1) % n];
            // A reflex or straight corner cannot be an ear.
            if (Cross(polygon[prev], polygon[at], polygon[next]) <= 0)
                continue;
            bool empty = true;
            for (size_t other : left) {
                if (other == prev || other == at || other == next)
                    continue;
                if (InTriangle(polygon[other], polygon[prev], polygon[at], polygon[next])) {
                    empty = false;
                    break;
                }
            }
            if (empty)
                ear = i;
        }
        // A polygon without a clean ear (it crosses itself or folds back) still loses a corner
        // each round, so this always ends.
        const size_t i = ear == n ? 0 : ear;
        const size_t prev = left[(i + n - 1) % n], at = left[i], next = left[(i + 1) % n];
        // The fallback corner may be flat or reflex; it is removed all the same, but yields no
        // triangle.
        if (Cross(polygon[prev], polygon[at], polygon[next]) > 0)
            triangles.push_back({prev, at, next});
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (left.size() == 3 && Cross(polygon[left[0]], polygon[left[1]], polygon[left[2]]) > 0)
        triangles.push_back(left);
    return triangles;
}

bool IsConvex(const std::vector<size_t>& piece, const std::vector<Point>& polygon)
{
    // Only a right turn fails; corners in line are accepted, so merging may leave straight corners
    // in a part.
    for (size_t i = 0, n = piece.size(); i < n; ++i)
        if (Cross(polygon[piece[i]], polygon[piece[(i + 1) % n]], polygon[piece[(i + 2) % n]]) < 0)
            return false;
    return true;
}

// Joins pieces across a shared edge while the result stays convex.
std::vector<std::vector<size_t>> MergeConvex(std::vector<std::vector<size_t>> pieces,
                                             const std::vector<Point>& polygon)
{
    bool merged = true;
    // Each merge changes pieces under the references a and b, so the flag ends all the inner loops
    // and the search starts afresh.
    while (merged) {
        merged = false;
        for (size_t i = 0; i < pieces.size() && !merged; ++i) {
            for (size_t j = i + 1; j < pieces.size() && !merged; ++j) {
                const auto& a = pieces[i];
                const auto& b = pieces[j];
                for (size_t ea = 0; ea < a.size() && !merged; ++ea) {
                    const size_t from = a[ea], to = a[(ea + 1) % a.size()];
                    for (size_t eb = 0; eb < b.size(); ++eb) {
                        // Two counter-clockwise pieces run along their shared edge in opposite
                        // directions, hence the swapped comparison.
                        if (b[eb] != to || b[(eb + 1) % b.size()] != from)
                            continue;
                        // a up to its edge's start, then b around from the edge's end.
                        std::vector<size_t> joined;
                        for (size_t k = 0; k < a.size(); ++k)
                            joined.push_back(a[(ea + 1 + k) % a.size()]);
                        // Starts at 2 because both ends of the shared edge are in already: {0,1,2}
                        // and {0,2,3} join to {0,1,2,3}.
                        for (size_t k = 2; k < b.size(); ++k)
                            joined.push_back(b[(eb + k) % b.size()]);
                        if (IsConvex(joined, polygon)) {
                            pieces[i] = std::move(joined);
                            pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(j));
                            merged = true;
                        }
                        break;
                    }
                }
            }
        }
    }
    return pieces;
}

// Sutherland-Hodgman against one counter-clockwise convex part.
void ClipPolygon(const std::vector<Point>& part, std::vector<Point>& subject, std::vector<Point>& scratch)
{
    for (size_t e = 0, n = part.size(); e < n && !subject.empty(); ++e) {
        const Point a = part[e], b = part[(e + 1) % n];
        scratch.clear();
        for (size_t i = 0, m = subject.size(); i < m; ++i) {
            const Point p = subject[i], q = subject[(i + 1) % m];
            const float sp = Cross(a, b, p), sq = Cross(a, b, q);
            // Points exactly on the edge are kept. An edge of the subject that changes sides also
            // adds its crossing point.
            if (sp >= 0)
                scratch.push_back(p);
            if ((sp >= 0) != (sq >= 0)) {
                // The sides differ here, so the divisor is never zero. With sp 2 and sq -1 the cut
                // lies 2/3 of the way from p to q.
                const float t = sp / (sp - sq);
                scratch.push_back({p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t});
            }
        }
        subject.swap(scratch);
    }
}
}

// While clip is set, parts is not empty. clip is a borrowed pointer, so the attachment must
// outlive the clipping; the vectors are working storage reused between calls.
struct SkeletonClipping::Impl
{
    const ClippingAttachment* clip = nullptr;
    std::vector<float> world;
    std::vector<std::vector<Point>> parts;
    std::vector<Point> subject, scratch;
};

SkeletonClipping::SkeletonClipping() : m_Impl(std::make_unique<Impl>()) {}
SkeletonClipping::~SkeletonClipping() = default;

// Returns 0 and leaves the clipping state off when the polygon has no usable area. When a clip is
// already running it also returns 0, and that clip stays in force.
int SkeletonClipping::ClipStart(const Slot& slot, const ClippingAttachment& clip)
{
    if (m_Impl->clip)
        return 0;
    const int length = clip.worldVerticesLength;
    // Three points are six floats.
    if (length < 6)
        return 0;
    m_Impl->world.resize(static_cast<size_t>(length));
    clip.ComputeWorldVertices(slot, 0, length, m_Impl->world.data(), 0, 2);
    std::vector<Point> polygon;
    for (int i = 0; i < length; i += 2) {
        const Point p{m_Impl->world[static_cast<size_t>(i)], m_Impl->world[static_cast<size_t>(i + 1)]};
        // A repeated point would lie on the border of its twin's ear and block it in Triangulate,
        // so neighbours that coincide are reduced to one, including last against first below.
        if (polygon.empty() || p.x != polygon.back().x || p.y != polygon.back().y)
            polygon.push_back(p);
    }
    while (polygon.size() > 1 && polygon.front().x == polygon.back().x &&
           polygon.front().y == polygon.back().y)
        polygon.pop_back();
    if (polygon.size() < 3 || SignedArea(polygon) == 0)
        return 0;
    // A mirrored bone can reverse the winding, so it is judged on the world points, not the setup
    // ones.
    if (SignedArea(polygon) < 0)
        std::reverse(polygon.begin(), polygon.end());

    m_Impl->parts.clear();
    for (const auto& piece : MergeConvex(Triangulate(polygon), polygon)) {
        std::vector<Point> part;
        for (size_t index : piece)
            part.push_back(polygon[index]);
        m_Impl->parts.push_back(std::move(part));
    }
    if (m_Impl->parts.empty())
        return 0;
    m_Impl->clip = &clip;
    return static_cast<int>(m_Impl->parts.size());
}

void SkeletonClipping::ClipEnd(const Slot& slot)
{
    // A null endSlot matches no slot, so such a clip lasts until the overload without arguments is
    // called.
    if (m_Impl->clip && m_Impl->clip->endSlot == &slot.data)
        ClipEnd();
}

void SkeletonClipping::ClipEnd()
{
    // The clipped output goes too, so read it before ending the clip.
    m_Impl->clip = nullptr;
    m_Impl->parts.clear();
    m_ClippedVertices.clear();
    m_ClippedTriangles.clear();
    m_ClippedUVs.clear();
}

bool SkeletonClipping::IsClipping() const
{
    return m_Impl->clip != nullptr;
}

void SkeletonClipping::ClipTriangles(const float* vertices, int verticesLength,
                                     const unsigned short* triangles, int trianglesLength, const float* uvs,
                                     int stride)
{
    // Cleared before any early return, so a call that draws nothing leaves no triangles of the
    // previous one.
    m_ClippedVertices.clear();
    m_ClippedTriangles.clear();
    m_ClippedUVs.clear();
    if (stride < 2)
        return;
    // Vertex i is there when both its coordinates are.
    const size_t vertexCount =
        verticesLength >= 2 ? static_cast<size_t>((verticesLength - 2) / stride + 1) : 0;
    // The same stride serves vertices and uvs, so both arrays must share one layout.
    auto corner = [&](const float* values, unsigned short index) {
        const size_t at = static_cast<size_t>(index) * static_cast<size_t>(stride);
        return Point{values[at], values[at + 1]};
    };
    for (int t = 0; t + 2 < trianglesLength; t += 3) {
        const unsigned short i0 = triangles[t], i1 = triangles[t + 1], i2 = triangles[t + 2];
        if (i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount)
            continue;
        const Point a = corner(vertices, i0), b = corner(vertices, i1), c = corner(vertices, i2);
        const Point ua = corner(uvs, i0), ub = corner(uvs, i1), uc = corner(uvs, i2);
        // Twice the triangle's signed area and the divisor of the weights below. Either sign
        // works, but a flat triangle has no weights and is skipped.
        const float det = (b.y - c.y) * (a.x - c.x) + (c.x - b.x) * (a.y - c.y);
        if (det == 0)
            continue;
        // A triangle that spans several parts gives a separate piece for each.
        for (const auto& part : m_Impl->parts) {
            auto& subject = m_Impl->subject;
            subject.assign({a, b, c});
            ClipPolygon(part, subject, m_Impl->scratch);
            // Corners a cut landed on twice, as where a triangle touches a part's corner.
            auto same = [](Point p, Point q) {
                return std::fabs(p.x - q.x) < 1e-6f && std::fabs(p.y - q.y) < 1e-6f;
            };
            subject.erase(std::unique(subject.begin(), subject.end(), same), subject.end());
            while (subject.size() > 1 && same(subject.front(), subject.back()))
                subject.pop_back();
            if (subject.size() < 3)
                continue;
            // Indices are 16 bits wide. A piece that would take the total past 65535 vertices ends
            // the call, keeping what was already written.
            if (m_ClippedVertices.size() / 2 + subject.size() > 0xffff)
                return;
            const auto first = static_cast<unsigned short>(m_ClippedVertices.size() / 2);
            for (const Point& p : subject) {
                // Barycentric weights of p in the original triangle carry its UVs.
                const float wa = ((b.y - c.y) * (p.x - c.x) + (c.x - b.x) * (p.y - c.y)) / det;
                const float wb = ((c.y - a.y) * (p.x - c.x) + (a.x - c.x) * (p.y - c.y)) / det;
                const float wc = 1 - wa - wb;
                m_ClippedVertices.push_back(p.x);
                m_ClippedVertices.push_back(p.y);
                m_ClippedUVs.push_back(ua.x * wa + ub.x * wb + uc.x * wc);
                m_ClippedUVs.push_back(ua.y * wa + ub.y * wb + uc.y * wc);
            }
            // The piece is convex, so a fan from its first corner covers it: four corners give
            // 0,1,2 and 0,2,3.
            for (size_t k = 1; k + 1 < subject.size(); ++k) {
                m_ClippedTriangles.push_back(first);
                m_ClippedTriangles.push_back(static_cast<unsigned short>(first + k));
                m_ClippedTriangles.push_back(static_cast<unsigned short>(first + k + 1));
            }
        }
    }
}
}
