/*
 * Draws a DrawList with OpenGL: a clear to the fog colour, the world's items as seen by the
 * interpolated camera, then the weapon over them. Vertex data lives in Gpu, which uploads the
 * basic shapes up front and other meshes when an item first needs them. draw picks the target and
 * sets the frame's uniforms, drawItems issues one draw call per item, and a reduced-scale picture
 * is finally stretched onto the window. The GL context must be current in the constructor, in draw
 * and in the destructor.
 */
#include "platform/window/scene_renderer.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <unordered_map>
#include <vector>

#include "platform/display/display.h"
#include "platform/physics/mesh_collider.h"
#include "platform/window/draw_list.h"
#include "platform/window/gl_program.h"
#include "platform/window/mesh_builder.h"

namespace duskfall {

namespace {

// Passes the world position on, because the fragment shader derives both the face normal and the
// fog distance from it; the meshes carry no normals.
constexpr char kSceneVertex[] = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uViewProj;
out vec3 vWorld;
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    gl_Position = uViewProj * world;
})";

// Flat shading from the triangle's own plane, turned toward the eye, one light from
// above and a little behind plus the ambient light, and squared-exponential fog.
constexpr char kSceneFragment[] = R"(#version 330 core
in vec3 vWorld;
uniform vec3 uColor;
uniform vec3 uEye;
uniform vec3 uLight;
uniform vec3 uAmbient;
uniform vec3 uFog;
uniform float uFogDensity;
out vec4 fragColor;
void main() {
    vec3 n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
    vec3 toEye = uEye - vWorld;
    if (dot(n, toEye) < 0.0) n = -n;
    vec3 lit = uAmbient + vec3(0.7 * max(dot(n, -uLight), 0.0));
    float d = length(toEye) * uFogDensity;
    float fog = clamp(1.0 - exp(-d * d), 0.0, 1.0);
    fragColor = vec4(mix(uColor * lit, uFog, fog), 1.0);
})";

// A plain bundle of GL names without a destructor. Copies share the same GL objects, so exactly
// one holder may pass them to release.
struct GpuMesh {
    GLuint vao = 0, vbo = 0;
    GLsizei vertices = 0;
    std::uint64_t version = 0;  ///< of the mesh asset it was uploaded from
};

// Makes an unindexed mesh, three consecutive vertices to a triangle. The vertex array remembers
// the buffer and its layout, so drawing later needs only the vao. An empty list gives a mesh of 0
// vertices, which drawItems skips.
GpuMesh upload(const std::vector<Vec3>& triangles) {
    GpuMesh m;
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(triangles.size() * sizeof(Vec3)), triangles.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
    glBindVertexArray(0);
    m.vertices = static_cast<GLsizei>(triangles.size());
    return m;
}

void release(GpuMesh& m) {
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    // Zeroed names make a second release do nothing.
    m = {};
}

/// The engine's camera looks along +z; GL's eye looks along -z: mirror z.
Mat4 viewMatrix(const Pose& camera) {
    // The inverse of the camera's pose puts a point 5 units ahead at z = 5; the mirror then makes
    // it -5, as glm::perspective expects. The mirror also reverses triangle winding, which hides
    // no face because draw turns culling off.
    const Mat4 world = glm::translate(Mat4(1.0f), camera.position) * glm::mat4_cast(camera.rotation);
    return glm::scale(Mat4(1.0f), Vec3{1, 1, -1}) * glm::inverse(world);
}

}  // namespace

// The GL objects and uniform locations of one renderer. A name of 0 means not created yet, so the
// destructor also copes with a constructor that threw halfway.
struct SceneRenderer::Gpu {
    GLuint program = 0;
    GLint model = -1, viewProj = -1, color = -1, eye = -1, light = -1, ambient = -1, fog = -1, fogDensity = -1;
    GpuMesh cube, sphere, cylinder;
    // The segment count the sphere and cylinder were built for; 0 makes the first buildRound build
    // them.
    int segments = 0;
    std::unordered_map<std::uintptr_t, GpuMesh> meshes;
    // The offscreen picture for drawing below full scale.
    GLuint framebuffer = 0, colour = 0, depth = 0;
    // The size the renderbuffers have now; 0 makes the first prepareTarget allocate them.
    int targetWidth = 0, targetHeight = 0;

