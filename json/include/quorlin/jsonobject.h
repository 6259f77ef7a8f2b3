// The JSON document library: values reached through counted handles, object
// members kept in hash order, arrays, the text writer and its sinks, the
// lenient reader, member access by path, copy/merge/compare/format and schema
// validation. This is the one header a user includes; the kinds and small
// types are in jsontypes.h, implementation detail in detail/.
//
// Ownership in one sentence: a value lives while an IJsonObject handle (or a
// container slot) refers to it. Make values with `IJsonObject(new
// TJsonObject(...))` and keep them in handles; a freshly constructed value has
// a count of 0 and is destroyed by the first handle that lets it go.
#pragma once

#include <atomic>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "jsontypes.h"
#include "detail/inlinetext.h"
#include "detail/levelstack.h"
#include "detail/payload.h"
#include "detail/pool.h"

class TJsonObject;
class TJsonTableString;
class TJsonArray;
class TJsonWriter;
class TJsonStream;
class TJsonTokenizer;
class TJsonAvlIterator;
class TJsonEnumerator;
struct TJsonVariant;
namespace json_internal {
struct HeldValue;
struct WholeRelease;
class BufferOutput;
template <class Output>
class ValueWriter;
}

// ---------------------------------------------------------------------------
// Handles

// An intrusive counted handle to a value; empty ("nil") means no value at all,
// which is distinct from a value of kind stNull.
class IJsonObject {
 public:
  IJsonObject() noexcept = default;
  IJsonObject(std::nullptr_t) noexcept {}
  // Takes a new counted reference to `value` (which may be null).
  explicit IJsonObject(TJsonObject* value) noexcept;
  IJsonObject(const IJsonObject& other) noexcept : IJsonObject(other.value_) {}
  IJsonObject(IJsonObject&& other) noexcept : value_(std::exchange(other.value_, nullptr)) {}
  IJsonObject& operator=(IJsonObject other) noexcept {
    std::swap(value_, other.value_);
    return *this;
  }
  ~IJsonObject();

  TJsonObject* operator->() const noexcept { return value_; }
  TJsonObject& operator*() const noexcept { return *value_; }
  TJsonObject* get() const noexcept { return value_; }
  explicit operator bool() const noexcept { return value_ != nullptr; }
  void reset() noexcept { IJsonObject().swap(*this); }
  void swap(IJsonObject& other) noexcept { std::swap(value_, other.value_); }

  // Takes over a reference the caller already owns, without adding one.
  static IJsonObject Adopt(TJsonObject* value) noexcept {
    IJsonObject handle;
    handle.value_ = value;
    return handle;
  }
  // Gives up this handle's reference without releasing it.
  TJsonObject* Detach() noexcept { return std::exchange(value_, nullptr); }

  friend bool operator==(const IJsonObject& a, const IJsonObject& b) noexcept {
    return a.value_ == b.value_;
  }

 private:
  TJsonObject* value_ = nullptr;
};

// ---------------------------------------------------------------------------
// Values

// One JSON value of one kind.
class TJsonObject final : public json_internal::PoolAllocated {
 public:
  // Constructors: the new value has FRefCount 0 once construction is done.
  explicit TJsonObject(TJsonType jt);
  explicit TJsonObject(bool b);
  explicit TJsonObject(int64_t i);
  template <std::integral I>
    requires(!std::same_as<I, bool> && !std::same_as<I, char> &&
             !std::same_as<I, char16_t> && !std::same_as<I, char32_t> &&
             !std::same_as<I, wchar_t> && !std::same_as<I, char8_t>)
  explicit TJsonObject(I i) : TJsonObject(static_cast<int64_t>(i)) {}
  explicit TJsonObject(double d);
  explicit TJsonObject(Currency c);
  explicit TJsonObject(std::u16string_view s);
  explicit TJsonObject(const char16_t* s) : TJsonObject(std::u16string_view(s ? s : u"")) {}
  explicit TJsonObject(TJsonMethod m);

  TJsonObject(const TJsonObject&) = delete;
  TJsonObject& operator=(const TJsonObject&) = delete;

  // `new (block) TJsonObject(...)`: a value in the block BlockFor(datum)
  // tells; a scalar's block holds only the fields before FOString.
  using json_internal::PoolAllocated::operator new;
  using json_internal::PoolAllocated::operator delete;
  static void* operator new(std::size_t size, json_internal::ValueBlock block);
  static void operator delete(void* memory, json_internal::ValueBlock block) noexcept;

