/*
 * Builds nested arrays and dictionaries from a format string of letters and matching variadic
 * arguments, and reads typed values out of a dictionary by key. PLXBuildWithFormat walks the
 * format one letter at a time, and BuildLetter takes that letter's arguments and feeds the objects
 * it makes to a Builder. The Builder tracks the current container, a stack of enclosing ones, one
 * pending dictionary key and, with no container given, the single top-level result. It owns what
 * it holds until Finish hands it out, and its destructor releases anything left after a failure.
 * PLXGetValuesWithFormat runs GetValues twice, first into scratch space and then into the caller's
 * pointers.
 */
#include "basestation/core/PropertyListFormat.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "basestation/core/PropertyList.h"

namespace {

// A null or non-object gives false, because PLXGetTypeID fails for it.
bool IsType(PLXObject* object, uint32_t type) {
  uint32_t id = 0;
  return PLXGetTypeID(object, &id) == kNoErr && id == type;
}

class Builder {
 public:
  explicit Builder(PLXObject* container) : current_(container) {}

  ~Builder() {
    if (pendingKey_) PLXRelease(pendingKey_);
    if (result_) PLXRelease(result_);
  }

  // Takes over the caller's reference to `value`.
  StatusCode AddValue(PLXObject* value) {
    StatusCode err = kNoErr;
    // Without a container the first value becomes result_, and a second top-level value is
    // malformed. It is still released, because the builder owns it.
    if (!current_) {
      if (result_ || !stack_.empty()) {
        PLXRelease(value);
        return kMalformedErr;
      }
      result_ = value;
      return kNoErr;
    }
    if (IsType(current_, kPLXTypeArray)) {
      err = PLXArrayAppendValue(current_, value);
    } else if (!pendingKey_) {
      err = kMalformedErr;
    } else {
      err = PLXDictionarySetValue(current_, pendingKey_, value);
      // The key stays pending if the set fails, so the destructor releases it.
      if (!err) {
        PLXRelease(pendingKey_);
        pendingKey_ = nullptr;
      }
    }
    // The builder's own reference goes either way, so the value lives on only through the
    // container that took it.
    PLXRelease(value);
    return err;
  }

  // Creation results go straight in; a failed creation is passed on.
  StatusCode AddCreated(StatusCode created, PLXObject* value) { return created ? created : AddValue(value); }

  StatusCode AddString(const char* text, int32_t length) {
    PLXObject* string = nullptr;
    StatusCode err = PLXStringCreate(0, text, length, &string);
    return AddCreated(err, string);
  }

  StatusCode Open(bool dictionary) {
    PLXObject* container = nullptr;
    StatusCode err = dictionary
                         ? PLXDictionaryCreate(0, 0, &kPLXStandardKeyCallbacks, &kPLXStandardElementCallbacks, &container)
                         : PLXArrayCreate(0, &kPLXStandardElementCallbacks, &container);
    // If AddValue fails it has already released the container, so nothing is pushed. At top level
    // the container becomes result_.
    if (!err) err = AddValue(container);
    if (err) return err;
    // The container is kept alive by its parent, or by result_.
    stack_.push_back(current_);
    current_ = container;
    return kNoErr;
  }

  StatusCode Close() {
    // A close with nothing open, as in "]" alone, is malformed.
    if (stack_.empty()) return kMalformedErr;
    current_ = stack_.back();
    stack_.pop_back();
    return kNoErr;
  }

  // Takes over the caller's reference to `key`.
  StatusCode SetKey(PLXObject* key) {
    if (!IsType(current_, kPLXTypeDictionary)) {
      PLXRelease(key);
      return kTypeErr;
    }
    if (pendingKey_) {
      PLXRelease(key);
      return kMalformedErr;
    }
    pendingKey_ = key;
    return kNoErr;
  }

  StatusCode SetKeyText(const char* text, int32_t length) {
    PLXObject* key = nullptr;
    StatusCode err = PLXStringCreate(0, text, length, &key);
    return err ? err : SetKey(key);
  }

  void DropKey() {
    if (pendingKey_) PLXRelease(pendingKey_);
    pendingKey_ = nullptr;
  }

  // The container is recorded now and written out only by Finish, so a failure writes no out
  // pointer. No reference is taken for it.
  void NoteOut(PLXObject** out) { outs_.push_back(Out{out, current_}); }

