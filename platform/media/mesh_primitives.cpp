// The built-in shapes. Every triangle is wound so that (v1 - v0) x (v2 - v0) points out
// of the shape, the winding the physics and navigation code read as the face's side.

#include <cmath>

#include "platform/media/mesh.h"

namespace duskfall {
namespace {

constexpr float kPi = 3.14159265358979f;

// Collects the geometry of one shape in a single sub-mesh. `vertex` returns the index that
// `triangle` expects, so corners are added before the triangles that use them. `take` moves the
// mesh out and therefore comes last.
class Builder {
public:
    // Appends to all five arrays at once, which keeps them parallel. Both texture sets get the
    // same coordinates.
    int vertex(const Vec3& p, const Vec3& n, const Vec3& tangent, const Vec2& texture) {
        m.vertices.push_back(p);
        m.normals.push_back(n);
        m.tangents.push_back(Vec4(tangent, 1));
        m.uv.push_back(texture);
        m.uv2.push_back(texture);
        return static_cast<int>(m.vertices.size()) - 1;
    }
    /// A triangle facing `outward` (its corners are swapped when they face the other way).
    void triangle(int a, int b, int c, const Vec3& outward) {
        // With corners (0,0,0), (1,0,0), (0,1,0) the cross product is (0,0,1). If `outward` is
        // (0,0,-1) the dot product is -1, and the triangle is stored as a, c, b.
        const Vec3 face = glm::cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
        if (glm::dot(face, outward) < 0) std::swap(b, c);
        m.subMeshes[0].triangles.insert(m.subMeshes[0].triangles.end(), {a, b, c});
    }
    /// A flat quad around `center` with half sides `u` and `v`, facing `normal`.
    void quad(const Vec3& center, const Vec3& normal, const Vec3& u, const Vec3& v) {
        const Vec3 t = glm::normalize(u);
        const int a = vertex(center - u - v, normal, t, {0, 0});
        const int b = vertex(center + u - v, normal, t, {1, 0});
        const int c = vertex(center + u + v, normal, t, {1, 1});
        const int d = vertex(center - u + v, normal, t, {0, 1});
        triangle(a, b, c, normal);
        triangle(a, c, d, normal);
    }
    Mesh take() { return std::move(m); }

    // `triangle` writes to subMeshes[0] without checking, so that entry has to exist from the
    // start.
    Builder() { m.subMeshes.resize(1); }

private:
    Mesh m;
};

}  // namespace

Mesh Mesh::box(const Vec3& size) {
    Builder b;
    const Vec3 h = size * 0.5f;
    const Vec3 axes[3] = {vec::right, vec::up, vec::forward};
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {1.0f, -1.0f}) {
            // Each face brings its own four vertices, 24 in all, because the three faces meeting
            // at a corner need different normals there.
            const Vec3 n = axes[axis] * sign;
            const Vec3 u = axes[(axis + 1) % 3];
            const Vec3 v = glm::cross(n, u);
            // `v` lies along the one remaining axis, and its sign flips with `n`. The dot product
            // of absolute values picks that axis's half size as a positive length. For size (2, 4,
            // 6), the first face sits 1 along right, with half sides 2 and 3.
            b.quad(n * h[axis], n, u * h[(axis + 1) % 3], v * glm::abs(glm::dot(glm::abs(v), h)));
        }
    return b.take();
}

