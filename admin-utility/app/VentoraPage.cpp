/*
 * Edits the station's wireless and identity settings: names, password, wireless mode, channel,
 * density, radio mode, multicast rate, closed network, robustness and transmit power.
 * UpdatePageFromBaseStation fills the controls and snapshots into m_loaded both the selections it
 * made and the raw record values; UpdateBaseStationFromPage writes back the raw values for every
 * control still at its filled selection, so values the lists cannot show survive a save untouched.
 * The WPA key is derived from the network name, and m_keyNetworkName, m_keyWritten, m_writtenName
 * and m_writtenKey track which name the current key was made with, so RenewWpaKey remakes it only
 * when the name changes. ValidatePage passes anything the live station already holds unchanged and
 * checks the rest.
 */
#include "admin-utility/app/VentoraPage.h"

#include <commctrl.h>

#include <cstdlib>
#include <vector>

#include "admin-utility/app/ChangePasswordDialog.h"
#include "admin-utility/app/ConfigDialog.h"
#include "admin-utility/app/ConfigPages.h"
#include "admin-utility/app/PasswordDialog.h"
#include "admin-utility/lib/SettingRules.h"
#include "admin-utility/ui/DialogHelpers.h"
#include "admin-utility/ui/ErrorDialog.h"
#include "basestation/core/BaseStation.h"
#include "basestation/core/NetworkKey.h"
#include "framework/Strings.h"
#include "resources/admin-utility/resource.h"

namespace {

// Each row is list position, label and stored rate code; a row with index -1 ends the table, and
// the "Default" entry added after the rows has no row, so RateCode gives -1 for it.
const VentoraPage::RateRow k80211bRates[] = {
    {0, IDS_RATE_1, 0x1}, {1, IDS_RATE_2, 0x2}, {2, IDS_RATE_5_5, 0x55}, {3, IDS_RATE_11, 0x11}, {-1, 0, 0}};
const VentoraPage::RateRow k80211gRates[] = {
    {0, IDS_RATE_1, 0x1},   {1, IDS_RATE_2, 0x2},   {2, IDS_RATE_5_5, 0x55}, {3, IDS_RATE_6, 0x6},
    {4, IDS_RATE_9, 0x9},   {5, IDS_RATE_11, 0x11}, {6, IDS_RATE_12, 0x12},  {7, IDS_RATE_18, 0x18},
    {8, IDS_RATE_24, 0x24}, {-1, 0, 0}};

constexpr uint32_t kDefaultRateCode = 2;  // 2 Mb/s, "Select Default"
constexpr uint32_t kRadioClient = 1;
constexpr uint32_t kRadioOff = 3;
constexpr uint32_t kWideChannelMask = 2048;  // a channel list that reaches 12 and above
constexpr int kWdsEnableCheck = 1154;        // on the WDS page

// Maps a stored percentage onto the four slider stops; 30 lands on stop 3, which PowerPercent
// turns back into 50, hence the slider's filled position is compared before raPo is rewritten.
int PowerPosition(uint16_t percent) {
  if (percent <= 10) return 1;
  if (percent <= 25) return 2;
  if (percent <= 50) return 3;
  return 4;
}

uint16_t PowerPercent(int position) {
  if (position <= 1) return 10;
  if (position == 2) return 25;
  if (position == 3) return 50;
  return 100;
}

}  // namespace

