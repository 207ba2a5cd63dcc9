#pragma once
// Small scenes for the physics tests: boxes, spheres and bodies made in code in a
// TestWorld with the Physics module installed.

#include <string>
#include <vector>

#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_registry.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "tests/support/test_world.h"

namespace duskfall::test {

/// Writes "<object>:enter:<other object>" for each trigger entry it is told of.
class TriggerProbe : public Component {
public:
    void onTriggerEnter(Collider& other) override {
        engine().processState<RecordedEvents>().lines.push_back(gameObject().name() +
                                                                ":enter:" + other.gameObject().name());
    }
};

class PhysicsWorld : public TestWorld {
public:
    PhysicsWorld() { installPhysics(engine()); }

    Physics& physics() { return engine().module<Physics>(); }

    BoxCollider* box(const std::string& name, const Vec3& at, const Vec3& size, int layer = 0) {
        GameObject* o = make(name);
        o->setLayer(layer);
        o->transform().setPosition(at);
        auto* c = add<BoxCollider>(o);
        c->setSize(size);
        return c;
    }
    SphereCollider* sphere(const std::string& name, const Vec3& at, float radius, int layer = 0) {
        GameObject* o = make(name);
        o->setLayer(layer);
        o->transform().setPosition(at);
        auto* c = add<SphereCollider>(o);
        c->setRadius(radius);
        return c;
    }
    /// A sphere on a rigid body.
    Rigidbody* ball(const std::string& name, const Vec3& at, float radius = 0.5f, int layer = 0) {
        SphereCollider* c = sphere(name, at, radius, layer);
        return add<Rigidbody>(&c->gameObject());
    }
    std::vector<std::string> names(const std::vector<RaycastHit>& hits) {
        std::vector<std::string> out;
        out.reserve(hits.size());
        for (const RaycastHit& h : hits) out.push_back(h.collider->gameObject().name());
        return out;
    }
};

}  // namespace duskfall::test
