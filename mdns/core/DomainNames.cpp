// Domain names and labels: comparison, lengths, building from text and
// turning back into text, host labels and UTF-8-safe truncation.
#include "mdns/core/DNSCommon.h"

#include <cstring>

namespace {

// Folds only ASCII A-Z, so name comparisons ignore case for plain letters while every other byte,
// UTF-8 included, must match exactly.
inline uint8_t LowerAZ(uint8_t c) { return (c >= 'A' && c <= 'Z') ? uint8_t(c + ('a' - 'A')) : c; }

inline bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }
inline bool IsLetter(uint8_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Position of the final zero of a well-formed name, or nullptr.
uint8_t* NameEnd(DomainName* name) {
  if (NameLength(name) > kMaxDomainName) return nullptr;
  uint8_t* p = name->c;
  while (*p) p += 1 + *p;
  return p;
}

}  // namespace

// The length bytes must be equal and at most 63; the bytes are then compared with ASCII case
// folding, so "Foo" and "fOO" are equal but "Foo" and "Foo2" are not.
bool LabelsEqual(const DomainLabel* a, const DomainLabel* b) {
  const int len = a->c[0];
  if (len > kMaxDomainLabel || len != b->c[0]) return false;
  for (int i = 1; i <= len; i++) {
    if (LowerAZ(a->c[i]) != LowerAZ(b->c[i])) return false;
  }
  return true;
}

// Walks both names label by label, comparing length bytes exactly and contents with ASCII case
// folding; the result is true only when b also ends exactly where a ends.
bool NamesEqual(const DomainName* a, const DomainName* b) {
  const uint8_t* pa = a->c;
  const uint8_t* pb = b->c;
  while (*pa) {
    const int len = *pa;
    if (len > kMaxDomainLabel || len != *pb) return false;
    // The label and the next length byte must stay inside the name.
    if ((pa - a->c) + 1 + len >= kMaxDomainName) return false;
    for (int i = 1; i <= len; i++) {
      if (LowerAZ(pa[i]) != LowerAZ(pb[i])) return false;
    }
    pa += 1 + len;
    pb += 1 + len;
  }
  return *pb == 0;
}

// Returns the byte count including the final zero, e.g. 3www 5apple 3com 0 gives 4+6+4+1 = 15, and
// the root name gives 1. A label over 63 bytes, or a name that would need more than 255 bytes,
// yields kMaxDomainName + 1, which callers test with "> kMaxDomainName".
uint16_t NameLength(const DomainName* name) {
  const uint8_t* p = name->c;
  while (*p) {
    if (*p > kMaxDomainLabel) return kMaxDomainName + 1;
    if ((p - name->c) + 1 + *p >= kMaxDomainName) return kMaxDomainName + 1;
    p += 1 + *p;
  }
  return uint16_t(p - name->c + 1);
}

// Gives the wire length when the suffix equal to parent is replaced by a two-byte pointer. For
// name 3foo 5local 0 and parent 5local 0, the match is found at offset 4, so the result is 4 + 2 =
// 6. With no match, the result equals NameLength; a name equal to parent gives 2.
uint16_t CompressedNameLength(const DomainName* name, const DomainName* parent) {
  if (NameLength(name) > kMaxDomainName) return kMaxDomainName + 1;
  const uint8_t* p = name->c;
  while (*p) {
    if (parent && NamesEqual(reinterpret_cast<const DomainName*>(p), parent)) {
      // p is a suffix inside name; NamesEqual reads it only up to its zero.
      return uint16_t(p - name->c + 2);
    }
    if (*p > kMaxDomainLabel) return kMaxDomainName + 1;
    if ((p - name->c) + 1 + *p >= kMaxDomainName) return kMaxDomainName + 1;
    p += 1 + *p;
  }
  return uint16_t(p - name->c + 1);
}

// Returns -1 for a malformed name and 0 for the root name.
int CountLabels(const DomainName* name) {
  if (NameLength(name) > kMaxDomainName) return -1;
  int count = 0;
  for (const uint8_t* p = name->c; *p; p += 1 + *p) count++;
  return count;
}

