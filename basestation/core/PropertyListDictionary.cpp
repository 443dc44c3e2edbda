// Dictionaries: a prime number of buckets, each a chain of nodes. The
// vector keeps the count it was created with until the entries outnumber it
// several times over, then grows with them, so that a document with tens of
// thousands of keys still reads in time proportional to its size.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <exception>
#include <random>
#include <vector>

#include "basestation/core/PropertyList.h"
#include "basestation/core/PropertyListPrivate.h"

namespace {

PLXDictionary* AsDictionary(PLXObject* object) {
  return PLXIsType(object, kPLXTypeDictionary) ? static_cast<PLXDictionary*>(object) : nullptr;
}

// ---------------------------------------------------------------------------
// Where a key goes. The class hash of strings and data (FNV-1) is public and
// fixed, so a peer can send any number of keys that share all 32 bits of it,
// and growing the vector never parts them: every lookup walked them all. For
// the standard callbacks, string and data keys are placed by SipHash-2-4
// under a key drawn once per process, which no peer can aim at. Documents
// only ever make string keys; keys of other kinds keep their class hash.

struct SipKey {
  uint64_t k0;
  uint64_t k1;
};

uint64_t LoadLittleEndian64(const uint8_t* p) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  uint64_t value;
  std::memcpy(&value, p, sizeof value);
  return value;
#else
  uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = value << 8 | p[i];
  return value;
#endif
}

// The platform's own source (the system's generator on Windows, the
// kernel's on the host) is all a hash key needs: drawing it through the
// cryptographic library would make every program that keeps a property
// list carry that whole library, megabytes of memory under Wine, though
// only the configuration protocol uses it. Mixed with the clock and where
// this process's stack lies, so that a source that fails still leaves
// nothing a peer can predict from one run to the next.
SipKey DrawSipKey() {
  uint8_t bytes[16] = {};
  uint64_t mix = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                 static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&bytes));
  uint32_t drawn[4] = {};
  try {
    std::random_device device;
    for (uint32_t& word : drawn) word = device();
  } catch (const std::exception&) {
    // The clock and the address alone.
  }
  for (size_t i = 0; i < sizeof bytes; i += 4) {
    uint32_t word = drawn[i / 4] ^ static_cast<uint32_t>(mix >> (i * 2));
    std::memcpy(bytes + i, &word, 4);
  }
  return {LoadLittleEndian64(bytes), LoadLittleEndian64(bytes + 8)};
}

const SipKey& ProcessSipKey() {
  static const SipKey key = DrawSipKey();
  return key;
}

inline uint64_t Rotate(uint64_t x, int bits) { return x << bits | x >> (64 - bits); }

inline void SipRound(uint64_t& v0, uint64_t& v1, uint64_t& v2, uint64_t& v3) {
  v0 += v1;
  v1 = Rotate(v1, 13);
  v1 ^= v0;
  v0 = Rotate(v0, 32);
  v2 += v3;
  v3 = Rotate(v3, 16);
  v3 ^= v2;
  v0 += v3;
  v3 = Rotate(v3, 21);
  v3 ^= v0;
  v2 += v1;
  v1 = Rotate(v1, 17);
  v1 ^= v2;
  v2 = Rotate(v2, 32);
}

uint32_t KeyedHash(const void* bytes, size_t length) {
  const SipKey& key = ProcessSipKey();
  uint64_t v0 = 0x736f6d6570736575ull ^ key.k0;
  uint64_t v1 = 0x646f72616e646f6dull ^ key.k1;
  uint64_t v2 = 0x6c7967656e657261ull ^ key.k0;
  uint64_t v3 = 0x7465646279746573ull ^ key.k1;
  const uint8_t* p = static_cast<const uint8_t*>(bytes);
  const uint8_t* end = p + (length & ~size_t(7));
  for (; p != end; p += 8) {
    const uint64_t m = LoadLittleEndian64(p);
    v3 ^= m;
    SipRound(v0, v1, v2, v3);
    SipRound(v0, v1, v2, v3);
    v0 ^= m;
  }
  uint64_t last = static_cast<uint64_t>(length) << 56;
  switch (length & 7) {
    case 7: last |= static_cast<uint64_t>(p[6]) << 48; [[fallthrough]];
    case 6: last |= static_cast<uint64_t>(p[5]) << 40; [[fallthrough]];
    case 5: last |= static_cast<uint64_t>(p[4]) << 32; [[fallthrough]];
    case 4: last |= static_cast<uint64_t>(p[3]) << 24; [[fallthrough]];
    case 3: last |= static_cast<uint64_t>(p[2]) << 16; [[fallthrough]];
    case 2: last |= static_cast<uint64_t>(p[1]) << 8; [[fallthrough]];
    case 1: last |= static_cast<uint64_t>(p[0]); break;
    default: break;
  }
  v3 ^= last;
  SipRound(v0, v1, v2, v3);
  SipRound(v0, v1, v2, v3);
  v0 ^= last;
  v2 ^= 0xff;
  for (int i = 0; i < 4; ++i) SipRound(v0, v1, v2, v3);
  const uint64_t h = v0 ^ v1 ^ v2 ^ v3;
  return static_cast<uint32_t>(h ^ (h >> 32));
}

