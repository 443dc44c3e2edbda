// The Internet sub-pages that log in to a provider: the modem, America Online
// through the modem, PPP over Ethernet and America Online over DSL.
#include <initializer_list>
#include <utility>

#include "admin-utility/app/ChangePasswordDialog.h"
#include "admin-utility/app/ConfigDialog.h"
#include "admin-utility/app/InternetPage.h"
#include "admin-utility/app/InternetSubPages.h"
#include "admin-utility/lib/SettingRules.h"
#include "admin-utility/ui/DialogHelpers.h"
#include "admin-utility/ui/SettingRefusals.h"
#include "basestation/core/BaseStation.h"
#include "framework/Dpi.h"
#include "framework/Strings.h"
#include "resources/admin-utility/resource.h"

// The account name that AOLviaPPPoEPage writes into peUN when a station is switched to America
// Online over DSL; the PPPoE page shows a blank account field instead while peAO is set.
const char AOLviaPPPoEPage::kAccountName[] = "bghwdd/wnb.dzhy.bes.vnotg.6.Pxdjtds";

namespace {

// Width of the country box's drop-down list, which BuildCountries scales to the window's DPI
// before setting it.
constexpr int kCountryDropWidth = 200;  // pixels at 96 DPI
// Passed to ChangePasswordDialog as its length limit for every account password these pages ask
// for.
constexpr int kNoPasswordLimit = -1;
// The bit of moMF that marks a modem connection to America Online: ModemPage clears it and AOLPage
// sets it when they switch a station's kind.
constexpr uint32_t kModemAOLFlag = 1;  // moMF
// The idle-time combo row that ShowAlwaysConnected selects while "Always stay connected" is
// checked.
constexpr int kIdleNever = 9;

// Gives 1 for a checked box and 0 otherwise, so the result can be stored as a one-byte flag or
// OR-ed with another box.
int Checked(HWND page, int id) { return GetDlgItemCheck(page, id) == BST_CHECKED ? 1 : 0; }
void SetChecked(HWND page, int id, bool on) { SetDlgItemCheck(page, id, on ? BST_CHECKED : BST_UNCHECKED); }

// A PPP connection; a station that already marks it its own way keeps it.
void SetPPPConfig(BaseStation& r) {
  // Bit 0x100 is ignored in the comparison: waCV 0x800 or 0x900 stays as it is, while 0x801 or 0
  // becomes kWanConfigPPP.
  if ((r.waCV & ~0x100u) != 0x800) r.waCV = kWanConfigPPP;
}

// moCI fills the high 32 bits and moCC the low ones: moCI 2 with moCC 5 gives 0x0000000200000005,
// and StoreCountry splits it back by the same shift and truncation.
uint64_t CountryPair(const BaseStation& r) { return static_cast<uint64_t>(r.moCI) << 32 | r.moCC; }

// Shows the country and remembers what was shown.
void LoadCountry(HWND page, int id, const ModemCountryList& list, const BaseStation& r, KeptChoice<uint64_t>& kept) {
  // The row selected may not stand for the record's exact pair when the table lacks its country
  // id, so kept holds both the row shown and the record's pair.
  list.Select(page, id, ModemCountryToIndex(r));
  kept.Load(GetComboSelection(page, id), CountryPair(r));
}

// The chosen country into moCI and moCC, or the record's own when the box
// still shows what it was filled with (a country id the table lacks).
void StoreCountry(HWND page, int id, const ModemCountryList& list, BaseStation& r, const KeptChoice<uint64_t>& kept) {
  const int selection = GetComboSelection(page, id);
  // An unchanged row means no other country was picked, so the record's own pair is written back
  // even when no table row matches it.
  if (selection == kept.shown) {
    r.moCI = static_cast<uint32_t>(kept.value >> 32);
    r.moCC = static_cast<uint32_t>(kept.value);
    return;
  }
  const int row = list.SelectedRow(page, id);
  // With no row selected (a negative row) moCI and moCC stay as they are.
  if (row >= 0) IndexToModemCountry(r, static_cast<uint32_t>(row));
}

void LoadIdle(HWND page, int id, uint32_t seconds, KeptChoice<uint32_t>& kept) {
  // IdleTimeIndex maps the seconds to a row; kept then pairs that row with the record's exact
  // seconds, so a value without a row of its own can survive while the row is left alone.
  SetComboSelection(page, id, IdleTimeIndex(seconds));
  kept.Load(GetComboSelection(page, id), seconds);
}

uint32_t StoredIdle(HWND page, int id, const KeptChoice<uint32_t>& kept) {
  const int row = GetComboSelection(page, id);
  // Hands kept the row now shown and the seconds that row stands for; kept was loaded with the row
  // first shown and the record's seconds.
  return kept.Save(row, IdleTimeSeconds(row));
}

// What the provider's server supplied while this kind is in use; blank
// otherwise, as the DNS fields that go with it.
void LoadSupplied(HWND page, bool current, const BaseStation& r, const int (&texts)[3], KeptNameServers& dns) {
  // When this kind is not the one in use all three show 0, so values supplied for another
  // connection never appear on this page.
  ShowRecordAddressText(page, texts[0], current ? r.waIP : 0);
  ShowRecordAddressText(page, texts[1], current ? r.waSM : 0);
  ShowRecordAddressText(page, texts[2], current ? r.waRA : 0);
  ShowRecordAddress(page, dns.dns1, current ? r.waD1 : 0);
  ShowRecordAddress(page, dns.dns2, current ? r.waD2 : 0);
  SetDlgItemTextUtf8(page, dns.domain, current ? r.waDN : std::string());
  // Loaded only after the fields are filled, so it pairs what the page now shows with the record's
  // DNS values.
  dns.Load(page, r);
}

void BuildCountries(ConfigPage& page, int id, ModemCountryList& list) {
  SendDlgItemMessageW(page.m_hWnd, id, CB_SETDROPPEDWIDTH, fw::ScaleForWindow(page.m_hWnd, kCountryDropWidth), 0);
  const BaseStation* record = page.GetBaseStation();
  // With no record yet the list is built for modem kind 0.
  list.Build(page.m_hWnd, id, record != nullptr ? record->m_modemKind : 0);
}

// Asks for a new account password under `titleId`; `password` changes only
// on "Change".
void AskPassword(CWnd* page, UINT titleId, std::string& password) {
  ChangePasswordDialog dialog(page, kNoPasswordLimit, titleId);
  std::string entered;
  // A cancelled dialog leaves the password as it was; an accepted empty entry does replace it.
  if (dialog.Run(FALSE, entered)) password = entered;
}

// "Always stay connected" connects at once and never hangs up.
void ShowAlwaysConnected(HWND page, int always, int automatic, int idleLabel, int idle) {
  // While on, the automatic box is forced checked and the idle box set to kIdleNever before all
  // three controls are disabled; turning it off enables them again but keeps what they show.
  const bool on = Checked(page, always) != 0;
  if (on) {
    SetChecked(page, automatic, true);
    SetComboSelection(page, idle, kIdleNever);
  }
  for (int id : {automatic, idleLabel, idle}) EnableDlgItem(page, id, !on);
}

// The sub-page's account as it would be stored, checked by the Internet
// tab's rule; `fields` name the control of each setting.
BOOL CheckAccount(ConfigPage& page, int subPage, std::initializer_list<std::pair<const char*, int>> fields) {
  // A copy of the record as this page would store it, so checking changes nothing in the page's
  // own record.
  const BaseStation stored = page.AsStored();
  const RefusedSetting refused =
      FirstRefusedOnInternetSubPage(subPage, stored, page.StationHolds(), WindowOffersAolKinds());
  if (!refused) return TRUE;
  int control = 0;
  // Every pair is scanned and the last whose property code matches the refused setting gives the
  // control; control stays 0 when the refused setting has no field on this page.
  for (const auto& field : fields)
    if (refused.code == PropertyCodeFromText(field.first)) control = field.second;
  return page.RefuseSetting(refused, stored, control);
}

}  // namespace