Mesh Mesh::cylinder(float radius, float height, int segments) {
    Builder b;
    const float top = height * 0.5f;
    // Side: a ring of vertices at each end, one column more than segments so the
    // texture wraps once around.
    for (int i = 0; i < segments; ++i) {
        // Every step adds four vertices of its own, so neighbouring steps repeat their shared
        // edge. The last step ends where the first began, but with texture coordinate 1 instead of
        // 0.
        const float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
        const Vec3 n0{std::cos(a0), 0, std::sin(a0)};
        const Vec3 n1{std::cos(a1), 0, std::sin(a1)};
        // The tangent is the direction in which the angle, and with it the first texture
        // coordinate, grows. It is perpendicular to the normal, as -z * x + x * z is 0.
        const Vec3 t0{-n0.z, 0, n0.x};
        const Vec3 t1{-n1.z, 0, n1.x};
        const float u0 = static_cast<float>(i) / static_cast<float>(segments);
        const float u1 = static_cast<float>(i + 1) / static_cast<float>(segments);
        const int p = b.vertex(n0 * radius + Vec3(0, -top, 0), n0, t0, {u0, 0});
        const int q = b.vertex(n1 * radius + Vec3(0, -top, 0), n1, t1, {u1, 0});
        const int r = b.vertex(n1 * radius + Vec3(0, top, 0), n1, t1, {u1, 1});
        const int s = b.vertex(n0 * radius + Vec3(0, top, 0), n0, t0, {u0, 1});
        // The direction midway between the two edges. It needs at least 3 segments, which
        // `buildPrimitive` ensures; with 2 the normals would be opposite and their sum about zero.
        const Vec3 out = glm::normalize(n0 + n1);
        b.triangle(p, q, r, out);
        b.triangle(p, r, s, out);
    }
    // Caps: fans around their centres.
    for (float sign : {1.0f, -1.0f}) {
        // The caps do not reuse the side's vertices, whose normals point sideways; separate ones
        // keep the rim a sharp edge.
        const Vec3 n{0, sign, 0};
        const int centre = b.vertex({0, top * sign, 0}, n, vec::right, {0.5f, 0.5f});
        for (int i = 0; i < segments; ++i) {
            const float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
            const float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
            const Vec3 d0{std::cos(a0), 0, std::sin(a0)};
            const Vec3 d1{std::cos(a1), 0, std::sin(a1)};
            // Maps the unit circle into the 0 to 1 texture square whatever the radius: direction
            // (1, 0, 0) lands on (1, 0.5).
            const int p =
                b.vertex(d0 * radius + Vec3(0, top * sign, 0), n, vec::right, Vec2(0.5f) + Vec2(d0.x, d0.z) * 0.5f);
            const int q =
                b.vertex(d1 * radius + Vec3(0, top * sign, 0), n, vec::right, Vec2(0.5f) + Vec2(d1.x, d1.z) * 0.5f);
            b.triangle(centre, p, q, n);
        }
    }
    return b.take();
}

Mesh Mesh::sphere(float radius, int segments) {
    Builder b;
    // At least 2 rings are needed, because a single one would be both the first and the last row
    // below, and both its triangles would be skipped. So 12 segments give 6 rings, and 3 give 2.
    const int rings = std::max(2, segments / 2);
    std::vector<int> grid;
    // The extra column repeats the first one's positions with texture coordinate 1 instead of 0,
    // so the texture closes. For 12 segments this is 7 * 13 = 91 points.
    const int points = (rings + 1) * (segments + 1);
    grid.reserve(static_cast<std::size_t>(points));
    for (int r = 0; r <= rings; ++r) {
        const float polar = kPi * static_cast<float>(r) / static_cast<float>(rings);
        for (int s = 0; s <= segments; ++s) {
            const float around = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const Vec3 n{std::sin(polar) * std::cos(around), std::cos(polar), std::sin(polar) * std::sin(around)};
            // Depends only on the angle around, so it keeps unit length even at the poles, where
            // the ring shrinks to a point.
            const Vec3 t{-std::sin(around), 0, std::cos(around)};
            grid.push_back(b.vertex(n * radius, n, t,
                                    {static_cast<float>(s) / static_cast<float>(segments),
                                     1 - static_cast<float>(r) / static_cast<float>(rings)}));
        }
    }
    const int row = segments + 1;
    const auto at = [&](int r, int s) { return grid[static_cast<std::size_t>(r) * row + s]; };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const int a = at(r, s);
            const int c = at(r, s + 1);
            const int d = at(r + 1, s);
            const int e = at(r + 1, s + 1);
            // The half steps aim `out` at the middle of the cell, giving both of its triangles the
            // same reference direction.
            const float polar = kPi * (static_cast<float>(r) + 0.5f) / static_cast<float>(rings);
            const float around = 2 * kPi * (static_cast<float>(s) + 0.5f) / static_cast<float>(segments);
            const Vec3 out{std::sin(polar) * std::cos(around), std::cos(polar), std::sin(polar) * std::sin(around)};
            // The pole rows have one degenerate triangle per quad: leave it out.
            if (r != 0) b.triangle(a, c, e, out);
            // In the last row `d` and `e` meet at the lower pole, just as `a` and `c` meet at the
            // upper one in row 0. With 12 segments and 6 rings, 60 + 60 = 120 triangles remain.
            if (r != rings - 1) b.triangle(a, e, d, out);
        }
    return b.take();
}

}  // namespace duskfall