  // Hands out the result and every "@" container; only on success.
  StatusCode Finish(PLXObject* container, PLXObject** outObject) {
    // With a container given, success needs no values at all. Without one, a format that made
    // nothing is malformed.
    if (!container && !result_) return kMalformedErr;
    for (const Out& out : outs_) *out.target = out.container;
    if (outObject) *outObject = container ? container : result_;
    // Cleared so that the destructor does not release what was just handed out.
    result_ = nullptr;
    return kNoErr;
  }

 private:
  struct Out {
    PLXObject** target;
    PLXObject* container;
  };
  PLXObject* current_;
  PLXObject* result_ = nullptr;
  PLXObject* pendingKey_ = nullptr;
  std::vector<PLXObject*> stack_;
  std::vector<Out> outs_;
};

// The high byte comes first, so 0x41424344 gives "ABCD". There is no terminator, which is why
// callers pass the length 4.
void CodeText(uint32_t code, char text[4]) {
  text[0] = static_cast<char>(code >> 24);
  text[1] = static_cast<char>(code >> 16);
  text[2] = static_cast<char>(code >> 8);
  text[3] = static_cast<char>(code);
}

// Each case takes exactly its own arguments in order. A letter that is not handled takes none and
// is skipped.
StatusCode BuildLetter(Builder& b, char letter, va_list& args, bool* handled) {
  char text[32];
  *handled = true;
  switch (letter) {
    case '[':
      return b.Open(false);
    case '{':
      return b.Open(true);
    case ']':
    case '}':
      return b.Close();
    case 'k': {
      const char* key = va_arg(args, const char*);
      if (!key) return kParamErr;
      return b.SetKeyText(key, -1);
    }
    case 'K': {
      const char* key = va_arg(args, const char*);
      int length = va_arg(args, int);
      if (!key) return kParamErr;
      return b.SetKeyText(key, length);
    }
    case 'C':
      CodeText(va_arg(args, uint32_t), text);
      return b.SetKeyText(text, 4);
    case 'O': {
      PLXObject* key = va_arg(args, PLXObject*);
      // IsType also fails for null, so null is told apart here as kParamErr.
      if (!IsType(key, kPLXTypeString)) return key ? kTypeErr : kParamErr;
      // SetKey takes over a reference, so one is added and the caller keeps its own.
      PLXRetain(key);
      return b.SetKey(key);
    }
    case 's': {
      const char* value = va_arg(args, const char*);
      if (!value) return kParamErr;
      return b.AddString(value, -1);
    }
    case 't': {
      const char* value = va_arg(args, const char*);
      int length = va_arg(args, int);
      return b.AddString(value, length);
    }
    case 'i': {
      PLXObject* number = nullptr;
      StatusCode err = PLXNumberCreate(0, va_arg(args, int32_t), &number);
      return b.AddCreated(err, number);
    }
    case 'b':
      // The booleans are static, and the release inside AddValue leaves them alone because their
      // count sits at the static mark.
      return b.AddValue(va_arg(args, int) ? kPLXBooleanTrue : kPLXBooleanFalse);
    case 'c':
      CodeText(va_arg(args, uint32_t), text);
      return b.AddString(text, 4);
    case 'd': {
      const void* bytes = va_arg(args, const void*);
      int length = va_arg(args, int);
      if (length < 0 || (length > 0 && !bytes)) return kParamErr;
      PLXObject* data = nullptr;
      StatusCode err = PLXDataCreate(0, kPLXDataKindBytes, bytes, length, &data);
      return b.AddCreated(err, data);
    }
    case 'a': {
      uint32_t a = va_arg(args, uint32_t);
      int n = std::snprintf(text, sizeof text, "%u.%u.%u.%u", a & 0xFF, (a >> 8) & 0xFF, (a >> 16) & 0xFF,
                            (a >> 24) & 0xFF);
      return b.AddString(text, n);
    }
    case 'm': {
      const uint8_t* m = va_arg(args, const uint8_t*);
      if (!m) return kParamErr;
      // The text is always 17 characters, well inside the 32-byte buffer, so n is its full length.
      int n = std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", m[0], m[1], m[2], m[3], m[4], m[5]);
      return b.AddString(text, n);
    }
    case 'f': {
      const uint8_t* m = va_arg(args, const uint8_t*);
      if (!m) return kParamErr;
      int n = std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X:%02X:%02X", m[0], m[1], m[2], m[3],
                            m[4], m[5], m[6], m[7]);
      return b.AddString(text, n);
    }
    case 'o': {
      PLXObject* value = va_arg(args, PLXObject*);
      // A null object leaves out the whole entry. In a dictionary its key is dropped; in an array
      // nothing is appended.
      if (!value) {
        b.DropKey();
        return kNoErr;
      }
      // AddValue consumes a reference, so one is added for the caller's object.
      StatusCode err = PLXRetain(value);
      return err ? err : b.AddValue(value);
    }
    case '@': {
      PLXObject** out = va_arg(args, PLXObject**);
      if (!out) return kParamErr;
      b.NoteOut(out);
      return kNoErr;
    }
    default:
      *handled = false;
      return kNoErr;
  }
}

}  // namespace

