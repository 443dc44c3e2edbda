// The formatter behind every text the multicast-DNS core builds, the
// diagnostic sink and the display form of a record.
#include "mdns/core/DNSCommon.h"

#include <cstring>

namespace {

constexpr int kWorkSize = 300;  // numbers are built here; precision is capped to fit

// Collects output for mDNS_FormatTextV. Put stops storing once count reaches size-1, so one byte
// always stays free for the terminating NUL, and with size 0 nothing is written. count therefore
// reports the characters stored, never the untruncated length.
struct Output {
  char* buffer;
  size_t size;
  size_t count;
  void Put(char c) {
    if (count + 1 < size) buffer[count++] = c;
  }
  void Put(const char* s, size_t len) {
    for (size_t i = 0; i < len; i++) Put(s[i]);
  }
};

const char kLowerDigits[] = "0123456789abcdef";
const char kUpperDigits[] = "0123456789ABCDEF";

// Digits of v in base, written backwards from end; returns their start.
char* Digits(unsigned long long v, unsigned base, const char* digitChars, char* end, int minDigits) {
  char* p = end;
  // The do-while writes at least one digit, so 0 becomes "0"; zeros then pad to minDigits, e.g.
  // v=42, base 10, minDigits 5 gives "00042". The caller must leave room for minDigits digits
  // before end.
  do {
    *--p = digitChars[v % base];
    v /= base;
  } while (v);
  while (end - p < minDigits) *--p = '0';
  return p;
}

// Text of a label ("%#s") or a name ("%##s") into work; returns its length.
size_t LabelOrNameText(const uint8_t* p, bool wholeName, char* work, size_t workSize) {
  size_t n = 0;
  // Copies into work while keeping its last byte free; longer text is cut off silently.
  auto put = [&](const char* s, size_t len) {
    for (size_t i = 0; i < len && n + 1 < workSize; i++) work[n++] = s[i];
  };
  if (!wholeName) {
    // A length byte above kMaxDomainLabel cannot be a label length, so the error text replaces the
    // label.
    if (p[0] > kMaxDomainLabel) {
      return size_t(mDNS_FormatText(work, workSize, "<<INVALID LABEL LENGTH %u>>", unsigned(p[0])));
    }
    put(reinterpret_cast<const char*>(p + 1), p[0]);
    return n;
  }
  const uint8_t* start = p;
  // The root name, a lone zero byte, is shown as ".".
  if (*p == 0) {
    put(".", 1);
    return n;
  }
  while (*p) {
    if (*p > kMaxDomainLabel) {
      return size_t(mDNS_FormatText(work, workSize, "<<INVALID LABEL LENGTH %u>>", unsigned(*p)));
    }
    if ((p - start) + 1 + *p >= kMaxDomainName) {
      return size_t(mDNS_FormatText(work, workSize, "<<NAME TOO LONG>>"));
    }
    // Each label is followed by a dot, so the bytes 5 'local' 0 give "local.".
    put(reinterpret_cast<const char*>(p + 1), *p);
    put(".", 1);
    p += 1 + *p;
  }
  return n;
}

size_t AddressText(const uint8_t* a, int size, char* work, size_t workSize) {
  // The byte count picks the form: dotted decimal for 4, colon-separated hex for 6, and eight
  // colon-separated pairs of hex bytes for 16. Any other size yields the error text.
  switch (size) {
    case 4:
      return mDNS_FormatText(work, workSize, "%d.%d.%d.%d", a[0], a[1], a[2], a[3]);
    case 6:
      return mDNS_FormatText(work, workSize, "%02X:%02X:%02X:%02X:%02X:%02X", a[0], a[1], a[2], a[3], a[4], a[5]);
    case 16:
      return mDNS_FormatText(work, workSize, "%02X%02X:%02X%02X:%02X%02X:%02X%02X:%02X%02X:%02X%02X:%02X%02X:%02X%02X",
                             a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12], a[13],
                             a[14], a[15]);
    default:
      return mDNS_FormatText(work, workSize,
                             "<< ERROR: Must specify address size (i.e. %%.4a=IPv4, %%.6a=Ethernet, %%.16a=IPv6) >>");
  }
}

mDNSLogSink gLogSink;

}  // namespace

