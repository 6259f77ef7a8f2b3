// The block pool: blocks of 32 and 64 bytes carved from 64 KiB chunks.
//
// - A thread owns one chunk per block size and allocates from it without
//   atomics: first the blocks it freed into it, then the chunk's fresh blocks.
//   It frees blocks of that chunk the same way.
// - A block freed into any other chunk (another thread's, or one its owner
//   has moved on from) is pushed onto that chunk's returned list. One
//   compare-and-swap on the chunk's state word does it, since the word holds
//   both the list head and the chunk's count of live blocks. Inside a batch
//   (freeing a tree) the blocks of one size freed into one such chunk in a
//   row go back together, with one compare-and-swap for the run.
// - An owner whose chunk has too few free blocks gives it up and takes
//   another; a thread gives up its chunks when it ends. A chunk nobody owns
//   is freed by whichever thread frees its last block, so a document read and
//   dropped leaves no memory behind.
// - A chunk given up that is at most half in use is offered on its size's
//   reuse list, and a thread in need of a chunk adopts one from there before
//   it allocates a new one; so values kept from many documents fill chunks
//   again rather than pin a mostly empty chunk each.
// - Under AddressSanitizer a free block stays poisoned, so a use after free
//   or a double free is still reported.
#include "blockpool.h"

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#ifdef _WIN32
#include <malloc.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define QUORLIN_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORLIN_POOL_ASAN 1
#endif
#endif
#ifdef QUORLIN_POOL_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace json_internal {
namespace {

constexpr uintptr_t kChunkSize = 64 * 1024;
constexpr uint32_t kHeaderSize = 64;
constexpr int kSizes = 2;
constexpr uint32_t kBlockSize[kSizes] = {32, 64};

// The state word: the offset of the returned list's first block in the low 16
// bits (0: empty), the count above them. While a thread owns the chunk the
// count holds kOwned besides the live blocks that the owner has not settled:
// the owner counts its own allocations and frees in `net` and settles them
// when it gives the chunk up, so until then the count stays far from zero.
constexpr uint64_t kCountOne = uint64_t{1} << 16;
constexpr uint64_t kHeadMask = kCountOne - 1;
constexpr uint64_t kOwned = uint64_t{1} << 40;

uint64_t CountOf(uint64_t state) { return state >> 16; }
uint16_t HeadOf(uint64_t state) { return static_cast<uint16_t>(state & kHeadMask); }

struct Chunk {
  std::atomic<uint64_t> state;
  // The reuse list, guarded by the size's mutex. `dead`: the last block was
  // freed before the chunk was offered, so the offer frees it.
  Chunk* prev = nullptr;
  Chunk* next = nullptr;
  bool listed = false;
  bool dead = false;
  uint8_t size;      // index into kBlockSize
  uint32_t bump;     // first fresh block; written when the chunk is given up
};
static_assert(sizeof(Chunk) <= kHeaderSize);

uint32_t Capacity(int size) { return (kChunkSize - kHeaderSize) / kBlockSize[size]; }
uint32_t FreshEnd(int size) { return kHeaderSize + Capacity(size) * kBlockSize[size]; }
// A chunk given up with at most this many live blocks is offered for reuse.
uint64_t ReuseLimit(int size) { return Capacity(size) / 2; }

char* Base(Chunk* chunk) { return reinterpret_cast<char*>(chunk); }
Chunk* ChunkOf(void* block) {
  return reinterpret_cast<Chunk*>(reinterpret_cast<uintptr_t>(block) & ~(kChunkSize - 1));
}

#ifdef QUORLIN_POOL_ASAN
void Poison(void* p, size_t n) { ASAN_POISON_MEMORY_REGION(p, n); }
void Unpoison(void* p, size_t n) { ASAN_UNPOISON_MEMORY_REGION(p, n); }
#else
void Poison(void*, size_t) {}
void Unpoison(void*, size_t) {}
#endif

// A free block holds the offset of the next free block in its first bytes.
// It stays poisoned: only the pool reaches into it, briefly.
constexpr size_t kLinkBytes = 8;

uint16_t ReadLink(void* block) {
  Unpoison(block, kLinkBytes);
  uint16_t next;
  std::memcpy(&next, block, sizeof next);
  Poison(block, kLinkBytes);
  return next;
}

void WriteLink(void* block, uint16_t next) {
  Unpoison(block, kLinkBytes);
  std::memcpy(block, &next, sizeof next);
  Poison(block, kLinkBytes);
}

// What a thread keeps of the chunk it owns for one block size.
struct OwnedChunk {
  Chunk* chunk;
  uint16_t freeHead;  // blocks this thread freed into the chunk
  uint32_t bump;      // next fresh block
  uint32_t end;       // end of the fresh blocks; 0 without a chunk
  int64_t net;        // blocks taken minus blocks freed here since the chunk was taken
};

// The blocks an open batch has gathered for one chunk, linked from `first`
// to `last`.
struct PendingRun {
  Chunk* chunk;
  uint16_t first;
  uint16_t last;
  uint64_t count;
};

}  // namespace