StatusCode BucketHash(const PLXDictionary* dictionary, PLXObject* key, uint32_t* outHash) {
  const PLXKeyCallbacks& kc = dictionary->keyCallbacks;
  if (kc.hash == kPLXStandardKeyCallbacks.hash) {
    if (PLXIsType(key, kPLXTypeString)) {
      const char* text = nullptr;
      uint32_t length = 0;
      PLXStringTextOf(key, &text, &length);
      *outHash = KeyedHash(text, length);
      return kNoErr;
    }
    if (PLXIsType(key, kPLXTypeData)) {
      const PLXData* data = static_cast<const PLXData*>(key);
      *outHash = KeyedHash(data->bytes, data->length);
      return kNoErr;
    }
  }
  if (kc.hash) return kc.hash(kc.context, key, outHash);
  *outHash = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(key));
  return kNoErr;
}

bool KeysEqual(PLXDictionary* dictionary, PLXObject* a, PLXObject* b) {
  if (a == b) return true;
  if (!dictionary->keyCallbacks.equal) return false;
  return dictionary->keyCallbacks.equal(dictionary->keyCallbacks.context, a, b) == kNoErr;
}

// The node holding key, or null; the key's hash in either case.
StatusCode FindNode(PLXDictionary* dictionary, PLXObject* key, uint32_t* outHash, PLXDictionaryNode** outNode) {
  uint32_t hash = 0;
  StatusCode status = BucketHash(dictionary, key, &hash);
  if (status != kNoErr) return status;
  PLXDictionaryNode* node = dictionary->buckets ? dictionary->buckets[hash % dictionary->bucketCount] : nullptr;
  while (node && (node->hash != hash || !KeysEqual(dictionary, node->key, key))) node = node->next;
  *outHash = hash;
  *outNode = node;
  return kNoErr;
}

StatusCode RetainWith(void* context, PLXRetainCallback retain, PLXObject* object) {
  return retain ? retain(context, object) : kNoErr;
}

void ReleaseWith(void* context, PLXReleaseCallback release, PLXObject* object) {
  if (release) release(context, object);
}

// A dictionary made for a known number of keys holds, in its own allocation,
// their nodes and then its first bucket vector.
PLXDictionaryNode* InlineNodes(PLXDictionary* dictionary) { return reinterpret_cast<PLXDictionaryNode*>(dictionary + 1); }

PLXDictionaryNode** InlineBuckets(PLXDictionary* dictionary) {
  return reinterpret_cast<PLXDictionaryNode**>(InlineNodes(dictionary) + dictionary->nodeBlockSize);
}

bool InNodeBlock(const PLXDictionary* dictionary, const PLXDictionaryNode* node) {
  const uintptr_t first = reinterpret_cast<uintptr_t>(dictionary->nodeBlock);
  const uintptr_t at = reinterpret_cast<uintptr_t>(node);
  return at >= first && at < first + dictionary->nodeBlockSize * sizeof(PLXDictionaryNode);
}

void FreeBuckets(PLXDictionary* dictionary, PLXDictionaryNode** buckets) {
  if (!dictionary->nodeBlock || buckets != InlineBuckets(dictionary)) PLXFree(buckets);
}

// Entries per bucket beyond which the vector grows. Station settings (a few
// hundred keys at most) never reach it with the usual 101 buckets.
constexpr uint32_t kMaxLoad = 4;

PLXDictionaryNode** AllocateBuckets(uint32_t count) {
  if (static_cast<uint64_t>(count) * sizeof(PLXDictionaryNode*) > SIZE_MAX) return nullptr;
  const size_t bytes = static_cast<size_t>(count) * sizeof(PLXDictionaryNode*);
  PLXDictionaryNode** buckets = static_cast<PLXDictionaryNode**>(PLXAllocate(bytes));
  if (buckets) std::memset(buckets, 0, bytes);
  return buckets;
}

