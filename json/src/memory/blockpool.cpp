// The block pool: blocks of 32 to 256 bytes carved from 64 KiB chunks.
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
// - While a region is open on a thread (a large document being read), the
//   new chunks the thread takes are the region's, linked in a ring. Until
//   the region ends their count holds kPinned besides their blocks, so they
//   are neither offered for reuse nor freed, and hold that document's blocks
//   only. A region kept with its document's root ends when that root is
//   freed: all at once when the document's blocks are all that is left in
//   it (FreeRegion), else by dropping the pins (DropRegion), after which its
//   chunks are ordinary ones. A few chunks freed so stay with the thread as
//   spares for its next new chunks, so that the heap does not shrink and
//   grow again (page faults) with every large document read and dropped.
// - Under AddressSanitizer a free block stays poisoned, so a use after free
//   or a double free is still reported; and each block taken carries a
//   one-byte heap tag, made where the block was taken and freed with it,
//   which the pool keeps out of LeakSanitizer's sight. A block never given
//   back thus shows as a leaked tag with the stack that took it, even where
//   its chunk is still reachable (a cycle, or a chunk its thread owns); and
//   at exit the pool reports how many blocks of each size are still alive.
#include "memory/blockpool.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>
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
#include <sanitizer/lsan_interface.h>

#include <cstdio>
#endif

namespace json_internal {
namespace {

constexpr uintptr_t kChunkSize = kChunkBytes;
constexpr uint32_t kHeaderSize = 64;
// Values and entries take the two smaller sizes; the larger ones hold texts.
constexpr int kSizes = 4;
constexpr uint32_t kBlockSize[kSizes] = {32, 64, 128, 256};

// The state word: the offset of the returned list's first block in the low 16
// bits (0: empty), the count above them. While a thread owns the chunk the
// count holds kOwned besides the live blocks that the owner has not settled:
// the owner counts its own allocations and frees in `net` and settles them
// when it gives the chunk up, so until then the count stays far from zero.
constexpr uint64_t kCountOne = uint64_t{1} << 16;
constexpr uint64_t kHeadMask = kCountOne - 1;
constexpr uint64_t kOwned = uint64_t{1} << 40;
// Held by a region's chunk while the region lasts: more than its blocks.
constexpr uint64_t kPinned = uint64_t{1} << 20;
constexpr int kSpareChunks = 4;

uint64_t CountOf(uint64_t state) { return state >> 16; }
uint16_t HeadOf(uint64_t state) { return static_cast<uint16_t>(state & kHeadMask); }

struct Chunk : ChunkHead {
  std::atomic<uint64_t> state;
  // The reuse list, guarded by the size's mutex. `dead`: the last block was
  // freed before the chunk was offered, so the offer frees it.
  Chunk* prev = nullptr;
  Chunk* next = nullptr;
  bool listed = false;
  bool dead = false;
  uint8_t size;      // index into kBlockSize
  uint32_t bump;     // first fresh block; written when the chunk is given up
  Chunk* regionNext = nullptr;  // a region's ring; null outside a region
#ifdef QUORLIN_POOL_ASAN
  uintptr_t* tags = nullptr;  // each block's leak tag, hidden (see BlockTags); 0 for a free block
#endif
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

#ifdef QUORLIN_POOL_ASAN
// The leak tags. A tag's address is kept inverted, so that LeakSanitizer,
// which looks for pointers, never finds it: a tag is reachable only while
// nothing is, and so every block still taken is reported with its stack.
class BlockTags {
 public:
  static void Make(Chunk* chunk) {
    chunk->tags = static_cast<uintptr_t*>(std::calloc(Capacity(chunk->size), sizeof(uintptr_t)));
    if (!chunk->tags) throw std::bad_alloc();
    RegisterReport();
  }
  static void Taken(Chunk* chunk, void* block) {
    void* tag = std::malloc(1);
    if (!tag) throw std::bad_alloc();
    chunk->tags[Slot(chunk, block)] = ~reinterpret_cast<uintptr_t>(tag);
    alive_[chunk->size].fetch_add(1, std::memory_order_relaxed);
  }
  static void Freed(Chunk* chunk, void* block) noexcept { Drop(chunk, chunk->tags[Slot(chunk, block)]); }
  // A chunk freed with every block in it (a region's document) lets their
  // tags go too.
  static void Release(Chunk* chunk) noexcept {
    if (!chunk->tags) return;
    for (uint32_t i = 0; i < Capacity(chunk->size); ++i) Drop(chunk, chunk->tags[i]);
    std::free(chunk->tags);
    chunk->tags = nullptr;
  }

