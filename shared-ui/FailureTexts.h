#pragma once
// What both programs tell about a failed operation on a base station: a
// text that says what happened and what to try, chosen by the status and by
// what was being done, and the same failure in a few words for a line of a
// report. The texts are string-table ids of resources/shared/FailureTexts.h,
// which each program carries; the caller loads and shows them with the
// status as the code after them.
//
// Portable: no windows.h, so the choice is tested under the sanitizers too.
#include "common/StatusCode.h"

enum class FailureContext {
  kStation,          // reading, writing, restarting, identifying
  kSoftwareFile,     // sending a software file the user chose: a bad
                     // checksum, size or signature is the file's
  kFactoryPassword,  // the session used the factory-default password, which
                     // the user never typed
};

// The text of the status's own, or 0 when it has none (the caller's general
// text stands then). kCanceledErr has none: it is never shown.
unsigned FailureTextId(FailureContext context, StatusCode status);

// Like FailureTextId, with IDS_FAILURE_OTHER for a status without a text of
// its own: for a caller that has no general text of its own.
unsigned FailureTextOrOtherId(FailureContext context, StatusCode status);

// A few words for `status` ("the password was not accepted");
// IDS_REASON_FAILED when it has none.
unsigned FailureReasonId(FailureContext context, StatusCode status);

// The code to show after a failure's text: for a setting the station refused
// (SettingRefusedStatus) the status the station gave, else the status.
StatusCode FailureCode(StatusCode status);