struct ThreadChunks {
  OwnedChunk owned[kSizes];
  PendingRun pending[kSizes];  // a tree's blocks of both sizes are freed in turn
  int batches;                 // open batches
};

namespace {

// What a thread without a record of its own reads: no chunk, no fresh block,
// no batch. Nothing writes to it; a thread's first allocation or batch makes
// the thread its own record.
constinit ThreadChunks kNoChunks{};

// This thread's record, on the heap and handed to the thread-end hook as its
// argument. Not a thread_local object with a destructor: with emulated
// thread-local storage (MinGW's GCC) a thread's storage is released before
// such destructors run.
constinit thread_local ThreadChunks* tChunks = &kNoChunks;

struct ReuseList {
  std::mutex mutex;
  Chunk* first = nullptr;
};

ReuseList gReuse[kSizes];

void Link(ReuseList& list, Chunk* chunk) {
  chunk->prev = nullptr;
  chunk->next = list.first;
  if (list.first) list.first->prev = chunk;
  list.first = chunk;
  chunk->listed = true;
}

void Unlink(ReuseList& list, Chunk* chunk) {
  (chunk->prev ? chunk->prev->next : list.first) = chunk->next;
  if (chunk->next) chunk->next->prev = chunk->prev;
  chunk->listed = false;
}

// Chunk memory, aligned to its size so that a block finds its chunk by
// masking; the Windows C runtime has its own pair of calls for that.
void* AllocateChunkMemory() {
#ifdef _WIN32
  return _aligned_malloc(kChunkSize, kChunkSize);
#else
  return std::aligned_alloc(kChunkSize, kChunkSize);
#endif
}

void FreeChunk(Chunk* chunk) {
  Unpoison(chunk, kChunkSize);
  chunk->~Chunk();
#ifdef _WIN32
  _aligned_free(chunk);
#else
  std::free(chunk);
#endif
}

// On the thread whose free or give-up brought a chunk nobody owns down to the
// reuse limit: exactly one per giving up.
void Offer(Chunk* chunk) {
  ReuseList& list = gReuse[chunk->size];
  std::unique_lock lock(list.mutex);
  if (chunk->dead) {
    lock.unlock();
    FreeChunk(chunk);
    return;
  }
  Link(list, chunk);
}

// On the thread that freed the last block of a chunk nobody owns. The chunk
// passed the reuse limit on its way down, so it is offered or about to be;
// whichever of the two comes second frees it.
void Retire(Chunk* chunk) {
  ReuseList& list = gReuse[chunk->size];
  std::unique_lock lock(list.mutex);
  if (!chunk->listed) {
    chunk->dead = true;
    return;
  }
  Unlink(list, chunk);
  lock.unlock();
  FreeChunk(chunk);
}

// Settles the owner's count and leaves the chunk to whoever frees its blocks.
// This thread's free list joins the returned list, so that a later owner
// finds every free block there.
void GiveUp(OwnedChunk& owned) {
  Chunk* chunk = owned.chunk;
  char* base = Base(chunk);
  chunk->bump = owned.bump;
  // Read before the chunk is let go: once it is, other threads may free it.
  const uint64_t reuseLimit = ReuseLimit(chunk->size);
  uint16_t tail = 0;
  for (uint16_t at = owned.freeHead; at; at = ReadLink(base + at)) tail = at;
  uint64_t state = chunk->state.load(std::memory_order_relaxed);
  uint64_t settled;
  do {
    uint16_t head = HeadOf(state);
    if (tail) {
      WriteLink(base + tail, head);
      head = owned.freeHead;
    }
    const uint64_t count = CountOf(state) + static_cast<uint64_t>(owned.net - int64_t{kOwned});
    settled = count << 16 | head;
  } while (!chunk->state.compare_exchange_weak(state, settled, std::memory_order_acq_rel,
                                               std::memory_order_relaxed));
  owned = OwnedChunk{};
  const uint64_t live = CountOf(settled);
  if (live == 0)
    FreeChunk(chunk);
  else if (live <= reuseLimit)
    Offer(chunk);
}

void Own(OwnedChunk& owned, Chunk* chunk, uint16_t freeHead) {
  owned.chunk = chunk;
  owned.freeHead = freeHead;
  owned.bump = chunk->bump;
  owned.end = FreshEnd(chunk->size);
  owned.net = 0;
}

// Takes the owned chunk's returned blocks when they are worth staying for.
bool TakeReturned(OwnedChunk& owned, int size) {
  std::atomic<uint64_t>& state = owned.chunk->state;
  uint64_t seen = state.load(std::memory_order_relaxed);
  const int64_t live = static_cast<int64_t>(CountOf(seen) - kOwned) + owned.net;
  if (HeadOf(seen) == 0 || Capacity(size) - live < Capacity(size) / 4) return false;
  // Only the owner takes the list, so it stays non-empty while others push.
  while (!state.compare_exchange_weak(seen, seen & ~kHeadMask, std::memory_order_acquire,
                                      std::memory_order_relaxed)) {
  }
  owned.freeHead = HeadOf(seen);
  return true;
}

bool Adopt(OwnedChunk& owned, int size) {
  ReuseList& list = gReuse[size];
  std::lock_guard lock(list.mutex);
  for (Chunk* chunk = list.first; chunk; chunk = chunk->next) {
    uint64_t seen = chunk->state.load(std::memory_order_relaxed);
    // A count of 0 means its last free is on the way to retire it.
    while (CountOf(seen) != 0) {
      if (chunk->state.compare_exchange_weak(seen, (CountOf(seen) + kOwned) << 16,
                                             std::memory_order_acquire,
                                             std::memory_order_relaxed)) {
        Unlink(list, chunk);
        Own(owned, chunk, HeadOf(seen));
        return true;
      }
    }
  }
  return false;
}

void NewChunk(OwnedChunk& owned, int size) {
  void* memory = AllocateChunkMemory();
  if (!memory) throw std::bad_alloc();
  Chunk* chunk = ::new (memory) Chunk{};
  chunk->state.store(kOwned << 16, std::memory_order_relaxed);
  chunk->size = static_cast<uint8_t>(size);
  chunk->bump = kHeaderSize;
  Poison(Base(chunk) + kHeaderSize, kChunkSize - kHeaderSize);
  Own(owned, chunk, 0);
}

// The thread-end hook: gives the thread's chunks up. Should the thread use
// the pool again after this (in another thread-end hook), it starts a new
// record, and the hook runs again for that one.
void EndThread(void* record) {
  auto* chunks = static_cast<ThreadChunks*>(record);
  for (OwnedChunk& owned : chunks->owned)
    if (owned.chunk) GiveUp(owned);
  tChunks = &kNoChunks;
  delete chunks;
}

// Makes this thread's record and registers it for the thread-end hook; null
// when there is no memory for it.
ThreadChunks* StartThread() noexcept {
  static pthread_key_t threadEnd;
  static const bool haveKey = pthread_key_create(&threadEnd, EndThread) == 0;
  if (!haveKey) return nullptr;
  auto* chunks = new (std::nothrow) ThreadChunks{};
  if (!chunks) return nullptr;
  if (pthread_setspecific(threadEnd, chunks) != 0) {
    delete chunks;
    return nullptr;
  }
  tChunks = chunks;
  return chunks;
}

// This thread's record, made on first need; null when it cannot be made.
ThreadChunks* ThreadRecord() noexcept { return tChunks != &kNoChunks ? tChunks : StartThread(); }

// Gives the owned chunk fresh or free blocks.
void Refill(OwnedChunk& owned, int size) {
  if (owned.chunk) {
    if (TakeReturned(owned, size)) return;
    GiveUp(owned);
  }
  if (!Adopt(owned, size)) NewChunk(owned, size);
}

void* Take(OwnedChunk& owned, int size) {
  char* block = Base(owned.chunk);
  if (owned.freeHead) {
    block += owned.freeHead;
    owned.freeHead = ReadLink(block);
  } else {
    block += owned.bump;
    owned.bump += kBlockSize[size];
  }
  ++owned.net;
  Unpoison(block, kBlockSize[size]);
  return block;
}

// Hands the run of `count` blocks from `first` to `last` back to a chunk this
// thread does not own.
void ReturnRun(Chunk* chunk, uint16_t first, uint16_t last, uint64_t count) noexcept {
  // Read while the run's blocks keep the chunk alive.
  const uint64_t reuseLimit = ReuseLimit(chunk->size);
  char* base = Base(chunk);
  uint64_t state = chunk->state.load(std::memory_order_relaxed);
  uint64_t after;
  do {
    WriteLink(base + last, HeadOf(state));
    after = ((state & ~kHeadMask) - count * kCountOne) | first;
  } while (!chunk->state.compare_exchange_weak(state, after, std::memory_order_acq_rel,
                                               std::memory_order_relaxed));
  // The count only falls while nobody owns the chunk, so exactly one run
  // takes it past the reuse limit, and that run offers it.
  const uint64_t before = CountOf(state);
  const uint64_t live = CountOf(after);
  const bool passedLimit = before > reuseLimit && live <= reuseLimit;
  if (live == 0 && passedLimit)
    FreeChunk(chunk);  // never offered: nobody else can reach it
  else if (live == 0)
    Retire(chunk);
  else if (passedLimit)
    Offer(chunk);
}

void ReturnPending(PendingRun& run) noexcept {
  if (run.chunk) ReturnRun(run.chunk, run.first, run.last, run.count);
  run = PendingRun{};
}

// PoolFree's way for a block of a chunk this thread does not own that does
// not continue the batch's run: handed back at once outside a batch, else
// the start of a new run. Apart, so that the usual ways stay a few
// instructions.
[[gnu::noinline]] void FreeIntoOtherChunk(void* block, Chunk* chunk, uint16_t offset,
                                          PendingRun& run) noexcept {
  if (tChunks->batches == 0) {
    ReturnRun(chunk, offset, offset, 1);
    return;
  }
  ReturnPending(run);
  WriteLink(block, 0);
  run = PendingRun{chunk, offset, offset, 1};
}

// PoolAllocate's way when the owned chunk has no block left, or the thread
// has no record yet; apart, so that the usual way stays a few instructions.
[[gnu::noinline]] void* RefillAndTake(int index) {
  ThreadChunks* chunks = ThreadRecord();
  if (!chunks) throw std::bad_alloc();
  OwnedChunk& owned = chunks->owned[index];
  Refill(owned, index);
  return Take(owned, index);
}

int SizeIndex(std::size_t size) { return size <= kBlockSize[0] ? 0 : 1; }

}  // namespace

