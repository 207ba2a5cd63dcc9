// glTF 2.0 meshes through tinygltf. Only geometry is read: images are skipped, and
// every file the document names (its buffers) must be a regular file inside the
// content folder's tree and at most kMaxFileBytes long.
//
// glTF is right-handed (+x left of an asset facing +z); this engine is left-handed
// (+x right). Mirroring x converts: positions, normals and tangents get -x, tangents
// also flip their bitangent sign, and each triangle's winding is reversed so that
// faces keep pointing outward.

#include <tiny_gltf.h>

#include <cstring>
#include <fstream>
#include <system_error>

#include "platform/media/mesh.h"
#include "platform/scene/content.h"

namespace duskfall {
namespace {

// Applies to each file by itself, not to a document and its buffers together.
constexpr std::uintmax_t kMaxFileBytes = 32u * 1024u * 1024u;

// Handed to the file callbacks through their user pointer, so it has to outlive the load.
struct FileGuard {
    std::filesystem::path root;
};

// Compares resolved paths, so ".." parts and symbolic links are followed before judging. With root
// /c, the file /c/a/b.bin becomes a/b.bin and passes, while /x/b.bin becomes ../x/b.bin and is
// refused. A path that cannot be resolved counts as outside.
bool insideRoot(const std::filesystem::path& path, const std::filesystem::path& root) {
    std::error_code ec;
    const auto p = std::filesystem::weakly_canonical(path, ec);
    if (ec) return false;
    const auto r = std::filesystem::weakly_canonical(root, ec);
    if (ec) return false;
    const auto rel = p.lexically_relative(r);
    // The whole first component is compared, so a folder named "..data" is still inside. The
    // relative path is empty when none exists, as between two Windows drives.
    return !rel.empty() && *rel.begin() != "..";
}

// Whether it may be read is readWholeFile's to say, so that the fault names the reason.
bool fileExists(const std::string& path, void*) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// Returns the name unchanged, so no home folder or environment variable is substituted in it.
std::string expandPath(const std::string& path, void*) { return path; }

// Called by tinygltf for the files it loads. Each refusal appends its reason to `err`, which
// `readGltfMesh` puts into the error it throws.
bool readWholeFile(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user) {
    std::error_code ec;
    if (!insideRoot(path, static_cast<FileGuard*>(user)->root)) {
        if (err) *err += "\"" + path + "\" is outside the content folder\n";
        return false;
    }
    // Folders, pipes and devices have no usable size, and opening a pipe could block.
    if (!std::filesystem::is_regular_file(path, ec)) {
        if (err) *err += "\"" + path + "\" is not a regular file\n";
        return false;
    }
    // The size is checked before `resize`, so an oversized file is refused before memory is taken
    // for it.
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxFileBytes) {
        if (err) *err += "\"" + path + "\" is larger than 32 MiB\n";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    out->resize(static_cast<std::size_t>(size));
    // `read` also fails when fewer than `size` bytes arrive, for example if the file shrank after
    // it was measured.
    if (!in.read(reinterpret_cast<char*>(out->data()), static_cast<std::streamsize>(size))) {
        if (err) *err += "\"" + path + "\" cannot be read\n";
        return false;
    }
    return true;
}

bool refuseWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err += "writing is not supported\n";
    return false;
}

// Returning true tells tinygltf the image was handled; false would fail the whole load over a
// texture the mesh does not need.
bool skipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
    return true;
}

/// Reads accessors with every check a damaged file needs: the fault names the path.
class Reader {
public:
    // Keeps a reference to the model, which must therefore outlive the reader.
    Reader(const tinygltf::Model& model, std::string file) : model_(model), file_(std::move(file)) {}

    // Never returns, which is why functions such as `chooseMesh` and `component` can end in a call
    // to it without a return value.
    [[noreturn]] void fail(const std::string& path, const std::string& message) const {
        throw ContentError(file_, path, message);
    }

