/*
 * Moves the dial-in settings between a BaseStation record and the tab's controls.
 * UpdatePageFromBaseStation fills the controls, ValidatePage checks the record as it would be
 * stored, and UpdateBaseStationFromPage writes the controls back. The enable box turns the account
 * controls on or off through OnEnableClick, which both a click on the box and the fill call. The
 * raSt seen at fill time is kept in m_loadedRadio, so writing back can tell whether raSt has
 * changed since.
 */
#include "admin-utility/app/DialInPage.h"

#include "admin-utility/lib/SettingRules.h"
#include "admin-utility/ui/DialogHelpers.h"
#include "basestation/core/BaseStation.h"
#include "resources/admin-utility/resource.h"

namespace {

constexpr uint32_t kRadioClient = 1;  // raSt
constexpr uint32_t kDialInOn = 1;     // pdFl
// These are the controls that OnEnableClick turns on or off with the box, labels included.
const int kAccountControls[] = {IDC_DIALIN_USER_LABEL, IDC_DIALIN_USER,      IDC_DIALIN_PASSWORD_LABEL,
                                IDC_DIALIN_PASSWORD,   IDC_DIALIN_RINGS_LABEL, IDC_DIALIN_RINGS,
                                IDC_DIALIN_IDLE_LABEL, IDC_DIALIN_IDLE,      IDC_DIALIN_MAX_LABEL,
                                IDC_DIALIN_MAX};

}  // namespace

DialInPage::DialInPage() : ConfigPage(IDD_DIAL_IN_PAGE) {
  BindCommand(IDC_DIALIN_ENABLE, [this] { OnEnableClick(); });
}

BOOL DialInPage::OnInitDialog() {
  ConfigPage::OnInitDialog();
  m_password.SubclassDlgItem(IDC_DIALIN_PASSWORD, m_hWnd);
  return TRUE;
}

void DialInPage::UpdatePageFromBaseStation() {
  if (m_record == nullptr || m_hWnd == nullptr) return;
  const BaseStation& r = *m_record;
  const bool client = r.raSt == kRadioClient;
  // The box shows the pdFl bit only when raSt is not kRadioClient; for a client it is shown off
  // whatever the bit says.
  SetDlgItemCheck(m_hWnd, IDC_DIALIN_ENABLE, (r.pdFl & kDialInOn) != 0 && !client ? BST_CHECKED : BST_UNCHECKED);
  EnableDlgItem(m_hWnd, IDC_DIALIN_ENABLE, !client);
  m_loadedRadio = r.raSt;
  SetDlgItemTextUtf8(m_hWnd, IDC_DIALIN_USER, r.pdUN);
  SetDlgItemTextUtf8(m_hWnd, IDC_DIALIN_PASSWORD, r.pdPW);
  SetComboSelection(m_hWnd, IDC_DIALIN_RINGS, DialInRingsIndex(r.pdAR));
  // Load gets the selection read back from the combo, not the index asked for, together with the
  // stored pdAR value.
  m_rings.Load(GetComboSelection(m_hWnd, IDC_DIALIN_RINGS), r.pdAR);
  SetComboSelection(m_hWnd, IDC_DIALIN_IDLE, DialInIdleIndex(r.pdID));
  m_idle.Load(GetComboSelection(m_hWnd, IDC_DIALIN_IDLE), r.pdID);
  SetComboSelection(m_hWnd, IDC_DIALIN_MAX, DialInMaxTimeIndex(r.pdMC));
  m_maxTime.Load(GetComboSelection(m_hWnd, IDC_DIALIN_MAX), r.pdMC);
  // This comes last, so the account controls match the box just set.
  OnEnableClick();
}

void DialInPage::OnEnableClick() {
  const bool on = GetDlgItemCheck(m_hWnd, IDC_DIALIN_ENABLE) == BST_CHECKED;
  for (int id : kAccountControls) EnableDlgItem(m_hWnd, id, on);
}

BOOL DialInPage::ValidatePage() {
  if (m_record == nullptr || m_hWnd == nullptr) return TRUE;
  const BaseStation stored = AsStored();
  const RefusedSetting refused = FirstRefusedOnDialInTab(stored, StationHolds());
  if (!refused) return TRUE;
  // A refused pdUN puts the focus on the user field; any other refused code points at the password
  // field.
  return RefuseSetting(refused, stored, refused.code == FourCC("pdUN") ? IDC_DIALIN_USER : IDC_DIALIN_PASSWORD);
}

BOOL DialInPage::UpdateBaseStationFromPage() {
  if (m_record == nullptr || m_hWnd == nullptr) return TRUE;
  BaseStation& r = *m_record;
  if (r.raSt == kRadioClient && r.raSt != m_loadedRadio) {
    // The user has just made the station a wireless client, which takes no calls.
    r.pdFl &= ~kDialInOn;
  } else if (IsDlgItemEnabled(m_hWnd, IDC_DIALIN_ENABLE)) {
    if (GetDlgItemCheck(m_hWnd, IDC_DIALIN_ENABLE) == BST_CHECKED)
      r.pdFl |= kDialInOn;
    else
      r.pdFl &= ~kDialInOn;
  }
  // A client's box is off and disabled: it says nothing of the setting the
  // station keeps for the day it makes its own network again.
  r.pdUN = GetDlgItemTextUtf8(m_hWnd, IDC_DIALIN_USER);
  r.pdPW = GetDlgItemTextUtf8(m_hWnd, IDC_DIALIN_PASSWORD);
  // Like the account fields above, the combos are written back whether or not the box enables
  // them; each value comes from Save, given the selection and what the matching DialIn function
  // gives for it.
  const int rings = GetComboSelection(m_hWnd, IDC_DIALIN_RINGS);
  r.pdAR = m_rings.Save(rings, DialInRings(rings));
  const int idle = GetComboSelection(m_hWnd, IDC_DIALIN_IDLE);
  r.pdID = m_idle.Save(idle, DialInIdleSeconds(idle));
  const int maxTime = GetComboSelection(m_hWnd, IDC_DIALIN_MAX);
  r.pdMC = m_maxTime.Save(maxTime, DialInMaxTimeSeconds(maxTime));
  return TRUE;
}