  // Explicit free of a value nobody holds; raises EJsonError("Invalid
  // pointer") and frees nothing while handles remain.
  void Destroy();

  // Reference counting (atomic).
  int32_t _AddRef() noexcept;
  int32_t _Release() noexcept;
  int32_t RefCount() const noexcept { return FRefCount.load(std::memory_order_relaxed); }

  // Kind and flags.
  TJsonType DataType() const noexcept { return FDataType; }
  bool IsType(TJsonType AType) const noexcept { return FDataType == AType; }
  bool Processing() const noexcept { return FProcessing; }
  void SetProcessing(bool value) const noexcept { FProcessing = value; }
  void* DataPtr() const noexcept { return FDataPtr; }
  void SetDataPtr(void* value) noexcept { FDataPtr = value; }

  // Conversions; they never fail and never change the value.
  bool AsBoolean() const;
  int64_t AsInteger() const;
  double AsDouble() const;
  Currency AsCurrency() const;
  TJsonString AsString() const;
  TJsonTableString* AsObject() const noexcept {
    return FDataType == stObject ? FO.c_object : nullptr;
  }
  TJsonArray* AsArray() const noexcept { return FDataType == stArray ? FO.c_array : nullptr; }
  TJsonMethod AsMethod() const noexcept;

  // Empties the value (or, for containers, its members); `all` clears member
  // values too, which is how reference cycles are broken.
  void Clear(bool all = false);
  // Removes members and elements without value; `all` packs them too.
  void Pack(bool all = false);

  TJsonEnumerator GetEnumerator();

  // Writing.
  int32_t WriteTo(TJsonWriter& writer, bool indent, bool escape, int32_t level,
                  bool notShanyin) const;
  TJsonString AsJSon(bool indent = false, bool escape = true, bool notShanyin = false) const;
  int32_t SaveTo(TJsonStream& stream, bool indent = false, bool escape = true) const;
  int32_t SaveTo(const TJsonString& FileName, bool indent = false, bool escape = true) const;
  int32_t SaveTo(TJsonSocket socket, bool indent = false, bool escape = true) const;
  // The length of the text WriteTo would write, in characters.
  int64_t CalcSize(bool indent = false, bool escape = true) const;

  // Reading. With `This` nil the text is a JSON document; otherwise it is a
  // member path evaluated against `This`.
  static IJsonObject ParseString(TJsonText s, bool strict, bool partial = true,
                                 const IJsonObject& This = nullptr,
                                 TJsonFindOptions options = {},
                                 const IJsonObject& put = nullptr, TJsonType dt = stNull);
  // Runs the reader over at most `len` characters of `str` (-1: up to the end
  // marker). The tokenizer carries over between calls, so a document can be
  // fed in pieces; tok.err is teContinue until the value is complete.
  static IJsonObject ParseEx(TJsonTokenizer& tok, const char16_t* str, int32_t len,
                             bool strict, const IJsonObject& This = nullptr,
                             TJsonFindOptions options = {},
                             const IJsonObject& put = nullptr, TJsonType dt = stNull);
  // The value read from the bytes of a stream (from where it stands) or of a
  // file: UTF-16LE when they start with its byte-order mark or with an ASCII
  // unit (as SaveTo writes without escapes), UTF-8 otherwise (a byte-order
  // mark dropped). Read in pieces of 64 KiB, never whole. Nil as for
  // ParseString, and for a stream that cannot be read or a file that cannot
  // be opened.
  static IJsonObject ParseStream(TJsonStream& stream, bool strict = false);
  static IJsonObject ParseFile(const TJsonString& fileName, bool strict = false);

  // Member operations by path ("a", "a.b", "a[1]", "a[]", "f(1,2)").
  IJsonObject ForcePath(TJsonText path, TJsonType dataType = stObject);
  IJsonObject GetO(TJsonText path);
  void PutO(TJsonText path, const IJsonObject& Value);
  bool GetB(TJsonText path);
  void PutB(TJsonText path, bool Value);
  int64_t GetI(TJsonText path);
  void PutI(TJsonText path, int64_t Value);
  double GetD(TJsonText path);
  void PutD(TJsonText path, double Value);
  Currency GetC(TJsonText path);
  void PutC(TJsonText path, Currency Value);
  TJsonString GetS(TJsonText path);
  void PutS(TJsonText path, const TJsonString& Value);
  TJsonMethod GetM(TJsonText path);
  void PutM(TJsonText path, TJsonMethod Value);
  TJsonArray* GetA(TJsonText path);
  IJsonObject GetN(TJsonText path);
  void PutN(TJsonText path, const IJsonObject& Value);
  IJsonObject Delete(TJsonText path);