VentoraPage::VentoraPage() : ConfigPage(IDD_VENTORA_PAGE), m_radioModeIndex(0), m_wirelessModeIndex(0) {
  BindCommand(IDC_VP_CHANGE_PASSWORD, [this] { OnChangePassword(); });
  BindControl(CBN_SELCHANGE, IDC_VP_WIRELESS_MODE, [this] { OnWirelessModeChange(); });
  BindCommand(IDC_VP_SECURITY, [this] { OnWirelessSecurity(); });
  BindCommand(IDC_VP_OPTIONS, [this] { OnBaseStationOptions(); });
  BindCommand(IDC_VP_CLOSED, [this] { OnClosedNetwork(); });
  BindCommand(IDC_VP_ROBUST, [this] { OnRobustness(); });
  BindControl(CBN_SELCHANGE, IDC_VP_DENSITY, [this] { OnDensityChange(); });
  BindControl(CBN_SELCHANGE, IDC_VP_MULTICAST, [this] { OnMulticastRateChange(); });
  BindControl(CBN_SELCHANGE, IDC_VP_RADIO_MODE, [this] { RebuildMulticastList(); });
}

BOOL VentoraPage::OnInitDialog() {
  ConfigPage::OnInitDialog();
  HWND power = GetDlgItem(IDC_VP_POWER);
  ::SendMessageW(power, TBM_SETRANGE, FALSE, MAKELPARAM(1, 4));
  // Each mark stands centred under its stop of the slider, whatever the
  // slider's thumb and the display make of the template's figures.
  RECT channel = {};
  ::SendMessageW(power, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
  MapWindowPoints(power, m_hWnd, reinterpret_cast<POINT*>(&channel), 2);
  const int marks[] = {IDC_VP_POWER_10, IDC_VP_POWER_25, IDC_VP_POWER_50, IDC_VP_POWER_100};
  for (int i = 0; i < 4; ++i) {
    const RECT mark = CWnd(GetDlgItem(marks[i])).GetRectInParent();
    // Stops sit at 0, 1/3, 2/3 and all of the channel width: a channel from 10 to 100 gives 10,
    // 40, 70 and 100, and each mark is shifted left by half its width.
    const int stop = channel.left + (channel.right - channel.left) * i / 3;
    MoveDlgItemTo(m_hWnd, marks[i], stop - (mark.right - mark.left) / 2, -1);
  }
  return TRUE;
}

const VentoraPage::RateRow* VentoraPage::RateTable(int modeIndex) {
  // Radio mode list position 2 uses the longer table; positions 0 and 1 and no selection (-1) use
  // the shorter one.
  return modeIndex == 2 ? k80211gRates : k80211bRates;
}

int VentoraPage::RateCode(int modeIndex, int listIndex) {
  for (const RateRow* row = RateTable(modeIndex); row->index >= 0; ++row)
    if (row->index == listIndex) return static_cast<int>(row->code);
  return -1;
}

// ---------------------------------------------------------------------------
// Filling and storing

void VentoraPage::RebuildMulticastList() {
  // The rate is carried over by code, not position: 11 Mb/s at index 3 in the short table becomes
  // index 5 after switching to the long one.
  const int previous = RateCode(m_radioModeIndex, GetComboSelection(m_hWnd, IDC_VP_MULTICAST));
  const uint32_t code = previous < 0 ? kDefaultRateCode : static_cast<uint32_t>(previous);
  ResetCombo(m_hWnd, IDC_VP_MULTICAST);
  m_radioModeIndex = GetComboSelection(m_hWnd, IDC_VP_RADIO_MODE);
  // Index 1 is the 2 Mb/s row in both tables, used when the previous rate has no row in the new
  // table.
  int select = 1;
  for (const RateRow* row = RateTable(m_radioModeIndex); row->index >= 0; ++row) {
    AddComboStringResource(m_hWnd, IDC_VP_MULTICAST, row->labelId);
    if (row->code == code) select = row->index;
  }
  AddComboStringResource(m_hWnd, IDC_VP_MULTICAST, IDS_RATE_DEFAULT);
  SetComboSelection(m_hWnd, IDC_VP_MULTICAST, select);
}

void VentoraPage::UpdatePageFromBaseStation() {
  if (m_record == nullptr || m_hWnd == nullptr) return;
  const BaseStation& r = *m_record;
  const struct {
    int id;
    const std::string& value;
    KeptChoice<std::string, std::wstring>& kept;
  } texts[] = {{IDC_VP_NAME, r.syNm, m_name},
               {IDC_VP_CONTACT, r.syCt, m_contact},
               {IDC_VP_LOCATION, r.syLo, m_location},
               {IDC_VP_NETWORK_NAME, r.raNm, m_network}};
  for (const auto& text : texts) {
    SetDlgItemTextUtf8(m_hWnd, text.id, text.value);
    // Load records the text the field shows alongside the record's bytes; the same object's Save
    // is what the store and check paths use to get the string back.
    text.kept.Load(GetDlgItemText(text.id), text.value);
  }
  m_newPassword = r.syPW;
  // Unless the record still holds the name and key this page last wrote, the key is taken as made
  // for the record's own name.
  if (!m_keyWritten || r.raNm != m_writtenName || r.raWE != m_writtenKey) m_keyNetworkName = fw::Utf8ToWide(r.raNm);

  // Wireless mode. A mode the station's model does not offer is still shown
  // when the station is stored in it, as the summary shows it: a client on
  // a model that cannot join is shown joining (the list disabled), a radio
  // that the model cannot turn off is shown off.
  const int index = r.raSt == 1 ? 1 : r.raSt == kRadioOff ? 2 : 0;
  const bool canDisable = r.HasCapability(FourCC("DisW"));
  if (canDisable || index == 2) {
    // The third list entry is added or removed so the list offers "disabled" only when the model
    // can turn the radio off or the record is already off.
    if (GetComboCount(m_hWnd, IDC_VP_WIRELESS_MODE) < 3)
      AddComboStringResource(m_hWnd, IDC_VP_WIRELESS_MODE, IDS_DISABLED);
  } else if (GetComboCount(m_hWnd, IDC_VP_WIRELESS_MODE) >= 3) {
    DeleteComboString(m_hWnd, IDC_VP_WIRELESS_MODE, 2);
  }
  const bool canJoin = r.HasCapability(FourCC("BSTA"));
  EnableDlgItem(m_hWnd, IDC_VP_WIRELESS_MODE, canJoin);
  m_wirelessModeIndex = index;
  SetComboSelection(m_hWnd, IDC_VP_WIRELESS_MODE, index);

  const bool radioOn = index != 2;
  const bool create = index == 0;
  for (int id : {IDC_VP_NETWORK_LABEL, IDC_VP_NETWORK_NAME, IDC_VP_SECURITY}) EnableDlgItem(m_hWnd, id, radioOn);

  // Channels the station allows, then "Automatic" where it can choose.
  const uint32_t channel = r.raCA ? 0 : r.raCh;
  ResetCombo(m_hWnd, IDC_VP_CHANNEL);
  for (uint32_t n = 1; n <= 15; ++n) {
    // Bit n-1 of raLC allows channel n, so raLC 0x7FF lists channels 1 to 11; a stored channel
    // missing from the list leaves no row selected.
    if (((r.raLC >> (n - 1)) & 1) == 0) continue;
    const int row = AddComboStringUtf8(m_hWnd, IDC_VP_CHANNEL, std::to_string(n));
    if (n == channel) SetComboSelection(m_hWnd, IDC_VP_CHANNEL, row);
  }
  if (r.HasCapability(FourCC("AChS"))) {
    const int row = AddComboStringResource(m_hWnd, IDC_VP_CHANNEL, IDS_AUTOMATIC);
    if (channel == 0) SetComboSelection(m_hWnd, IDC_VP_CHANNEL, row);
  }
  EnableDlgItem(m_hWnd, IDC_VP_CHANNEL_LABEL, create);
  EnableDlgItem(m_hWnd, IDC_VP_CHANNEL, create);

  const bool density = r.HasCapability(FourCC("RadD"));
  // raDe counts from 1 while the list counts from 0; without the "RadD" capability nothing is
  // selected and the stored raDe is kept on save.
  SetComboSelection(m_hWnd, IDC_VP_DENSITY, density ? static_cast<int>(r.raDe) - 1 : -1);
  EnableDlgItem(m_hWnd, IDC_VP_DENSITY_LABEL, density && create);
  EnableDlgItem(m_hWnd, IDC_VP_DENSITY, density && create);

  const bool radioModes = r.HasCapability(FourCC("RaMS"));
  // raMd 1 is list position 0 and 3 is position 2; any other value shows as position 1.
  SetComboSelection(m_hWnd, IDC_VP_RADIO_MODE, !radioModes ? -1 : r.raMd == 1 ? 0 : r.raMd == 3 ? 2 : 1);
  const bool modeEnabled = radioModes && IsSyncEnabled() && create;
  EnableDlgItem(m_hWnd, IDC_VP_RADIO_MODE_LABEL, modeEnabled);
  EnableDlgItem(m_hWnd, IDC_VP_RADIO_MODE, modeEnabled);

  // Rebuilt after the radio mode is selected, so the rate rows match the mode about to be stored.
  RebuildMulticastList();
  int rate = 1;
  for (const RateRow* row = RateTable(m_radioModeIndex); row->index >= 0; ++row)
    if (row->code == r.raMu) rate = row->index;
  SetComboSelection(m_hWnd, IDC_VP_MULTICAST, rate);
  for (int id : {IDC_VP_MULTICAST_LABEL, IDC_VP_MULTICAST, IDC_VP_MBPS}) EnableDlgItem(m_hWnd, id, create);

  SetDlgItemCheck(m_hWnd, IDC_VP_CLOSED, r.raCl ? BST_CHECKED : BST_UNCHECKED);
  m_closed.Load(GetDlgItemCheck(m_hWnd, IDC_VP_CLOSED), r.raCl);
  EnableDlgItem(m_hWnd, IDC_VP_CLOSED, create);
  SetDlgItemCheck(m_hWnd, IDC_VP_ROBUST, r.raRo ? BST_CHECKED : BST_UNCHECKED);
  m_robust.Load(GetDlgItemCheck(m_hWnd, IDC_VP_ROBUST), r.raRo);
  EnableDlgItem(m_hWnd, IDC_VP_ROBUST, radioOn);

  SendDlgItemMessageW(m_hWnd, IDC_VP_POWER, TBM_SETPOS, TRUE, PowerPosition(r.raPo));
  const bool power = r.HasCapability(FourCC("TxPw")) && create;
  for (int id : {IDC_VP_POWER_LABEL, IDC_VP_POWER, IDC_VP_POWER_10, IDC_VP_POWER_25, IDC_VP_POWER_50, IDC_VP_POWER_100})
    EnableDlgItem(m_hWnd, id, power);

  // The snapshot of selections and raw values that the store path compares against; it must be
  // taken after every control is filled.
  m_loaded.wirelessMode = index;
  m_loaded.channel = GetComboSelection(m_hWnd, IDC_VP_CHANNEL);
  m_loaded.density = GetComboSelection(m_hWnd, IDC_VP_DENSITY);
  m_loaded.multicast = GetComboSelection(m_hWnd, IDC_VP_MULTICAST);
  m_loaded.radioMode = GetComboSelection(m_hWnd, IDC_VP_RADIO_MODE);
  m_loaded.power = static_cast<int>(SendDlgItemMessageW(m_hWnd, IDC_VP_POWER, TBM_GETPOS, 0, 0));
  m_loaded.raSt = r.raSt;
  m_loaded.raCh = r.raCh;
  m_loaded.raCA = r.raCA;
  m_loaded.raDe = r.raDe;
  m_loaded.raMu = r.raMu;
  m_loaded.raMd = r.raMd;
  m_loaded.raPo = r.raPo;
}

int VentoraPage::SelectedChannel() const {
  const int row = GetComboSelection(m_hWnd, IDC_VP_CHANNEL);
  // No selection reads as channel 1; text that is not a number is the "Automatic" row and reads as
  // 0.
  if (row < 0) return 1;
  const std::wstring text = CComboBox(GetDlgItem(IDC_VP_CHANNEL)).GetLBText(row);
  int channel = 0;
  if (swscanf(text.c_str(), L"%d", &channel) != 1) return 0;  // "Automatic"
  return channel;
}

uint32_t VentoraPage::StoredRadioState() const {
  const int mode = GetComboSelection(m_hWnd, IDC_VP_WIRELESS_MODE);
  if (mode == m_loaded.wirelessMode) return m_loaded.raSt;
  // Position 0 (creating) stores 0, whatever raSt the station had before the user changed the
  // list.
  return mode == 1 ? kRadioClient : mode == 2 ? kRadioOff : 0;
}

BOOL VentoraPage::UpdateBaseStationFromPage() {
  if (m_record == nullptr || m_hWnd == nullptr) return TRUE;
  BaseStation& r = *m_record;
  auto text = [this](int id, const KeptChoice<std::string, std::wstring>& kept) {
    const std::wstring shown = GetDlgItemText(id);
    return kept.Save(shown, fw::WideToUtf8(shown));
  };
  r.syNm = text(IDC_VP_NAME, m_name);
  r.syCt = text(IDC_VP_CONTACT, m_contact);
  r.syLo = text(IDC_VP_LOCATION, m_location);
  r.syPW = m_newPassword;

  r.raSt = StoredRadioState();

  r.raNm = text(IDC_VP_NETWORK_NAME, m_network);

  // An unchanged selection keeps raCh and raCA as read, even when the channel was one the list
  // could not show.
  if (GetComboSelection(m_hWnd, IDC_VP_CHANNEL) == m_loaded.channel) {
    r.raCh = m_loaded.raCh;
    r.raCA = m_loaded.raCA;
  } else {
    const int channel = SelectedChannel();
    r.raCh = static_cast<uint32_t>(channel);
    r.raCA = channel == 0 ? 1 : 0;
  }

  const int density = GetComboSelection(m_hWnd, IDC_VP_DENSITY);
  // An untouched list keeps raDe; otherwise position 0 stores 1.
  r.raDe = density == m_loaded.density ? m_loaded.raDe : static_cast<uint32_t>(density + 1);

  const int radioMode = GetComboSelection(m_hWnd, IDC_VP_RADIO_MODE);
  const int multicast = GetComboSelection(m_hWnd, IDC_VP_MULTICAST);
  // The rate code is looked up in the table of the radio mode now selected, so changing only the
  // mode also rewrites raMu.
  if (multicast == m_loaded.multicast && radioMode == m_loaded.radioMode) {
    r.raMu = m_loaded.raMu;
  } else {
    const int code = RateCode(radioMode, multicast);
    r.raMu = code < 0 ? kDefaultRateCode : static_cast<uint32_t>(code);
  }

  const int closed = GetDlgItemCheck(m_hWnd, IDC_VP_CLOSED);
  r.raCl = m_closed.Save(closed, closed == BST_CHECKED ? 1 : 0);
  const int robust = GetDlgItemCheck(m_hWnd, IDC_VP_ROBUST);
  r.raRo = m_robust.Save(robust, robust == BST_CHECKED ? 1 : 0);

  if (radioMode == m_loaded.radioMode)
    r.raMd = m_loaded.raMd;
  else
    r.raMd = radioMode == 0 ? 1 : radioMode == 2 ? 3 : 2;

  const int power = static_cast<int>(SendDlgItemMessageW(m_hWnd, IDC_VP_POWER, TBM_GETPOS, 0, 0));
  // A slider left where it was filled keeps the exact stored percentage rather than its rounded
  // stop.
  r.raPo = power == m_loaded.power ? m_loaded.raPo : PowerPercent(power);
  // Whatever command saves the pages (a reload, Save As) writes the key
  // that goes with the name. A pass phrase that makes no key leaves the old
  // one for "Update" to refuse (ValidatePage).
  RenewWpaKey();
  // Noted even when RenewWpaKey did nothing, so a later refill of this same record does not reset
  // m_keyNetworkName.
  NoteWrittenKey();
  return TRUE;
}

bool VentoraPage::RenewWpaKey() {
  BaseStation& r = *m_record;
  const std::wstring name = GetDlgItemText(IDC_VP_NETWORK_NAME);
  // Nothing to remake outside WPA, with raEA set, or when the key was already made with the name
  // shown; each returns true with the record untouched.
  if (!IsWpaMode(r.raWM) || r.raEA != 0 || name == m_keyNetworkName) return true;
  const std::string network = fw::WideToUtf8(name);
  std::vector<uint8_t> key;
  // A pass phrase that yields no key for this name returns false and leaves the name and key in
  // the record as they were.
  if (ParseWpaKeyText(r.raCr, network, key) != kNoErr) return false;
  r.raNm = network;
  r.SetWepKey(key, r.raWM);
  m_keyNetworkName = name;
  NoteWrittenKey();
  return true;
}

// These three fields let UpdatePageFromBaseStation tell a record this page wrote from one refilled
// from elsewhere.
void VentoraPage::NoteWrittenKey() {
  m_keyWritten = true;
  m_writtenName = m_record->raNm;
  m_writtenKey = m_record->raWE;
}

BOOL VentoraPage::ValidatePage() {
  if (m_record == nullptr || m_hWnd == nullptr) return TRUE;
  BaseStation& r = *m_record;

  // What the station itself holds was accepted when it was set: neither
  // refused nor asked about again, so that a user who changed nothing can
  // always update (a station may have no name). A value from a file is the
  // user's choice, not the station's.
  const ConfigDialog* window = FindConfigDialog();
  const BaseStation* held = window != nullptr ? &window->StationHolds() : nullptr;
  // An empty name is refused unless the station itself holds an empty name; without the window
  // every empty name is refused.
  if (GetDlgItemText(IDC_VP_NAME).empty() && (held == nullptr || !held->syNm.empty()))
    return RefuseWith(IDS_STATION_NAME_MISSING, IDC_VP_NAME);

  const std::wstring shownNetwork = GetDlgItemText(IDC_VP_NETWORK_NAME);
  const std::string network = m_network.Save(shownNetwork, fw::WideToUtf8(shownNetwork));
  if (r.raSt != kRadioOff) {
    const bool networkKept = held != nullptr && held->raNm == network;
    if (!networkKept && !IsNetworkNameAcceptable(network))
      return RefuseWith(IDS_NETWORK_NAME_INVALID, IDC_VP_NETWORK_NAME);
    // A kept name skips the question by looping over an empty string; otherwise the first byte at
    // or above 0x80 asks once and the loop stops.
    for (unsigned char c : networkKept ? std::string() : network) {
      if (c < 0x80) continue;
      if (ErrorDialog::Ask(IDS_NOTE, IDS_ASK_NON_ASCII_NAME, TRUE) != IDOK) return FALSE;
      break;
    }
  }

  // The channel as it would be stored: one the list cannot show stays as
  // filled while the user leaves the list alone.
  BaseStation stored = r;
  if (GetComboSelection(m_hWnd, IDC_VP_CHANNEL) == m_loaded.channel) {
    stored.raCh = m_loaded.raCh;
    stored.raCA = m_loaded.raCA;
  } else {
    stored.raCh = static_cast<uint32_t>(SelectedChannel());
    stored.raCA = stored.raCh == 0 ? 1 : 0;
  }
  const uint32_t channel = RecordChannel(stored);
  const bool channelKept = held != nullptr && channel == RecordChannel(*held);
  // Only a station that creates a network has its channel checked against what it offers.
  if (r.raSt != kRadioOff && r.raSt != kRadioClient && !channelKept && !IsChannelOffered(stored, channel))
    return RefuseSetting(RefusedSetting{SettingFault::kChannelNotOffered, FourCC("raCh")}, stored, IDC_VP_CHANNEL);
  // raLC from 2048 (the bit for channel 12) upward means the list can reach 12 and above; choosing
  // one of those, or automatic, needs the user's confirmation.
  if (r.raLC >= kWideChannelMask && (channel == 0 || channel >= 12) && !channelKept &&
      ErrorDialog::Ask(IDS_WARNING, IDS_ASK_CHANNEL, TRUE) != IDOK) {
    FocusControl(IDC_VP_CHANNEL);
    return FALSE;
  }

  // Run on every check so that a name changed since the last save still gets a key made for it
  // before the update.
  if (!RenewWpaKey()) return RefuseWith(IDS_WPA_KEY_INVALID, IDC_VP_SECURITY);

  // What the page's dialogs keep in the record is checked as the dialogs
  // check what is typed into them: a value from a file has not been through
  // them. The keyboard goes to the button that opens the dialog.
  BaseStation dialogs = r;
  dialogs.raSt = StoredRadioState();
  dialogs.syPW = m_newPassword;
  // The copy carries the radio state and password the page would store, since the record may not
  // hold them yet.
  if (const RefusedSetting refused = FirstRefusedInVentoraDialogs(dialogs, StationHolds())) {
    const PropertyCode code = refused.code;
    // syPW points to the password button, raMO and waMO to the options button, and every other
    // refusal to the security button.
    const int button = code == FourCC("syPW")                              ? IDC_VP_CHANGE_PASSWORD
                       : code == FourCC("raMO") || code == FourCC("waMO") ? IDC_VP_OPTIONS
                                                                          : IDC_VP_SECURITY;
    return RefuseSetting(refused, dialogs, button);
  }
  return TRUE;
}

// ---------------------------------------------------------------------------
// Handlers

void VentoraPage::OnChangePassword() {
  ChangePasswordDialog dialog(this, kStationPasswordLimitBytes, IDS_TITLE_STATION_PASSWORD, TRUE);
  std::string password;
  // Only a confirmed dialog replaces the password; it reaches the record on the next
  // UpdateBaseStationFromPage.
  if (dialog.Run(FALSE, password)) m_newPassword = password;
}

void VentoraPage::OnWirelessModeChange() {
  const int index = GetComboSelection(m_hWnd, IDC_VP_WIRELESS_MODE);
  // Reselecting the current mode changes nothing, so the typed name survives.
  if (index == m_wirelessModeIndex || m_record == nullptr) return;
  std::wstring name;
  if (index == 0) {
    const uint8_t* mac = m_record->m_radioMac;
    // Switching to creating fills a default name ending in the last three bytes of the radio MAC
    // as hex, so 1a 2b 3c gives a name ending "1a2b3c"; the other modes clear the field.
    name = fw::FormatString(L"Orbel Network %02x%02x%02x", mac[3], mac[4], mac[5]);
  }
  SetDlgItemText(IDC_VP_NETWORK_NAME, name);
  m_wirelessModeIndex = index;
  NotifyConfigurationChanged();
}

void VentoraPage::OnWirelessSecurity() {
  if (m_record == nullptr) return;
  // The dialog makes a new WPA key with the name shown. The key it hands
  // back untouched is still the one of the old name, and the page renews it.
  const std::wstring name = GetDlgItemText(IDC_VP_NETWORK_NAME);
  // The name is written first so the dialog makes any new WPA key with the name shown.
  m_record->raNm = m_network.Save(name, fw::WideToUtf8(name));
  NoteWrittenKey();
  const std::vector<uint8_t> key = m_record->raWE;
  bool wds = false;
  // The WDS page is consulted only for a station with the "WDS-" capability and without "WPAW"; in
  // every other case wds stays false.
  if (m_record->HasCapability(FourCC("WDS-")) && !m_record->HasCapability(FourCC("WPAW"))) {
    // The station takes part in a WDS when the WDS page says so; without
    // the window there is no WDS page to ask, and no dialog.
    ConfigDialog* window = FindConfigDialog();
    if (window == nullptr) return;
    ConfigPage* wdsPage = window->IsPageShown(kConfigPageWDS) ? window->GetPage(kConfigPageWDS) : nullptr;
    wds = wdsPage != nullptr && wdsPage->m_hWnd != nullptr &&
          GetDlgItemCheck(wdsPage->m_hWnd, kWdsEnableCheck) == BST_CHECKED;
  }
  // A key the dialog changed was made with the shown name, so RenewWpaKey will not remake it; an
  // untouched key is still the old name's and will be.
  if (RunNetworkSecurityDialog(this, *m_record, wds, StationHolds()) && m_record->raWE != key) m_keyNetworkName = name;
  NoteWrittenKey();
}

void VentoraPage::OnBaseStationOptions() {
  if (m_record == nullptr) return;
  RunBaseStationOptionsDialog(this, *m_record);
  NotifyConfigurationChanged();
}

void VentoraPage::ConfirmCheck(int id, UINT messageId) {
  if (GetDlgItemCheck(m_hWnd, id) != BST_CHECKED) return;
  // Asking happens only when the box is being checked; declining unchecks it again.
  if (ErrorDialog::Ask(IDS_NOTE, messageId, TRUE) != IDOK) SetDlgItemCheck(m_hWnd, id, BST_UNCHECKED);
}

void VentoraPage::OnClosedNetwork() { ConfirmCheck(IDC_VP_CLOSED, IDS_ASK_CLOSED_NETWORK); }

void VentoraPage::OnRobustness() { ConfirmCheck(IDC_VP_ROBUST, IDS_ASK_ROBUSTNESS); }

void VentoraPage::OnDensityChange() {
  const int density = GetComboSelection(m_hWnd, IDC_VP_DENSITY);
  const int multicast = GetComboSelection(m_hWnd, IDC_VP_MULTICAST);
  // Position 3 is not kept and falls back to position 0.
  if (density == 3) {
    SetComboSelection(m_hWnd, IDC_VP_DENSITY, 0);
  } else if (density >= 0 && density < 3) {
    // Density 0 allows rates up to list position 1 and density 1 up to position 2; a higher rate
    // drops back to position 1.
    if ((density == 0 && multicast > 1) || (density == 1 && multicast >= 3))
      SetComboSelection(m_hWnd, IDC_VP_MULTICAST, 1);
  }
}

void VentoraPage::OnMulticastRateChange() {
  const int mode = GetComboSelection(m_hWnd, IDC_VP_RADIO_MODE);
  // The last real rate row: 8 in the long table, 3 in the short one; the "Default" entry after it
  // resets to position 1.
  const int highest = mode == 2 ? 8 : 3;
  int index = GetComboSelection(m_hWnd, IDC_VP_MULTICAST);
  if (index > highest) {
    index = 1;
  } else if (m_record != nullptr && m_record->HasCapability(FourCC("RadD"))) {
    const int density = GetComboSelection(m_hWnd, IDC_VP_DENSITY);
    // The same limits as OnDensityChange, but here the user is told why the rate went back.
    if ((index >= 2 && density == 0) || (index >= 3 && density == 1)) {
      ErrorDialog::ShowMessage(IDS_DENSITY_LIMITS_RATE);
      index = 1;
    }
  }
  // Every rate above position 1, including one the density check allowed, needs confirmation, and
  // declining returns to position 1.
  if (index >= 2 && ErrorDialog::Ask(IDS_NOTE, IDS_ASK_MULTICAST_RATE, TRUE) != IDOK) index = 1;
  SetComboSelection(m_hWnd, IDC_VP_MULTICAST, index);
}
