#pragma once
// The shapes the window draws, as plain triangle lists of positions (three vertices a
// triangle). Normals are not stored and winding is not relied on: the shader
// shades each triangle flat from its own plane, facing the eye. Shapes are unit sized and placed by
// a model matrix: the cube spans -0.5..0.5, the sphere has radius 1, the cylinder
// radius 1 and height 1 around the origin, along y.

#include <vector>

#include "platform/core/math.h"

namespace duskfall {

class Mesh;

std::vector<Vec3> cubeTriangles();
/// `segments` around [Limit: >= 3]; half as many rings from pole to pole.
std::vector<Vec3> sphereTriangles(int segments);
/// Open at neither end: the caps are part of it.
std::vector<Vec3> cylinderTriangles(int segments);
/// A mesh given by vertices and triangle indices (three a triangle); triangles whose
/// indices fall outside the vertices are left out.
std::vector<Vec3> indexedTriangles(const std::vector<Vec3>& vertices, const std::vector<int>& triangles);
/// Every sub-mesh of a mesh asset, in order.
std::vector<Vec3> meshTriangles(const Mesh& mesh);

}  // namespace duskfall