  // Copying, merging, comparing, formatting and calling.
  IJsonObject Clone() const;
  void Merge(const IJsonObject& obj, bool reference = false);
  void Merge(TJsonText str);
  TJsonCompareResult Compare(const IJsonObject& obj) const;
  TJsonCompareResult Compare(TJsonText str) const;
  TJsonString Format(TJsonText str, char16_t BeginSep = u'%', char16_t EndSep = u'%');
  IJsonObject call(TJsonText path, const IJsonObject& param = nullptr);
  IJsonObject call(TJsonText path, TJsonText param);

  // Schema validation; true when no violation was found.
  bool Validate(const IJsonObject& rules, const IJsonObject& defs = nullptr,
                TJsonOnValidateError callback = nullptr, void* sender = nullptr);
  bool Validate(TJsonText rules, TJsonText defs = u"",
                TJsonOnValidateError callback = nullptr, void* sender = nullptr);

 private:
  // Shared body of the constructors; leaves the count at 1 until
  // AfterConstruction, so handles taken while building cannot free the value.
  struct Building {};
  TJsonObject(TJsonType jt, Building);
  void AfterConstruction() noexcept;
  void Free() noexcept;
  // Clear and Pack of the value and, with `all`, of every value nested in it.
  void ClearOrPack(bool clearing, bool all);
  template <class T>
  void PutNew(TJsonText path, const T& datum);
  ~TJsonObject();

  std::atomic<int32_t> FRefCount{1};
  mutable bool FProcessing = false;
  TJsonType FDataType;
  void* FDataPtr = nullptr;
  json_internal::ValuePayload FO{};
  // The rest of the value's 64-byte block: a string's text, up to 18 units
  // inside, or the member table or element store of a container, which FO
  // points to. Other kinds have nothing here, and may lie in a smaller block.
  union {
    json_internal::InlineText<18> FOString;
    alignas(8) unsigned char FContainer[40];
  };
  static constexpr std::size_t kScalarBytes = 24;  // up to FOString

  // The writer reads the payload directly.
  template <class Output>
  friend class json_internal::ValueWriter;
  // The reader makes its values with their first count set, not added.
  friend struct json_internal::HeldValue;
  // A read document freed by its chunks reads every value's count and data.
  friend struct json_internal::WholeRelease;
};

// Walks the members of an object, the elements of an array, or (for any other
// kind) the value itself once.
class TJsonEnumerator {
 public:
  explicit TJsonEnumerator(const IJsonObject& obj);
  ~TJsonEnumerator();
  TJsonEnumerator(const TJsonEnumerator&) = delete;
  TJsonEnumerator& operator=(const TJsonEnumerator&) = delete;

  bool MoveNext();
  IJsonObject GetCurrent() const;
  IJsonObject Current() const { return GetCurrent(); }

 private:
  IJsonObject FObj;
  std::unique_ptr<TJsonAvlIterator> FObjEnum;
  int32_t FCount = -1;
};

// ---------------------------------------------------------------------------
// Object member table: an AVL tree in member order (descending name hash,
// names of equal hash in code-unit order).

// One member: its name, the name's hash and its value.
class TJsonAvlEntry : public json_internal::PoolAllocated {
 public:
  // Stores `Obj` without counting it; the table counts it when it keeps it.
  TJsonAvlEntry(std::u16string_view AName, TJsonObject* Obj);
  static uint32_t Hash(std::u16string_view k) noexcept;

  std::u16string_view Name() const noexcept { return FName; }
  TJsonObject* Ptr() const noexcept { return FPtr; }
  IJsonObject Value() const noexcept { return IJsonObject(FPtr); }
  void SetValue(const IJsonObject& value) noexcept;

  TJsonAvlEntry* FGt = nullptr;
  TJsonAvlEntry* FLt = nullptr;
  int32_t FBf = 0;
  uint32_t FHash;
  // Up to 14 units inside the entry's 64-byte block.
  json_internal::InlineText<14> FName;
  TJsonObject* FPtr;
};