// Appends the text as one label without splitting at dots or reading escapes, cut silently at 63
// bytes or where the final zero would pass index 254. With empty text the length byte written is
// zero, so the name keeps its labels.
uint8_t* AppendLabelText(DomainName* name, const char* text) {
  uint8_t* lp = NameEnd(name);
  if (!lp) return nullptr;
  // The label is cut at 63 bytes and where the name would pass 255 bytes.
  const uint8_t* zeroLimit = name->c + kMaxDomainName - 1;  // last place for the final zero
  uint8_t* p = lp + 1;
  const uint8_t* s = reinterpret_cast<const uint8_t*>(text);
  while (*s && p - lp - 1 < kMaxDomainLabel && p < zeroLimit) *p++ = *s++;
  *lp = uint8_t(p - lp - 1);
  *p = 0;
  return p;
}

// Parses dotted text, writing a placeholder length byte for each label and filling it in once the
// label ends. On any failure, writing a zero at start cuts off whatever was appended, so the name
// is left as it was before the call.
uint8_t* AppendDNSNameString(DomainName* name, const char* text) {
  uint8_t* start = NameEnd(name);
  if (!start) return nullptr;
  const uint8_t* limit = name->c + kMaxDomainName - 1;  // last place for the final zero
  const uint8_t* s = reinterpret_cast<const uint8_t*>(text);
  uint8_t* p = start;
  while (*s) {
    uint8_t* lp = p++;
    while (*s && *s != '.') {
      uint8_t c = *s++;
      if (c == '\\' && *s) {
        c = *s++;
        // "\065" becomes the byte 65. "\300" is over 255, so only the '3' is taken literally and
        // "00" is read as ordinary characters.
        if (IsDigit(c) && IsDigit(s[0]) && IsDigit(s[1])) {
          const int v = (c - '0') * 100 + (s[0] - '0') * 10 + (s[1] - '0');
          if (v < 256) {
            c = uint8_t(v);
            s += 2;
          }
        }
      }
      // A byte at limit would leave no room for the final zero; p - lp > 63 means the label is
      // already full.
      if (p >= limit || p - lp > kMaxDomainLabel) {
        *start = 0;
        return nullptr;
      }
      *p++ = c;
    }
    // Only one dot is consumed, so "a.b." ends cleanly, while "a..b" reaches an empty label and
    // fails.
    if (*s == '.') s++;
    const int len = int(p - lp - 1);
    if (len == 0) {
      mDNS_Log("AppendDNSNameString: Illegal empty label in name \"%s\"", text);
      *start = 0;
      return nullptr;
    }
    *lp = uint8_t(len);
  }
  *p = 0;
  return p;
}

// Fails without changing the name if the label and the final zero would pass 255 bytes. With the
// final zero at offset 249, a 4-byte label fits (249+1+4+1 = 255) and a 5-byte label does not.
uint8_t* AppendLabel(DomainName* name, const DomainLabel* label) {
  uint8_t* p = NameEnd(name);
  if (!p) return nullptr;
  const int len = label->c[0];
  if (len > kMaxDomainLabel) return nullptr;
  if ((p - name->c) + 1 + len + 1 > kMaxDomainName) return nullptr;
  memcpy(p, label->c, size_t(len) + 1);
  p += 1 + len;
  *p = 0;
  return p;
}

// append's bytes, its final zero included, overwrite name's final zero; the returned pointer is
// the new final zero.
uint8_t* AppendName(DomainName* name, const DomainName* append) {
  uint8_t* p = NameEnd(name);
  if (!p) return nullptr;
  const uint16_t alen = NameLength(append);
  if (alen > kMaxDomainName) return nullptr;
  if ((p - name->c) + alen > kMaxDomainName) return nullptr;
  memcpy(p, append->c, alen);
  return p + alen - 1;
}

// Text longer than 63 bytes is refused rather than cut, and the text is copied as is without
// reading escapes.
bool LabelFromText(DomainLabel* label, const char* text) {
  const size_t len = strlen(text);
  if (len > size_t(kMaxDomainLabel)) return false;
  label->c[0] = uint8_t(len);
  memcpy(label->c + 1, text, len);
  return true;
}

// Clears the name first so that the result holds the text alone.
uint8_t* NameFromDottedText(DomainName* name, const char* text) {
  name->c[0] = 0;
  return AppendDNSNameString(name, text);
}