// Rehashes into a vector about twice as long as the entry count. Within
// each new chain the newest entry stays first, as if every key had been
// set into a dictionary of the new size in the same order. Best effort: when
// memory fails, the dictionary keeps its present buckets.
void Grow(PLXDictionary* dictionary) {
  const uint64_t wanted = static_cast<uint64_t>(dictionary->count) * 2;
  if (wanted > static_cast<uint64_t>(INT32_MAX) / 2) return;
  const uint32_t newCount = PLXDictionaryBucketCountFor(static_cast<int32_t>(wanted));
  if (newCount <= dictionary->bucketCount) return;
  std::vector<PLXDictionaryNode*> nodes;
  try {
    nodes.reserve(static_cast<size_t>(dictionary->count));
  } catch (const std::bad_alloc&) {
    return;
  }
  PLXDictionaryNode** buckets = AllocateBuckets(newCount);
  if (!buckets) return;
  for (uint32_t b = 0; b < dictionary->bucketCount; ++b)
    for (PLXDictionaryNode* node = dictionary->buckets[b]; node; node = node->next) nodes.push_back(node);
  std::sort(nodes.begin(), nodes.end(),
            [](const PLXDictionaryNode* a, const PLXDictionaryNode* b) { return a->sequence < b->sequence; });
  for (PLXDictionaryNode* node : nodes) {
    PLXDictionaryNode** head = &buckets[node->hash % newCount];
    node->next = *head;
    *head = node;
  }
  FreeBuckets(dictionary, dictionary->buckets);
  dictionary->buckets = buckets;
  dictionary->bucketCount = newCount;
}

}  // namespace

uint32_t PLXDictionaryBucketCountFor(int32_t capacity) {
  if (capacity <= 0) return 101;
  if (capacity < 2) return 1;
  if (capacity <= 3) return 3;
  uint64_t n = static_cast<uint64_t>(capacity);
  if (n % 2 == 0) ++n;
  for (;; n += 2) {
    if (n % 3 == 0) continue;
    bool prime = true;
    for (uint64_t d = 5; d * d <= n; d += 2) {
      if (n % d == 0) {
        prime = false;
        break;
      }
    }
    if (prime) return static_cast<uint32_t>(n);
  }
}

StatusCode PLXDictionaryCreate(int32_t allocator, int32_t capacity, const PLXKeyCallbacks* keyCallbacks,
                               const PLXElementCallbacks* valueCallbacks, PLXObject** outDictionary) {
  if (allocator != 0 || !outDictionary) return kParamErr;
  PLXDictionary* dictionary = PLXNewObject<PLXDictionary>(kPLXTypeDictionary);
  if (!dictionary) return kNoMemoryErr;
  if (keyCallbacks) dictionary->keyCallbacks = *keyCallbacks;
  if (valueCallbacks) dictionary->valueCallbacks = *valueCallbacks;
  dictionary->count = 0;
  dictionary->bucketCount = PLXDictionaryBucketCountFor(capacity);
  dictionary->buckets = nullptr;
  dictionary->nextSequence = 0;
  dictionary->nodeBlock = nullptr;
  dictionary->nodeBlockSize = 0;
  dictionary->nodeBlockUsed = 0;
  *outDictionary = dictionary;
  return kNoErr;
}

StatusCode PLXDictionaryGetCount(PLXObject* object, int32_t* outCount) {
  PLXDictionary* dictionary = AsDictionary(object);
  if (!dictionary) return kTypeErr;
  if (!outCount) return kParamErr;
  *outCount = dictionary->count;
  return kNoErr;
}

StatusCode PLXDictionaryGetValue(PLXObject* object, PLXObject* key, PLXObject** outValue) {
  PLXDictionary* dictionary = AsDictionary(object);
  if (!dictionary) return kTypeErr;
  if (!key || !outValue) return kParamErr;
  uint32_t hash = 0;
  PLXDictionaryNode* node = nullptr;
  StatusCode status = FindNode(dictionary, key, &hash, &node);
  if (status != kNoErr) return status;
  if (!node) return kNotFoundErr;
  *outValue = node->value;
  return kNoErr;
}

