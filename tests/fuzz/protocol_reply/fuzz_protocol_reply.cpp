// The client's reading of a read reply: the (decrypted) byte stream from the
// station, header first, then property elements into a station record, as a
// configuration read takes them. The bytes arrive through a real socket pair
// so the session reads them exactly as it reads a connection.
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "basestation/core/BaseStation.h"
#include "basestation/core/ConfigMessage.h"
#include "basestation/core/ConfigRecordTransfer.h"
#include "basestation/core/ConfigSession.h"
#include "basestation/net/Sockets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // What fits in the socket pair's buffer without a second thread.
  if (size > 60000) return 0;
  std::vector<uint8_t> stream(data, data + size);
  // Let most inputs past the header checksum so that the elements get read.
  if (stream.size() >= kConfigHeaderSize) {
    std::memset(stream.data() + kConfigHeaderChecksumOffset, 0, 4);
    WriteBE32(stream.data() + kConfigHeaderChecksumOffset,
              Adler32Blocked(1, kAdler32DefaultBlock, stream.data(), kConfigHeaderSize));
  }
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) return 0;
  int big = 1 << 18;
  setsockopt(fds[1], SOL_SOCKET, SO_SNDBUF, &big, sizeof big);
  setsockopt(fds[0], SOL_SOCKET, SO_RCVBUF, &big, sizeof big);
  size_t sent = 0;
  while (sent < stream.size()) {
    ssize_t n = send(fds[1], stream.data() + sent, stream.size() - sent, 0);
    if (n <= 0) break;
    sent += size_t(n);
  }
  shutdown(fds[1], SHUT_WR);

  // Already connected and plain: the read sends its request into the pair
  // (which nothing reads; it fits the buffer) and reads the reply.
  ConfigSession* session = nullptr;
  if (ConfigSessionCreate(kConfigSessionStream, kConfigSessionNeverEncrypt, &session) != 0) std::abort();
  SocketObject* socket = static_cast<SocketObject*>(std::calloc(1, sizeof(SocketObject)));
  socket->socketType = kSocketTypeStream;
  socket->handle = SocketHandle(fds[0]);
  session->socket = socket;
  session->connected = 1;

  BaseStation record;
  ConfigSessionReadConfiguration(session, &record);
  // Whatever was stored can be given back.
  for (uint32_t code : {FourCC("syNm"), FourCC("pmTa"), FourCC("prnR"), FourCC("feat"), FourCC("raKT")}) {
    std::vector<uint8_t> value;
    record.GetPropertyBytes(code, value);
  }
  close(fds[1]);
  ConfigSessionDestroy(session);
  return 0;
}
