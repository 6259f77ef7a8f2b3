// The block pool that values, member entries, member tables and arrays live
// in: blocks freed on threads other than the one that made them, memory given
// back when documents are dropped, parts of a large document that outlive it,
// and (under AddressSanitizer) a freed value still reported when it is used,
// and blocks never freed reported at exit.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <quorlin/jsonobject.h>

#if defined(__SANITIZE_ADDRESS__)
#define POOL_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define POOL_TEST_ASAN 1
#endif
#endif
#if (defined(__GLIBC__) || defined(_WIN32)) && !defined(POOL_TEST_ASAN)
#include <malloc.h>
#define POOL_TEST_HEAP_FIGURES 1
#endif

namespace {

// A note of 0 to 159 units: texts of every block size and beyond.
std::string Note(int i) { return std::string(i % 160, 'n'); }

// An array of `records` records whose numbers follow from `seed`.
TJsonString Document(int records, int seed) {
  std::string text = "[";
  for (int i = 0; i < records; ++i) {
    const std::string id = std::to_string(seed * 100000 + i);
    text += (i ? "," : "") + std::string("{\"id\":") + id + ",\"name\":\"a longer name " + id +
            "\",\"note\":\"" + Note(i) + "\",\"tags\":[" + id + ",2.5,\"x\"],\"at\":[-1," + id +
            "],\"more\":{\"ok\":true}}";
  }
  text += "]";
  return TJsonString(text.begin(), text.end());
}

// Checks record `i` of Document(records, seed).
void ExpectRecord(const TJsonObject& value, int seed, int i) {
  ASSERT_TRUE(value.IsType(stObject));
  const TJsonTableString& record = *value.AsObject();
  const std::string id = std::to_string(seed * 100000 + i);
  ASSERT_EQ(record.GetI(u"id"), seed * 100000 + i);
  ASSERT_EQ(record.GetS(u"name"), u"a longer name " + TJsonString(id.begin(), id.end()));
  const std::string note = Note(i);
  ASSERT_EQ(record.GetS(u"note"), TJsonString(note.begin(), note.end()));
  ASSERT_EQ(record.GetO(u"tags")->AsArray()->GetI(0), seed * 100000 + i);
  ASSERT_EQ(record.GetO(u"tags")->AsArray()->GetD(1), 2.5);
  ASSERT_EQ(record.GetO(u"at")->AsArray()->GetI(1), seed * 100000 + i);
  ASSERT_TRUE(record.GetO(u"more")->AsObject()->GetB(u"ok"));
}

// Checks what Document(records, seed) reads as, record by record.
void ExpectDocument(const IJsonObject& document, int records, int seed) {
  ASSERT_TRUE(ValueHasKind(document, stArray));
  const TJsonArray& array = *document->AsArray();
  ASSERT_EQ(array.Length(), records);
  for (int i = 0; i < records; ++i) ASSERT_NO_FATAL_FAILURE(ExpectRecord(*array.Item(i), seed, i));
}

constexpr int kThreads = 4;
constexpr int kDocuments = 6;
constexpr int kRecords = 400;

// Each thread reads documents; then each thread checks and drops its
// neighbour's documents while it reads new ones, so blocks are freed into
// chunks that another thread is still allocating from.
TEST(JsonBlockPool, DocumentsReadOnOneThreadAreDroppedOnAnother) {
  std::vector<std::vector<IJsonObject>> documents(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int d = 0; d < kDocuments; ++d)
        documents[t].push_back(JsonFromText(Document(kRecords, t * kDocuments + d)));
    });
  for (std::thread& thread : threads) thread.join();
  threads.clear();

  std::vector<std::vector<IJsonObject>> next(kThreads);
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      const int neighbour = (t + 1) % kThreads;
      for (int d = 0; d < kDocuments; ++d) {
        ExpectDocument(documents[neighbour][d], kRecords, neighbour * kDocuments + d);
        documents[neighbour][d].reset();
        next[t].push_back(JsonFromText(Document(kRecords, 1000 + t * kDocuments + d)));
      }
    });
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t)
    for (int d = 0; d < kDocuments; ++d)
      ExpectDocument(next[t][d], kRecords, 1000 + t * kDocuments + d);
}

// Handles to one value taken and dropped on many threads at once: the value
// lives exactly as long as its last handle.
TEST(JsonBlockPool, SharedValueCountedAcrossThreads) {
  IJsonObject shared = JsonFromText(u"[{\"a\":[1,2,3]}]");
  const IJsonObject member = shared->AsArray()->GetO(0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 20000; ++i) {
        IJsonObject copy = shared;
        IJsonObject element = copy->AsArray()->GetO(0);
        ASSERT_EQ(element.get(), member.get());
      }
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(shared->RefCount(), 1);
  EXPECT_EQ(member->RefCount(), 2);
  shared.reset();
  EXPECT_EQ(member->RefCount(), 1);
  EXPECT_EQ(member->AsObject()->GetO(u"a")->AsArray()->GetI(2), 3);
}

