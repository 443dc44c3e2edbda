#pragma once
// The service text that a station advertises with its DNS-SD service: pairs
// "CODE=value" joined by ",", CODE exactly four characters. In a value a
// backslash makes the next byte literal, so "\," puts a comma into it.
// The text comes from anyone on the network: every length here is bounded by
// the text itself and by the caller's buffer.
#include <cstddef>
#include <cstdint>

#include "basestation/core/PropertyCode.h"
#include "common/StatusCode.h"

// Statuses of one pair (the protocol family's numbers).
enum : StatusCode {
  kServiceTextEndErr = -5,        // no more pairs
  kServiceTextBadEscapeErr = -12, // a backslash as the text's last byte
  kServiceTextNoEqualsErr = -15,  // no "=" before the pair's "," (the rest follows that ",")
  kServiceTextBadKeyErr = -18,    // a key of other than four characters
};

// The value buffer ParseServiceText reads each pair into: this many value
// bytes plus the terminator.
constexpr size_t kServiceTextValueCapacity = 255;

struct PropertyAssignment {
  PropertyCode code = 0;
  size_t storedLength = 0;  // bytes written to the value buffer
  size_t fullLength = 0;    // bytes the value has in the text
};

// Reads the first pair of text[0, length) into value (at most `capacity`
// bytes; the rest of a longer value is counted in fullLength but not
// stored; no terminator is written). *outRest / *outRestLength receive what
// follows the pair (after its ","), on errors too. out is written only on
// success.
StatusCode ParsePropertyAssignments(const char* text, size_t length, char* value, size_t capacity,
                                    PropertyAssignment* out, const char** outRest, size_t* outRestLength);