// The tree of member entries; an object's table is a TJsonTableString.
class TJsonAvlTree : public json_internal::PoolAllocated {
 public:
  // Depth of the path memory of insertion, deletion and the iterator. An AVL
  // tree of 64 levels needs more entries than any memory holds.
  static constexpr int kMaxDepth = 64;

  TJsonAvlTree() = default;
  virtual ~TJsonAvlTree();
  TJsonAvlTree(const TJsonAvlTree&) = delete;
  TJsonAvlTree& operator=(const TJsonAvlTree&) = delete;

  int32_t count() const noexcept { return FCount; }
  bool IsEmpty() const noexcept { return FRoot == nullptr; }
  TJsonAvlEntry* Root() const noexcept { return FRoot; }

  // Inserts `entry`, or moves its value into the existing entry of that name;
  // returns the entry that is in the tree afterwards.
  virtual TJsonAvlEntry* InsertEntry(TJsonAvlEntry* entry);
  virtual TJsonAvlEntry* FindEntry(std::u16string_view k, TJsonAvlSearchTypes st) const;
  virtual void Clear(bool all = false);
  void Pack(bool all = false);
  // Removes the member and returns its value (nil when absent or valueless).
  IJsonObject Delete(std::u16string_view k);
  TJsonAvlIterator GetEnumerator() const;

 protected:
  virtual void DisposeEntry(TJsonAvlEntry* entry, bool all);
  virtual int CompareEntries(const TJsonAvlEntry* a, const TJsonAvlEntry* b) const;
  virtual int CompareNameWithEntry(std::u16string_view k, const TJsonAvlEntry* e) const;

  TJsonAvlEntry* FRoot = nullptr;
  int32_t FCount = 0;

 private:
  friend class TJsonAvlIterator;
  TJsonAvlEntry* Rebalance(TJsonAvlEntry* x);
  // Deletion steps; each returns true when the subtree at `link` got lower.
  bool RemoveFrom(TJsonAvlEntry*& link, std::u16string_view k, uint32_t hk,
                  TJsonAvlEntry*& removed);
  bool DetachEnd(TJsonAvlEntry*& link, bool last, TJsonAvlEntry*& detached);
  bool Lowered(TJsonAvlEntry*& link, int delta);
};

// The member table of an object value.
class TJsonTableString : public TJsonAvlTree {
 public:
  TJsonTableString() = default;
  ~TJsonTableString() override;

  IJsonObject GetO(std::u16string_view k) const;
  void PutO(std::u16string_view k, const IJsonObject& value);
  void PutO(std::u16string_view k, IJsonObject&& value);  // takes over the handle's count
  bool Find(std::u16string_view k, IJsonObject& value) const;
  bool Exists(std::u16string_view k) const;
  IJsonObject GetValues() const;
  IJsonObject GetNames() const;

  TJsonString GetS(std::u16string_view k) const;
  int64_t GetI(std::u16string_view k) const;
  double GetD(std::u16string_view k) const;
  bool GetB(std::u16string_view k) const;
  Currency GetC(std::u16string_view k) const;
  TJsonMethod GetM(std::u16string_view k) const;
  IJsonObject GetN(std::u16string_view k) const;

  void PutS(std::u16string_view k, const TJsonString& value);
  void PutI(std::u16string_view k, int64_t value);
  void PutD(std::u16string_view k, double value);
  void PutB(std::u16string_view k, bool value);
  void PutC(std::u16string_view k, Currency value);
  void PutM(std::u16string_view k, TJsonMethod value);
  void PutN(std::u16string_view k, const IJsonObject& value);

 protected:
  void DisposeEntry(TJsonAvlEntry* entry, bool all) override;
};

// An in-order walker that remembers its path instead of parent links.
class TJsonAvlIterator {
 public:
  explicit TJsonAvlIterator(const TJsonAvlTree& tree) noexcept : FTree(&tree) {}

  void Search(std::u16string_view k, TJsonAvlSearchTypes st);
  void First();
  void Last();
  void Next();
  void Prior();
  bool MoveNext();
  TJsonAvlEntry* GetIter() const noexcept;
  TJsonAvlEntry* Current() const noexcept { return GetIter(); }