size_t mDNS_FormatTextV(char* buffer, size_t size, const char* format, va_list args) {
  Output out{buffer, size, 0};
  for (const char* f = format; *f; f++) {
    if (*f != '%') {
      out.Put(*f);
      continue;
    }
    f++;
    // alt counts '#' characters: %#s selects one label, %##s a whole name, and %#a a CoreAddress.
    bool left = false, plus = false, space = false, zero = false;
    int alt = 0;
    for (;; f++) {
      if (*f == '-') left = true;
      else if (*f == '+') plus = true;
      else if (*f == ' ') space = true;
      else if (*f == '#') alt++;
      else if (*f == '0') zero = true;
      else break;
    }
    int width = 0;
    if (*f == '*') {
      width = va_arg(args, int);
      // A negative '*' width means left justification with its absolute value.
      if (width < 0) {
        left = true;
        width = -width;
      }
      f++;
    } else {
      while (*f >= '0' && *f <= '9') width = width * 10 + (*f++ - '0');
    }
    bool havePrecision = false;
    int precision = 0;
    if (*f == '.') {
      havePrecision = true;
      f++;
      if (*f == '*') {
        precision = va_arg(args, int);
        // A negative '*' precision counts as no precision at all.
        if (precision < 0) havePrecision = false, precision = 0;
        f++;
      } else {
        while (*f >= '0' && *f <= '9') precision = precision * 10 + (*f++ - '0');
      }
    }
    char length = 0;
    if (*f == 'h' || *f == 'l' || *f == 'L') {
      length = *f++;
      // 'll' is folded into 'L', so both select long long.
      if (length == 'l' && *f == 'l') {
        length = 'L';
        f++;
      }
    }
    const char conv = *f;
    // A '%' at the very end of the format ends formatting without output.
    if (!conv) break;

    char work[kWorkSize];
    char nameText[512];
    char* end = work + sizeof(work);
    const char* text = work;
    size_t len = 0;
    char sign = 0;
    bool numeric = false;
    // Capping at kWorkSize-1 keeps the digits, plus the '0' that %#o may prepend, inside work.
    // Without a precision the minimum is 1, so zero prints as "0".
    const int minDigits = havePrecision ? (precision < kWorkSize - 1 ? precision : kWorkSize - 1) : 1;

    switch (conv) {
      case 'd':
      case 'i': {
        long long v;
        if (length == 'L') v = va_arg(args, long long);
        else if (length == 'l') v = va_arg(args, long);
        else v = va_arg(args, int);
        // %hd reads an int, since short arguments are promoted, and then narrows it to short.
        if (length == 'h') v = short(v);
        // Negating in unsigned arithmetic gives the magnitude even for the most negative long
        // long, whose signed negation would overflow.
        unsigned long long magnitude = v < 0 ? 0ULL - (unsigned long long)v : (unsigned long long)v;
        if (v < 0) sign = '-';
        else if (plus) sign = '+';
        else if (space) sign = ' ';
        text = Digits(magnitude, 10, kLowerDigits, end, minDigits);
        len = size_t(end - text);
        numeric = true;
        break;
      }
      case 'u':
      case 'o':
      case 'x':
      case 'X': {
        unsigned long long v;
        if (length == 'L') v = va_arg(args, unsigned long long);
        else if (length == 'l') v = va_arg(args, unsigned long);
        else v = va_arg(args, unsigned int);
        if (length == 'h') v = (unsigned short)v;
        const unsigned base = conv == 'u' ? 10 : conv == 'o' ? 8 : 16;
        char* p = Digits(v, base, conv == 'X' ? kUpperDigits : kLowerDigits, end, minDigits);
        // With '#', octal gets a leading 0 unless its first digit already is one, e.g. 8 gives
        // "010" but 0 stays "0".
        if (conv == 'o' && alt && *p != '0') *--p = '0';
        text = p;
        len = size_t(end - text);
        numeric = true;
        break;
      }
      case 'p': {
        const void* v = va_arg(args, const void*);
        text = Digits(uint32_t(uintptr_t(v)), 16, kLowerDigits, end, 8);
        len = size_t(end - text);
        break;
      }
      case 'c':
        work[0] = char(va_arg(args, int));
        len = 1;
        break;
      case 'n':
        // %n stores the count written so far and produces no text, so the padding steps are
        // skipped.
        if (length == 'h') *va_arg(args, short*) = short(out.count);
        else *va_arg(args, int*) = int(out.count);
        continue;
      case 's': {
        const void* p = va_arg(args, const void*);
        // A null argument prints <<NULL>> for every %s form.
        if (!p) {
          text = "<<NULL>>";
          len = 8;
        } else if (alt == 0) {
          text = static_cast<const char*>(p);
          // strnlen never reads past precision bytes of a bounded string. Clearing havePrecision
          // leaves nothing for the cut below.
          len = havePrecision ? strnlen(text, size_t(precision)) : strlen(text);
          havePrecision = false;
        } else {
          len = LabelOrNameText(static_cast<const uint8_t*>(p), alt >= 2, nameText, sizeof(nameText));
          text = nameText;
        }
        // Label and name text is cut to the precision after it has been built in nameText.
        if (havePrecision && len > size_t(precision)) len = size_t(precision);
        break;
      }
      case 'a': {
        const void* p = va_arg(args, const void*);
        if (!p) {
          text = "<<NULL>>";
          len = 8;
        } else if (alt) {
          const CoreAddress* a = static_cast<const CoreAddress*>(p);
          // Only the IPv4 and IPv6 types have a size; any other type reaches AddressText with 0
          // and prints its error text.
          const int asize = a->type == kCoreAddrType_IPv4 ? 4 : a->type == kCoreAddrType_IPv6 ? 16 : 0;
          len = AddressText(a->ip, asize, work, sizeof(work));
        } else {
          // Without '#', the precision gives the byte count, e.g. %.4a reads four bytes from p. No
          // precision means size 0 and the error text.
          len = AddressText(static_cast<const uint8_t*>(p), havePrecision ? precision : 0, work, sizeof(work));
        }
        break;
      }
      case '%':
        work[0] = '%';
        len = 1;
        break;
      default:
        len = mDNS_FormatText(work, sizeof(work), "<<UNKNOWN FORMAT CONVERSION CODE %%%c>>", conv);
        break;
    }

    size_t total = len + (sign ? 1 : 0);
    // Zero padding applies only to numbers without '-' or a precision, and it goes after the sign.
    // For %05d of -42, '-' is written, then zeros while total grows from 3 to 5, giving "-0042".
    if (numeric && zero && !left && !havePrecision) {
      if (sign) out.Put(sign), sign = 0;
      for (; total < size_t(width); total++) out.Put('0');
    }
    if (!left) {
      for (; total < size_t(width); total++) out.Put(' ');
    }
    if (sign) out.Put(sign);
    out.Put(text, len);
    if (left) {
      for (; total < size_t(width); total++) out.Put(' ');
    }
  }
  // count is at most size-1, so the terminator always fits.
  if (size > 0) buffer[out.count] = 0;
  return out.count;
}

