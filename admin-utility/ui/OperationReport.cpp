/*
 * Turns per-station outcome lines into one report text and shows it in a dialog.
 * FormatOperationReport sorts the lines by outcome and picks a headline from the worst outcome
 * present. It then writes one formatted line per station, up to kOperationReportMaxLines, with a
 * count of the rest, followed by an optional note and advice paragraphs without duplicates.
 * ShowOperationReport adds a title to that text and picks the icon from whether every line is
 * kDone. The small predicates in the anonymous namespace are shared by the headline, note and
 * advice decisions.
 */
#include "admin-utility/ui/OperationReport.h"

#include <algorithm>

#include "admin-utility/ui/ErrorDialog.h"
#include "admin-utility/ui/FailureTexts.h"
#include "admin-utility/ui/SettingNames.h"
#include "framework/Strings.h"
#include "resources/admin-utility/resource.h"
#include "shared-ui/FailureTexts.h"

namespace {

bool Done(const OperationReportLine& line) { return line.outcome == ReportOutcome::kDone; }
// kDoneButRefused counts as updated, so a refused setting alone never lowers the headline below
// IDS_MULTI_REPORT_SOME_REFUSED.
bool Updated(const OperationReportLine& line) {
  return line.outcome == ReportOutcome::kDone || line.outcome == ReportOutcome::kDoneButRefused;
}
bool Failed(const OperationReportLine& line) { return line.outcome == ReportOutcome::kFailed; }
// Holds what was written, even if it does not use it yet.
bool Written(const OperationReportLine& line) {
  return Updated(line) || line.outcome == ReportOutcome::kStoredNotRestarted;
}
// True for any stored or updated line with a refused setting, kStoredNotRestarted included, so one
// station can set both someRefused and the restart advice.
bool PartlyRefused(const OperationReportLine& line) { return Written(line) && !line.refused.empty(); }
bool NotRestarted(const OperationReportLine& line) { return line.outcome == ReportOutcome::kStoredNotRestarted; }

}  // namespace

std::wstring FormatOperationReport(const std::vector<OperationReportLine>& lines, UINT context, UINT noteId) {
  // What went wrong comes first: with many stations the lines that matter
  // must not be the ones left out.
  std::vector<const OperationReportLine*> ordered;
  // Six passes, one per outcome in this order; within one outcome the input order is kept. The
  // pointers point into `lines`, which outlives `ordered`.
  for (ReportOutcome outcome : {ReportOutcome::kFailed, ReportOutcome::kStoredNotRestarted, ReportOutcome::kCancelled,
                                 ReportOutcome::kNotAttempted, ReportOutcome::kDoneButRefused, ReportOutcome::kDone})
    for (const auto& line : lines)
      if (line.outcome == outcome) ordered.push_back(&line);

  const bool allUpdated = std::all_of(lines.begin(), lines.end(), Updated);
  const bool allWritten = std::all_of(lines.begin(), lines.end(), Written);
  const bool someRefused = std::any_of(lines.begin(), lines.end(), PartlyRefused);
  // The headline follows the worst case. One kFailed (or kCancelled, or kNotAttempted) line among
  // kDone lines gives FAILED. A kStoredNotRestarted line with the rest updated gives
  // SOME_NOT_RESTARTED. All updated with any refusal gives SOME_REFUSED. An empty `lines` makes
  // all_of true and any_of false, so the headline is ALL_DONE.
  std::wstring text = fw::LoadResString(!allWritten    ? IDS_MULTI_REPORT_FAILED
                                        : !allUpdated  ? IDS_MULTI_REPORT_SOME_NOT_RESTARTED
                                        : someRefused  ? IDS_MULTI_REPORT_SOME_REFUSED
                                                       : IDS_MULTI_REPORT_ALL_DONE);
  text += L"\r\n\r\n";
  const size_t shown = std::min(ordered.size(), kOperationReportMaxLines);
  for (size_t i = 0; i < shown; ++i) {
    const OperationReportLine& line = *ordered[i];
    const wchar_t* name = line.name.c_str();
    const wchar_t* address = line.address.c_str();
    switch (line.outcome) {
      case ReportOutcome::kDone:
        text += fw::FormatResString(IDS_MULTI_REPORT_LINE_OK, name, address);
        break;
      case ReportOutcome::kDoneButRefused:
        text += fw::FormatResString(IDS_MULTI_REPORT_LINE_REFUSED, name, address,
                                    RefusedSettingsText(line.refused).c_str());
        break;
      case ReportOutcome::kStoredNotRestarted:
        // The status is printed as a plain int here, while a failed line goes through FailureCode
        // and gets a reason text.
        text += line.refused.empty()
                    ? fw::FormatResString(IDS_MULTI_REPORT_LINE_NOT_RESTARTED, name, address,
                                          static_cast<int>(line.status))
                    : fw::FormatResString(IDS_MULTI_REPORT_LINE_REFUSED_NOT_RESTARTED, name, address,
                                          RefusedSettingsText(line.refused).c_str(), static_cast<int>(line.status));
        break;
      case ReportOutcome::kFailed:
        // The reason text depends on both the context message and the station's status.
        text += fw::FormatResString(IDS_MULTI_REPORT_LINE_FAILED, name, address,
                                    fw::LoadResString(FailureReasonId(context, line.status)).c_str(),
                                    static_cast<int>(FailureCode(line.status)));
        break;
      case ReportOutcome::kCancelled:
        text += fw::FormatResString(IDS_MULTI_REPORT_LINE_CANCELLED, name, address);
        break;
      case ReportOutcome::kNotAttempted:
        text += fw::FormatResString(IDS_MULTI_REPORT_LINE_SKIPPED, name, address);
        break;
    }
    text += L"\r\n";
  }
  if (shown < ordered.size()) {
    text += fw::FormatResString(IDS_MULTI_REPORT_MORE, static_cast<int>(ordered.size() - shown));
    text += L"\r\n";
  }
  // The note is added only when at least one station holds the new settings, whether or not it was
  // restarted.
  if (noteId != 0 && std::any_of(lines.begin(), lines.end(), Written))
    text += L"\r\n" + fw::LoadResString(noteId) + L"\r\n";
  // Then, once for each kind of failure, what to do about it.
  std::vector<UINT> advice;
  // Advice order: restart first, then refused settings, then failure texts in the order they first
  // appear in `lines` (input order, not the sorted order).
  if (std::any_of(lines.begin(), lines.end(), NotRestarted)) advice.push_back(IDS_MULTI_REPORT_RESTART_ADVICE);
  if (someRefused) advice.push_back(IDS_MULTI_REPORT_REFUSED_ADVICE);
  for (const auto& line : lines) {
    if (!Failed(line)) continue;
    const UINT id = FailureTextId(context, line.status);
    // Stations failing with the same text id share one advice paragraph.
    if (std::find(advice.begin(), advice.end(), id) == advice.end()) advice.push_back(id);
  }
  for (UINT id : advice) text += L"\r\n" + fw::LoadResString(id) + L"\r\n";
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r')) text.pop_back();
  return text;
}

INT_PTR ShowOperationReport(const std::vector<OperationReportLine>& lines, UINT context, UINT noteId) {
  // Any line other than kDone, kDoneButRefused included, gives the warning icon; an empty list
  // gives the information icon.
  const bool allDone = std::all_of(lines.begin(), lines.end(), Done);
  return ErrorDialog::ShowText(fw::LoadResString(IDS_MULTI_REPORT_TITLE), FormatOperationReport(lines, context, noteId),
                               allDone ? IDI_INFORMATION : IDI_WARNING);
}
