#pragma once
// What the Admin Utility tells about a failed operation: a text that says
// what happened and what to do, chosen by the status and by what was being
// done (the message the caller would show for any other status), and the
// same failure in a few words for a line of a report.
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