void* PoolAllocate(std::size_t size) {
  if (size > kBlockSize[kSizes - 1]) return ::operator new(size);
  const int index = SizeIndex(size);
  OwnedChunk& owned = tChunks->owned[index];
  if (owned.freeHead == 0 && owned.bump == owned.end) return RefillAndTake(index);
  return Take(owned, index);
}

void PoolFree(void* block, std::size_t size) noexcept {
  if (!block) return;
  if (size > kBlockSize[kSizes - 1]) {
    ::operator delete(block);
    return;
  }
  const int index = SizeIndex(size);
#ifdef QUORLIN_POOL_ASAN
  // A block freed twice is poisoned already: this read reports it.
  (void)*static_cast<volatile char*>(block);
#endif
  Poison(block, kBlockSize[index]);
  Chunk* chunk = ChunkOf(block);
  const auto offset = static_cast<uint16_t>(static_cast<char*>(block) - Base(chunk));
  ThreadChunks& chunks = *tChunks;
  OwnedChunk& owned = chunks.owned[index];
  if (chunk == owned.chunk) {
    WriteLink(block, owned.freeHead);
    owned.freeHead = offset;
    --owned.net;
    return;
  }
  PendingRun& run = chunks.pending[index];
  if (chunks.batches == 0 || run.chunk != chunk) {
    FreeIntoOtherChunk(block, chunk, offset, run);
    return;
  }
  WriteLink(block, run.first);
  run.first = offset;
  ++run.count;
}

PoolBatch::PoolBatch() noexcept : chunks_(ThreadRecord()) {
  if (chunks_) ++chunks_->batches;
}

PoolBatch::~PoolBatch() {
  if (chunks_ && --chunks_->batches == 0)
    for (PendingRun& run : chunks_->pending) ReturnPending(run);
}

}  // namespace json_internal