// False when the page has no owner or the owner is not an InternetPage; the pages then write their
// own connection kind over the record's.
bool KeepsConnectionKind(ConfigPage& subPage) {
  InternetPage* owner = dynamic_cast<InternetPage*>(subPage.GetOwnerPage());
  return owner != nullptr && owner->IsKindAsFilled();
}

void KeptNameServers::Load(HWND page, const BaseStation& r) {
  // Each kept value pairs the text read back from the field with the record's value, so Store can
  // tell an untouched field from an edited one.
  first.Load(ReadRecordAddress(page, dns1), r.waD1);
  second.Load(ReadRecordAddress(page, dns2), r.waD2);
  domainName.Load(CWnd(::GetDlgItem(page, domain)).GetWindowText(), r.waDN);
}

void KeptNameServers::Store(HWND page, bool keepKind, BaseStation& r) const {
  const uint32_t shown1 = ReadRecordAddress(page, dns1), shown2 = ReadRecordAddress(page, dns2);
  const std::wstring shownDomain = CWnd(::GetDlgItem(page, domain)).GetWindowText();
  // With keepKind the shown value goes in as the new value and the kept pair chooses what is
  // stored; otherwise whatever is shown is stored outright.
  r.waD1 = keepKind ? first.Save(shown1, shown1) : shown1;
  r.waD2 = keepKind ? second.Save(shown2, shown2) : shown2;
  r.waDN = keepKind ? domainName.Save(shownDomain, fw::WideToUtf8(shownDomain)) : fw::WideToUtf8(shownDomain);
}

