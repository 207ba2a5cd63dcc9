#pragma once
// Engine objects and weak references to them.
//
// `Object` is the base of game objects, their transforms and components. Each object
// owns a life token; a `Ref<T>` holds the object's address and a weak pointer to that
// token, so it reads as empty once the engine has destroyed the object (at the end of
// the frame in which `destroy` was called). Refs are how components point at each
// other: "a missing reference makes a step skip" is `if (!ref) return;`.

#include <cstdint>
#include <memory>
#include <type_traits>

namespace duskfall {

class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    /// Unique within one engine, never reused.
    std::uint64_t instanceId() const { return id_; }
    /// True between a `destroy` request and the end-of-frame destruction.
    bool isDestroying() const { return destroying_; }

    const std::shared_ptr<char>& lifeToken() const { return life_; }

protected:
    friend class Engine;
    std::uint64_t id_ = 0;
    bool destroying_ = false;
    std::shared_ptr<char> life_ = std::make_shared<char>(0);
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p) {
        if (p) life_ = static_cast<const Object*>(p)->lifeToken();
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}

    /// The object, or nullptr once it has been destroyed.
    T* get() const { return ptr_ && !life_.expired() ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { *this = Ref(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<char> life_;
};

}  // namespace duskfall
