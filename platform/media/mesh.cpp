/*
 * Turns a mesh asset's metadata into geometry, and measures and checks that geometry. `load` reads
 * the metadata to pick a path, so those fields must be filled in first. A primitive goes through
 * `buildPrimitive`, a file through `readGltfMesh`, `validate` and the `needs` test. Both paths
 * move their arrays in with `keepGeometry`, then share the triangle count test and
 * `recalculateBounds`.
 */
#include "platform/media/mesh.h"

#include <algorithm>
#include <limits>

#include "platform/scene/content.h"

namespace duskfall {

std::size_t Mesh::triangleCount() const {
    std::size_t n = 0;
    // The division is made per sub-mesh, so leftover indices never join across two of them:
    // lengths 7 and 5 count as 2 + 1 triangles.
    for (const SubMesh& s : subMeshes) n += s.triangles.size() / 3;
    return n;
}

void Mesh::recalculateBounds() {
    if (vertices.empty()) {
        bounds = {};
        return;
    }
    Vec3 lo(std::numeric_limits<float>::max());
    // The lowest float is -max(); min() is the smallest positive normal value and would give a
    // wrong top corner when all coordinates are negative.
    Vec3 hi(-std::numeric_limits<float>::max());
    for (const Vec3& v : vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    bounds = Bounds::fromMinMax(lo, hi);
}

std::string Mesh::validate() const {
    const std::size_t n = vertices.size();
    auto wrongLength = [n](std::size_t size) { return size != 0 && size != n; };
    if (wrongLength(normals.size())) return "normals do not match the vertices";
    if (wrongLength(tangents.size())) return "tangents do not match the vertices";
    if (wrongLength(uv.size())) return "texture coordinates do not match the vertices";
    if (wrongLength(uv2.size())) return "second texture coordinates do not match the vertices";
    if (wrongLength(colors.size())) return "colours do not match the vertices";
    for (std::size_t s = 0; s < subMeshes.size(); ++s) {
        const std::vector<int>& t = subMeshes[s].triangles;
        if (t.size() % 3 != 0) return "sub-mesh " + std::to_string(s) + " is not a list of triangles";
        // Valid indices run from 0 to n - 1, so with 4 vertices an index of 4 is reported as
        // "names vertex 4 of 4".
        for (int index : t)
            if (index < 0 || static_cast<std::size_t>(index) >= n)
                return "sub-mesh " + std::to_string(s) + " names vertex " + std::to_string(index) + " of " +
                       std::to_string(n);
    }
    return {};
}

bool Mesh::hasAttribute(const std::string& attribute) const {
    if (attribute == "normals") return !normals.empty();
    if (attribute == "tangents") return !tangents.empty();
    if (attribute == "uv") return !uv.empty();
    if (attribute == "uv2") return !uv2.empty();
    if (attribute == "colors") return !colors.empty();
    return false;
}

namespace {
// Keep in step with `hasAttribute`: a name added only here passes the spelling test in `load`, but
// is then reported as missing from every file.
constexpr const char* kAttributes[] = {"normals", "tangents", "uv", "uv2", "colors"};

bool knownAttribute(const std::string& name) {
    return std::find(std::begin(kAttributes), std::end(kAttributes), name) != std::end(kAttributes);
}

Mesh buildPrimitive(const Mesh& meta) {
    if (meta.segments < 3 || meta.segments > 256) throw FieldError("segments must be 3 to 256", ".segments");
    if (meta.primitive == "box") return Mesh::box(meta.size);
    if (meta.primitive == "cylinder") return Mesh::cylinder(meta.radius, meta.height, meta.segments);
    if (meta.primitive == "sphere") return Mesh::sphere(meta.radius, meta.segments);
    throw FieldError("unknown primitive \"" + meta.primitive + "\" (box, cylinder or sphere)", ".primitive");
}

// Moves only the arrays. Assigning the whole mesh would also replace the metadata, and `load`
// still reads `needs`, `meshName` and `name` afterwards.
void keepGeometry(Mesh& into, Mesh&& from) {
    into.vertices = std::move(from.vertices);
    into.normals = std::move(from.normals);
    into.tangents = std::move(from.tangents);
    into.uv = std::move(from.uv);
    into.uv2 = std::move(from.uv2);
    into.colors = std::move(from.colors);
    into.subMeshes = std::move(from.subMeshes);
}
}  // namespace

void Mesh::load(const std::filesystem::path& contentDir) {
    for (const std::string& need : needs)
        if (!knownAttribute(need))
            throw FieldError("unknown attribute \"" + need + "\" (normals, tangents, uv, uv2 or colors)", ".needs");
    if (!primitive.empty() && !file.empty()) throw FieldError("a mesh is a primitive or a file, not both");
    if (!primitive.empty()) {
        keepGeometry(*this, buildPrimitive(*this));
    } else if (!file.empty()) {
        const std::filesystem::path path = contentDir / file;
        keepGeometry(*this, readGltfMesh(path, contentDir, meshName));
        // `validate` and `hasAttribute` look at this object's own arrays, so both must come after
        // `keepGeometry`.
        if (const std::string fault = validate(); !fault.empty()) throw ContentError(path.string(), meshName, fault);
        for (const std::string& need : needs)
            if (!hasAttribute(need))
                throw ContentError(path.string(), meshName.empty() ? "meshes[0]" : meshName,
                                   "the mesh has no " + need + ", which asset \"" + name + "\" needs");
    } else {
        throw FieldError("a mesh needs \"primitive\" or \"file\"");
    }
    // A mesh with no vertices and no sub-meshes passes `validate`, since nothing in it disagrees;
    // it is stopped here.
    if (triangleCount() == 0) throw FieldError("the mesh has no triangles");
    recalculateBounds();
}

void Mesh::describe(RecordBuilder<Mesh>& r) {
    r.field("primitive", &Mesh::primitive);
    r.field("size", &Mesh::size);
    r.field("radius", &Mesh::radius);
    r.field("height", &Mesh::height);
    r.field("segments", &Mesh::segments);
    r.field("file", &Mesh::file);
    r.field("mesh", &Mesh::meshName);
    r.field("needs", &Mesh::needs);
    r.field("frequentlyUpdated", &Mesh::frequentlyUpdated);
}

}  // namespace duskfall