    ~Gpu() {
        release(cube);
        release(sphere);
        release(cylinder);
        for (auto& [key, m] : meshes) release(m);
        if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
        if (colour) glDeleteRenderbuffers(1, &colour);
        if (depth) glDeleteRenderbuffers(1, &depth);
        if (program) glDeleteProgram(program);
    }
    // Called on every draw, so it returns at once unless the quality level has changed the segment
    // count.
    void buildRound(int n) {
        if (n == segments) return;
        release(sphere);
        release(cylinder);
        sphere = upload(sphereTriangles(n));
        cylinder = upload(cylinderTriangles(n));
        segments = n;
    }
    // Finds the item's uploaded mesh, or uploads it. The item must have a mesh or a meshAsset. Use
    // the reference before the next call, which may erase the entry it points to. Only items with
    // a meshAsset are checked for a newer version; others keep their first upload for as long as
    // the key stays cached.
    const GpuMesh& meshFor(const DrawItem& item) {
        auto it = meshes.find(item.meshKey);
        if (it != meshes.end() && item.meshAsset && it->second.version != item.meshVersion) {
            // A mesh edited since its upload: send its vertices again.
            release(it->second);
            meshes.erase(it);
            it = meshes.end();
        }
        if (it == meshes.end()) {
            // A scene's meshes come and go with it; a full cache starts over.
            if (meshes.size() >= 512) {
                for (auto& [key, m] : meshes) release(m);
                meshes.clear();
            }
            // The asset wins when an item has both sources.
            GpuMesh uploaded = upload(item.meshAsset ? meshTriangles(*item.meshAsset)
                                                     : indexedTriangles(item.mesh->vertices(), item.mesh->triangles()));
            uploaded.version = item.meshVersion;
            it = meshes.emplace(item.meshKey, uploaded).first;
        }
        return it->second;
    }
};

SceneRenderer::SceneRenderer() : gpu_(std::make_unique<Gpu>()) {
    Gpu& g = *gpu_;
    g.program = linkProgram(kSceneVertex, kSceneFragment);
    g.model = uniformLocation(g.program, "uModel");
    g.viewProj = uniformLocation(g.program, "uViewProj");
    g.color = uniformLocation(g.program, "uColor");
    g.eye = uniformLocation(g.program, "uEye");
    g.light = uniformLocation(g.program, "uLight");
    g.ambient = uniformLocation(g.program, "uAmbient");
    g.fog = uniformLocation(g.program, "uFog");
    g.fogDensity = uniformLocation(g.program, "uFogDensity");
    g.cube = upload(cubeTriangles());
    g.buildRound(16);
}

// Defined here because the unique_ptr needs the complete Gpu to destroy it.
SceneRenderer::~SceneRenderer() = default;

// Binds the offscreen framebuffer at the scaled size and leaves it bound, with a matching
// viewport, for draw to fill and copy. A 1280 x 720 window at 0.75 gives 960 x 540; fractions are
// cut off, and a side never falls below 1 pixel.
void SceneRenderer::prepareTarget(int width, int height, float scale) {
    Gpu& g = *gpu_;
    const int w = std::max(1, static_cast<int>(static_cast<float>(width) * scale));
    const int h = std::max(1, static_cast<int>(static_cast<float>(height) * scale));
    if (!g.framebuffer) {
        glGenFramebuffers(1, &g.framebuffer);
        glGenRenderbuffers(1, &g.colour);
        glGenRenderbuffers(1, &g.depth);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, g.framebuffer);
    // Storage is reallocated only when the size changes, so frames at a steady size just bind.
    if (w != g.targetWidth || h != g.targetHeight) {
        glBindRenderbuffer(GL_RENDERBUFFER, g.colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, g.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, g.colour);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g.depth);
        g.targetWidth = w;
        g.targetHeight = h;
    }
    glViewport(0, 0, w, h);
}

