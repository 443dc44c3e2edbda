#pragma once
// The report after an operation on several stations: one line per station
// (done, done but for settings it refused, stored but not restarted, not
// updated and why, cancelled part-way, not attempted), the stations that
// were not updated first, then what to do about each kind of failure.
// Shown with ErrorDialog::ShowText.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "basestation/core/ConfigRecordTransfer.h"
#include "common/StatusCode.h"

enum class ReportOutcome : uint8_t {
  kDone,
  kDoneButRefused,  // updated, except for the settings in `refused`
  kStoredNotRestarted,  // stored the settings (but those in `refused`), refused to restart: status is its code
  kFailed,          // status says why
  kCancelled,     // begun when the user cancelled: perhaps partly changed
  kNotAttempted,  // never contacted
};

struct OperationReportLine {
  std::wstring name;
  std::wstring address;
  ReportOutcome outcome = ReportOutcome::kDone;
  StatusCode status = kNoErr;
  std::vector<RefusedElement> refused = {};  // the settings the station refused, with its codes
};

// At most this many station lines; the rest are counted in one more line.
constexpr size_t kOperationReportMaxLines = 16;

// The report's text. `context` is the message the failures are told in
// (IDS_ACCESS_FAILED, IDS_UPLOAD_FAILED; see FailureTexts.h). `noteId`, when
// not 0, says what the stations that were updated got, after their lines.
std::wstring FormatOperationReport(const std::vector<OperationReportLine>& lines, UINT context, UINT noteId = 0);

// Shows it: the information icon when every station was done as asked, the
// warning icon otherwise.
INT_PTR ShowOperationReport(const std::vector<OperationReportLine>& lines, UINT context, UINT noteId = 0);