 private:
  const TJsonAvlTree* FTree;
  uint64_t FBranch = 0;  // bit i set when the path left depth i through FGt
  int32_t FDepth = -1;
  TJsonAvlEntry* FPath[TJsonAvlTree::kMaxDepth] = {};
};

// The record of a member walk driven by FirstMember/NextMember/CloseMembers.
struct TJsonObjectIter {
  TJsonString key;
  IJsonObject val;
  std::unique_ptr<TJsonAvlIterator> Ite;
};

// ---------------------------------------------------------------------------
// Arrays

// An array value's elements: counted slots, holes allowed.
class TJsonArray : public json_internal::PoolAllocated {
 public:
  TJsonArray();
  ~TJsonArray();
  TJsonArray(const TJsonArray&) = delete;
  TJsonArray& operator=(const TJsonArray&) = delete;

  // Appends and returns the index used.
  int32_t Add(const IJsonObject& Data);
  // Takes over the handle's count. Slots from FLength on are always empty,
  // so the slot filled held nothing to release.
  int32_t Add(IJsonObject&& Data) {
    if (FLength >= FSlots) GrowTo(FLength);
    FArray[FLength] = Data.Detach();
    return FLength++;
  }
  int32_t Add(int64_t Data);
  template <std::integral I>
    requires(!std::same_as<I, bool> && !std::same_as<I, char16_t>)
  int32_t Add(I Data) {
    return Add(static_cast<int64_t>(Data));
  }
  int32_t Add(const TJsonString& Data);
  int32_t Add(const char16_t* Data) { return Add(TJsonString(Data ? Data : u"")); }
  int32_t Add(bool Data);
  int32_t Add(double Data);
  int32_t AddC(Currency Data);

  // Negative indexes read nothing and store nothing.
  IJsonObject GetO(int32_t index) const;
  void PutO(int32_t index, const IJsonObject& Value);
  void PutO(int32_t index, IJsonObject&& Value);
  IJsonObject GetN(int32_t index) const;
  void PutN(int32_t index, const IJsonObject& Value);
  bool GetB(int32_t index) const;
  int64_t GetI(int32_t index) const;
  double GetD(int32_t index) const;
  Currency GetC(int32_t index) const;
  TJsonString GetS(int32_t index) const;
  TJsonMethod GetM(int32_t index) const;
  void PutB(int32_t index, bool Value);
  void PutI(int32_t index, int64_t Value);
  void PutD(int32_t index, double Value);
  void PutC(int32_t index, Currency Value);
  void PutS(int32_t index, const TJsonString& Value);
  void PutM(int32_t index, TJsonMethod Value);

  IJsonObject Delete(int32_t index);
  void Insert(int32_t index, const IJsonObject& value);
  void Clear(bool all = false);
  void Pack(bool all = false);

  int32_t Length() const noexcept { return FLength; }
  int32_t Capacity() const noexcept { return FSize; }
  // The element at `index` without taking a reference; null for a hole or
  // outside 0 to Length - 1.
  TJsonObject* Item(int32_t index) const noexcept {
    return index >= 0 && index < FLength ? FArray[index] : nullptr;
  }

 private:
  friend struct json_internal::WholeRelease;
  static constexpr int32_t kOwnSlots = 2;
  void GrowTo(int32_t index);
  // Where FArray lies: in the array itself (FOwnSlots), in a block of the
  // block pool, or in a block of malloc.
  bool SlotsOwn() const noexcept { return FSlots == kOwnSlots; }
  bool SlotsInPool() const noexcept;
  bool SlotsOnHeap() const noexcept;

  // FSize is the logical capacity that the growth rules work on; FArray holds
  // only FSlots of those slots (at least FLength), grown on demand, so a
  // small array costs no block or a small one. Each non-null slot holds one
  // count.
  TJsonObject** FArray = FOwnSlots;
  int32_t FLength = 0;
  int32_t FSize = 0;
  int32_t FSlots = kOwnSlots;
  TJsonObject* FOwnSlots[kOwnSlots] = {};
};

// ---------------------------------------------------------------------------
// Writer and sinks

// Where the writer puts its text.
class TJsonWriter {
 public:
  virtual ~TJsonWriter() = default;
  // Appends `Size` characters; a negative result means the sink failed.
  virtual int32_t Append(const char16_t* buf, int32_t Size) = 0;
  // Appends a NUL-terminated text.
  virtual int32_t Append(const char16_t* buf);
  virtual void Reset() = 0;
};

