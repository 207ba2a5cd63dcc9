/*
 * Produces flat lists of positions, three to a triangle, for the unit shapes and for indexed
 * meshes. Everything is appended through one triangle helper; corners are repeated rather than
 * shared, so the result can be drawn without an index buffer. The round shapes are cut into equal
 * angular steps, and mesh assets are joined from their sub-meshes into a single list.
 */
#include "platform/window/mesh_builder.h"

#include <algorithm>
#include <cstddef>
#include <numbers>

#include "platform/media/mesh.h"

namespace duskfall {

namespace {

void triangle(std::vector<Vec3>& out, const Vec3& a, const Vec3& b, const Vec3& c) {
    out.push_back(a);
    out.push_back(b);
    out.push_back(c);
}

// Corners go around the edge in order; the split runs along a-c, so both triangles keep the quad's
// winding.
void quad(std::vector<Vec3>& out, Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    triangle(out, a, b, c);
    triangle(out, a, c, d);
}

// `theta` is measured down from the +y pole, `phi` around the y axis from +x towards +z.
Vec3 onSphere(float theta, float phi) {
    return {std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
}

}  // namespace

std::vector<Vec3> cubeTriangles() {
    std::vector<Vec3> out;
    const float h = 0.5f;
    // Each face seen from outside, counter-clockwise.
    quad(out, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h});      // +z
    quad(out, {h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h});  // -z
    quad(out, {h, -h, h}, {h, -h, -h}, {h, h, -h}, {h, h, h});      // +x
    quad(out, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h});  // -x
    quad(out, {-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h});      // +y
    quad(out, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h});  // -y
    return out;
}

std::vector<Vec3> sphereTriangles(int segments) {
    segments = std::max(3, segments);
    // With a single ring both pole tests below would leave out its triangles and the sphere would
    // be empty. 8 segments give 4 rings, 3 segments give 2.
    const int rings = std::max(2, segments / 2);
    const float pi = std::numbers::pi_v<float>;
    std::vector<Vec3> out;
    for (int r = 0; r < rings; ++r) {
        const float t0 = pi * static_cast<float>(r) / static_cast<float>(rings),
                    t1 = pi * static_cast<float>(r + 1) / static_cast<float>(rings);
        for (int s = 0; s < segments; ++s) {
            const float p0 = 2 * pi * static_cast<float>(s) / static_cast<float>(segments),
                        p1 = 2 * pi * static_cast<float>(s + 1) / static_cast<float>(segments);
            const Vec3 a = onSphere(t0, p0), b = onSphere(t0, p1), c = onSphere(t1, p1), d = onSphere(t1, p0);
            // From outside, going down a ring and along phi turns clockwise: reverse.
            if (r > 0) triangle(out, a, b, c);
            // At the top pole a and b coincide, at the bottom pole c and d do, so each end ring
            // gets one triangle per segment instead of two. 8 segments make 8 * (1 + 2 + 2 + 1) =
            // 48 triangles.
            if (r < rings - 1) triangle(out, a, c, d);
        }
    }
    return out;
}

std::vector<Vec3> cylinderTriangles(int segments) {
    segments = std::max(3, segments);
    const float pi = std::numbers::pi_v<float>;
    std::vector<Vec3> out;
    // Each segment adds four triangles, two for the side and one for each cap: 8 segments give 96
    // vertices.
    for (int s = 0; s < segments; ++s) {
        const float p0 = 2 * pi * static_cast<float>(s) / static_cast<float>(segments),
                    p1 = 2 * pi * static_cast<float>(s + 1) / static_cast<float>(segments);
        const Vec3 a{std::cos(p0), -0.5f, std::sin(p0)}, b{std::cos(p1), -0.5f, std::sin(p1)};
        const Vec3 c{b.x, 0.5f, b.z}, d{a.x, 0.5f, a.z};
        quad(out, a, d, c, b);                   // side
        triangle(out, Vec3{0, 0.5f, 0}, c, d);   // top
        triangle(out, Vec3{0, -0.5f, 0}, a, b);  // bottom
    }
    return out;
}

std::vector<Vec3> indexedTriangles(const std::vector<Vec3>& vertices, const std::vector<int>& triangles) {
    std::vector<Vec3> out;
    const auto n = static_cast<int>(vertices.size());
    // Written as `i + 2 < size` because `size - 2` would wrap around for a list of fewer than two.
    // Leftover indices are ignored: 7 indices give two triangles.
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        // One bad index drops the whole triangle, so the result can be shorter than the index
        // list.
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        triangle(out, vertices[static_cast<std::size_t>(a)], vertices[static_cast<std::size_t>(b)],
                 vertices[static_cast<std::size_t>(c)]);
    }
    return out;
}

std::vector<Vec3> meshTriangles(const Mesh& mesh) {
    std::vector<Vec3> out;
    out.reserve(mesh.triangleCount() * 3);
    for (const SubMesh& sub : mesh.subMeshes) {
        // Sub-meshes index the same vertex list, so their indices need no offset. The joined list
        // no longer tells where one sub-mesh ends.
        const std::vector<Vec3> part = indexedTriangles(mesh.vertices, sub.triangles);
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

}  // namespace duskfall
