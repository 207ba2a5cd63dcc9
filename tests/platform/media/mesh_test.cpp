// Mesh assets: the built-in shapes, glTF files read through assets.json, and content
// errors that name the file at fault.

#include "platform/media/mesh.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "platform/core/reflection.h"
#include "platform/media/media_registry.h"
#include "platform/scene/content.h"
#include "tests/support/test_world.h"

namespace duskfall::test {
namespace {

/// Every triangle faces out of a shape centred on the origin, and normals are unit.
void expectClosedOutwardShape(const Mesh& m, const char* what) {
    EXPECT_EQ(m.validate(), "") << what;
    // A failed ASSERT leaves this helper only, and the caller goes on. It is needed here because
    // the loop below reads sub-mesh 0 without asking.
    ASSERT_FALSE(m.subMeshes.empty()) << what;
    EXPECT_GT(m.triangleCount(), 0u) << what;
    for (std::size_t i = 0; i < m.subMeshes[0].triangles.size(); i += 3) {
        const auto& t = m.subMeshes[0].triangles;
        const Vec3 a = m.vertices[static_cast<std::size_t>(t[i])], b = m.vertices[static_cast<std::size_t>(t[i + 1])],
                   c = m.vertices[static_cast<std::size_t>(t[i + 2])];
        // The cross product of two edges points to the side the triangle faces, and the dot
        // product with the corner average tells whether that is away from the origin. For (1,0,0),
        // (0,1,0), (0,0,1) the face is (1,1,1) and the product 1; with two corners swapped it is
        // -1. The check holds for convex shapes around the origin, and a triangle without area
        // gives 0 and fails too.
        const Vec3 face = glm::cross(b - a, c - a);
        EXPECT_GT(glm::dot(face, (a + b + c) / 3.0f), 0) << what << " triangle " << i / 3 << " faces in";
    }
    for (const Vec3& n : m.normals) EXPECT_NEAR(glm::length(n), 1, 1e-5f) << what;
    // These lists run parallel to the vertices, one entry for each, so a shape must fill them all
    // even if nothing reads its tangents or second texture coordinates.
    EXPECT_EQ(m.normals.size(), m.vertices.size());
    EXPECT_EQ(m.tangents.size(), m.vertices.size());
    EXPECT_EQ(m.uv.size(), m.vertices.size());
    EXPECT_EQ(m.uv2.size(), m.vertices.size());
}

TEST(MeshShapes, BoxCylinderAndSphereAreClosedFaceOutwardAndFitTheirSizes) {
    Mesh box = Mesh::box({2, 1, 0.5f});
    box.recalculateBounds();
    expectClosedOutwardShape(box, "box");
    EXPECT_EQ(box.triangleCount(), 12u);
    // The size is the full edge length and the box is centred, so 2 × 1 × 0.5 reaches from -1 to
    // 1, -0.5 to 0.5 and -0.25 to 0.25.
    EXPECT_EQ(box.bounds, Bounds::fromMinMax({-1, -0.5f, -0.25f}, {1, 0.5f, 0.25f}));

    Mesh cylinder = Mesh::cylinder(0.5f, 2, 12);
    cylinder.recalculateBounds();
    expectClosedOutwardShape(cylinder, "cylinder");
    // Four triangles a segment: with 12 segments that is 48, enough for two on the side and one in
    // either cap.
    EXPECT_EQ(cylinder.triangleCount(), 12u * 4);
    // Extents are half sizes: the height of 2 gives 1, while the radius of 0.5 shows unchanged in
    // x.
    EXPECT_NEAR(cylinder.bounds.extents.y, 1, 1e-6f);
    EXPECT_NEAR(cylinder.bounds.extents.x, 0.5f, 1e-6f);

    Mesh sphere = Mesh::sphere(2, 16);
    sphere.recalculateBounds();
    expectClosedOutwardShape(sphere, "sphere");
    for (const Vec3& v : sphere.vertices) EXPECT_NEAR(glm::length(v), 2, 1e-5f);
}

TEST(MeshData, ValidateNamesWhatDoesNotAgree) {
    Mesh m = Mesh::box({1, 1, 1});
    EXPECT_EQ(m.validate(), "");
    m.normals.pop_back();
    EXPECT_EQ(m.validate(), "normals do not match the vertices");
    // Starts again from a sound box, so that the missing normal cannot be what `validate` reports
    // for the next fault.
    m = Mesh::box({1, 1, 1});
    m.subMeshes[0].triangles.insert(m.subMeshes[0].triangles.end(), {500, 0, 1});
    EXPECT_NE(m.validate().find("names vertex 500"), std::string::npos);
    // The 12 triangles of the box and the bad one make 39 indices. Dropping 4 leaves 35, which
    // three does not divide, and takes index 500 away with it, so the count is the one fault left.
    m.subMeshes[0].triangles.resize(m.subMeshes[0].triangles.size() - 4);
    EXPECT_EQ(m.validate(), "sub-mesh 0 is not a list of triangles");
}

// ---------------------------------------------------------------------------------
// glTF

std::string base64(const std::vector<unsigned char>& data) {
    static const char* chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < data.size(); i += 3) {
        // Packs up to three bytes into 24 bits, which are then read off as four groups of 6. Bytes
        // past the end count as zero here and show as '=' below. The 104 bytes of the test buffer
        // make 34 full groups and one of two bytes: 140 characters, the last of them '='.
        const unsigned v = (unsigned(data[i]) << 16) | (i + 1 < data.size() ? unsigned(data[i + 1]) << 8 : 0u) |
                           (i + 2 < data.size() ? unsigned(data[i + 2]) : 0u);
        out += chars[(v >> 18) & 63];
        out += chars[(v >> 12) & 63];
        out += i + 1 < data.size() ? chars[(v >> 6) & 63] : '=';
        out += i + 2 < data.size() ? chars[v & 63] : '=';
    }
    return out;
}

// Copies the memory of the values as it stands, so T must be a plain type such as float. The bytes
// come out in the machine's own order; glTF buffers are little-endian.
template <class T>
void append(std::vector<unsigned char>& bytes, const std::vector<T>& values) {
    const auto* p = reinterpret_cast<const unsigned char*>(values.data());
    bytes.insert(bytes.end(), p, p + values.size() * sizeof(T));
}

/// The buffer of the document below: positions, normals, texture coordinates, indices.
std::vector<unsigned char> gltfBuffer() {
    const std::vector<float> pos = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const std::vector<float> nrm = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    const std::vector<float> tex = {0, 0, 1, 0, 0, 1};
    const std::vector<std::uint16_t> idx = {0, 1, 2, 0};  // padded to 4 bytes
    std::vector<unsigned char> bytes;
    // The order and sizes must agree with the `bufferViews` in `gltfText`, which name these
    // offsets as plain numbers. Nine floats make the 36 bytes of the first view.
    append(bytes, pos);  // 0..35
    append(bytes, nrm);  // 36..71
    append(bytes, tex);  // 72..95
    append(bytes, idx);  // 96..103
    return bytes;
}

/// One mesh "Tri" of two primitives (one triangle each): positions, normals and uv; the
/// second primitive indexed. `withNormals` false leaves the normals out; `bufferUri`
/// replaces the embedded buffer with a file.
std::string gltfText(bool withNormals = true, const std::string& bufferUri = "") {
    const std::string uri =
        bufferUri.empty() ? "data:application/octet-stream;base64," + base64(gltfBuffer()) : bufferUri;
    std::string attrs = R"("POSITION": 0, "TEXCOORD_0": 2)";
    // Only the attribute goes. The normals stay in the buffer with their view and accessor, so the
    // numbers of the other accessors hold and the document differs in this one point.
    if (withNormals) attrs += R"(, "NORMAL": 1)";
    // The length 104 is 36 + 36 + 24 + 8, with the padded indices, while the last view covers just
    // the 6 bytes of the three real ones. The first primitive has no indices, so its vertices are
    // taken in order; the second reads accessor 3.
    return R"({
  "asset": {"version": "2.0"},
  "buffers": [{"byteLength": 104, "uri": ")" +
           uri + R"("}],
  "bufferViews": [
    {"buffer": 0, "byteOffset": 0, "byteLength": 36},
    {"buffer": 0, "byteOffset": 36, "byteLength": 36},
    {"buffer": 0, "byteOffset": 72, "byteLength": 24},
    {"buffer": 0, "byteOffset": 96, "byteLength": 6}
  ],
  "accessors": [
    {"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 0]},
    {"bufferView": 1, "componentType": 5126, "count": 3, "type": "VEC3"},
    {"bufferView": 2, "componentType": 5126, "count": 3, "type": "VEC2"},
    {"bufferView": 3, "componentType": 5123, "count": 3, "type": "SCALAR"}
  ],
  "meshes": [{"name": "Tri", "primitives": [
    {"attributes": {)" +
           attrs + R"(}},
    {"attributes": {)" +
           attrs + R"(}, "indices": 3}
  ]}]
})";
}

// Gives each test a content folder of its own and turns an assets.json text into a library, or
// into the text of the error it causes. A test writes its mesh files first, as loading reads them
// at once.
class GltfMesh : public ::testing::Test {
protected:
    void write(const std::string& relative, const std::string& text) { content.write(relative, text); }
    /// Loads assets.json of the content folder into a fresh library.
    AssetLibrary load(const std::string& assets) {
        // An empty scene on the build list goes along with the assets, so that what the tests vary
        // is the asset text and the mesh files.
        content.buildList({"Empty"});
        content.scene("Empty", R"({"objects": []})");
        content.write("assets.json", assets);
        ComponentRegistry registry;
        registerMediaComponents(registry);
        AssetLibrary library;
        Content::load(content.path()).loadAssets(library, registry);
        // The library is returned by value, and the meshes found in it are pointers into it. A
        // test must therefore keep the library in a variable for as long as it looks at them.
        return library;
    }
    /// The ContentError a load gives (its text), or "" when it loads.
    std::string faultOf(const std::string& assets) {
        try {
            // The library is dropped, since only the error matters. Exceptions of other types are
            // not caught, so a fault reported as anything but a `ContentError` fails the test.
            load(assets);
        } catch (const ContentError& e) {
            return e.what();
        }
        return "";
    }
    ContentDir content;
};

TEST_F(GltfMesh, AFileOfAssetsJsonIsReadMirroredIntoThisEnginesAxesOneSubMeshAPrimitive) {
    write("meshes/tri.gltf", gltfText());
    AssetLibrary library = load(R"({"Mesh": {"tri": {"file": "meshes/tri.gltf", "mesh": "Tri", "needs": ["normals"]},
                                             "box": {"primitive": "box", "size": [1, 2, 3]}}})");
    const Mesh* tri = library.find<Mesh>("tri");
    ASSERT_NE(tri, nullptr);
    // Both primitives read the same three positions, yet each brings its own copy: vertices 0 to 2
    // belong to the first and 3 to 5 to the second.
    ASSERT_EQ(tri->vertices.size(), 6u);
    EXPECT_EQ(tri->vertices[1], Vec3(-1, 0, 0)) << "x mirrored";
    EXPECT_EQ(tri->normals[0], Vec3(0, 0, 1));
    EXPECT_EQ(tri->uv[2], Vec2(0, 1));
    EXPECT_TRUE(tri->tangents.empty());
    EXPECT_TRUE(tri->colors.empty());
    ASSERT_EQ(tri->subMeshes.size(), 2u);
    EXPECT_EQ(tri->subMeshes[0].triangles, (std::vector<int>{0, 2, 1})) << "winding reversed with the mirror";
    // The indices {0, 1, 2} are moved up by the 3 vertices already there and then have their last
    // two swapped: {3, 5, 4}.
    EXPECT_EQ(tri->subMeshes[1].triangles, (std::vector<int>{3, 5, 4})) << "second primitive after the first";
    // The document gives x from 0 to 1; these bounds must be those of the mirrored vertices, from
    // -1 to 0.
    EXPECT_EQ(tri->bounds, Bounds::fromMinMax({-1, 0, 0}, {0, 1, 0}));
    const Mesh* box = library.find<Mesh>("box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->bounds.size(), Vec3(1, 2, 3));
}

TEST_F(GltfMesh, ABufferInAFileBesideTheDocumentIsRead) {
    write("meshes/tri.gltf", gltfText(true, "tri.bin"));
    const std::vector<unsigned char> bytes = gltfBuffer();
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the load. Binary mode keeps the bytes from being changed as text. The document names
    // just "tri.bin", which is looked for in its own folder, meshes.
    std::ofstream(content.path() / "meshes/tri.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    AssetLibrary library = load(R"({"Mesh": {"tri": {"file": "meshes/tri.gltf"}}})");
    ASSERT_NE(library.find<Mesh>("tri"), nullptr);
    EXPECT_EQ(library.find<Mesh>("tri")->vertices[2], Vec3(0, 1, 0));
}

struct FaultCase {
    const char* what;
    // Puts the files of the case into the content folder before assets.json is written and loaded;
    // empty when the case needs none.
    std::function<void(ContentDir&)> files;
    const char* assets;
    const char* fileNamed;  ///< the fault's text names this file
    const char* says;
};

// Takes the folder and loading helpers from `GltfMesh` and the table row from the parameter
// interface, so every row runs as a test with a fresh folder.
class GltfFaults : public GltfMesh, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(GltfFaults, AFileThatCannotServeIsAContentErrorNamingIt) {
    const FaultCase& c = GetParam();
    c.files(content);
    const std::string fault = faultOf(c.assets);
    // An empty text means that the load succeeded, and the searches below would then only report
    // the same thing less clearly.
    ASSERT_NE(fault, "") << c.what << ": loaded";
    EXPECT_NE(fault.find(c.fileNamed), std::string::npos) << c.what << ": " << fault;
    EXPECT_NE(fault.find(c.says), std::string::npos) << c.what << ": " << fault;
}

INSTANTIATE_TEST_SUITE_P(
    Table, GltfFaults,
    ::testing::Values(
        FaultCase{"missing", [](ContentDir&) {}, R"({"Mesh": {"m": {"file": "meshes/none.gltf"}}})", "none.gltf",
                  "does not exist"},
        FaultCase{"damaged", [](ContentDir& d) { d.write("meshes/bad.gltf", "{\"asset\": {\"version\": \"2.0\"}, "); },
                  R"({"Mesh": {"m": {"file": "meshes/bad.gltf"}}})", "bad.gltf", "not a readable glTF 2.0 file"},
        FaultCase{"no normals where needed", [](ContentDir& d) { d.write("meshes/tri.gltf", gltfText(false)); },
                  R"({"Mesh": {"m": {"file": "meshes/tri.gltf", "needs": ["normals"]}}})", "tri.gltf",
                  "has no normals, which asset \"m\" needs"},
        FaultCase{"no such mesh", [](ContentDir& d) { d.write("meshes/tri.gltf", gltfText()); },
                  R"({"Mesh": {"m": {"file": "meshes/tri.gltf", "mesh": "Chair"}}})", "tri.gltf",
                  "no mesh named \"Chair\""},
        FaultCase{"a buffer linked from outside the content folder",
                  [](ContentDir& d) {
                      // Static, so the directory outlives this lambda: the load runs after it
                      // returns, and the link must still lead to an existing file then. Otherwise
                      // the case would test a missing buffer.
                      static TempDir outside("duskfall-outside");
                      const std::vector<unsigned char> bytes = gltfBuffer();
                      // The buffer is complete and well formed, so the place it lies in is the one
                      // reason left to refuse it.
                      std::ofstream(outside.path() / "tri.bin", std::ios::binary)
                          .write(reinterpret_cast<const char*>(bytes.data()),
                                 static_cast<std::streamsize>(bytes.size()));
                      // Comes before the link, because writing the document is what makes the
                      // meshes folder the link goes into.
                      d.write("meshes/tri.gltf", gltfText(true, "tri.bin"));
                      std::filesystem::create_symlink(outside.path() / "tri.bin", d.path() / "meshes/tri.bin");
                  },
                  R"({"Mesh": {"m": {"file": "meshes/tri.gltf"}}})", "tri.gltf", "outside the content folder"},
        FaultCase{"a buffer too short for its views",
                  [](ContentDir& d) {
                      std::string doc = gltfText();
                      doc.replace(doc.find("\"byteLength\": 36}"), 16, "\"byteLength\": 36000}");
                      d.write("meshes/tri.gltf", doc);
                  },
                  R"({"Mesh": {"m": {"file": "meshes/tri.gltf"}}})", "tri.gltf", "glTF"},
        FaultCase{"neither primitive nor file", [](ContentDir&) {}, R"({"Mesh": {"m": {}}})", "assets.json",
                  "needs \"primitive\" or \"file\""},
        FaultCase{"unknown primitive", [](ContentDir&) {}, R"({"Mesh": {"m": {"primitive": "cone"}}})", "assets.json",
                  "unknown primitive \"cone\""}));

}  // namespace
}  // namespace duskfall::test