// A large document read is freed by its chunks when nothing else holds any
// part of it. Each case keeps a part of one past the document's release, or
// changes the document first; the part must then be held by the keeper alone,
// and stay intact while another document is read into the memory the first
// one had.
TEST(JsonBlockPool, PartsOfADroppedDocumentLiveOn) {
  struct Case {
    const char* what;
    // What the case keeps of the document: a holder, and the part in it.
    IJsonObject (*keep)(const IJsonObject& document);
    const TJsonObject* (*part)(const IJsonObject& kept);
  };
  const auto itself = [](const IJsonObject& kept) -> const TJsonObject* { return kept.get(); };
  const Case cases[] = {
      {"a handle to a record",
       [](const IJsonObject& document) { return document->AsArray()->GetO(150); }, itself},
      {"a handle to a number in a record's array of three",
       [](const IJsonObject& document) {
         return document->AsArray()->GetO(150)->AsObject()->GetO(u"tags")->AsArray()->GetO(0);
       },
       itself},
      {"a handle to a number in a record's array of two",
       [](const IJsonObject& document) {
         return document->AsArray()->GetO(150)->AsObject()->GetO(u"at")->AsArray()->GetO(1);
       },
       itself},
      {"a record shared into another document",
       [](const IJsonObject& document) { return JsonArrayOf(document->AsArray()->GetO(150)); },
       [](const IJsonObject& kept) -> const TJsonObject* { return kept->AsArray()->Item(0); }},
      {"a record deleted from the document",
       [](const IJsonObject& document) { return document->AsArray()->Delete(150); }, itself},
      {"a record replaced in the document while held",
       [](const IJsonObject& document) {
         IJsonObject record = document->AsArray()->GetO(150);
         document->AsArray()->PutI(150, 1);
         return record;
       },
       itself},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IJsonObject document = JsonFromText(Document(300, 7));
    const IJsonObject kept = c.keep(document);
    const TJsonObject& part = *c.part(kept);
    const TJsonString text = part.AsJSon();
    document.reset();
    ASSERT_EQ(part.RefCount(), 1) << "the document let go of its count";
    const IJsonObject next = JsonFromText(Document(300, 8));
    EXPECT_EQ(part.AsJSon(), text);
    ExpectDocument(next, 300, 8);
  }
}

#ifdef POOL_TEST_HEAP_FIGURES
#ifdef _WIN32
// The C runtime's heap, block by block.
long long HeapInUse() {
  _HEAPINFO block{};
  long long inUse = 0;
  int status;
  while ((status = _heapwalk(&block)) == _HEAPOK)
    if (block._useflag == _USEDENTRY) inUse += static_cast<long long>(block._size);
  EXPECT_EQ(status, _HEAPEND) << "the heap could not be walked";
  return inUse;
}
#else
long long HeapInUse() { return static_cast<long long>(mallinfo2().uordblks); }
#endif

TEST(JsonBlockPool, DroppedDocumentsGiveTheirMemoryBack) {
  const TJsonString text = Document(5000, 1);  // about 3 MB of values
  const long long before = HeapInUse();
  std::thread([&] { ExpectDocument(JsonFromText(text), 5000, 1); }).join();
  // Less than one 64 KiB chunk: the thread gave up the chunks it owned.
  EXPECT_LT(HeapInUse() - before, 32 << 10) << "a thread that ended keeps nothing";

  // A chunk owned per block size and four spares, each of which costs twice
  // its size where aligned blocks are carved from larger ones (Windows).
  ExpectDocument(JsonFromText(text), 5000, 1);
  EXPECT_LT(HeapInUse() - before, 1 << 20) << "this thread keeps only its chunks and spares";

  // One small record kept from each of many documents: the chunks they are in
  // are filled again, not pinned one per record (which would be 12 MB).
  std::vector<IJsonObject> kept;
  for (int d = 0; d < 200; ++d) kept.push_back(JsonFromText(Document(300, d))->AsArray()->GetO(150));
  EXPECT_LT(HeapInUse() - before, 3 << 20);
  for (int d = 0; d < 200; ++d) ASSERT_EQ(kept[d]->AsObject()->GetI(u"id"), d * 100000 + 150);
}
#endif

#ifdef POOL_TEST_ASAN
TEST(JsonBlockPoolDeathTest, FreedValueIsReportedWhenUsed) {
  EXPECT_DEATH(
      {
        TJsonObject* raw = new TJsonObject(int64_t{7});
        IJsonObject(raw).reset();
        std::printf("%d\n", static_cast<int>(raw->DataType()));
      },
      "use-after-poison");
}

TEST(JsonBlockPoolDeathTest, ValueOfADroppedDocumentIsReportedWhenUsed) {
  EXPECT_DEATH(
      {
        IJsonObject document = JsonFromText(Document(300, 1));
        const TJsonObject* raw = document->AsArray()->Item(7);
        document.reset();
        std::printf("%d\n", static_cast<int>(raw->DataType()));
      },
      "use-after-(poison|free)");
}

// Blocks never given back fail the program at exit, with their count by size
// and the stack that took them: a cycle, whose chunk the thread still owns,
// and values of a document read into a region of its own.
TEST(JsonBlockPoolDeathTest, BlocksAliveAtExitAreReported) {
  const auto failed = [](int status) { return !(WIFEXITED(status) && WEXITSTATUS(status) == 0); };
  EXPECT_EXIT(
      {
        IJsonObject cycle(new TJsonObject(stArray));
        cycle->AsArray()->Add(cycle);
        cycle.reset();
        std::exit(0);
      },
      failed, "still alive at exit: 0 of 32 bytes, 1 of 64 bytes(.|\n)*json_blockpool_test.cpp");
  EXPECT_EXIT(
      {
        IJsonObject document = JsonFromText(Document(300, 1));
        document->AsArray()->GetO(7).Detach();
        document.reset();
        std::exit(0);
      },
      failed, "still alive at exit: [1-9][0-9]* of 32 bytes(.|\n)*Direct leak");
}
#endif

}  // namespace