void PPPTimes::Load(HWND page, const BaseStation& r) {
  const int shownAlways = Checked(page, always);
  alwaysConnected.Load(shownAlways, r.peSC);
  // The connect and idle choices are keyed on the always box too, because checking it forces both
  // of those controls.
  connect.Load({shownAlways, Checked(page, automatic)}, r.peAC);
  idleTime.Load({shownAlways, GetComboSelection(page, idle)}, r.peID);
}

void PPPTimes::Store(HWND page, BaseStation& r) const {
  const int shownAlways = Checked(page, always), shownAutomatic = Checked(page, automatic);
  const int row = GetComboSelection(page, idle);
  r.peSC = alwaysConnected.Save(shownAlways, static_cast<uint8_t>(shownAlways));
  // peAC is 1 when either box is checked, since always-connected implies connecting at once; peID
  // is 0 while always is on, whatever row the idle box shows.
  r.peAC = connect.Save({shownAlways, shownAutomatic}, static_cast<uint8_t>(shownAlways | shownAutomatic));
  r.peID = idleTime.Save({shownAlways, row}, shownAlways ? 0 : IdleTimeSeconds(row));
}

// ---------------------------------------------------------------------------
// Modem

ModemPage::ModemPage() : ConfigPage(IDD_MODEM_PAGE) {
  // The fields that m_nameServers reads and writes for this page.
  m_nameServers.dns1 = IDC_MODEM_DNS1;
  m_nameServers.dns2 = IDC_MODEM_DNS2;
  m_nameServers.domain = IDC_MODEM_DOMAIN;
  BindCommand(IDC_MODEM_PASSWORD, [this] { OnChangePassword(); });
}

BOOL ModemPage::OnInitDialog() {
  ConfigPage::OnInitDialog();
  BuildCountries(*this, IDC_MODEM_COUNTRY, m_countries);
  return TRUE;
}

void ModemPage::UpdatePageFromBaseStation() {
  // Nothing is filled until both the record and the window exist; the other methods return TRUE
  // early for the same reason.
  if (m_record == nullptr || m_hWnd == nullptr) return;
  const BaseStation& r = *m_record;
  SetDlgItemTextUtf8(m_hWnd, IDC_MODEM_NUMBER, r.moPN);
  SetDlgItemTextUtf8(m_hWnd, IDC_MODEM_ALT_NUMBER, r.moAP);
  SetDlgItemTextUtf8(m_hWnd, IDC_MODEM_USER, r.moUN);
  // The password is never shown: it stays in m_password until stored or replaced through the
  // password button.
  m_password = r.moPW;
  LoadIdle(m_hWnd, IDC_MODEM_IDLE, r.moID, m_idle);
  LoadCountry(m_hWnd, IDC_MODEM_COUNTRY, m_countries, r, m_country);
  SetChecked(m_hWnd, IDC_MODEM_NO_DIAL_TONE, r.moDT != 0);
  SetChecked(m_hWnd, IDC_MODEM_PULSE, r.moPD != 0);
  SetChecked(m_hWnd, IDC_MODEM_AUTO_DIAL, r.moAD != 0);
  // The supplied values belong to this page only when waCV has bit 0x800, the interface is the
  // modem and the AOL bit is clear; AOLPage's modem connection does not count.
  const bool current = (r.waCV & 0x800) != 0 && r.waIn == kWanInterfaceModem && (r.moMF & kModemAOLFlag) == 0;
  LoadSupplied(m_hWnd, current, r, {IDC_MODEM_SUPPLIED_ADDRESS, IDC_MODEM_SUPPLIED_MASK, IDC_MODEM_SUPPLIED_ROUTER},
               m_nameServers);
}

