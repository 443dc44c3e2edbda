// Dictionaries: a prime number of buckets, each a chain of nodes. The
// vector keeps the count it was created with until the entries outnumber it
// several times over, then grows with them, so that a document with tens of
// thousands of keys (or keys chosen to share a bucket) still reads in time
// proportional to its size.
#include <algorithm>
#include <cstring>
#include <vector>

#include "basestation/core/PropertyList.h"
#include "basestation/core/PropertyListPrivate.h"

namespace {

PLXDictionary* AsDictionary(PLXObject* object) {
  return PLXIsType(object, kPLXTypeDictionary) ? static_cast<PLXDictionary*>(object) : nullptr;
}

StatusCode HashKey(PLXDictionary* dictionary, PLXObject* key, uint32_t* outBucket) {
  uint32_t hash = 0;
  if (dictionary->keyCallbacks.hash) {
    StatusCode status = dictionary->keyCallbacks.hash(dictionary->keyCallbacks.context, key, &hash);
    if (status != kNoErr) return status;
  } else {
    hash = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(key));
  }
  *outBucket = hash % dictionary->bucketCount;
  return kNoErr;
}

bool KeysEqual(PLXDictionary* dictionary, PLXObject* a, PLXObject* b) {
  if (a == b) return true;
  if (!dictionary->keyCallbacks.equal) return false;
  return dictionary->keyCallbacks.equal(dictionary->keyCallbacks.context, a, b) == kNoErr;
}

// The node holding key, or null; the key's bucket in either case.
StatusCode FindNode(PLXDictionary* dictionary, PLXObject* key, uint32_t* outBucket, PLXDictionaryNode** outNode) {
  uint32_t bucket = 0;
  StatusCode status = HashKey(dictionary, key, &bucket);
  if (status != kNoErr) return status;
  PLXDictionaryNode* node = dictionary->buckets[bucket];
  while (node && !KeysEqual(dictionary, node->key, key)) node = node->next;
  *outBucket = bucket;
  *outNode = node;
  return kNoErr;
}

StatusCode RetainWith(void* context, PLXRetainCallback retain, PLXObject* object) {
  return retain ? retain(context, object) : kNoErr;
}

void ReleaseWith(void* context, PLXReleaseCallback release, PLXObject* object) {
  if (release) release(context, object);
}

// Entries per bucket beyond which the vector grows. Station settings (a few
// hundred keys at most) never reach it with the usual 101 buckets.
constexpr uint32_t kMaxLoad = 4;

