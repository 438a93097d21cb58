/*
 * Keeps the id table as a vector of slots plus a stack of free indices. Constructing an Object
 * registers it and destroying it releases the slot, so resolving an id needs no search.
 */
#include "engine/scene/Object.h"

#include <cassert>
#include <vector>

namespace ts {
namespace {

struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};

struct Table {
    std::vector<Slot> slots;
    std::vector<uint32_t> freeList;
    size_t live = 0;
};

// A function-local static is built on first use, so the table exists even for an Object created
// during static initialisation.
Table& table() {
    static Table instance;
    return instance;
}

}  // namespace

Object::Object() : id_(ObjectDB::Register(this)) {}

Object::~Object() {
    ObjectDB::Release(id_);
}

Object* ObjectDB::Resolve(ObjectId id) {
    const Table& t = table();
    if (id.index >= t.slots.size()) return nullptr;
    const Slot& slot = t.slots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
}

size_t ObjectDB::LiveCount() {
    return table().live;
}

ObjectId ObjectDB::Register(Object* object) {
    Table& t = table();
    uint32_t index;
    if (!t.freeList.empty()) {
        index = t.freeList.back();
        t.freeList.pop_back();
    } else {
        index = static_cast<uint32_t>(t.slots.size());
        t.slots.emplace_back();
    }
    Slot& slot = t.slots[index];
    slot.object = object;
    ++t.live;
    return {index, slot.generation};
}

void ObjectDB::Release(ObjectId id) {
    Table& t = table();
    assert(id.index < t.slots.size() && t.slots[id.index].generation == id.generation);
    Slot& slot = t.slots[id.index];
    slot.object = nullptr;
    // Generation 0 is the null id; skip it when the counter wraps.
    if (++slot.generation == 0) slot.generation = 1;
    // Indices are reused last in, first out. If slot 3 is released at generation 1, the next
    // Object gets {3, 2}, and the old id {3, 1} no longer matches.
    t.freeList.push_back(id.index);
    --t.live;
}

}  // namespace ts