BOOL ModemPage::ValidatePage() {
  if (m_record == nullptr || m_hWnd == nullptr) return TRUE;
  // Each pair names a property whose refusal is pointed at the control given beside it.
  return CheckAccount(*this, kSubPageModemV90,
                      {{"moPN", IDC_MODEM_NUMBER}, {"moUN", IDC_MODEM_USER}, {"moPW", IDC_MODEM_PASSWORD}});
}

BOOL ModemPage::UpdateBaseStationFromPage() {
  if (m_record == nullptr || m_hWnd == nullptr) return TRUE;
  BaseStation& r = *m_record;
  const bool keepKind = KeepsConnectionKind(*this);
  // A station switched to this kind becomes a PPP modem connection with the AOL bit cleared; one
  // kept as filled keeps its waCV, waIn and moMF.
  if (!keepKind) {
    SetPPPConfig(r);
    r.waIn = kWanInterfaceModem;
    r.moMF &= ~kModemAOLFlag;
  }
  r.moPN = GetDlgItemTextUtf8(m_hWnd, IDC_MODEM_NUMBER);
  r.moAP = GetDlgItemTextUtf8(m_hWnd, IDC_MODEM_ALT_NUMBER);
  r.moUN = GetDlgItemTextUtf8(m_hWnd, IDC_MODEM_USER);
  // m_password, not a dialog field, carries any password change made through AskPassword.
  r.moPW = m_password;
  r.moID = StoredIdle(m_hWnd, IDC_MODEM_IDLE, m_idle);
  StoreCountry(m_hWnd, IDC_MODEM_COUNTRY, m_countries, r, m_country);
  r.moDT = static_cast<uint8_t>(Checked(m_hWnd, IDC_MODEM_NO_DIAL_TONE));
  r.moPD = static_cast<uint8_t>(Checked(m_hWnd, IDC_MODEM_PULSE));
  r.moAD = static_cast<uint8_t>(Checked(m_hWnd, IDC_MODEM_AUTO_DIAL));
  // Called with keepKind so that only edited name-server fields replace the record's values on a
  // station that keeps its kind.
  m_nameServers.Store(m_hWnd, keepKind, r);
  return TRUE;
}

void ModemPage::OnChangePassword() { AskPassword(this, IDS_TITLE_MODEM_PASSWORD, m_password); }

// ---------------------------------------------------------------------------
// America Online through the modem

AOLPage::AOLPage() : ConfigPage(IDD_AOL_PAGE) {}

BOOL AOLPage::OnInitDialog() {
  ConfigPage::OnInitDialog();
  BuildCountries(*this, IDC_AOL_COUNTRY, m_countries);
  return TRUE;
}

void AOLPage::UpdatePageFromBaseStation() {
  if (m_record == nullptr || m_hWnd == nullptr) return;
  const BaseStation& r = *m_record;
  SetDlgItemTextUtf8(m_hWnd, IDC_AOL_NUMBER, r.moPN);
  SetDlgItemTextUtf8(m_hWnd, IDC_AOL_ALT_NUMBER, r.moAP);
  LoadIdle(m_hWnd, IDC_AOL_IDLE, r.moID, m_idle);
  LoadCountry(m_hWnd, IDC_AOL_COUNTRY, m_countries, r, m_country);
  SetChecked(m_hWnd, IDC_AOL_NO_DIAL_TONE, r.moDT != 0);
  SetChecked(m_hWnd, IDC_AOL_PULSE, r.moPD != 0);
  SetChecked(m_hWnd, IDC_AOL_AUTO_DIAL, r.moAD != 0);
}