    /// Element `i` of accessor `a` as up to four floats (normalised integers scaled).
    template <int N>
    std::vector<glm::vec<N, float>> floats(int accessor, const std::string& path, bool allowNormalized,
                                           int acceptComponents = N) const {
        // Goes first because it checks the accessor index that the next line uses.
        const View view = viewOf(accessor, path);
        const tinygltf::Accessor& a = model_.accessors[static_cast<std::size_t>(accessor)];
        const int components = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
        if (components != N && components != acceptComponents)
            fail(path, "expected " + std::to_string(N) + " components, got " + std::to_string(components));
        // Components the file does not supply stay 1, so an RGB colour (0.2, 0.4, 0.6) read as
        // four floats gets alpha 1.
        std::vector<glm::vec<N, float>> out(a.count, glm::vec<N, float>(1.0f));
        for (std::size_t i = 0; i < a.count; ++i) {
            // The stride may be larger than the element when attributes are interleaved: with
            // 12-byte positions every 32 bytes, element 2 starts at byte 64.
            const unsigned char* at = view.data + i * view.stride;
            for (int c = 0; c < components && c < N; ++c) out[i][c] = component(a, at, c, path, allowNormalized);
        }
        return out;
    }

    std::vector<int> indices(int accessor, const std::string& path) const {
        const View view = viewOf(accessor, path);
        const tinygltf::Accessor& a = model_.accessors[static_cast<std::size_t>(accessor)];
        if (a.type != TINYGLTF_TYPE_SCALAR) fail(path, "indices must be scalars");
        std::vector<int> out(a.count);
        for (std::size_t i = 0; i < a.count; ++i) {
            const unsigned char* at = view.data + i * view.stride;
            std::uint32_t v = 0;
            switch (a.componentType) {
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: v = *at; break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    std::uint16_t s;
                    // Copied rather than cast, since the address in the byte buffer need not be
                    // aligned for the type.
                    std::memcpy(&s, at, 2);
                    v = s;
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: std::memcpy(&v, at, 4); break;
                default: fail(path, "indices must be unsigned integers");
            }
            // Tested before the cast, because a value above 2147483647 does not fit the `int` a
            // mesh stores.
            if (v > static_cast<std::uint32_t>(std::numeric_limits<int>::max())) fail(path, "index out of range");
            out[i] = static_cast<int>(v);
        }
        return out;
    }

private:
    struct View {
        const unsigned char* data = nullptr;
        std::size_t stride = 0;
    };

    // Follows accessor, buffer view and buffer, checking each index before using it; a negative
    // one means the reference is absent. The returned pointer leads into the model's own data and
    // is valid only as long as that is.
    View viewOf(int accessor, const std::string& path) const {
        if (accessor < 0 || static_cast<std::size_t>(accessor) >= model_.accessors.size())
            fail(path, "no accessor " + std::to_string(accessor));
        const tinygltf::Accessor& a = model_.accessors[static_cast<std::size_t>(accessor)];
        const std::string at = "accessors[" + std::to_string(accessor) + "]";
        // A sparse accessor overrides some elements from a second place, so reading its base data
        // alone would give wrong values.
        if (a.sparse.isSparse) fail(at, "sparse accessors are not read");
        if (a.bufferView < 0 || static_cast<std::size_t>(a.bufferView) >= model_.bufferViews.size())
            fail(at, "no buffer view");
        const tinygltf::BufferView& bv = model_.bufferViews[static_cast<std::size_t>(a.bufferView)];
        if (bv.buffer < 0 || static_cast<std::size_t>(bv.buffer) >= model_.buffers.size()) fail(at, "no buffer");
        const tinygltf::Buffer& buffer = model_.buffers[static_cast<std::size_t>(bv.buffer)];
        // `ByteStride` gives the element size when the view sets no stride, and -1 for a layout it
        // cannot handle.
        const int stride = a.ByteStride(bv);
        const int elementSize = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType)) *
                                tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
        if (stride <= 0 || elementSize <= 0) fail(at, "unknown component type or layout");
        // The last element needs only its own bytes, not a full stride: 3 elements of 12 bytes at
        // stride 32 need 2 × 32 + 12 = 76, not 96. Zero elements are handled apart because
        // `a.count - 1` would wrap around.
        const std::size_t need = a.count == 0 ? 0 : (a.count - 1) * static_cast<std::size_t>(stride) + elementSize;
        if (bv.byteOffset + bv.byteLength > buffer.data.size() || a.byteOffset + need > bv.byteLength)
            fail(at, "reaches past the end of its buffer");
        return {buffer.data.data() + bv.byteOffset + a.byteOffset, static_cast<std::size_t>(stride)};
    }

    // Floats are taken as they are. Unsigned bytes and shorts are accepted only if the caller
    // allows it and the accessor is marked normalized, and are scaled to 0..1, so byte 51 becomes
    // 0.2. Everything else leaves the switch and ends in the failure below it.
    float component(const tinygltf::Accessor& a, const unsigned char* at, int c, const std::string& path,
                    bool allowNormalized) const {
        switch (a.componentType) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT: {
                float f;
                std::memcpy(&f, at + 4 * c, 4);
                return f;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                if (allowNormalized && a.normalized) return static_cast<float>(at[c]) / 255.0f;
                break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
                if (allowNormalized && a.normalized) {
                    std::uint16_t s;
                    std::memcpy(&s, at + 2 * c, 2);
                    return static_cast<float>(s) / 65535.0f;
                }
                break;
            default: break;
        }
        fail(path, "component type " + std::to_string(a.componentType) + " is not read here");
    }

    const tinygltf::Model& model_;
    std::string file_;
};

