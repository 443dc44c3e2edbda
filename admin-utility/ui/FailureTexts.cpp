#include "admin-utility/ui/FailureTexts.h"

#include "basestation/core/ConfigMessage.h"
#include "basestation/net/Sockets.h"
#include "resources/admin-utility/resource.h"

namespace {

struct FailureEntry {
  UINT context;  // 0: in every context
  StatusCode status;
  UINT text;
  UINT reason;
};

// The first entry that matches wins, so an entry of one context comes
// before the entry for every context.
const FailureEntry kFailures[] = {
    {IDS_RESET_ACCESS_FAILED, kProtocolBadPasswordErr, IDS_FAILURE_DEFAULT_PASSWORD, IDS_REASON_DEFAULT_PASSWORD},
    {0, kProtocolBadPasswordErr, IDS_WRONG_PASSWORD, IDS_REASON_PASSWORD},
    {0, kNoMemoryErr, IDS_OUT_OF_MEMORY, IDS_REASON_NO_MEMORY},

    // The software file, checked before it is sent.
    {IDS_UPLOAD_FAILED, kProtocolBadChecksumErr, IDS_FAILURE_NOT_SOFTWARE, IDS_REASON_NOT_SOFTWARE},
    {IDS_UPLOAD_FAILED, kProtocolBadSizeErr, IDS_FIRMWARE_FILE_TOO_LARGE, IDS_REASON_NOT_SOFTWARE},
    {IDS_UPLOAD_FAILED, kProtocolBadSignatureErr, IDS_FAILURE_NOT_SOFTWARE, IDS_REASON_NOT_SOFTWARE},
    {IDS_UPLOAD_FAILED, kOpenFailedErr, IDS_FAILURE_FILE_UNREADABLE, IDS_REASON_FAILED},
    {IDS_UPLOAD_FAILED, kSizeErr, IDS_FAILURE_FILE_UNREADABLE, IDS_REASON_FAILED},
    // What the user chose was for another model (refused before or by the
    // station); the built-in image is not the user's choice.
    {IDS_UPLOAD_FAILED, kProtocolIncorrectFirmwareErr, IDS_FIRMWARE_WRONG_MODEL, IDS_REASON_WRONG_MODEL},

    // What the station answered.
    {0, kProtocolIncorrectFirmwareErr, IDS_FAILURE_WRONG_MODEL, IDS_REASON_WRONG_MODEL},
    {0, kProtocolUnsupportedErr, IDS_FAILURE_MODEL_NOT_SUPPORTED, IDS_REASON_NOT_SUPPORTED},
    {0, kProtocolAccessDeniedErr, IDS_FAILURE_ACCESS_DENIED, IDS_REASON_ACCESS_DENIED},
    {0, kProtocolInUseErr, IDS_FAILURE_BUSY, IDS_REASON_BUSY},
    {0, kEncryptionRefusedErr, IDS_FAILURE_ENCRYPTION_REFUSED, IDS_REASON_FAILED},

    // The connection.
    {0, kTimeoutErr, IDS_FAILURE_NO_ANSWER, IDS_REASON_NO_ANSWER},
    {0, kNotConnectedErr, IDS_FAILURE_NO_ANSWER, IDS_REASON_NO_ANSWER},
    {0, kSocketWaitErr, IDS_FAILURE_CONNECTION_LOST, IDS_REASON_CONNECTION_LOST},
    {0, kSocketClosedErr, IDS_FAILURE_CONNECTION_LOST, IDS_REASON_CONNECTION_LOST},
};

const FailureEntry* Find(UINT messageId, StatusCode status) {
  for (const FailureEntry& entry : kFailures)
    if (entry.status == status && (entry.context == 0 || entry.context == messageId)) return &entry;
  return nullptr;
}

}  // namespace

UINT FailureTextId(UINT messageId, StatusCode status) {
  const FailureEntry* entry = Find(messageId, status);
  return entry != nullptr ? entry->text : messageId;
}

UINT FailureReasonId(UINT messageId, StatusCode status) {
  const FailureEntry* entry = Find(messageId, status);
  return entry != nullptr ? entry->reason : IDS_REASON_FAILED;
}
