#pragma once
// AES-128 encryption on the processor's own AES instructions, for the
// machines that have them. The key schedule is the one the table code
// expands (big-endian words), so both give the same bytes; AES.cpp chooses.
#include <cstddef>
#include <cstdint>

// True when the processor has the AES instructions (and SSE2 and SSSE3, which
// every processor with them has), asked of the
// processor itself: the same program runs on machines with and without.
bool AESInstructionsPresent();

// Counter mode as the table code runs it: one key-stream block per started
// 16-byte block, the 16-byte big-endian counter advanced once per block and
// left advanced, the rest of a partial last block's key stream dropped.
// Input and output may be the same buffer. Only when AESInstructionsPresent().
void AESInstructionsCounter(const uint32_t roundKeys[44], uint8_t counter[16], const uint8_t* input,
                            size_t length, uint8_t* output);

// Encrypts whole 16-byte blocks one by one (ECB). Only when AESInstructionsPresent().
void AESInstructionsEncryptBlocks(const uint32_t roundKeys[44], const uint8_t* input, size_t blocks,
                                  uint8_t* output);
