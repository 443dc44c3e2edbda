#include "shared-ui/FailureTexts.h"

#include "basestation/core/ConfigMessage.h"
#include "basestation/core/ConfigRecordTransfer.h"
#include "basestation/net/Sockets.h"
#include "resources/shared/FailureTexts.h"

namespace {

// A station's address that discovery never resolved: the Windows number
// the name look-up gives.
const StatusCode kHostNotFound = 11001;

struct FailureEntry {
  FailureContext context;
  bool anyContext;
  StatusCode status;
  unsigned text;
  unsigned reason;
};

#define ANY(status, text, reason) {FailureContext::kStation, true, status, text, reason}
#define IN(context, status, text, reason) {FailureContext::context, false, status, text, reason}

// The first entry that matches wins, so an entry of one context comes
// before the entry for every context. The socket layer's small codes share
// their numbers with the station's answers (-4, -10, -11): where one
// number means either, the text names both. -6 outside a software file is
// a damaged reply or nothing sent: no cause to name. A setting the station
// refused in a write comes in a range of its own; the station's plain
// property statuses (-10, -12, -14, -15, -21, -26) answer a whole request,
// a read among them, or come from a damaged reply, so they name no setting
// the user could check and take the general text.
const FailureEntry kFailures[] = {
    IN(kFactoryPassword, kProtocolBadPasswordErr, IDS_FAILURE_DEFAULT_PASSWORD, IDS_REASON_DEFAULT_PASSWORD),
    ANY(kProtocolBadPasswordErr, IDS_FAILURE_WRONG_PASSWORD, IDS_REASON_PASSWORD),
    ANY(kNoMemoryErr, IDS_FAILURE_NO_MEMORY, IDS_REASON_NO_MEMORY),
    ANY(kProfilesTooLargeErr, IDS_FAILURE_PROFILES_TOO_LARGE, IDS_REASON_PROFILES_TOO_LARGE),

    // The software file, checked before it is sent.
    IN(kSoftwareFile, kProtocolBadChecksumErr, IDS_FAILURE_NOT_SOFTWARE, IDS_REASON_NOT_SOFTWARE),
    IN(kSoftwareFile, kProtocolBadSignatureErr, IDS_FAILURE_NOT_SOFTWARE, IDS_REASON_NOT_SOFTWARE),
    IN(kSoftwareFile, kOpenFailedErr, IDS_FAILURE_FILE_UNREADABLE, IDS_REASON_FAILED),
    IN(kSoftwareFile, kSizeErr, IDS_FAILURE_FILE_UNREADABLE, IDS_REASON_FAILED),
    IN(kSoftwareFile, kProtocolBadSizeErr, IDS_FIRMWARE_FILE_TOO_LARGE, IDS_REASON_NOT_SOFTWARE),
    // What the user chose was for another model (refused before or by the
    // station); a built-in image is not the user's choice.
    IN(kSoftwareFile, kProtocolIncorrectFirmwareErr, IDS_FIRMWARE_WRONG_MODEL, IDS_REASON_WRONG_MODEL),

    // What the station answered.
    ANY(kProtocolIncorrectFirmwareErr, IDS_FAILURE_WRONG_MODEL, IDS_REASON_WRONG_MODEL),
    ANY(kProtocolUnsupportedErr, IDS_FAILURE_MODEL_NOT_SUPPORTED, IDS_REASON_NOT_SUPPORTED),
    ANY(kProtocolCommandNotHandledErr, IDS_FAILURE_MODEL_NOT_SUPPORTED, IDS_REASON_NOT_SUPPORTED),
    ANY(kProtocolBadVersionErr, IDS_FAILURE_MODEL_NOT_SUPPORTED, IDS_REASON_NOT_SUPPORTED),
    ANY(kProtocolAccessDeniedErr, IDS_FAILURE_ACCESS_DENIED, IDS_REASON_ACCESS_DENIED),
    ANY(kProtocolUnknownUserErr, IDS_FAILURE_ACCESS_DENIED, IDS_REASON_ACCESS_DENIED),
    ANY(kProtocolInUseErr, IDS_FAILURE_BUSY, IDS_REASON_BUSY),
    ANY(kProtocolNoResourcesErr, IDS_FAILURE_STATION_FULL, IDS_REASON_STATION_FULL),
    ANY(kEncryptionRefusedErr, IDS_FAILURE_ENCRYPTION_REFUSED, IDS_REASON_FAILED),
    // A number of its own that the library could not hand on as it was.
    ANY(kStationStatusClashErr, IDS_FAILURE_OTHER, IDS_REASON_FAILED),

    // The connection.
    ANY(kTimeoutErr, IDS_FAILURE_NO_ANSWER, IDS_REASON_NO_ANSWER),
    ANY(kNotConnectedErr, IDS_FAILURE_NO_ANSWER, IDS_REASON_NO_ANSWER),
    ANY(kHostNotFound, IDS_FAILURE_NO_ANSWER, IDS_REASON_NO_ANSWER),
    ANY(kSocketWaitErr, IDS_FAILURE_CONNECTION_LOST, IDS_REASON_CONNECTION_LOST),
    ANY(kSocketClosedErr, IDS_FAILURE_CONNECTION_LOST, IDS_REASON_CONNECTION_LOST),
    ANY(kProtocolNetworkErr, IDS_FAILURE_CONNECTION_LOST, IDS_REASON_CONNECTION_LOST),
};

// A setting the station refused in a write, whatever number it gave.
const FailureEntry kSettingRefused = ANY(kSettingRefusedErr, IDS_FAILURE_SETTING_REFUSED, IDS_REASON_SETTING_REFUSED);

#undef ANY
#undef IN

const FailureEntry* Find(FailureContext context, StatusCode status) {
  if (IsSettingRefusedStatus(status)) return &kSettingRefused;
  for (const FailureEntry& entry : kFailures)
    if (entry.status == status && (entry.anyContext || entry.context == context)) return &entry;
  return nullptr;
}

}  // namespace

unsigned FailureTextId(FailureContext context, StatusCode status) {
  const FailureEntry* entry = Find(context, status);
  return entry != nullptr ? entry->text : 0;
}

unsigned FailureTextOrOtherId(FailureContext context, StatusCode status) {
  const unsigned id = FailureTextId(context, status);
  return id != 0 ? id : IDS_FAILURE_OTHER;
}

unsigned FailureReasonId(FailureContext context, StatusCode status) {
  const FailureEntry* entry = Find(context, status);
  return entry != nullptr ? entry->reason : IDS_REASON_FAILED;
}

StatusCode FailureCode(StatusCode status) {
  return IsSettingRefusedStatus(status) ? StationStatusOfRefusal(status) : status;
}
