/*
 * Shows a dialog warning about the station's Internet connection, unless Run finds the station's
 * text already in the kPrefsNoInternetWarning list, in which case it returns FALSE without showing
 * anything. For a station without two connectors, OnInitDialog swaps in the Ethernet texts and
 * port icon, hides the second connector and its label, and centres the first. OnOK reads the "no
 * more" box so Run can update the preference list after the dialog closes.
 */
#include "admin-utility/app/InternetConnectionWarning.h"

#include "admin-utility/app/Preferences.h"
#include "admin-utility/ui/DialogHelpers.h"
#include "framework/Controls.h"
#include "framework/Resources.h"
#include "framework/Strings.h"
#include "resources/admin-utility/resource.h"

InternetConnectionWarning::InternetConnectionWarning(CWnd* parent, bool twoConnectors)
    : CDialog(IDD_INTERNET_WARNING, parent), m_twoConnectors(twoConnectors), m_noLongerWarn(false) {}

BOOL InternetConnectionWarning::Run(CWnd* parent, const std::wstring& macText, bool twoConnectors) {
  if (PrefsStringListContains(kPrefsNoInternetWarning, 0, macText.c_str())) return FALSE;
  InternetConnectionWarning dialog(parent, twoConnectors);
  dialog.DoModal();
  if (dialog.NoLongerWarn()) PrefsStringListUpdate(kPrefsNoInternetWarning, kPrefsRemove, macText.c_str());
  return TRUE;
}

BOOL InternetConnectionWarning::OnInitDialog() {
  CDialog::OnInitDialog();
  if (!m_twoConnectors) {
    SetDlgItemText(IDC_IW_TEXT1, fw::LoadResString(IDS_ETHERNET_WARNING_1));
    SetDlgItemText(IDC_IW_TEXT2, fw::LoadResString(IDS_ETHERNET_WARNING_2));
    // At the size it was drawn, as the template's pictures are; the system
    // keeps one shared copy: nothing to destroy.
    HICON port = static_cast<HICON>(
        LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDI_ETHERNET_PORT), IMAGE_ICON, 0, 0, LR_SHARED));
    CStatic(GetDlgItem(IDC_IW_CONNECTOR)).SetIcon(port);
    SetDlgItemText(IDC_IW_CONNECTOR_LABEL, fw::LoadResString(IDS_ETHERNET_PORT));
    ShowDlgItem(m_hWnd, IDC_IW_SECOND_CONNECTOR, FALSE);
    ShowDlgItem(m_hWnd, IDC_IW_SECOND_LABEL, FALSE);
    // The one port stands in the middle.
    RECT client = GetClientRect();
    for (int id : {IDC_IW_CONNECTOR, IDC_IW_CONNECTOR_LABEL}) {
      RECT r = CWnd(GetDlgItem(id)).GetRectInParent();
      // Horizontal centring: in a client area 300 pixels wide, a control 100 pixels wide moves to
      // x 100.
      MoveDlgItemTo(m_hWnd, id, (client.right - (r.right - r.left)) / 2, -1);
    }
  }
  return TRUE;
}

void InternetConnectionWarning::OnOK() {
  // Read before CDialog::OnOK ends the dialog, so NoLongerWarn holds the box's state once DoModal
  // returns.
  m_noLongerWarn = GetDlgItemCheck(m_hWnd, IDC_IW_NO_MORE) == BST_CHECKED;
  CDialog::OnOK();
}