size_t mDNS_FormatText(char* buffer, size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const size_t n = mDNS_FormatTextV(buffer, size, format, args);
  va_end(args);
  return n;
}

void mDNS_SetLogSink(mDNSLogSink sink) { gLogSink = sink; }

void mDNS_Log(const char* format, ...) {
  // The sink is read once; with none set, the message is never formatted. Longer messages are cut
  // to 511 characters.
  mDNSLogSink sink = gLogSink;
  if (!sink) return;
  char buffer[512];
  va_list args;
  va_start(args, format);
  mDNS_FormatTextV(buffer, sizeof(buffer), format, args);
  va_end(args);
  sink(buffer);
}

char* RecordToDisplayText(const ResourceRecord* rr, const RData* rd, char* buffer, size_t size) {
  // With no room at all, the buffer is returned untouched.
  if (size == 0) return buffer;
  size_t n = mDNS_FormatText(buffer, size, "%4d %##s %s ", int(rr->rdlength), rr->name->c, RecordTypeName(rr->rrtype));
  char* p = buffer + n;
  // n is always below size, so at least one byte remains for the record data text.
  const size_t room = size - n;
  // Raw rdata is never NUL-terminated: every text taken from it is bounded
  // by the record's length and its storage.
  size_t stored = rr->rdlength < rd->MaxRDLength ? rr->rdlength : rd->MaxRDLength;
  switch (rr->rrtype) {
    case kDNSType_A:
      mDNS_FormatText(p, room, "%.4a", rd->u.ipv4);
      break;
    case kDNSType_NS:
    case kDNSType_CNAME:
    case kDNSType_PTR:
      mDNS_FormatText(p, room, "%##s", rd->u.name.c);
      break;
    case kDNSType_HINFO:
    case kDNSType_TXT: {
      size_t len = 0;
      // HINFO and TXT show only their first character-string. Its length byte is clamped to the
      // stored bytes after it, e.g. a length byte of 10 with 6 bytes stored shows 5.
      if (stored >= 1) {
        len = rd->u.data[0];
        if (len > stored - 1) len = stored - 1;
      }
      mDNS_FormatText(p, room, "%.*s", int(len), reinterpret_cast<const char*>(rd->u.data + 1));
      break;
    }
    case kDNSType_AAAA:
      mDNS_FormatText(p, room, "%.16a", rd->u.ipv6);
      break;
    case kDNSType_SRV: {
      // The port's bytes are combined high byte first, e.g. bytes 0x14 0xE9 give 5353.
      const uint8_t* port = reinterpret_cast<const uint8_t*>(&rd->u.srv.port);
      mDNS_FormatText(p, room, "%##s port=%u pri=%u w=%u", rd->u.srv.target.c, unsigned((port[0] << 8) | port[1]),
                      unsigned(rd->u.srv.priority), unsigned(rd->u.srv.weight));
      break;
    }
    default:
      // Other types show up to stored raw bytes; %.*s also stops at the first zero byte.
      mDNS_FormatText(p, room, "RDLen %d: %.*s", int(rr->rdlength), int(stored),
                      reinterpret_cast<const char*>(rd->u.data));
      break;
  }
  // Control characters below 32, such as newlines inside TXT data, become '.' so the text stays on
  // one line.
  for (char* c = buffer; *c; c++) {
    if (static_cast<unsigned char>(*c) < 32) *c = '.';
  }
  return buffer;
}
