#include "admin-utility/ui/OperationReport.h"

#include <algorithm>

#include "admin-utility/ui/ErrorDialog.h"
#include "admin-utility/ui/FailureTexts.h"
#include "framework/Strings.h"
#include "resources/admin-utility/resource.h"

namespace {

bool Done(const OperationReportLine& line) { return line.status == kNoErr; }
bool Failed(const OperationReportLine& line) { return line.status != kNoErr && line.status != kCanceledErr; }

}  // namespace

std::wstring FormatOperationReport(const std::vector<OperationReportLine>& lines, UINT context) {
  // What went wrong comes first: with many stations the lines that matter
  // must not be the ones left out.
  std::vector<const OperationReportLine*> ordered;
  for (const auto& line : lines)
    if (Failed(line)) ordered.push_back(&line);
  for (const auto& line : lines)
    if (line.status == kCanceledErr) ordered.push_back(&line);
  for (const auto& line : lines)
    if (Done(line)) ordered.push_back(&line);

  const bool allDone = std::all_of(lines.begin(), lines.end(), Done);
  std::wstring text = fw::LoadResString(allDone ? IDS_MULTI_REPORT_ALL_DONE : IDS_MULTI_REPORT_FAILED);
  text += L"\r\n\r\n";
  const size_t shown = std::min(ordered.size(), kOperationReportMaxLines);
  for (size_t i = 0; i < shown; ++i) {
    const OperationReportLine& line = *ordered[i];
    if (Done(line))
      text += fw::FormatResString(IDS_MULTI_REPORT_LINE_OK, line.name.c_str(), line.address.c_str());
    else if (line.status == kCanceledErr)
      text += fw::FormatResString(IDS_MULTI_REPORT_LINE_SKIPPED, line.name.c_str(), line.address.c_str());
    else
      text += fw::FormatResString(IDS_MULTI_REPORT_LINE_FAILED, line.name.c_str(), line.address.c_str(),
                                  fw::LoadResString(FailureReasonId(context, line.status)).c_str(),
                                  static_cast<int>(line.status));
    text += L"\r\n";
  }
  if (shown < ordered.size()) {
    text += fw::FormatResString(IDS_MULTI_REPORT_MORE, static_cast<int>(ordered.size() - shown));
    text += L"\r\n";
  }
  // Then, once for each kind of failure, what to do about it.
  std::vector<UINT> advice;
  for (const auto& line : lines) {
    if (!Failed(line)) continue;
    const UINT id = FailureTextId(context, line.status);
    if (std::find(advice.begin(), advice.end(), id) == advice.end()) advice.push_back(id);
  }
  for (UINT id : advice) text += L"\r\n" + fw::LoadResString(id) + L"\r\n";
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r')) text.pop_back();
  return text;
}

INT_PTR ShowOperationReport(const std::vector<OperationReportLine>& lines, UINT context) {
  const bool allDone = std::all_of(lines.begin(), lines.end(), Done);
  return ErrorDialog::ShowText(fw::LoadResString(IDS_MULTI_REPORT_TITLE), FormatOperationReport(lines, context),
                               allDone ? IDI_INFORMATION : IDI_WARNING);
}
