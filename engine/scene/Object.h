#pragma once
// Object: the base of everything the scene tree owns (game objects and components), and the table
// that gives each live object a generation-checked id.
//
// Every Object takes a slot in the process-wide ObjectDB when it is constructed and gives it back
// when it is destroyed; giving a slot back bumps the slot's generation, so an ObjectId kept by
// anyone (a Ref<T>, a routine, a tween, a pending server answer) resolves to null from then on,
// even after the slot is reused. Nothing holds an Object by a strong pointer except its owner in
// the tree. Everything here runs on the UI thread; the table has no locks.

#include <cstddef>
#include <cstdint>

namespace ts {

// A weak, copyable identity of an Object. Generation 0 is never issued, so a default id is null.
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;

    constexpr bool IsNull() const { return generation == 0; }
    constexpr bool operator==(const ObjectId&) const = default;
};

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    ObjectId id() const { return id_; }

protected:
    Object();

private:
    ObjectId id_;
};

// The id table. Resolve is a bounds check and a generation compare.
class ObjectDB {
public:
    static Object* Resolve(ObjectId id);
    // How many objects are alive (for leak checks in tests).
    static size_t LiveCount();

private:
    friend class Object;
    static ObjectId Register(Object* object);
    static void Release(ObjectId id);
};

}  // namespace ts