StatusCode PLXDictionarySetValue(PLXObject* object, PLXObject* key, PLXObject* value) {
  PLXDictionary* dictionary = AsDictionary(object);
  if (!dictionary) return kTypeErr;
  if (!key) return kParamErr;
  uint32_t hash = 0;
  PLXDictionaryNode* node = nullptr;
  StatusCode status = FindNode(dictionary, key, &hash, &node);
  if (status != kNoErr) return status;
  const PLXElementCallbacks& vc = dictionary->valueCallbacks;
  const PLXKeyCallbacks& kc = dictionary->keyCallbacks;

  if (node) {
    // Retain first: the new value may be the old one with a count of 1.
    status = RetainWith(vc.context, vc.retain, value);
    if (status != kNoErr) return status;
    PLXObject* old = node->value;
    node->value = value;
    ReleaseWith(vc.context, vc.release, old);
    return kNoErr;
  }

  if (dictionary->count == INT32_MAX) return kNoMemoryErr;
  PLXDictionaryNode** buckets = dictionary->buckets;
  if (!buckets) {
    buckets = AllocateBuckets(dictionary->bucketCount);
    if (!buckets) return kNoMemoryErr;
  }
  const bool fromBlock = dictionary->nodeBlockUsed < dictionary->nodeBlockSize;
  node = fromBlock ? &dictionary->nodeBlock[dictionary->nodeBlockUsed]
                   : static_cast<PLXDictionaryNode*>(PLXAllocate(sizeof(PLXDictionaryNode)));
  if (node) status = RetainWith(kc.context, kc.retain, key);
  if (node && status == kNoErr) {
    status = RetainWith(vc.context, vc.retain, value);
    if (status != kNoErr) ReleaseWith(kc.context, kc.release, key);
  }
  if (!node || status != kNoErr) {
    if (!fromBlock) PLXFree(node);
    if (buckets != dictionary->buckets) PLXFree(buckets);
    return node ? status : kNoMemoryErr;
  }
  if (fromBlock) ++dictionary->nodeBlockUsed;
  dictionary->buckets = buckets;
  node->key = key;
  node->value = value;
  node->hash = hash;
  node->sequence = dictionary->nextSequence++;
  PLXDictionaryNode** head = &buckets[hash % dictionary->bucketCount];
  node->next = *head;
  *head = node;
  ++dictionary->count;
  if (static_cast<uint64_t>(dictionary->count) > static_cast<uint64_t>(dictionary->bucketCount) * kMaxLoad)
    Grow(dictionary);
  return kNoErr;
}

StatusCode PLXDictionaryCreateForEntries(int32_t entries, PLXObject** outDictionary) {
  if (!outDictionary || entries < 0) return kParamErr;
  if (entries == 0) {
    return PLXDictionaryCreate(0, 0, &kPLXStandardKeyCallbacks, &kPLXStandardElementCallbacks, outDictionary);
  }
  const uint32_t bucketCount = PLXDictionaryBucketCountFor(entries);
  const uint64_t room = static_cast<uint64_t>(entries) * sizeof(PLXDictionaryNode) +
                        static_cast<uint64_t>(bucketCount) * sizeof(PLXDictionaryNode*);
  if (room > SIZE_MAX) return kNoMemoryErr;
  PLXDictionary* dictionary = PLXNewObject<PLXDictionary>(kPLXTypeDictionary, static_cast<size_t>(room));
  if (!dictionary) return kNoMemoryErr;
  dictionary->keyCallbacks = kPLXStandardKeyCallbacks;
  dictionary->valueCallbacks = kPLXStandardElementCallbacks;
  dictionary->count = 0;
  dictionary->bucketCount = bucketCount;
  dictionary->nextSequence = 0;
  dictionary->nodeBlock = InlineNodes(dictionary);
  dictionary->nodeBlockSize = static_cast<uint32_t>(entries);
  dictionary->nodeBlockUsed = 0;
  dictionary->buckets = InlineBuckets(dictionary);
  std::memset(dictionary->buckets, 0, bucketCount * sizeof(PLXDictionaryNode*));
  *outDictionary = dictionary;
  return kNoErr;
}

StatusCode PLXDictionaryGetKeysAndValues(PLXObject* object, PLXObject*** outKeys, PLXObject*** outValues,
                                         int32_t* outCount) {
  PLXDictionary* dictionary = AsDictionary(object);
  if (!dictionary) return kTypeErr;
  if (!outCount) return kParamErr;
  size_t count = static_cast<size_t>(dictionary->count);
  PLXObject** keys = nullptr;
  PLXObject** values = nullptr;
  if (count > 0) {
    if (count > SIZE_MAX / sizeof(PLXObject*)) return kNoMemoryErr;
    if (outKeys) {
      keys = static_cast<PLXObject**>(PLXAllocate(count * sizeof(PLXObject*)));
      if (!keys) return kNoMemoryErr;
    }
    if (outValues) {
      values = static_cast<PLXObject**>(PLXAllocate(count * sizeof(PLXObject*)));
      if (!values) {
        PLXFree(keys);
        return kNoMemoryErr;
      }
    }
    size_t i = 0;
    for (uint32_t b = 0; b < dictionary->bucketCount; ++b) {
      for (PLXDictionaryNode* node = dictionary->buckets[b]; node; node = node->next, ++i) {
        if (keys) keys[i] = node->key;
        if (values) values[i] = node->value;
      }
    }
  }
  if (outKeys) *outKeys = keys;
  if (outValues) *outValues = values;
  *outCount = dictionary->count;
  return kNoErr;
}

