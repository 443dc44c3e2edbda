#pragma once
// The "plxz" container: a 4-byte magic, the uncompressed length as a
// big-endian u32, then one zlib stream. Configuration files and the
// station's settings list travel in it.
#include <cstddef>
#include <cstdint>

#include "common/StatusCode.h"

struct PLXObject;

// Largest payload a container may declare. A settings list holds a handful
// of profiles of a few kilobytes each: 512 KiB is room for a hundred or more.
// zlib packs a thousand bytes of repetitive text into one, so the bound is
// what keeps a few kilobytes from a peer or a file from becoming a document
// whose objects take gigabytes; at this size a document of the costliest
// shape (empty dictionaries, some seventeen times their text) takes under
// ten megabytes, and a record is copied several times while a window shows
// it. The length comes from files and from the network, so it is never
// trusted past this; writers refuse to make a container that readers would
// refuse to open.
constexpr uint32_t kPLXMaxContainedLength = 512u * 1024u;

// Wraps bytes into a new container. The caller frees *outBuffer with std::free().
// -6743 for a payload above kPLXMaxContainedLength, -6728 for memory, a
// zlib status (negative, as zlib reports it) when compression fails.
StatusCode PLXCompressData(const void* bytes, size_t length, uint8_t** outBuffer, size_t* outLength);

// Opens a container. The caller frees *outBuffer with std::free(); an empty
// payload (declared 0, with an empty stream or none) still comes as a 1-byte
// buffer. -6742 for fewer than 8 bytes or a stream that does not inflate to
// exactly the declared length, -6748 for another magic, -6743 for a declared
// length above kPLXMaxContainedLength, a zlib status for a corrupt stream.
StatusCode PLXDecompressData(const void* bytes, size_t length, uint8_t** outBuffer, size_t* outLength);

// Replaces a data object's bytes by their container.
StatusCode PLXDataCompressInPlace(PLXObject* data);