 private:
  static uint32_t Slot(Chunk* chunk, void* block) {
    return static_cast<uint32_t>(static_cast<char*>(block) - Base(chunk) - kHeaderSize) /
           kBlockSize[chunk->size];
  }
  static void Drop(Chunk* chunk, uintptr_t& tag) noexcept {
    if (!tag) return;
    std::free(reinterpret_cast<void*>(~tag));
    tag = 0;
    alive_[chunk->size].fetch_sub(1, std::memory_order_relaxed);
  }
  static void RegisterReport() {
    static const bool registered = std::atexit(Report) == 0;
    (void)registered;
  }
  // At exit: the blocks still taken, by size; then LeakSanitizer's report
  // of their tags, with the stacks that took them. The program fails.
  static void Report() {
    int64_t total = 0;
    for (const auto& count : alive_) total += count.load(std::memory_order_relaxed);
    if (total == 0) return;

    std::fprintf(stderr, "JSON block pool: blocks still alive at exit:");
    for (int size = 0; size < kSizes; ++size)
      std::fprintf(stderr, "%s %lld of %u bytes", size ? "," : "",
                   static_cast<long long>(alive_[size].load()), kBlockSize[size]);
    std::fprintf(stderr, "\n(where they were taken: the leaked one-byte tags below)\n");
    __lsan_do_leak_check();
    std::_Exit(1);  // leak checking is off: fail all the same
  }
  static inline std::atomic<int64_t> alive_[kSizes] = {};
};
#else
struct BlockTags {
  static void Make(Chunk*) noexcept {}
  static void Taken(Chunk*, void*) noexcept {}
  static void Freed(Chunk*, void*) noexcept {}
  static void Release(Chunk*) noexcept {}
};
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
  PendingRun pending[kSizes];  // a tree's blocks of all sizes are freed in turn
  int batches;                 // open batches
  // While a region is open: the chunks the thread owned before it, and the
  // last chunk of the region's ring (null while it has none).
  bool inRegion;
  OwnedChunk saved[kSizes];
  Chunk* regionLast;
  Chunk* spares[kSpareChunks];  // freed chunks kept for reuse
  int spareCount;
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
  BlockTags::Release(chunk);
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

// A new chunk for the thread to own, a spare if it has one; inside a region,
// pinned and linked into the region's ring.
void NewChunk(ThreadChunks& chunks, int size) {
  void* memory = chunks.spareCount ? chunks.spares[--chunks.spareCount] : AllocateChunkMemory();
  if (!memory) throw std::bad_alloc();
  Unpoison(memory, kChunkSize);
  Chunk* chunk = ::new (memory) Chunk{};
  const uint64_t pin = chunks.inRegion ? kPinned : 0;
  chunk->state.store((kOwned + pin) << 16, std::memory_order_relaxed);
  chunk->size = static_cast<uint8_t>(size);
  chunk->bump = kHeaderSize;
  BlockTags::Make(chunk);
  if (chunks.inRegion) {
    Chunk*& last = chunks.regionLast;
    chunk->regionNext = last ? std::exchange(last->regionNext, chunk) : chunk;
    last = chunk;
  }
  Poison(Base(chunk) + kHeaderSize, kChunkSize - kHeaderSize);
  Own(chunks.owned[size], chunk, 0);
}

// The thread-end hook: gives the thread's chunks up. Should the thread use
// the pool again after this (in another thread-end hook), it starts a new
// record, and the hook runs again for that one.
void EndThread(void* record) {
  auto* chunks = static_cast<ThreadChunks*>(record);
  for (OwnedChunk& owned : chunks->owned)
    if (owned.chunk) GiveUp(owned);
  while (chunks->spareCount) FreeChunk(chunks->spares[--chunks->spareCount]);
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

// Gives the owned chunk fresh or free blocks. (A chunk adopted inside a
// region is no region chunk: a document with blocks there is not freed by
// its chunks, but values kept from earlier documents do not pin a chunk each.)
void Refill(ThreadChunks& chunks, int size) {
  OwnedChunk& owned = chunks.owned[size];
  if (owned.chunk) {
    if (TakeReturned(owned, size)) return;
    GiveUp(owned);
  }
  if (!Adopt(owned, size)) NewChunk(chunks, size);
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
  BlockTags::Taken(owned.chunk, block);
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
  Refill(*chunks, index);
  return Take(chunks->owned[index], index);
}

int SizeIndex(std::size_t size) {
  int index = 0;
  while (size > kBlockSize[index]) ++index;
  return index;
}

// Makes a region's chunk an ordinary one that nobody owns: as a run of
// kPinned blocks handed back, it is freed when it holds no block and offered
// for reuse when it holds few.
void Unpin(Chunk* chunk) noexcept {
  const uint64_t reuseLimit = ReuseLimit(chunk->size);
  chunk->regionNext = nullptr;
  chunk->regionRoot.store(nullptr, std::memory_order_relaxed);
  const uint64_t live =
      CountOf(chunk->state.fetch_sub(kPinned * kCountOne, std::memory_order_acq_rel)) - kPinned;
  if (live == 0)
    FreeChunk(chunk);
  else if (live <= reuseLimit)
    Offer(chunk);
}

// Keeps a freed chunk as one of the thread's spares when it lies above one
// of them (the heap's top end is where it shrinks), else frees it.
void Spare(ThreadChunks* chunks, Chunk* chunk) noexcept {
  if (!chunks) {
    FreeChunk(chunk);
    return;
  }
  BlockTags::Release(chunk);
  Poison(chunk, kChunkSize);  // a block of the freed document used still is reported
  if (chunks->spareCount < kSpareChunks) {
    chunks->spares[chunks->spareCount++] = chunk;
    return;
  }
  Chunk** lowest = std::min_element(chunks->spares, chunks->spares + kSpareChunks);
  if (*lowest < chunk) std::swap(*lowest, chunk);
  FreeChunk(chunk);
}

// Calls `visit` on every chunk of the ring that `chunk` belongs to, each
// chunk's link read before it is visited.
template <class Visit>
void ForEachInRing(Chunk* chunk, Visit visit) noexcept {
  Chunk* const first = chunk;
  do {
    Chunk* next = chunk->regionNext;
    visit(chunk);
    chunk = next;
  } while (chunk != first);
}

void DropRing(Chunk* chunk) noexcept { ForEachInRing(chunk, Unpin); }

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
  Chunk* chunk = ChunkOf(block);
  const int index = chunk->size;  // a value's block may be smaller than `size`
#ifdef QUORLIN_POOL_ASAN
  // A block freed twice is poisoned already: this read reports it.
  (void)*static_cast<volatile char*>(block);
#endif
  Poison(block, kBlockSize[index]);
  BlockTags::Freed(chunk, block);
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

bool WorthARegion(const char16_t* text, const char16_t* knownEnd) noexcept {
  if (knownEnd) return knownEnd - text >= kRegionMinUnits;
  for (std::ptrdiff_t i = 0; i < kRegionMinUnits; ++i)
    if (text[i] == u'\0') return false;
  return true;
}

PoolRegion::PoolRegion(bool open) noexcept : chunks_(open ? ThreadRecord() : nullptr) {
  if (!chunks_ || chunks_->inRegion) {
    chunks_ = nullptr;  // no record, or a region open already: blocks as usual
    return;
  }
  ThreadChunks& chunks = *chunks_;
  for (int size = 0; size < kSizes; ++size)
    chunks.saved[size] = std::exchange(chunks.owned[size], OwnedChunk{});
  chunks.regionLast = nullptr;
  chunks.inRegion = true;
}

PoolRegion::~PoolRegion() {
  if (!chunks_) return;
  ThreadChunks& chunks = *chunks_;
  for (int size = 0; size < kSizes; ++size) {
    if (chunks.owned[size].chunk) GiveUp(chunks.owned[size]);
    chunks.owned[size] = chunks.saved[size];
  }
  chunks.inRegion = false;
  Chunk* const last = std::exchange(chunks.regionLast, nullptr);
  if (!last) return;
  if (!root_ || ChunkOf(const_cast<void*>(root_))->regionNext == nullptr) {
    DropRing(last);
    return;
  }
  ForEachInRing(last, [this](Chunk* c) { c->regionRoot.store(root_, std::memory_order_relaxed); });
}

uint64_t RegionBlocks(const void* root) noexcept {
  uint64_t blocks = 0;
  ForEachInRing(ChunkOf(const_cast<void*>(root)), [&](Chunk* c) {
    blocks += CountOf(c->state.load(std::memory_order_acquire)) - kPinned;
  });
  return blocks;
}

void FreeRegion(const void* root) noexcept {
  ThreadChunks* const chunks = ThreadRecord();
  ForEachInRing(ChunkOf(const_cast<void*>(root)), [chunks](Chunk* c) { Spare(chunks, c); });
}

void DropRegion(const void* root) noexcept { DropRing(ChunkOf(const_cast<void*>(root))); }

PoolBatch::PoolBatch() noexcept : chunks_(ThreadRecord()) {
  if (chunks_) ++chunks_->batches;
}

PoolBatch::~PoolBatch() {
  if (chunks_ && --chunks_->batches == 0)
    for (PendingRun& run : chunks_->pending) ReturnPending(run);
}

}  // namespace json_internal