BOOL AOLPage::ValidatePage() {
  if (m_record == nullptr || m_hWnd == nullptr) return TRUE;
  // Only the phone number is checked, as this page has no user name or password fields.
  return CheckAccount(*this, kSubPageAOLV90, {{"moPN", IDC_AOL_NUMBER}});
}

BOOL AOLPage::UpdateBaseStationFromPage() {
  if (m_record == nullptr || m_hWnd == nullptr) return TRUE;
  BaseStation& r = *m_record;
  if (!KeepsConnectionKind(*this)) {
    SetPPPConfig(r);
    r.waIn = kWanInterfaceModem;
    // Switching to this kind sets the AOL bit; unlike ModemPage, this page stores no user,
    // password or name servers.
    r.moMF |= kModemAOLFlag;
  }
  r.moPN = GetDlgItemTextUtf8(m_hWnd, IDC_AOL_NUMBER);
  r.moAP = GetDlgItemTextUtf8(m_hWnd, IDC_AOL_ALT_NUMBER);
  r.moID = StoredIdle(m_hWnd, IDC_AOL_IDLE, m_idle);
  StoreCountry(m_hWnd, IDC_AOL_COUNTRY, m_countries, r, m_country);
  r.moDT = static_cast<uint8_t>(Checked(m_hWnd, IDC_AOL_NO_DIAL_TONE));
  r.moPD = static_cast<uint8_t>(Checked(m_hWnd, IDC_AOL_PULSE));
  r.moAD = static_cast<uint8_t>(Checked(m_hWnd, IDC_AOL_AUTO_DIAL));
  return TRUE;
}

// ---------------------------------------------------------------------------
// PPP over Ethernet

PPPoEPage::PPPoEPage() : ConfigPage(IDD_PPPOE_PAGE) {
  m_times.always = IDC_PPPOE_ALWAYS;
  m_times.automatic = IDC_PPPOE_AUTO;
  m_times.idle = IDC_PPPOE_IDLE;
  m_nameServers.dns1 = IDC_PPPOE_DNS1;
  m_nameServers.dns2 = IDC_PPPOE_DNS2;
  m_nameServers.domain = IDC_PPPOE_DOMAIN;
  BindCommand(IDC_PPPOE_ALWAYS, [this] { OnAlwaysConnectedChange(); });
  BindCommand(IDC_PPPOE_PASSWORD, [this] { OnChangePassword(); });
}

void PPPoEPage::UpdatePageFromBaseStation() {
  if (m_record == nullptr || m_hWnd == nullptr) return;
  const BaseStation& r = *m_record;
  // America Online's own account name is not the user's.
  SetDlgItemTextUtf8(m_hWnd, IDC_PPPOE_ACCOUNT, r.peAO != 0 ? std::string() : r.peUN);
  // Kept with the text actually shown, so while peAO is set the field is blank and an untouched
  // blank field can keep the record's account under keepKind.
  m_account.Load(GetDlgItemText(IDC_PPPOE_ACCOUNT), r.peUN);
  m_password = r.pePW;
  SetDlgItemTextUtf8(m_hWnd, IDC_PPPOE_SERVICE, r.peSN);
  SetChecked(m_hWnd, IDC_PPPOE_ALWAYS, r.peSC != 0);
  SetChecked(m_hWnd, IDC_PPPOE_AUTO, r.peAC != 0);
  SetComboSelection(m_hWnd, IDC_PPPOE_IDLE, IdleTimeIndex(r.peID));
  const bool current = (r.waCV & 0x800) != 0 && r.waIn == kWanInterfaceEthernet;
  LoadSupplied(m_hWnd, current, r, {IDC_PPPOE_SUPPLIED_ADDRESS, IDC_PPPOE_SUPPLIED_MASK, IDC_PPPOE_SUPPLIED_ROUTER},
               m_nameServers);
  // Runs before m_times.Load so the kept values record the controls as forced by always-connected,
  // not as the record's flags set them.
  OnAlwaysConnectedChange();
  m_times.Load(m_hWnd, r);
}