// A growing UTF-16 buffer, always NUL-terminated: the writer's usual sink and
// the reader's token buffer. The first 32 characters live inside the object.
class TJsonWriterString : public TJsonWriter {
 public:
  TJsonWriterString() noexcept;
  ~TJsonWriterString() override;
  TJsonWriterString(const TJsonWriterString&) = delete;
  TJsonWriterString& operator=(const TJsonWriterString&) = delete;

  using TJsonWriter::Append;
  int32_t Append(const char16_t* buf, int32_t Size) override;
  void Reset() override {
    FBuf[0] = u'\0';
    FBPos = 0;
  }
  // Removes trailing spaces, carriage returns and line feeds (not tabs).
  void TrimRight() noexcept;
  TJsonString GetString() const { return TJsonString(FBuf, FBPos); }

  const char16_t* Data() const noexcept { return FBuf; }
  int32_t Size() const noexcept { return FSize; }
  int32_t Position() const noexcept { return FBPos; }

  // One character, in place while there is room: a reader's token text grows
  // a character at a time.
  void AppendChar(char16_t c) {
    if (FBPos + 1 < FSize) {
      FBuf[FBPos++] = c;
      FBuf[FBPos] = u'\0';
    } else {
      Append(&c, 1);
    }
  }
  // Makes room for `count` more characters and the NUL; returns FBuf + FBPos,
  // where the caller writes them before counting them in with Extend.
  char16_t* Reserve(int32_t count);
  void Extend(int32_t count) noexcept {
    FBPos += count;
    FBuf[FBPos] = u'\0';
  }
  void DropLast() noexcept { FBuf[--FBPos] = u'\0'; }

  char16_t* FBuf;
  int32_t FBPos = 0;
  int32_t FSize;

 private:
  friend class json_internal::BufferOutput;

  char16_t FInline[32];
};

// A byte stream the stream sinks write to (write, size and truncate) and
// ParseStream reads from.
class TJsonStream {
 public:
  virtual ~TJsonStream() = default;
  // Writes `count` bytes; returns the number written, negative on failure.
  virtual int32_t Write(const void* data, int32_t count) = 0;
  virtual int64_t Size() = 0;
  virtual void SetSize(int64_t size) = 0;
  // Reads up to `count` bytes from the reading position on; returns the
  // number read, 0 at the end, negative on failure (a stream that cannot be
  // read, as by default).
  virtual int32_t Read(void* data, int32_t count);
};

// A byte stream in memory; writes append, reads go from the start on.
class TJsonMemoryStream : public TJsonStream {
 public:
  TJsonMemoryStream() = default;
  explicit TJsonMemoryStream(std::string bytes) : FBytes(std::move(bytes)) {}
  int32_t Write(const void* data, int32_t count) override;
  int64_t Size() override { return static_cast<int64_t>(FBytes.size()); }
  void SetSize(int64_t size) override { FBytes.resize(static_cast<size_t>(size)); }
  int32_t Read(void* data, int32_t count) override;
  const std::string& Bytes() const noexcept { return FBytes; }

 private:
  std::string FBytes;
  size_t FReadPos = 0;
};

// How TJsonFileStream opens its file.
enum TJsonFileMode : uint8_t {
  fmCreate,    // created, or emptied when it exists, for writing
  fmOpenRead,  // an existing file, for reading
};

// A file stream; `IsOpen` tells whether opening the file worked.
class TJsonFileStream : public TJsonStream {
 public:
  // The mode is always given: a stream meant for reading must not empty its file.
  TJsonFileStream(const TJsonString& FileName, TJsonFileMode mode);
  ~TJsonFileStream() override;
  TJsonFileStream(const TJsonFileStream&) = delete;
  TJsonFileStream& operator=(const TJsonFileStream&) = delete;

  bool IsOpen() const noexcept { return FFile != nullptr; }
  int32_t Write(const void* data, int32_t count) override;
  int64_t Size() override;
  void SetSize(int64_t size) override;
  int32_t Read(void* data, int32_t count) override;

 private:
  std::FILE* FFile = nullptr;
};

// Writes characters as bytes to a stream; subclasses choose the encoding.
class TJsonWriterStream : public TJsonWriter {
 public:
  explicit TJsonWriterStream(TJsonStream& AStream) noexcept : FStream(AStream) {}
  using TJsonWriter::Append;
  int32_t Append(const char16_t* buf) override;
  void Reset() override { FStream.SetSize(0); }

