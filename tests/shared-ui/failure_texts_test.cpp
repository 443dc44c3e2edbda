// The choice of failure text by status and by what was being done, as both
// programs make it; the sentences themselves are checked where each program
// shows them.
#include <gtest/gtest.h>

#include "basestation/core/ConfigMessage.h"
#include "basestation/core/ConfigRecordTransfer.h"
#include "basestation/net/Sockets.h"
#include "resources/shared/FailureTexts.h"
#include "shared-ui/FailureTexts.h"

namespace {

const FailureContext kStation = FailureContext::kStation;
const FailureContext kFile = FailureContext::kSoftwareFile;
const FailureContext kFactory = FailureContext::kFactoryPassword;

TEST(FailureTexts, EachCauseGetsItsTextAndReason) {
  const struct {
    FailureContext context;
    StatusCode status;
    unsigned text;
    unsigned reason;
  } cases[] = {
      // Not reachable: gone, never connected, address never resolved.
      {kStation, kNotConnectedErr, IDS_FAILURE_NO_ANSWER, IDS_REASON_NO_ANSWER},
      {kStation, kTimeoutErr, IDS_FAILURE_NO_ANSWER, IDS_REASON_NO_ANSWER},
      {kStation, 11001, IDS_FAILURE_NO_ANSWER, IDS_REASON_NO_ANSWER},
      // Stopped answering: the socket's wait ran out, or the peer closed
      // (numbers the station's own answers share).
      {kStation, -4, IDS_FAILURE_CONNECTION_LOST, IDS_REASON_CONNECTION_LOST},
      {kStation, -11, IDS_FAILURE_CONNECTION_LOST, IDS_REASON_CONNECTION_LOST},
      {kStation, kProtocolNetworkErr, IDS_FAILURE_CONNECTION_LOST, IDS_REASON_CONNECTION_LOST},
      // Refused the password.
      {kStation, kProtocolBadPasswordErr, IDS_FAILURE_WRONG_PASSWORD, IDS_REASON_PASSWORD},
      {kFile, kProtocolBadPasswordErr, IDS_FAILURE_WRONG_PASSWORD, IDS_REASON_PASSWORD},
      {kFactory, kProtocolBadPasswordErr, IDS_FAILURE_DEFAULT_PASSWORD, IDS_REASON_DEFAULT_PASSWORD},
      // Refused access, busy, full, no encryption, not this model.
      {kStation, kProtocolAccessDeniedErr, IDS_FAILURE_ACCESS_DENIED, IDS_REASON_ACCESS_DENIED},
      {kStation, kProtocolInUseErr, IDS_FAILURE_BUSY, IDS_REASON_BUSY},
      {kStation, kProtocolNoResourcesErr, IDS_FAILURE_STATION_FULL, IDS_REASON_STATION_FULL},
      {kStation, kEncryptionRefusedErr, IDS_FAILURE_ENCRYPTION_REFUSED, IDS_REASON_FAILED},
      {kStation, kProtocolUnsupportedErr, IDS_FAILURE_MODEL_NOT_SUPPORTED, IDS_REASON_NOT_SUPPORTED},
      {kStation, kProtocolIncorrectFirmwareErr, IDS_FAILURE_WRONG_MODEL, IDS_REASON_WRONG_MODEL},
      {kStation, kNoMemoryErr, IDS_FAILURE_NO_MEMORY, IDS_REASON_NO_MEMORY},
      // Refused before anything was sent.
      {kStation, kProfilesTooLargeErr, IDS_FAILURE_PROFILES_TOO_LARGE, IDS_REASON_PROFILES_TOO_LARGE},
      // A software file the user chose: its faults are the file's.
      {kFile, kProtocolBadChecksumErr, IDS_FAILURE_NOT_SOFTWARE, IDS_REASON_NOT_SOFTWARE},
      {kFile, kProtocolBadSignatureErr, IDS_FAILURE_NOT_SOFTWARE, IDS_REASON_NOT_SOFTWARE},
      {kFile, kProtocolBadSizeErr, IDS_FIRMWARE_FILE_TOO_LARGE, IDS_REASON_NOT_SOFTWARE},
      {kFile, kProtocolIncorrectFirmwareErr, IDS_FIRMWARE_WRONG_MODEL, IDS_REASON_WRONG_MODEL},
      {kFile, kOpenFailedErr, IDS_FAILURE_FILE_UNREADABLE, IDS_REASON_FAILED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "context " << static_cast<int>(c.context) << ", status " << c.status);
    EXPECT_EQ(FailureTextId(c.context, c.status), c.text);
    EXPECT_EQ(FailureTextOrOtherId(c.context, c.status), c.text);
    EXPECT_EQ(FailureReasonId(c.context, c.status), c.reason);
  }
}

// A status without a cause of its own leaves the caller's general text, or
// the general one both programs have; a cancel is never told. A station's
// plain property status answers a whole request (a read too) or comes from a
// damaged reply: no setting the user changed is to blame.
TEST(FailureTexts, AStatusWithoutACauseGetsTheGeneralText) {
  const StatusCode general[] = {kGenericErr,
                                kProtocolUnknownErr,
                                -6,
                                kOpenFailedErr,
                                kCanceledErr,
                                kProtocolUnknownPropertyErr,
                                kProtocolBadPropertyValueErr,
                                kProtocolBadOptionErr,
                                kProtocolBadSizeErr,
                                kProtocolBadIndexErr,
                                kProtocolFormatErr};
  for (StatusCode status : general) {
    SCOPED_TRACE(status);
    EXPECT_EQ(FailureTextId(kStation, status), 0u);
    EXPECT_EQ(FailureTextOrOtherId(kStation, status), static_cast<unsigned>(IDS_FAILURE_OTHER));
    EXPECT_EQ(FailureReasonId(kStation, status), static_cast<unsigned>(IDS_REASON_FAILED));
  }
}

// A setting the station refused in a write is told as a refusal whatever
// number the station gave it, also the numbers that mean a lost connection
// or a damaged reply where the socket layer returns them; the code shown is
// the station's own.
TEST(FailureTexts, ARefusedSettingIsToldAsARefusalWithTheStationsCode) {
  for (FailureContext context : {kStation, kFile, kFactory}) {
    for (StatusCode station = kProtocolUnknownErr; station >= kProtocolIncorrectFirmwareErr; --station) {
      SCOPED_TRACE(::testing::Message() << "context " << static_cast<int>(context) << ", station's status " << station);
      const StatusCode status = SettingRefusedStatus(station);
      EXPECT_EQ(FailureTextId(context, status), static_cast<unsigned>(IDS_FAILURE_SETTING_REFUSED));
      EXPECT_EQ(FailureReasonId(context, status), static_cast<unsigned>(IDS_REASON_SETTING_REFUSED));
      EXPECT_EQ(FailureCode(status), station);
    }
  }
  // A status of no protocol meaning is still a refusal, shown by the
  // library's own code for one.
  const StatusCode odd = SettingRefusedStatus(kNotFoundErr);
  EXPECT_EQ(FailureTextId(kStation, odd), static_cast<unsigned>(IDS_FAILURE_SETTING_REFUSED));
  EXPECT_EQ(FailureCode(odd), kSettingRefusedErr);
  // Every other status shows as it is.
  for (StatusCode status : std::initializer_list<StatusCode>{kNoErr, kProtocolBadChecksumErr, kSocketClosedErr,
                                                              kGenericErr, kCanceledErr})
    EXPECT_EQ(FailureCode(status), status);
}

// A station's own number in that range, or any other of the library's own
// numbers, for a whole request, a closing element or a restart, is no
// refusal and no cancel: the library hands it on as a status of its own,
// which both programs tell as the station's error.
TEST(FailureTexts, AStationsOwnNumberInTheRefusalRangeIsItsError) {
  for (int32_t station : std::initializer_list<int32_t>{kSettingRefusedErr, -6950, kSettingRefusedLowestErr,
                                                         kCanceledErr, kGenericErr}) {
    SCOPED_TRACE(station);
    const StatusCode status = StationReplyStatus(station);
    EXPECT_EQ(status, kStationStatusClashErr);
    EXPECT_FALSE(IsSettingRefusedStatus(status));
    EXPECT_NE(status, kCanceledErr);
    EXPECT_EQ(FailureTextOrOtherId(kStation, status), static_cast<unsigned>(IDS_FAILURE_OTHER));
    EXPECT_EQ(FailureTextId(kStation, status), static_cast<unsigned>(IDS_FAILURE_OTHER));
    EXPECT_EQ(FailureReasonId(kStation, status), static_cast<unsigned>(IDS_REASON_FAILED));
    EXPECT_EQ(FailureCode(status), status);
  }
  // Just past the library's numbers, and every protocol status, go on as
  // they are.
  for (int32_t station : std::initializer_list<int32_t>{kGenericErr + 1, kSettingRefusedLowestErr - 1, -13, -29})
    EXPECT_EQ(StationReplyStatus(station), station);
}

}  // namespace
