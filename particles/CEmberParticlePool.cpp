/*
 * Hands out particle storage from one process-wide free list and takes it back for reuse. Allocate
 * adds a block when the list is empty and constructs a particle in a slot; Free destroys it and
 * pushes the slot back, so the slot freed last is reused first. Memory goes back to the heap in
 * Release alone.
 */
#include "particles/CEmberParticlePool.h"

#include <new>

namespace EmberParticles {

namespace {

// A record's storage while it sits on the free list or in use.
union Slot {
    Slot* nextFree;
    alignas(CEmberParticle) unsigned char storage[sizeof(CEmberParticle)];
};

struct Block {
    Block* next = nullptr;
    Slot slots[CEmberParticlePool::kBlockRecords];
};

struct PoolState {
    Block* blocks = nullptr;
    Slot* freeList = nullptr;
    size_t blockCount = 0;
};

PoolState& State() {
    static PoolState state;
    return state;
}

void AddBlock(PoolState& state) {
    auto* block = new Block;
    block->next = state.blocks;
    state.blocks = block;
    ++state.blockCount;
    for (Slot& slot : block->slots) {
        slot.nextFree = state.freeList;
        state.freeList = &slot;
    }
}

}  // namespace

CEmberParticle* CEmberParticlePool::Allocate() {
    PoolState& state = State();
    if (state.freeList == nullptr) AddBlock(state);
    Slot* slot = state.freeList;
    state.freeList = slot->nextFree;
    return new (slot->storage) CEmberParticle();
}

void CEmberParticlePool::Free(CEmberParticle* particle) {
    if (particle == nullptr) return;
    // The destructor must run before the link is written, because nextFree shares the particle's
    // bytes.
    particle->~CEmberParticle();
    // The storage begins at the union's own address, so the particle pointer is also the slot
    // pointer.
    auto* slot = reinterpret_cast<Slot*>(particle);
    PoolState& state = State();
    slot->nextFree = state.freeList;
    state.freeList = slot;
}

void CEmberParticlePool::Release() {
    PoolState& state = State();
    while (state.blocks != nullptr) {
        Block* next = state.blocks->next;
        delete state.blocks;
        state.blocks = next;
    }
    state.freeList = nullptr;
    state.blockCount = 0;
}

size_t CEmberParticlePool::GetBlockCount() { return State().blockCount; }

}  // namespace EmberParticles
