/*
 * Holds five option pages in a fixed order and adds only those that IsPageShown allows for the
 * record. The answer is kept in m_shown, so filling, validating and saving touch only the pages
 * that were added. OK validates every shown page before any of them writes into the shared record.
 */
#include "admin-utility/app/BaseStationOptionsDialog.h"

#include "admin-utility/ui/DialogHelpers.h"
#include "basestation/core/BaseStation.h"
#include "resources/admin-utility/resource.h"

BaseStationOptionsDialog::BaseStationOptionsDialog(CWnd* parent, BaseStation& record)
    : CDialog(IDD_OPTIONS, parent), m_record(record) {}

bool BaseStationOptionsDialog::IsPageShown(int index, const BaseStation& r) {
  switch (index) {
    case 0: return true;
    case 1: return r.HasCapability(FourCC("SysL")) && r.HasCapability(FourCC("NTP-"));
    case 2: return r.leAc != 0;
    case 3: return r.HasCapability(FourCC("OMAC"));
    // USB printers need RePr, and are also hidden when the station has POE- and its isAC is 0.
    case 4: return r.HasCapability(FourCC("RePr")) && !(r.HasCapability(FourCC("POE-")) && r.isAC == 0);
    default: return false;
  }
}

ConfigPage* BaseStationOptionsDialog::Page(int index) {
  ConfigPage* pages[kPageCount] = {&m_general, &m_logging, &m_statusLight, &m_macAddress, &m_printers};
  return index >= 0 && index < kPageCount ? pages[index] : nullptr;
}

BOOL BaseStationOptionsDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  // Every page gets the record, including pages that are not shown.
  for (int i = 0; i < kPageCount; ++i) Page(i)->SetBaseStation(&m_record);
  for (int i = 0; i < kPageCount; ++i) {
    m_shown[i] = IsPageShown(i, m_record);
    if (!m_shown[i]) continue;
    m_sheet.AddPage(Page(i));
    Page(i)->SetPropertySheet(&m_sheet);
  }
  // The dialog is resized only when the sheet could be placed in its control.
  if (PlaceSheetInControl(m_sheet, this, IDC_OPT_SHEET)) FitDialogToSheet(m_sheet, this, IDC_OPT_SHEET);
  for (int i = 0; i < kPageCount; ++i) {
    // Pages are filled only after the sheet has created their windows, since filling returns early
    // without a window.
    if (m_shown[i]) Page(i)->UpdatePageFromBaseStation();
  }
  return TRUE;
}

void BaseStationOptionsDialog::OnOK() {
  for (int i = 0; i < kPageCount; ++i) {
    // The first page that fails keeps the dialog open, with nothing saved.
    if (m_shown[i] && !Page(i)->ValidatePage()) return;
  }
  for (int i = 0; i < kPageCount; ++i) {
    // A page whose save fails stops the pages after it, yet the dialog still closes with IDOK.
    if (m_shown[i] && !Page(i)->UpdateBaseStationFromPage()) break;
  }
  CDialog::OnOK();
}

BOOL BaseStationOptionsDialog::PreTranslateMessage(MSG* msg) {
  // Keys for the dialog or any of its children go to the sheet first, so tab switching also works
  // from OK and Cancel.
  if (m_hWnd != nullptr && (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd)) && m_sheet.HandlePageKey(msg))
    return TRUE;
  return CDialog::PreTranslateMessage(msg);
}

BOOL BaseStationOptionsDialog::Run(CWnd* parent, BaseStation& record) {
  BaseStationOptionsDialog dialog(parent, record);
  return dialog.DoModal() == IDOK;
}