void SceneRenderer::draw(const DrawList& list, float alpha, int width, int height, const QualityLevel& quality,
                         const Color& ambient) {
    Gpu& g = *gpu_;
    triangles_ = 0;
    g.buildRound(quality.roundSegments);
    // Scales from 0.999 up, including those above 1, draw straight to the window without the
    // offscreen step.
    const bool scaled = quality.renderScale < 0.999f;
    if (scaled) prepareTarget(width, height, quality.renderScale);
    else glViewport(0, 0, width, height);

    glClearColor(kFog.r, kFog.g, kFog.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const DrawCamera& cam = list.camera();
    // Without a camera the picture stays plain fog colour, but the scaled copy at the end still
    // runs.
    if (cam.found) {
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glUseProgram(g.program);
        const Pose eyePose = lerpPose(cam.previous, cam.current, alpha);
        // Taken from the window and not from the scaled target, whose rounded sides could have a
        // slightly different shape.
        const float aspect = static_cast<float>(width) / static_cast<float>(std::max(1, height));
        // The limits keep the near plane above 0 and the far plane beyond it, as the projection
        // divides by their distance: clips of 0 and 0 become 0.01 and 0.1.
        const Mat4 projection = glm::perspective(glm::radians(cam.fieldOfView), aspect, std::max(0.01f, cam.nearClip),
                                                 std::max(cam.nearClip + 0.1f, cam.farClip));
        // The direction the light travels, so the shader uses its negative. Normalised, y is about
        // -0.92: a face pointing straight up gets 0.7 * 0.92 = 0.64 on top of the ambient light.
        const Vec3 light = glm::normalize(Vec3{-0.35f, -1.0f, -0.25f});
        glUniform3fv(g.light, 1, glm::value_ptr(light));
        glUniform3f(g.ambient, ambient.r, ambient.g, ambient.b);
        glUniform3f(g.fog, kFog.r, kFog.g, kFog.b);
        glUniform1f(g.fogDensity, kFogDensity);
        drawItems(list, alpha, projection * viewMatrix(eyePose), eyePose.position);

        // The weapon, in view space over everything else.
        if (const DrawItem& weapon = list.weapon(); weapon.key) {
            // Forgets the world's depth but keeps its colours, so a wall nearer than the weapon
            // cannot cover it.
            glClear(GL_DEPTH_BUFFER_BIT);
            // The weapon's pose is already relative to the eye, so only the z mirror is left of
            // the view. The eye moves to the origin and the fog goes off to match. The light
            // direction is not converted, so the weapon's shading does not change as the camera
            // turns.
            const Mat4 viewProj = projection * glm::scale(Mat4(1.0f), Vec3{1, 1, -1});
            glUniformMatrix4fv(g.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
            glUniform3f(g.eye, 0, 0, 0);
            glUniform1f(g.fogDensity, 0);
            // Uses the current pose alone; alpha plays no part here.
            const Mat4 model = weapon.current.matrix() * weapon.local;
            glUniformMatrix4fv(g.model, 1, GL_FALSE, glm::value_ptr(model));
            glUniform3f(g.color, weapon.color.r, weapon.color.g, weapon.color.b);
            glBindVertexArray(g.cube.vao);
            glDrawArrays(GL_TRIANGLES, 0, g.cube.vertices);
            triangles_ += static_cast<std::size_t>(g.cube.vertices / 3);
        }
        glBindVertexArray(0);
        glUseProgram(0);
        glDisable(GL_DEPTH_TEST);
    }
    if (scaled) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, g.framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Stretches the picture to the window. Only colour is copied, which is also what allows
        // linear filtering: GL refuses it for depth.
        glBlitFramebuffer(0, 0, g.targetWidth, g.targetHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
    }
}

// Expects draw to have bound the program and set the light, ambient and fog uniforms. Items go out
// in list order without sorting; the depth test settles which is in front.
void SceneRenderer::drawItems(const DrawList& list, float alpha, const Mat4& viewProj, const Vec3& eye) {
    Gpu& g = *gpu_;
    glUniformMatrix4fv(g.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(g.eye, 1, glm::value_ptr(eye));
    for (const DrawItem& item : list.items()) {
        const GpuMesh* mesh = nullptr;
        switch (item.shape) {
            case Shape::Box: mesh = &g.cube; break;
            case Shape::Sphere: mesh = &g.sphere; break;
            case Shape::Cylinder: mesh = &g.cylinder; break;
            case Shape::Mesh: mesh = item.mesh || item.meshAsset ? &g.meshFor(item) : nullptr; break;
        }
        // Passes over mesh items with no source and meshes without triangles.
        if (!mesh || mesh->vertices == 0) continue;
        // The local matrix applies first, within the object; the interpolated pose then places it
        // in the world.
        const Mat4 model = lerpPose(item.previous, item.current, alpha).matrix() * item.local;
        glUniformMatrix4fv(g.model, 1, GL_FALSE, glm::value_ptr(model));
        glUniform3f(g.color, item.color.r, item.color.g, item.color.b);
        glBindVertexArray(mesh->vao);
        glDrawArrays(GL_TRIANGLES, 0, mesh->vertices);
        triangles_ += static_cast<std::size_t>(mesh->vertices / 3);
    }
}

}  // namespace duskfall