// Rehashes into a vector about twice as long as the entry count. Within
// each new chain the newest entry stays first, as if every key had been
// set into a dictionary of the new size in the same order. Best effort: when
// memory or a hash fails, the dictionary keeps its present buckets.
void Grow(PLXDictionary* dictionary) {
  const uint64_t wanted = static_cast<uint64_t>(dictionary->count) * 2;
  if (wanted > static_cast<uint64_t>(INT32_MAX) / 2) return;
  const uint32_t newCount = PLXDictionaryBucketCountFor(static_cast<int32_t>(wanted));
  if (newCount <= dictionary->bucketCount) return;
  std::vector<PLXDictionaryNode*> nodes;
  std::vector<uint32_t> hashes;
  try {
    nodes.reserve(static_cast<size_t>(dictionary->count));
    hashes.reserve(static_cast<size_t>(dictionary->count));
  } catch (const std::bad_alloc&) {
    return;
  }
  for (uint32_t b = 0; b < dictionary->bucketCount; ++b)
    for (PLXDictionaryNode* node = dictionary->buckets[b]; node; node = node->next) nodes.push_back(node);
  std::sort(nodes.begin(), nodes.end(),
            [](const PLXDictionaryNode* a, const PLXDictionaryNode* b) { return a->sequence < b->sequence; });
  const PLXKeyCallbacks& kc = dictionary->keyCallbacks;
  for (PLXDictionaryNode* node : nodes) {
    uint32_t hash = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(node->key));
    if (kc.hash && kc.hash(kc.context, node->key, &hash) != kNoErr) return;
    hashes.push_back(hash);
  }
  const size_t bytes = static_cast<size_t>(newCount) * sizeof(PLXDictionaryNode*);
  PLXDictionaryNode** buckets = static_cast<PLXDictionaryNode**>(PLXAllocate(bytes));
  if (!buckets) return;
  std::memset(buckets, 0, bytes);
  for (size_t i = 0; i < nodes.size(); ++i) {
    const uint32_t bucket = hashes[i] % newCount;
    nodes[i]->next = buckets[bucket];
    buckets[bucket] = nodes[i];
  }
  PLXFree(dictionary->buckets);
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
  uint32_t bucketCount = PLXDictionaryBucketCountFor(capacity);
  if (static_cast<uint64_t>(bucketCount) * sizeof(PLXDictionaryNode*) > SIZE_MAX) return kNoMemoryErr;
  size_t bytes = static_cast<size_t>(bucketCount) * sizeof(PLXDictionaryNode*);
  PLXDictionaryNode** buckets = static_cast<PLXDictionaryNode**>(PLXAllocate(bytes));
  if (!buckets) return kNoMemoryErr;
  PLXDictionary* dictionary = PLXNewObject<PLXDictionary>(kPLXTypeDictionary);
  if (!dictionary) {
    PLXFree(buckets);
    return kNoMemoryErr;
  }
  std::memset(buckets, 0, bytes);
  if (keyCallbacks) dictionary->keyCallbacks = *keyCallbacks;
  if (valueCallbacks) dictionary->valueCallbacks = *valueCallbacks;
  dictionary->count = 0;
  dictionary->bucketCount = bucketCount;
  dictionary->buckets = buckets;
  dictionary->nextSequence = 0;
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
  uint32_t bucket = 0;
  PLXDictionaryNode* node = nullptr;
  StatusCode status = FindNode(dictionary, key, &bucket, &node);
  if (status != kNoErr) return status;
  if (!node) return kNotFoundErr;
  *outValue = node->value;
  return kNoErr;
}

StatusCode PLXDictionarySetValue(PLXObject* object, PLXObject* key, PLXObject* value) {
  PLXDictionary* dictionary = AsDictionary(object);
  if (!dictionary) return kTypeErr;
  if (!key) return kParamErr;
  uint32_t bucket = 0;
  PLXDictionaryNode* node = nullptr;
  StatusCode status = FindNode(dictionary, key, &bucket, &node);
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
  node = static_cast<PLXDictionaryNode*>(PLXAllocate(sizeof(PLXDictionaryNode)));
  if (!node) return kNoMemoryErr;
  status = RetainWith(kc.context, kc.retain, key);
  if (status != kNoErr) {
    PLXFree(node);
    return status;
  }
  status = RetainWith(vc.context, vc.retain, value);
  if (status != kNoErr) {
    ReleaseWith(kc.context, kc.release, key);
    PLXFree(node);
    return status;
  }
  node->key = key;
  node->value = value;
  node->sequence = dictionary->nextSequence++;
  node->next = dictionary->buckets[bucket];
  dictionary->buckets[bucket] = node;
  ++dictionary->count;
  if (static_cast<uint64_t>(dictionary->count) > static_cast<uint64_t>(dictionary->bucketCount) * kMaxLoad)
    Grow(dictionary);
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
  for (uint32_t b = 0; b < dictionary->bucketCount; ++b) {
    PLXDictionaryNode* node = dictionary->buckets[b];
    while (node) {
      PLXDictionaryNode* next = node->next;
      ReleaseWith(kc.context, kc.release, node->key);
      ReleaseWith(vc.context, vc.release, node->value);
      PLXFree(node);
      node = next;
    }
  }
  PLXFree(dictionary->buckets);
  dictionary->buckets = nullptr;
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
  for (uint32_t bucket = 0; bucket < x->bucketCount; ++bucket) {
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
  for (uint32_t b = 0; b < dictionary->bucketCount; ++b) {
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