// An empty name selects the first mesh, and among equal names the first match wins. The result
// must stay a reference into `model.meshes`, since `readGltfMesh` works out the mesh's index from
// its address.
const tinygltf::Mesh& chooseMesh(const tinygltf::Model& model, const std::string& name, const Reader& r) {
    if (model.meshes.empty()) r.fail("meshes", "the file has no mesh");
    if (name.empty()) return model.meshes.front();
    for (const tinygltf::Mesh& m : model.meshes)
        if (m.name == name) return m;
    r.fail("meshes", "no mesh named \"" + name + "\"");
}

// Gives the accessor index, or -1 when the primitive lacks the attribute.
int attribute(const tinygltf::Primitive& p, const char* name) {
    auto it = p.attributes.find(name);
    return it == p.attributes.end() ? -1 : it->second;
}

/// Which optional attributes every primitive has: a mesh keeps only those.
struct Present {
    bool normals = true, tangents = true, uv = true, uv2 = true, colors = true;
};

// The primitives are merged into shared arrays that run parallel to the vertices. If one of two
// primitives lacked normals, the normals after it would belong to the wrong vertices, so such an
// attribute is dropped for the whole mesh. A mesh without primitives would leave every flag true;
// the caller refuses it beforehand.
Present presentInAll(const tinygltf::Mesh& mesh) {
    Present p;
    for (const tinygltf::Primitive& prim : mesh.primitives) {
        p.normals &= attribute(prim, "NORMAL") >= 0;
        p.tangents &= attribute(prim, "TANGENT") >= 0;
        p.uv &= attribute(prim, "TEXCOORD_0") >= 0;
        p.uv2 &= attribute(prim, "TEXCOORD_1") >= 0;
        p.colors &= attribute(prim, "COLOR_0") >= 0;
    }
    return p;
}

