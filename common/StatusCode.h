#pragma once
// Results of library calls: 0 for success, negative for failure. Out-parameters
// are written only on success. Both the base-station library and the
// multicast-DNS querier return these, so the type sits below both.
#include <cstdint>

typedef int32_t StatusCode;

enum : StatusCode {
  kNoErr = 0,

  // The library's common family.
  kGenericErr = -6700,
  kParamErr = -6705,
  kRangeErr = -6710,
  kExceptionErr = -6717,
  kNotPreparedErr = -6718,
  kAlreadyInitializedErr = -6719,
  kTimeoutErr = -6722,
  kCanceledErr = -6723,
  kNotFoundErr = -6727,
  kNoMemoryErr = -6728,
  kThreadErr = -6729,
  kImmutableErr = -6731,
  kUnsupportedErr = -6732,
  kNotInitializedErr = -6735,
  kWaitErr = -6736,
  kReadErr = -6738,
  kWriteErr = -6739,
  kTypeErr = -6740,
  kFlagErr = -6741,
  kMalformedErr = -6742,
  kSizeErr = -6743,
  kNoPlistRootErr = -6744,
  kNoProfilesErr = -6745,
  kNotEqualErr = -6748,
  kDateErr = -6749,
  kNotConnectedErr = -6753,
  kOpenFailedErr = -6755,
  kUnknownTypeErr = -6756,
  kEncryptionRefusedErr = -6768,
};