 protected:
  TJsonStream& FStream;
};

// One byte per character: the low 8 bits.
class TJsonAnsiWriterStream : public TJsonWriterStream {
 public:
  using TJsonWriterStream::TJsonWriterStream;
  using TJsonWriterStream::Append;
  int32_t Append(const char16_t* buf, int32_t Size) override;
};

// Two bytes per character, UTF-16 little-endian without a byte-order mark.
class TJsonUnicodeWriterStream : public TJsonWriterStream {
 public:
  using TJsonWriterStream::TJsonWriterStream;
  using TJsonWriterStream::Append;
  int32_t Append(const char16_t* buf, int32_t Size) override;
};

// Counts characters without storing them, in 64 bits; Append returns the
// count so far, held to the largest 32-bit value.
class TJsonWriterFake : public TJsonWriter {
 public:
  using TJsonWriter::Append;
  int32_t Append(const char16_t* buf, int32_t Size) override;
  int32_t Append(const char16_t* buf) override;
  void Reset() override { FSize = 0; }
  // The count so far as Append returns it.
  int32_t Total() const noexcept;
  int64_t FSize = 0;
};

// Sends the low 8 bits of each character on a socket.
class TJsonWriterSock : public TJsonWriter {
 public:
  explicit TJsonWriterSock(TJsonSocket ASocket) noexcept : FSocket(ASocket) {}
  using TJsonWriter::Append;
  int32_t Append(const char16_t* buf, int32_t Size) override;
  void Reset() override { FSize = 0; }
  TJsonSocket FSocket;
  int32_t FSize = 0;
};

// Writes one JSON text a piece at a time: the caller opens and closes arrays
// and objects, names members in its own order and gives values whole; the
// commas and colons come between them. Compact text, escapes as for WriteTo.
class TJsonStreamWriter {
 public:
  explicit TJsonStreamWriter(TJsonWriter& writer, bool escape = true) noexcept
      : FWriter(writer), FEscape(escape) {}
  // Each returns the writer's result for its text, negative when it failed.
  int32_t BeginArray();
  int32_t EndArray();
  int32_t BeginObject();
  int32_t EndObject();
  // The name of the object member whose value comes next.
  int32_t Name(std::u16string_view name);
  int32_t Value(const TJsonObject& value);

 private:
  // Opens a container with `bracket`, after the comma it needs.
  int32_t Open(char16_t bracket);
  int32_t Close(char16_t bracket);
  // Whether a comma goes before the next member or element, and notes that
  // one comes.
  bool TakeComma() noexcept;

  TJsonWriter& FWriter;
  const bool FEscape;
  bool FAfterName = false;
  std::vector<bool> FEmpty;  // per open container: nothing written in it yet
};

// ---------------------------------------------------------------------------
// Reader

// One nesting level of the reader.
struct TJsonTokenerSrec {
  TJsonTokenerState state = tsEatws;
  TJsonTokenerState saved_state = tsStart;
  IJsonObject obj;
  IJsonObject current;
  TJsonString field_name;
  IJsonObject parent;
  IJsonObject gparent;
};

// The reader's 32 nesting levels.
using TJsonTokenerStack = json_internal::LevelStack<TJsonTokenerSrec, 32>;

// The reader's parser record, made anew for each read.
class TJsonTokenizer {
 public:
  static constexpr int32_t kLevels = TJsonTokenerStack::kLevels;

  TJsonTokenizer();
  ~TJsonTokenizer();
  TJsonTokenizer(const TJsonTokenizer&) = delete;
  TJsonTokenizer& operator=(const TJsonTokenizer&) = delete;

  void Reset();
  void ResetLevel(int32_t adepth);

  const char16_t* str = nullptr;
  TJsonWriterString pb;
  int32_t depth = 0;
  int32_t is_double = 0;
  int32_t floatcount = 0;
  int32_t st_pos = 0;
  int32_t char_offset = 0;
  TJsonTokenizerError err = teSuccess;
  uint16_t ucs_char = 0;
  char16_t quote_char = 0;
  TJsonTokenerStack stack;
  int32_t line = 1;
  int32_t col = 0;
};