void PPPoEPage::OnAlwaysConnectedChange() {
  ShowAlwaysConnected(m_hWnd, IDC_PPPOE_ALWAYS, IDC_PPPOE_AUTO, IDC_PPPOE_IDLE_LABEL, IDC_PPPOE_IDLE);
}

BOOL PPPoEPage::ValidatePage() {
  if (m_record == nullptr || m_hWnd == nullptr) return TRUE;
  return CheckAccount(*this, kSubPagePPPoE, {{"peUN", IDC_PPPOE_ACCOUNT}, {"pePW", IDC_PPPOE_PASSWORD}});
}

BOOL PPPoEPage::UpdateBaseStationFromPage() {
  if (m_record == nullptr || m_hWnd == nullptr) return TRUE;
  BaseStation& r = *m_record;
  const bool keepKind = KeepsConnectionKind(*this);
  const std::wstring account = GetDlgItemText(IDC_PPPOE_ACCOUNT);
  if (keepKind) {
    // Under keepKind the kept pair chooses between the record's account and the typed one;
    // otherwise the typed text is stored and peAO cleared, so a station leaving America Online
    // over DSL gets the user's own account.
    r.peUN = m_account.Save(account, fw::WideToUtf8(account));
  } else {
    SetPPPConfig(r);
    r.waIn = kWanInterfaceEthernet;
    r.peAO = 0;
    r.peUN = fw::WideToUtf8(account);
  }
  r.pePW = m_password;
  r.peSN = GetDlgItemTextUtf8(m_hWnd, IDC_PPPOE_SERVICE);
  m_times.Store(m_hWnd, r);
  m_nameServers.Store(m_hWnd, keepKind, r);
  return TRUE;
}

void PPPoEPage::OnChangePassword() { AskPassword(this, IDS_TITLE_PPPOE_PASSWORD, m_password); }

// ---------------------------------------------------------------------------
// America Online over DSL

AOLviaPPPoEPage::AOLviaPPPoEPage() : ConfigPage(IDD_AOL_DSL_PAGE) {
  m_times.always = IDC_AOLDSL_ALWAYS;
  m_times.automatic = IDC_AOLDSL_AUTO;
  m_times.idle = IDC_AOLDSL_IDLE;
  BindCommand(IDC_AOLDSL_ALWAYS, [this] { OnAlwaysConnectedChange(); });
}

void AOLviaPPPoEPage::UpdatePageFromBaseStation() {
  if (m_record == nullptr || m_hWnd == nullptr) return;
  const BaseStation& r = *m_record;
  SetChecked(m_hWnd, IDC_AOLDSL_ALWAYS, r.peSC != 0);
  SetChecked(m_hWnd, IDC_AOLDSL_AUTO, r.peAC != 0);
  SetComboSelection(m_hWnd, IDC_AOLDSL_IDLE, IdleTimeIndex(r.peID));
  // Same order as on the PPPoE page: forcing the controls first lets m_times keep what is really
  // shown.
  OnAlwaysConnectedChange();
  m_times.Load(m_hWnd, r);
}

void AOLviaPPPoEPage::OnAlwaysConnectedChange() {
  ShowAlwaysConnected(m_hWnd, IDC_AOLDSL_ALWAYS, IDC_AOLDSL_AUTO, IDC_AOLDSL_IDLE_LABEL, IDC_AOLDSL_IDLE);
}

BOOL AOLviaPPPoEPage::UpdateBaseStationFromPage() {
  if (m_record == nullptr || m_hWnd == nullptr) return TRUE;
  BaseStation& r = *m_record;
  // America Online supplies the account and the name servers: a station
  // that already connects this way keeps what it has.
  if (!KeepsConnectionKind(*this)) {
    SetPPPConfig(r);
    r.waIn = kWanInterfaceEthernet;
    r.peAO = 1;
    r.peUN = kAccountName;
    r.pePW.clear();
    r.peSN.clear();
    r.waD1 = 0;
    r.waD2 = 0;
    r.waDN.clear();
  }
  // The connection times are stored whether or not the station keeps its kind.
  m_times.Store(m_hWnd, r);
  return TRUE;
}