namespace {

// Appends the text form of len bytes; false when it does not fit.
bool AppendEscaped(const uint8_t* src, int len, char*& out, const char* end, char escape) {
  for (int i = 0; i < len; i++) {
    const uint8_t c = src[i];
    if (escape && (c == '.' || c == uint8_t(escape))) {
      if (end - out < 2) return false;
      *out++ = escape;
      *out++ = char(c);
    } else if (escape && c <= ' ') {
      if (end - out < 4) return false;
      *out++ = escape;
      *out++ = char('0' + c / 100);
      *out++ = char('0' + c / 10 % 10);
      *out++ = char('0' + c % 10);
    } else {
      if (end - out < 1) return false;
      *out++ = char(c);
    }
  }
  return true;
}

}  // namespace

// end keeps one byte for the NUL. On success the returned pointer is the NUL, so callers can go on
// appending; on failure the buffer is emptied.
char* LabelToText(const DomainLabel* label, char* buffer, size_t size, char escape) {
  if (size == 0) return nullptr;
  char* out = buffer;
  const char* end = buffer + size - 1;  // keep a byte for the NUL
  const int len = label->c[0];
  if (len > kMaxDomainLabel || !AppendEscaped(label->c + 1, len, out, end, escape)) {
    buffer[0] = 0;
    return nullptr;
  }
  *out = 0;
  return out;
}

char* NameToText(const DomainName* name, char* buffer, size_t size, char escape) {
  if (size == 0) return nullptr;
  char* out = buffer;
  const char* end = buffer + size - 1;
  if (NameLength(name) > kMaxDomainName) {
    buffer[0] = 0;
    return nullptr;
  }
  const uint8_t* p = name->c;
  if (*p == 0) {
    if (end - out < 1) {
      buffer[0] = 0;
      return nullptr;
    }
    *out++ = '.';
  }
  while (*p) {
    if (!AppendEscaped(p + 1, *p, out, end, escape) || end - out < 1) {
      buffer[0] = 0;
      return nullptr;
    }
    *out++ = '.';
    p += 1 + *p;
  }
  *out = 0;
  return out;
}

// Keeps ASCII letters and digits and drops apostrophes, both ASCII and UTF-8 E2 80 99, without a
// break. Each run of other bytes becomes one hyphen, placed only between kept characters. For
// example, "Bob's Mac mini" becomes "Bobs-Mac-mini".
void TextToHostLabel(const char* text, DomainLabel* label) {
  const uint8_t* s = reinterpret_cast<const uint8_t*>(text);
  uint8_t* out = label->c + 1;
  int len = 0;
  bool pendingHyphen = false;
  while (*s && len < kMaxDomainLabel) {
    if (*s == '\'') {
      s++;
      continue;
    }
    if (s[0] == 0xE2 && s[1] == 0x80 && s[2] == 0x99) {  // right single quotation mark
      s += 3;
      continue;
    }
    if (IsLetter(*s) || IsDigit(*s)) {
      if (pendingHyphen && len > 0) {
        out[len++] = '-';
        // A hyphen that fills the 63rd byte ends the label; the trim below then removes it.
        if (len >= kMaxDomainLabel) break;
      }
      pendingHyphen = false;
      out[len++] = *s++;
    } else {
      pendingHyphen = true;
      s++;
    }
  }
  while (len > 0 && out[len - 1] == '-') len--;
  label->c[0] = uint8_t(len);
}

// Returns a length of at most max that does not end inside a UTF-8 sequence, then drops trailing
// bytes up to space. For example, "café" (c a f C3 A9, length 5) with max 4: text[4] is a
// continuation byte, so the cut moves to 3, giving "caf".
size_t TruncateUTF8(const uint8_t* text, size_t length, size_t max) {
  if (length > max) {
    size_t len = max;
    // Never cut inside a sequence: back up over continuation bytes.
    while (len > 0 && (text[len] & 0xC0) == 0x80) len--;
    // A surrogate pair encoded as two 3-byte sequences: the second half
    // (ED B0-BF ..) must not be separated from the first (ED A0-AF ..).
    if (len >= 3 && len + 1 < length && text[len] == 0xED && (text[len + 1] & 0xF0) == 0xB0 && text[len - 3] == 0xED &&
        (text[len - 2] & 0xF0) == 0xA0) {
      len -= 3;
    }
    length = len;
  }
  while (length > 0 && text[length - 1] <= ' ') length--;
  return length;
}

// ---------------------------------------------------------------------------
// Service names.

