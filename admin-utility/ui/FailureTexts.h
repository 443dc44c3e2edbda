#pragma once
// The Admin Utility's way into the failure texts both programs share
// (shared-ui/FailureTexts.h): its callers name what was being done by the
// message they would show for any other status.
#include <windows.h>

#include "common/StatusCode.h"

// The string to show for `status` where the caller's own text is
// `messageId`: a text of the status's own where it has one, else
// `messageId`. kCanceledErr has none (it is never shown).
//
// Contexts that change what a status means:
//   IDS_UPLOAD_FAILED        a software file was being sent: a bad checksum,
//                            size or signature is the file's, and an
//                            unreadable file is said so;
//   IDS_RESET_ACCESS_FAILED  the session used the factory-default password,
//                            which the user never typed.
UINT FailureTextId(UINT messageId, StatusCode status);

// A few words for `status` ("the password was not accepted"), for the lines
// of a report; `messageId` as above.
UINT FailureReasonId(UINT messageId, StatusCode status);