// Yields one by one the elements of a JSON document's top-level array (or of
// the array under `member` of a top-level object), reading the text in pieces
// and holding only the elements not taken yet. Lenient reading, as ParseString.
class TJsonElementReader {
 public:
  // `text` must outlive the reader; an empty `member` takes only a top-level
  // array apart.
  explicit TJsonElementReader(std::u16string_view text, std::u16string_view member = {})
      : FText(text), FMember(member) {}
  // The next element into `element`; false once none is left.
  bool Next(IJsonObject& element);
  // Final once Next gave false.
  TJsonElementsStatus Status() const noexcept { return FStatus; }

 private:
  void ReadPiece();
  // Moves the elements of `array` not yet taken to FPending.
  void TakeElements(const IJsonObject& array);
  void Finish(const IJsonObject& document);

  std::u16string_view FText;
  TJsonString FMember;
  size_t FRead = 0;
  TJsonTokenizer FTok;
  // The array being read whose elements are yielded, on its level of the
  // reading; nil while there is none.
  IJsonObject FInProgress;
  int32_t FInProgressDepth = -1;
  std::deque<IJsonObject> FPending;
  const TJsonObject* FTaking = nullptr;  // the array elements are taken from
  int32_t FTaken = 0;
  TJsonElementsStatus FStatus = esReading;
};

// ---------------------------------------------------------------------------
// Variants

// A platform variant: a type code and its datum.
enum TJsonVarType : uint16_t {
  varEmpty = 0x0000,
  varNull = 0x0001,
  varSmallint = 0x0002,
  varInteger = 0x0003,
  varSingle = 0x0004,
  varDouble = 0x0005,
  varCurrency = 0x0006,
  varDate = 0x0007,
  varOleStr = 0x0008,
  varDispatch = 0x0009,
  varError = 0x000A,
  varBoolean = 0x000B,
  varVariant = 0x000C,
  varUnknown = 0x000D,
  varShortInt = 0x0010,
  varByte = 0x0011,
  varWord = 0x0012,
  varLongWord = 0x0013,
  varInt64 = 0x0014,
  varUInt64 = 0x0015,
  varString = 0x0100,
  varUString = 0x0102
};

// A variant's type code and datum, as JsonFromVariant reads it.
struct TJsonVariant {
  uint16_t VType = varEmpty;
  int64_t VInteger = 0;   // every integer type, and Boolean as 0 or 1
  double VDouble = 0;     // single, double, and date (days since 1899-12-30)
  Currency VCurrency{};
  TJsonString VText;      // varOleStr, varUString
  std::string VAnsi;      // varString, 8-bit text in UTF-8
};

// ---------------------------------------------------------------------------
// Free functions

// stNull for a nil handle, else the value's kind.
TJsonType KindOfValue(const IJsonObject& value) noexcept;
// For a nil handle true exactly when kind is stNull; else the kind matches.
bool ValueHasKind(const IJsonObject& value, TJsonType kind) noexcept;

// A member walk over an object: FirstMember starts it (false for a value that
// is not an object, or an empty one), NextMember steps, CloseMembers ends it.
bool FirstMember(const IJsonObject& value, TJsonObjectIter& iter);
bool NextMember(TJsonObjectIter& iter);
void CloseMembers(TJsonObjectIter& iter);

// The value read from `text` by the lenient reader (not strict, text after the
// first value ignored), or nil when the text does not read.
IJsonObject JsonFromText(TJsonText text);
// The same from UTF-8 bytes, decoded as they are read; bytes that are not
// well-formed UTF-8 read as U+FFFD.
IJsonObject JsonFromUtf8(std::string_view text);

// Empty and null give nil; an unsupported type code raises
// EJsonError("Unsuported variant data type: <code>").
IJsonObject JsonFromVariant(const TJsonVariant& v);

// How each argument becomes an element; it needs the complete handle type.
#include "detail/arrayelement.h"

// A new array holding one element per argument, in order.
template <class... Args>
IJsonObject JsonArrayOf(Args&&... args) {
  IJsonObject result(new TJsonObject(stArray));
  (result->AsArray()->Add(json_internal::ArrayElementOf(std::forward<Args>(args))), ...);
  return result;
}

// ---------------------------------------------------------------------------
// Inline definitions

inline IJsonObject::IJsonObject(TJsonObject* value) noexcept : value_(value) {
  if (value_) value_->_AddRef();
}
inline IJsonObject::~IJsonObject() {
  if (value_) value_->_Release();
}