StatusCode PLXBuildWithFormat(int32_t allocator, PLXObject* container, PLXObject** outObject, const char* format,
                              va_list arguments) {
  if (allocator != 0 || format == nullptr) return kParamErr;
  if (container) {
    uint32_t type = 0;
    StatusCode err = PLXGetTypeID(container, &type);
    if (err) return err;
    if (type != kPLXTypeArray && type != kPLXTypeDictionary) return kTypeErr;
  }
  va_list args;
  // A copy is used so that the caller can still va_end its own list. BuildLetter takes it by
  // reference, so each letter continues where the last one stopped.
  va_copy(args, arguments);
  Builder builder(container);
  StatusCode err = kNoErr;
  // The loop stops at the first error. Values already added to a given container stay there.
  for (const char* p = format; *p && !err; ++p) {
    bool handled = false;
    err = BuildLetter(builder, *p, args, &handled);
  }
  va_end(args);
  if (err) return err;
  return builder.Finish(container, outObject);
}

StatusCode PLXCreateWithFormat(int32_t allocator, PLXObject** outObject, const char* format, ...) {
  // Only this entry point requires an out pointer, because without a container the result has
  // nowhere else to go.
  if (outObject == nullptr) return kParamErr;
  va_list args;
  va_start(args, format);
  StatusCode err = PLXBuildWithFormat(allocator, nullptr, outObject, format, args);
  va_end(args);
  return err;
}

StatusCode PLXAddWithFormat(int32_t allocator, PLXObject* container, const char* format, ...) {
  // Only this entry point requires a container, and it passes no out pointer, so nothing is handed
  // back.
  if (container == nullptr) return kParamErr;
  va_list args;
  va_start(args, format);
  StatusCode err = PLXBuildWithFormat(allocator, container, nullptr, format, args);
  va_end(args);
  return err;
}

namespace {

// One pass over the items. Without `write` the values go to scratch space, so
// that a failing item leaves every caller's out pointer untouched.
StatusCode GetValues(PLXObject* dictionary, const char* format, va_list& args, bool write) {
  // Text outside "<...>" is ignored. For "<name:c-string><port:integer>", the key name is read up
  // to the colon and the type name follows it.
  for (const char* p = std::strchr(format, '<'); p; p = std::strchr(p, '<')) {
    const char* key = p + 1;
    const char* close = std::strchr(key, '>');
    if (!close) return kMalformedErr;
    const char* colon = static_cast<const char*>(std::memchr(key, ':', static_cast<size_t>(close - key)));
    const char* keyEnd = colon ? colon : close;
    PLXObject* value = nullptr;
    StatusCode err =
        PLXDictionaryGetValueForKeyText(dictionary, key, static_cast<int32_t>(keyEnd - key), &value);
    if (err) return err;
    void* out = va_arg(args, void*);
    if (!out) return kParamErr;
    // The union is big enough for every type that PLXGetTypedValue writes, so the scratch pass can
    // run every conversion.
    union {
      PLXObject* object;
      const char* text;
      int32_t number;
    } scratch;
    void* target = write ? out : &scratch;
    if (colon) {
      // The type name's length runs from after the colon to the ">", so "<port:integer>" passes 7.
      err = PLXGetTypedValue(static_cast<int32_t>(close - colon - 1), colon + 1, value, target);
      if (err) return err;
    } else {
      *static_cast<PLXObject**>(target) = value;
    }
    p = close + 1;
  }
  return kNoErr;
}

}  // namespace

StatusCode PLXGetValuesWithFormat(PLXObject* dictionary, const char* format, ...) {
  if (format == nullptr) return kParamErr;
  if (!IsType(dictionary, kPLXTypeDictionary)) return kTypeErr;
  va_list args;
  va_start(args, format);
  va_list check;
  va_copy(check, args);
  // The checking pass uses a copy of the list, so the writing pass reads the same pointers from
  // the start. The dictionary is not changed between the two passes, so the second pass meets the
  // same values.
  StatusCode err = GetValues(dictionary, format, check, false);
  va_end(check);
  if (!err) err = GetValues(dictionary, format, args, true);
  va_end(args);
  return err;
}