namespace {

// The comparison uses NamesEqual, so "LOCAL." matches "local.".
bool IsNamed(const DomainName* name, const char* dotted) {
  DomainName n;
  return NameFromDottedText(&n, dotted) && NamesEqual(name, &n);
}

bool IsServiceEnumerationType(const DomainName* type) {
  return IsNamed(type, "_services._dns-sd._udp.") || IsNamed(type, "_services._mdns._udp.");
}

}  // namespace

// Builds instance, type and domain in a local name and copies it to fqdn only on success, so fqdn
// is untouched on failure. The returned pointer is fqdn's final zero; each failure logs its reason
// and returns nullptr.
uint8_t* ConstructServiceName(DomainName* fqdn, const DomainLabel* instance, const DomainName* type,
                              const DomainName* domain) {
  const char* errormsg = nullptr;
  DomainName result;
  result.c[0] = 0;
  const uint8_t* src = type->c;

  if (NameLength(type) > kMaxDomainName || NameLength(domain) > kMaxDomainName) {
    errormsg = "Malformed service type or domain";
    goto fail;
  }

  if (instance && instance->c[0]) {
    if (instance->c[0] >= 64) {
      errormsg = "Service instance name too long";
      goto fail;
    }
    AppendLabel(&result, instance);
  } else if (CountLabels(type) == 3) {
    // A subtype browse: x._printer._tcp becomes x._sub._printer._tcp.
    DomainLabel first;
    memcpy(first.c, src, size_t(src[0]) + 1);
    AppendLabel(&result, &first);
    // For the service-enumeration types, the first label is kept but no "_sub" label is added
    // after it.
    if (!IsServiceEnumerationType(type)) {
      DomainLabel sub;
      LabelFromText(&sub, "_sub");
      AppendLabel(&result, &sub);
    }
    src += 1 + src[0];
  }

  {
    const int len = src[0];
    const bool localDomain = IsNamed(domain, "local.");
    // len counts the underscore, so "_http" has len 5. Outside "local.", 2 to 15 bytes are
    // accepted; inside it, up to 63.
    if (len < 2 || len >= 64 || (len > 15 && !localDomain)) {
      errormsg =
          "Application protocol name must be underscore plus 1-14 characters. See the public registry of "
          "service names and port numbers";
      goto fail;
    }
    if (src[1] != '_') {
      errormsg = "Application protocol name must begin with underscore";
      goto fail;
    }
    // The bytes after the underscore may be letters, digits, '-' or '_'.
    for (int i = 2; i <= len; i++) {
      const uint8_t c = src[i];
      if (!(IsLetter(c) || IsDigit(c) || c == '-' || c == '_')) {
        errormsg = "Application protocol name must contain only letters, digits, and hyphens";
        goto fail;
      }
    }
    DomainLabel app;
    memcpy(app.c, src, size_t(len) + 1);
    AppendLabel(&result, &app);
    src += 1 + len;
  }

  {
    DomainLabel proto;
    memcpy(proto.c, src, size_t(src[0]) + 1);
    DomainLabel udp, tcp;
    LabelFromText(&udp, "_udp");
    LabelFromText(&tcp, "_tcp");
    // Matches "_TCP" too, because the comparison folds case; the label is appended as written.
    if (!LabelsEqual(&proto, &udp) && !LabelsEqual(&proto, &tcp)) {
      errormsg = "Transport protocol name must be _udp or _tcp";
      goto fail;
    }
    AppendLabel(&result, &proto);
    src += 1 + src[0];
    // Any label left after the transport label fails, so only the subtype form may carry a third
    // type label.
    if (*src) {
      errormsg = "Service type must have only two labels";
      goto fail;
    }
  }

  if (domain->c[0] == 0) {
    errormsg = "Service domain must be non-empty";
    goto fail;
  }
  if (IsNamed(domain, "local.arpa.")) {
    errormsg = "Illegal domain \"local.arpa.\" Use \"local.\" (or empty string)";
    goto fail;
  }
  // AppendName fails when the whole name would pass 255 bytes.
  if (!AppendName(&result, domain)) {
    errormsg = "Service domain too long";
    goto fail;
  }

  {
    const uint16_t len = NameLength(&result);
    memcpy(fqdn->c, result.c, len);
    return fqdn->c + len - 1;
  }

fail:
  mDNS_Log("ConstructServiceName: %s: %#s.%##s%##s", errormsg, instance ? instance->c : nullptr, type->c,
           domain->c);
  return nullptr;
}