// Appends one primitive's vertices to the merged arrays and its triangles as a submesh of their
// own. POSITION sets the vertex count that the other attributes must match. A failure throws with
// `out` partly filled, so the caller must not use it afterwards.
void appendPrimitive(const tinygltf::Primitive& prim, const Present& present, const Reader& r, const std::string& path,
                     Mesh& out) {
    // Strips and fans share vertices between triangles, so taking their indices in threes would
    // give the wrong faces.
    if (prim.mode != TINYGLTF_MODE_TRIANGLES) r.fail(path + ".mode", "only triangle lists are read");
    const int position = attribute(prim, "POSITION");
    if (position < 0) r.fail(path + ".attributes", "the primitive has no POSITION");
    const std::string attrs = path + ".attributes.";
    std::vector<Vec3> positions = r.floats<3>(position, attrs + "POSITION", false);
    // Taken before this primitive's vertices are added, so it is the merged index of its first
    // vertex.
    const std::size_t base = out.vertices.size();
    const std::size_t n = positions.size();
    auto sameCount = [&](std::size_t size, const char* what) {
        if (size != n) r.fail(attrs + what, "has a different count from POSITION");
    };
    for (Vec3& v : positions) out.vertices.push_back({-v.x, v.y, v.z});
    if (present.normals) {
        const auto normals = r.floats<3>(attribute(prim, "NORMAL"), attrs + "NORMAL", false);
        sameCount(normals.size(), "NORMAL");
        for (const Vec3& v : normals) out.normals.push_back({-v.x, v.y, v.z});
    }
    if (present.tangents) {
        const auto tangents = r.floats<4>(attribute(prim, "TANGENT"), attrs + "TANGENT", false);
        sameCount(tangents.size(), "TANGENT");
        for (const Vec4& v : tangents) out.tangents.push_back({-v.x, v.y, v.z, -v.w});
    }
    if (present.uv) {
        const auto uv = r.floats<2>(attribute(prim, "TEXCOORD_0"), attrs + "TEXCOORD_0", true);
        sameCount(uv.size(), "TEXCOORD_0");
        out.uv.insert(out.uv.end(), uv.begin(), uv.end());
    }
    if (present.uv2) {
        const auto uv2 = r.floats<2>(attribute(prim, "TEXCOORD_1"), attrs + "TEXCOORD_1", true);
        sameCount(uv2.size(), "TEXCOORD_1");
        out.uv2.insert(out.uv2.end(), uv2.begin(), uv2.end());
    }
    if (present.colors) {
        // The final 3 also admits RGB colours, whose alpha is then 1.
        const auto colors = r.floats<4>(attribute(prim, "COLOR_0"), attrs + "COLOR_0", true, 3);
        sameCount(colors.size(), "COLOR_0");
        for (const Vec4& c : colors) out.colors.push_back({c.x, c.y, c.z, c.w});
    }
    std::vector<int> triangles;
    if (prim.indices >= 0) {
        triangles = r.indices(prim.indices, path + ".indices");
    } else {
        // Without indices the vertices are used in order, each three forming a triangle.
        triangles.resize(n);
        for (std::size_t i = 0; i < n; ++i) triangles[i] = static_cast<int>(i);
    }
    // Has to come before the swap below, which reaches `i + 2` and would run past the end of a
    // list of, say, 7.
    if (triangles.size() % 3 != 0) r.fail(path + ".indices", "not a whole number of triangles");
    // Turns (0, 1, 2) into (0, 2, 1), which makes up for the mirrored x.
    for (std::size_t i = 0; i < triangles.size(); i += 3) std::swap(triangles[i + 1], triangles[i + 2]);
    for (int& index : triangles) {
        // Checked against this primitive's own count before the shift; afterwards a bad index
        // could land on another primitive's vertex. With 4 vertices already merged, index 2
        // becomes 6.
        if (static_cast<std::size_t>(index) >= n)
            r.fail(path + ".indices", "index " + std::to_string(index) + " out of range");
        index += static_cast<int>(base);
    }
    out.subMeshes.push_back({std::move(triangles)});
}

}  // namespace

// Loads the file through the guarded callbacks, picks the mesh, finds the attributes common to its
// primitives and then appends these in file order, so submesh i comes from primitive i. Faults
// found here or by the reader are thrown as `ContentError`.
Mesh readGltfMesh(const std::filesystem::path& file, const std::filesystem::path& root, const std::string& meshName) {
    const std::string name = file.string();
    std::error_code ec;
    // Tested before the folder check so that a missing file is reported as missing.
    if (!std::filesystem::exists(file, ec)) throw ContentError(name, "", "the mesh file does not exist");
    FileGuard guard{root};
    if (!insideRoot(file, root)) throw ContentError(name, "", "the mesh file is outside the content folder");
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(skipImage, nullptr);
    // The callbacks keep the address of `guard`, a local that lives until this function returns.
    loader.SetFsCallbacks({fileExists, expandPath, readWholeFile, refuseWrite, &guard});
    tinygltf::Model model;
    std::string err, warn;
    const bool binary = file.extension() == ".glb";
    const bool ok = binary ? loader.LoadBinaryFromFile(&model, &err, &warn, name)
                           : loader.LoadASCIIFromFile(&model, &err, &warn, name);
    // The callbacks end their messages with a newline, so trailing ones are trimmed before the
    // text goes into the exception.
    if (!ok) {
        while (!err.empty() && (err.back() == '\n' || err.back() == '\r')) err.pop_back();
        throw ContentError(name, "",
                           "not a readable glTF 2.0 file: " + (err.empty() ? std::string("unknown fault") : err));
    }
    const Reader reader(model, name);
    const tinygltf::Mesh& mesh = chooseMesh(model, meshName, reader);
    // The mesh's position in the vector, found by pointer difference, so that faults can name a
    // place such as "meshes[2].primitives[0]".
    const std::size_t meshIndex = static_cast<std::size_t>(&mesh - model.meshes.data());
    if (mesh.primitives.empty()) reader.fail("meshes[" + std::to_string(meshIndex) + "]", "the mesh has no primitives");
    const Present present = presentInAll(mesh);
    Mesh geometry;
    for (std::size_t i = 0; i < mesh.primitives.size(); ++i)
        appendPrimitive(mesh.primitives[i], present, reader,
                        "meshes[" + std::to_string(meshIndex) + "].primitives[" + std::to_string(i) + "]", geometry);
    return geometry;
}

}  // namespace duskfall
