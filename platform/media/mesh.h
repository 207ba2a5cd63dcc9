#pragma once
// Mesh: triangle geometry, as an asset of content/assets.json and as the working copy
// a component owns (a shattered prop's pieces).
//
// Vertex attributes are parallel arrays, one entry per vertex: `vertices` always;
// `normals`, `tangents` (w is the bitangent sign), `uv`, `uv2` and `colors` each either
// empty (the mesh has none) or as long as `vertices`. Triangles are grouped into
// sub-meshes, one per material, three vertex indices a triangle. `bounds` is the
// axis-aligned box of the vertices in the mesh's own space; it changes only when
// `recalculateBounds` is called. `frequentlyUpdated` tells a renderer that the
// vertices change every frame (stream them instead of keeping one upload).
//
// Code that edits the arrays in place calls `markChanged` once it is done, so a
// renderer holding an upload of the old vertices sees the new `version`.
//
// As an asset, under "Mesh" in assets.json, a mesh is built when the content loads:
//
//   "Mesh": {
//     "crateMesh":  { "primitive": "box", "size": [0.6, 0.6, 0.6] },
//     "barrelMesh": { "primitive": "cylinder", "radius": 0.3, "height": 0.9, "segments": 16 },
//     "ballMesh":   { "primitive": "sphere", "radius": 0.5, "segments": 12 },
//     "bottleMesh": { "file": "meshes/bottle.gltf", "mesh": "Bottle", "needs": ["normals", "uv"] }
//   }
//
// Primitives are centred on the origin with normals, tangents and both texture sets.
// A glTF 2.0 file (.gltf with its buffers, or .glb) gives one of its meshes ("mesh":
// its name; the first mesh when unset), each primitive a sub-mesh, converted to this
// engine's left-handed axes by mirroring x. Positions and a triangle list are always
// needed; "needs" names further attributes the props using the mesh rely on. A file
// that is missing, damaged, outside the content folder's tree or short of what is
// needed is a ContentError naming that file, and the content does not load.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/math.h"
#include "platform/core/reflection.h"

namespace duskfall {

/// An axis-aligned box: centre and half sizes.
struct Bounds {
    Vec3 center{0, 0, 0};
    Vec3 extents{0, 0, 0};
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.0f; }
    static Bounds fromMinMax(const Vec3& lo, const Vec3& hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
    friend bool operator==(const Bounds&, const Bounds&) = default;
};

/// The triangles of one material: three vertex indices a triangle.
struct SubMesh {
    std::vector<int> triangles;
    friend bool operator==(const SubMesh&, const SubMesh&) = default;
};

class Mesh : public Asset {
public:
    // Geometry.
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;
    std::vector<Vec4> tangents;
    std::vector<Vec2> uv;
    std::vector<Vec2> uv2;
    std::vector<Color> colors;
    std::vector<SubMesh> subMeshes;
    Bounds bounds;
    /// The vertices change every frame.
    bool frequentlyUpdated = false;
    /// Vertex data can be read (meshes of this engine always can; a false one stands
    /// for geometry only the graphics card holds).
    bool readable = true;

    // Asset metadata (assets.json).
    std::string primitive;           ///< "box", "cylinder" or "sphere"
    Vec3 size{1, 1, 1};              ///< box edges, metres
    float radius = 0.5f;             ///< cylinder and sphere, metres
    float height = 1;                ///< cylinder, metres
    int segments = 16;               ///< around a cylinder or sphere [Limit: 3..256]
    std::string file;                ///< glTF file below the content folder
    std::string meshName;            ///< "mesh": the mesh of the file by name; empty: the first
    std::vector<std::string> needs;  ///< "normals", "tangents", "uv", "uv2", "colors"

    std::size_t vertexCount() const { return vertices.size(); }
    std::size_t triangleCount() const;
    bool hasNormals() const { return !normals.empty(); }
    bool hasTangents() const { return !tangents.empty(); }

    /// Sets `bounds` to the box of the vertices (zero box without vertices).
    void recalculateBounds();
    /// Marks the arrays as edited in place.
    void markChanged() { ++version_; }
    /// Counts edits; a renderer re-uploads when it changes.
    std::uint64_t version() const { return version_; }
    /// Empty when the arrays agree (attribute lengths, indices in range); else what is wrong.
    std::string validate() const;
    /// True when the mesh has the attribute of that name ("normals", "tangents", "uv",
    /// "uv2", "colors"); false for unknown names.
    bool hasAttribute(const std::string& attribute) const;

    // Built-in shapes, centred on the origin, outward normals, both texture sets.
    static Mesh box(const Vec3& size);
    static Mesh cylinder(float radius, float height, int segments);
    static Mesh sphere(float radius, int segments);

    /// Builds the primitive or reads the glTF file the metadata names.
    void load(const std::filesystem::path& contentDir) override;

    static void describe(RecordBuilder<Mesh>& r);

private:
    std::uint64_t version_ = 0;
};

/// The geometry of mesh `meshName` (empty: the first) of a glTF 2.0 file, refusing
/// buffers outside `root`'s tree. Throws ContentError naming the file.
Mesh readGltfMesh(const std::filesystem::path& file, const std::filesystem::path& root, const std::string& meshName);

}  // namespace duskfall