StatusCode PLXDictionaryGetValueForKeyText(PLXObject* object, const char* keyText, int32_t length,
                                           PLXObject** outValue) {
  if (!AsDictionary(object)) return kTypeErr;
  if (!keyText || !outValue) return kParamErr;
  PLXObject* key = nullptr;
  StatusCode status = PLXStringCreate(0, keyText, length, &key);
  if (status != kNoErr) return status;
  status = PLXDictionaryGetValue(object, key, outValue);
  PLXRelease(key);
  return status;
}

// ---------------------------------------------------------------------------
// Class entries.

StatusCode PLXDictionaryFinalise(PLXObject* object) {
  PLXDictionary* dictionary = static_cast<PLXDictionary*>(object);
  const PLXKeyCallbacks& kc = dictionary->keyCallbacks;
  const PLXElementCallbacks& vc = dictionary->valueCallbacks;
  for (uint32_t b = 0; dictionary->buckets && b < dictionary->bucketCount; ++b) {
    PLXDictionaryNode* node = dictionary->buckets[b];
    while (node) {
      PLXDictionaryNode* next = node->next;
      ReleaseWith(kc.context, kc.release, node->key);
      ReleaseWith(vc.context, vc.release, node->value);
      if (!InNodeBlock(dictionary, node)) PLXFree(node);
      node = next;
    }
  }
  FreeBuckets(dictionary, dictionary->buckets);
  dictionary->buckets = nullptr;
  dictionary->nodeBlock = nullptr;
  dictionary->nodeBlockSize = dictionary->nodeBlockUsed = 0;
  dictionary->count = 0;
  return kNoErr;
}

StatusCode PLXDictionaryEqual(PLXObject* a, PLXObject* b) {
  PLXDictionary* x = static_cast<PLXDictionary*>(a);
  PLXDictionary* y = static_cast<PLXDictionary*>(b);
  if (x->count != y->count || x->keyCallbacks.equal != y->keyCallbacks.equal ||
      x->valueCallbacks.equal != y->valueCallbacks.equal) {
    return kNotEqualErr;
  }
  for (uint32_t bucket = 0; x->buckets && bucket < x->bucketCount; ++bucket) {
    for (PLXDictionaryNode* node = x->buckets[bucket]; node; node = node->next) {
      uint32_t other = 0;
      PLXDictionaryNode* match = nullptr;
      if (FindNode(y, node->key, &other, &match) != kNoErr || !match) return kNotEqualErr;
      if (node->value == match->value) continue;
      if (!x->valueCallbacks.equal) return kNotEqualErr;
      if (x->valueCallbacks.equal(x->valueCallbacks.context, node->value, match->value) != kNoErr) {
        return kNotEqualErr;
      }
    }
  }
  return kNoErr;
}

StatusCode PLXDictionaryHash(PLXObject* object, uint32_t* outHash) {
  *outHash = static_cast<uint32_t>(static_cast<PLXDictionary*>(object)->count);
  return kNoErr;
}

StatusCode PLXDictionaryCreateDeepCopy(PLXObject* object, PLXObject** outCopy) {
  PLXDictionary* dictionary = AsDictionary(object);
  if (!dictionary) return kTypeErr;
  PLXObject* copy = nullptr;
  StatusCode status = PLXDictionaryCreate(0, static_cast<int32_t>(dictionary->bucketCount), &kPLXStandardKeyCallbacks,
                                          &kPLXStandardElementCallbacks, &copy);
  if (status != kNoErr) return status;
  for (uint32_t b = 0; dictionary->buckets && b < dictionary->bucketCount; ++b) {
    for (PLXDictionaryNode* node = dictionary->buckets[b]; node; node = node->next) {
      PLXObject* key = nullptr;
      PLXObject* value = nullptr;
      status = PLXCreateCopy(node->key, &key);
      if (status == kNoErr) status = PLXCreateCopy(node->value, &value);
      if (status == kNoErr) status = PLXDictionarySetValue(copy, key, value);
      // The copy holds its own references now (or failed to take them).
      if (key) PLXRelease(key);
      if (value) PLXRelease(value);
      if (status != kNoErr) {
        PLXRelease(copy);
        return status;
      }
    }
  }
  *outCopy = copy;
  return kNoErr;
}
