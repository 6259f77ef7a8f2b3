// Path mode of the reader: the compound steps ('.', '[' ']', '(' ')'), the
// name steps that tsIdentifier takes on an object, an array or a method value,
// and where '.' and '[' steps put the containers they create. The states
// that read JSON text are in reader/machine.cpp.
#include <limits>

#include "reader/machine.h"

namespace json_internal::reader {

// Puts a container made for a '.' or '[' step into the value the step is
// applied to: under the step's name into an object, at the end of an array.
// Any other parent (a method value's result, say) has no place for it.
template <class Unit>
bool Machine<Unit>::PutIntoParent(const IJsonObject& value) {
  const IJsonObject& parent = Level().parent;
  if (!parent) return false;
  if (TJsonTableString* table = parent->AsObject()) {
    table->PutO(BufferText(), value);
    return true;
  }
  if (TJsonArray* array = parent->AsArray()) {
    array->Add(value);
    return true;
  }
  return false;
}

// --- Path mode: the compound steps '.', '[' ']' and '(' ')' ----------------

template <class Unit>
Step Machine<Unit>::PathStep(char16_t c) {
  switch (Level().state) {
    case tsEvalProperty:
    case tsEvalArray:
      return StepOpens();
    case tsParamValue:
    case tsParamPut:
      return IndexArgument(c);
    default:  // tsEvalMethod, tsMethodValue, tsMethodPut
      return CallArguments(c);
  }
}

// A '.' or '[' step: the value it applies to must be an object or an array
// (made, when paths create what is missing).
template <class Unit>
Step Machine<Unit>::StepOpens() {
  TJsonTokenerSrec& level = Level();
  const bool property = level.state == tsEvalProperty;
  const TJsonType kind = property ? stObject : stArray;
  const TJsonTokenizerError error = property ? teEvalObject : teEvalArray;
  if (!level.current && create_) {
    level.current = NewValue(kind);
    if (!PutIntoParent(level.current)) return Fail(error);
  } else if (!level.current || !level.current->IsType(kind)) {
    return Fail(error);
  }
  ClearBuffer();
  level.state = property ? tsIdentifier : tsParamValue;
  return Step::kAgain;
}

// The index between '[' and ']', read one level up.
template <class Unit>
Step Machine<Unit>::IndexArgument(char16_t c) {
  TJsonTokenerSrec& level = Level();
  if (level.state == tsParamValue) {
    if (c == u']') {  // "[]": no index waiting
      level.state = tsIdentifier;
      return Step::kConsume;
    }
    ++argDepth_;
    return Push(tsParamPut);
  }
  --argDepth_;  // tsParamPut
  // An index that names nothing cannot address an element (rather than
  // leaving no index waiting, which would mean the last element).
  if (!finished_) return Fail(teEvalInt);
  level.obj = std::move(finished_);
  ClearBuffer();
  SkipTo(tsIdentifier);
  return c == u']' ? Step::kConsume : Fail(teEvalArray);
}

// A call's arguments between '(' and ')', each read one level up.
template <class Unit>
Step Machine<Unit>::CallArguments(char16_t c) {
  TJsonTokenerSrec& level = Level();
  switch (level.state) {
    case tsEvalMethod:
      if (!level.current || !level.current->AsMethod()) return Fail(teEvalMethod);
      ClearBuffer();
      level.obj = NewValue(stArray);
      level.state = tsMethodValue;
      return Step::kAgain;
    case tsMethodValue:
      if (c == u')') {
        level.state = tsIdentifier;
        return Step::kConsume;
      }
      ++argDepth_;
      return Push(tsMethodPut);
    default:  // tsMethodPut
      break;
  }
  // The argument is taken here whatever follows it, so the argument depth
  // goes back down after every argument, not only the last one.
  --argDepth_;
  level.obj->AsArray()->Add(std::move(finished_));
  if (c == u')') {
    if (level.obj->AsArray()->Length() == 1) level.obj = level.obj->AsArray()->GetO(0);
    ClearBuffer();
    SkipTo(tsIdentifier);
    return Step::kConsume;
  }
  if (c == u',') {
    ClearBuffer();
    SkipTo(tsMethodValue);
    return Step::kConsume;
  }
  return Fail(teEvalMethod);
}

// --- Path mode: name steps -------------------------------------------------

template <class Unit>
Step Machine<Unit>::NameStep(char16_t c) {
  // Tabs and line feeds are delimiters: a name holds neither.
  if (!IsDelimiter(c)) return AppendRun<false>([](char16_t d) { return !IsDelimiter(d); });
  TJsonTokenerSrec& level = Level();
  level.gparent = std::move(level.parent);
  level.parent = level.current ? level.current : this_;
  TJsonObject& parent = *level.parent;
  switch (parent.DataType()) {
    case stObject:
      return ObjectStep(c, *parent.AsObject());
    case stArray:
      if (level.obj) return IndexStep(c, *parent.AsArray());
      return ArrayStep(c, *parent.AsArray());
    case stMethod:
      return MethodStep(c, parent.AsMethod());
    default:
      // A scalar has no members: the path cannot go on, and reaching the end
      // marker this way fails the read.
      return Step::kConsume;
  }
}

template <class Unit>
Step Machine<Unit>::ObjectStep(char16_t c, TJsonTableString& table) {
  TJsonTokenerSrec& level = Level();
  const std::u16string_view name = BufferText();
  if (!name.empty()) level.current = table.GetO(name);
  switch (c) {
    case u'.': level.state = tsEvalProperty; return Step::kConsume;
    case u'[': level.state = tsEvalArray; return Step::kConsume;
    case u'(': level.state = tsEvalMethod; return Step::kConsume;
    default: break;
  }
  // The step ends the path (at this argument depth).
  if (PutsHere()) {
    table.PutO(name, put_);
    level.current = put_;
  } else if (delete_ && ActsHere()) {
    level.current = table.Delete(name);
  } else if (!level.current && create_) {
    level.current = NewValue(dt_);
    table.PutO(name, level.current);
  } else if (name.empty() && !delete_) {
    // Elsewhere `current` already is the member of that name.
    level.current = table.GetO(name);
  }
  level.state = tsFinish;
  return Finish();
}

template <class Unit>
Step Machine<Unit>::ArrayStep(char16_t c, TJsonArray& array) {
  TJsonTokenerSrec& level = Level();
  auto last = [&array] { return array.GetO(array.Length() - 1); };
  auto appended = [&array](TJsonType kind) {
    IJsonObject value = NewValue(kind);
    array.Add(value);
    return value;
  };
  switch (c) {
    case u'.':  // the token buffer is kept: the next name runs on from it
      level.current = putValue_ ? appended(stObject) : last();
      return Step::kConsume;
    case u'[':
      level.current = putValue_ ? appended(stArray) : last();
      level.state = tsEvalArray;
      return Step::kConsume;
    case u'(':
      level.current = putValue_ ? nullptr : last();
      level.state = tsEvalMethod;
      return Step::kConsume;
    default:
      if (PutsHere()) {
        array.Add(put_);
        level.current = put_;
      } else if (pb_.Position() == 0) {
        level.current = last();
      }
      level.state = tsFinish;
      return Step::kAgain;
  }
}

template <class Unit>
Step Machine<Unit>::IndexStep(char16_t c, TJsonArray& array) {
  TJsonTokenerSrec& level = Level();
  const IJsonObject index = std::move(level.obj);
  // Indexes beyond the array's 32-bit range cannot address an element.
  if (!index->IsType(stInt) || index->AsInteger() < 0 ||
      index->AsInteger() > std::numeric_limits<int32_t>::max())
    return Fail(teEvalInt);
  const int32_t at = static_cast<int32_t>(index->AsInteger());
  level.current = array.GetO(at);
  switch (c) {
    case u'(':
      level.state = tsEvalMethod;
      return Step::kConsume;
    case u'.':
      if (!level.current) {
        if (!create_) return Fail(teEvalObject);
        level.current = NewValue(stObject);
        array.PutO(at, level.current);
      }
      return Step::kConsume;
    case u'[':
      if (!level.current) {
        if (!create_) return Fail(teEvalArray);
        level.current = NewValue(stArray);
        array.Add(level.current);
      }
      level.state = tsEvalArray;
      return Step::kConsume;
    default:
      if (PutsHere()) {
        array.PutO(at, put_);
        level.current = put_;
      } else if (delete_ && ActsHere()) {
        level.current = array.Delete(at);
      }
      level.state = tsFinish;
      return Step::kAgain;
  }
}

// A step on a method value calls it with the arguments collected in `obj`.
template <class Unit>
Step Machine<Unit>::MethodStep(char16_t c, TJsonMethod method) {
  TJsonTokenerSrec& level = Level();
  const bool endsPath = c != u'(' && c != u'.' && c != u'[';
  if (endsPath && putValue_ && ActsHere()) {
    level.obj.reset();
    return Fail(teEvalMethod);
  }
  level.current.reset();
  if (method) method(level.gparent, level.obj, level.current);
  level.obj.reset();
  switch (c) {
    case u'(': level.state = tsEvalMethod; return Step::kConsume;
    case u'[': level.state = tsEvalArray; return Step::kConsume;
    case u'.': return Step::kConsume;
    default: level.state = tsFinish; return Step::kAgain;
  }
}

// Path mode reads UTF-16 text only.
template bool Machine<char16_t>::PutIntoParent(const IJsonObject&);
template Step Machine<char16_t>::PathStep(char16_t);
template Step Machine<char16_t>::NameStep(char16_t);
template Step Machine<char16_t>::ObjectStep(char16_t, TJsonTableString&);
template Step Machine<char16_t>::ArrayStep(char16_t, TJsonArray&);
template Step Machine<char16_t>::IndexStep(char16_t, TJsonArray&);
template Step Machine<char16_t>::MethodStep(char16_t, TJsonMethod);

}  // namespace json_internal::reader