// Splits off the first label as the instance, the next two as the type and the rest as the domain;
// the outputs are written only after all three parts are built.
bool SplitServiceName(const DomainName* fqdn, DomainLabel* instance, DomainName* type, DomainName* domain) {
  // instance + application protocol + transport + at least one domain label
  if (CountLabels(fqdn) < 4) return false;
  const uint8_t* src = fqdn->c;

  DomainLabel n;
  memcpy(n.c, src, size_t(src[0]) + 1);
  src += 1 + src[0];

  DomainName t;
  uint8_t* dst = t.c;
  for (int i = 0; i < 2; i++) {
    memcpy(dst, src, size_t(src[0]) + 1);
    dst += 1 + src[0];
    src += 1 + src[0];
  }
  *dst = 0;

  DomainName d;
  // rest includes the final zero. For 2me 5_http 4_tcp 5local 0, the length is 21, the domain
  // starts at offset 14, and rest is 7.
  const size_t rest = size_t(NameLength(fqdn) - (src - fqdn->c));
  memcpy(d.c, src, rest);

  memcpy(instance->c, n.c, size_t(n.c[0]) + 1);
  memcpy(type->c, t.c, NameLength(&t));
  memcpy(domain->c, d.c, rest);
  return true;
}

// ---------------------------------------------------------------------------
// Conflict renaming.

bool LabelHasNumberSuffix(const DomainLabel* label, bool RichText) {
  const int len = label->c[0];
  if (len > kMaxDomainLabel) return false;
  const uint8_t* start = label->c + 1;
  const uint8_t* p = start + len - 1;  // last byte
  if (RichText) {
    if (len < 4 || *p != ')') return false;
    p--;
    const uint8_t* digitsEnd = p;
    while (p > start && IsDigit(*p)) p--;
    if (p == digitsEnd) return false;  // no digit
    return p - 1 >= start && *p == '(' && p[-1] == ' ';
  }
  if (len < 2) return false;
  const uint8_t* digitsEnd = p;
  while (p > start && IsDigit(*p)) p--;
  return p != digitsEnd && *p == '-';
}

// Returns the number and shortens the label to what precedes " (" or "-". For "Printer (12)", the
// digits give 2 + 1*10 = 12 and the label becomes the 7 bytes of "Printer".
uint32_t StripNumberSuffix(DomainLabel* label, bool RichText) {
  if (!LabelHasNumberSuffix(label, RichText)) return 0;
  uint8_t* start = label->c + 1;
  uint8_t* p = start + label->c[0] - 1;
  if (RichText) p--;  // the ")"
  uint32_t value = 0, multiplier = 1;
  while (IsDigit(*p)) {
    value += uint32_t(*p - '0') * multiplier;
    multiplier *= 10;
    p--;
  }
  // p is at "(" (rich, preceded by a blank) or at "-"
  if (RichText) p--;
  label->c[0] = uint8_t(p - start);
  return value;
}

// The existing text is cut on a UTF-8 boundary to 63 minus the suffix length, so with a 63-byte
// label and "-2" it keeps at most 61 bytes and the result fits in 63.
void AddNumberSuffix(DomainLabel* label, uint32_t value, bool RichText) {
  char suffix[16];
  const size_t slen = mDNS_FormatText(suffix, sizeof(suffix), RichText ? " (%u)" : "-%u", value);
  int len = label->c[0];
  if (len > kMaxDomainLabel) len = kMaxDomainLabel;
  // For rich text, trailing blanks are dropped first so the suffix does not end up after two
  // blanks.
  if (RichText) {
    while (len > 0 && label->c[len] == ' ') len--;
  }
  const size_t room = size_t(kMaxDomainLabel) - slen;
  len = int(TruncateUTF8(label->c + 1, size_t(len), room));
  memcpy(label->c + 1 + len, suffix, slen);
  label->c[0] = uint8_t(len + int(slen));
}

// A label without a suffix gets 2, turning "Printer" into "Printer (2)". A suffix below 10 goes up
// by one; from 10 on, the next value is n + 2 plus mDNS_Random(99).
void NextConflictLabel(DomainLabel* label, bool RichText) {
  uint32_t value = 2;
  if (LabelHasNumberSuffix(label, RichText)) {
    const uint32_t n = StripNumberSuffix(label, RichText);
    value = (n >= 10) ? n + 2 + mDNS_Random(99) : n + 1;
  }
  AddNumberSuffix(label, value, RichText);
}
