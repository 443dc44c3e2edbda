#include "admin-utility/ui/SettingNames.h"

#include <algorithm>
#include <cwctype>

#include "framework/Resources.h"
#include "framework/Strings.h"
#include "resources/admin-utility/resource.h"

namespace {

// Where the configuration window shows a setting: a control of a template
// (its own text, or the label before it), the template's caption (control
// 0: a list that has a tab of its own), or the title of the dialog that sets
// it (a password, which only a button names).
struct SettingLabel {
  const char* code;
  UINT dialog;
  int control;
  UINT title;
};

const SettingLabel kLabels[] = {
    // The Ventora tab and its security dialog.
    {"syNm", IDD_VENTORA_PAGE, IDC_VP_NAME, 0},
    {"syCt", IDD_VENTORA_PAGE, IDC_VP_CONTACT, 0},
    {"syLo", IDD_VENTORA_PAGE, IDC_VP_LOCATION, 0},
    {"syPW", 0, 0, IDS_TITLE_STATION_PASSWORD},
    {"raSt", IDD_VENTORA_PAGE, IDC_VP_WIRELESS_MODE, 0},
    {"raNm", IDD_VENTORA_PAGE, IDC_VP_NETWORK_NAME, 0},
    {"raCh", IDD_VENTORA_PAGE, IDC_VP_CHANNEL, 0},
    {"raCA", IDD_VENTORA_PAGE, IDC_VP_CHANNEL, 0},
    {"raMd", IDD_VENTORA_PAGE, IDC_VP_RADIO_MODE, 0},
    {"raDe", IDD_VENTORA_PAGE, IDC_VP_DENSITY, 0},
    {"raMu", IDD_VENTORA_PAGE, IDC_VP_MULTICAST, 0},
    {"raCl", IDD_VENTORA_PAGE, IDC_VP_CLOSED, 0},
    {"raRo", IDD_VENTORA_PAGE, IDC_VP_ROBUST, 0},
    {"raPo", IDD_VENTORA_PAGE, IDC_VP_POWER, 0},
    {"raWM", IDD_NETWORK_SECURITY, IDC_SEC_SECURITY, 0},
    {"raEA", IDD_NETWORK_SECURITY, IDC_SEC_SECURITY, 0},
    {"raWE", IDD_NETWORK_SECURITY, IDC_SEC_SECURITY, 0},
    {"raCr", IDD_NETWORK_SECURITY, IDC_SEC_SECURITY, 0},
    {"raKT", IDD_NETWORK_SECURITY, IDC_SEC_GROUP_TIMEOUT, 0},
    {"raAu", 0, 0, IDS_SETTING_RADIUS1_PORT},
    {"raU2", 0, 0, IDS_SETTING_RADIUS2_PORT},
    // The Internet tab.
    {"waIn", IDD_INTERNET_PAGE, IDC_IN_CONNECT, 0},
    {"waCV", IDD_ETHERNET_PAGE, IDC_ETH_CONFIGURE, 0},
    {"waIP", IDD_ETHERNET_PAGE, IDC_ETH_ADDRESS, 0},
    {"waSM", IDD_ETHERNET_PAGE, IDC_ETH_MASK, 0},
    {"waRA", IDD_ETHERNET_PAGE, IDC_ETH_ROUTER, 0},
    {"waD1", IDD_ETHERNET_PAGE, IDC_ETH_DNS1, 0},
    {"waD2", IDD_ETHERNET_PAGE, IDC_ETH_DNS2, 0},
    {"waDN", IDD_ETHERNET_PAGE, IDC_ETH_DOMAIN, 0},
    {"waDC", IDD_ETHERNET_PAGE, IDC_ETH_CLIENT_ID, 0},
    {"waSD", IDD_ETHERNET_PAGE, IDC_ETH_PORT, 0},
    {"moPN", IDD_MODEM_PAGE, IDC_MODEM_NUMBER, 0},
    {"moAP", IDD_MODEM_PAGE, IDC_MODEM_ALT_NUMBER, 0},
    {"moUN", IDD_MODEM_PAGE, IDC_MODEM_USER, 0},
    {"moPW", 0, 0, IDS_TITLE_MODEM_PASSWORD},
    {"moID", IDD_MODEM_PAGE, IDC_MODEM_IDLE, 0},
    {"moCC", IDD_MODEM_PAGE, IDC_MODEM_COUNTRY, 0},
    {"moCI", IDD_MODEM_PAGE, IDC_MODEM_COUNTRY, 0},
    {"moDT", IDD_MODEM_PAGE, IDC_MODEM_NO_DIAL_TONE, 0},
    {"moPD", IDD_MODEM_PAGE, IDC_MODEM_PULSE, 0},
    {"moAD", IDD_MODEM_PAGE, IDC_MODEM_AUTO_DIAL, 0},
    {"peUN", IDD_PPPOE_PAGE, IDC_PPPOE_ACCOUNT, 0},
    {"pePW", 0, 0, IDS_TITLE_PPPOE_PASSWORD},
    {"peSN", IDD_PPPOE_PAGE, IDC_PPPOE_SERVICE, 0},
    {"peSC", IDD_PPPOE_PAGE, IDC_PPPOE_ALWAYS, 0},
    {"peAC", IDD_PPPOE_PAGE, IDC_PPPOE_AUTO, 0},
    {"peID", IDD_PPPOE_PAGE, IDC_PPPOE_IDLE, 0},
    // The Network, Port Mapping and Access Control tabs.
    {"raDS", IDD_NETWORK_PAGE, IDC_NET_DISTRIBUTE, 0},
    {"raNA", IDD_NETWORK_PAGE, IDC_NET_SHARE_ADDRESS, 0},
    {"dhBg", IDD_NETWORK_PAGE, IDC_NET_RANGE_BEGIN, 0},
    {"dhEn", IDD_NETWORK_PAGE, IDC_NET_RANGE_END, 0},
    {"nDMZ", IDD_NETWORK_PAGE, IDC_NET_DEFAULT_HOST, 0},
    {"dhLe", IDD_NETWORK_PAGE, IDC_NET_LEASE, 0},
    {"dhMg", IDD_NETWORK_PAGE, IDC_NET_MESSAGE, 0},
    {"dh95", IDD_NETWORK_PAGE, IDC_NET_LDAP, 0},
    {"pmTa", IDD_PORT_MAPPING_PAGE, 0, 0},
    {"acTa", IDD_ACCESS_CONTROL_PAGE, 0, 0},
    {"naAF", IDD_ACCESS_CONTROL_PAGE, IDC_ACL_PARENTAL, 0},
    // The Dial-In, WDS and Music tabs.
    {"pdFl", IDD_DIAL_IN_PAGE, IDC_DIALIN_ENABLE, 0},
    {"pdUN", IDD_DIAL_IN_PAGE, IDC_DIALIN_USER, 0},
    {"pdPW", IDD_DIAL_IN_PAGE, IDC_DIALIN_PASSWORD, 0},
    {"pdAR", IDD_DIAL_IN_PAGE, IDC_DIALIN_RINGS, 0},
    {"pdID", IDD_DIAL_IN_PAGE, IDC_DIALIN_IDLE, 0},
    {"pdMC", IDD_DIAL_IN_PAGE, IDC_DIALIN_MAX, 0},
    {"wdFl", IDD_WDS_PAGE, IDC_WDS_ENABLE, 0},
    {"wdLs", IDD_WDS_PAGE, 0, 0},
    {"auRR", IDD_AUDIO_PAGE, IDC_AUDIO_ENABLE, 0},
    {"aWan", IDD_AUDIO_PAGE, IDC_AUDIO_ETHERNET, 0},
    {"auNN", IDD_AUDIO_PAGE, IDC_AUDIO_NAME, 0},
    {"auNP", 0, 0, IDS_TITLE_SPEAKER_PASSWORD},
    // The base station options.
    {"snAF", IDD_OPTIONS_GENERAL, IDC_OPT_SNMP, 0},
    {"waNM", IDD_OPTIONS_GENERAL, IDC_OPT_REMOTE_CONFIG, 0},
    {"usbF", IDD_OPTIONS_GENERAL, IDC_OPT_REMOTE_PRINTING, 0},
    {"naFl", IDD_OPTIONS_GENERAL, IDC_OPT_NAT_PMP, 0},
    {"slCl", IDD_OPTIONS_LOGGING, IDC_OPT_SYSLOG, 0},
    {"slvl", IDD_OPTIONS_LOGGING, IDC_OPT_SYSLOG_LEVEL, 0},
    {"ntSV", IDD_OPTIONS_LOGGING, IDC_OPT_NTP, 0},
    {"leAc", IDD_OPTIONS_STATUS_LIGHT, IDC_OPT_STATUS_LIGHT, 0},
    {"raMO", IDD_OPTIONS_MAC, IDC_OPT_WIRELESS_MAC, 0},
    {"waMO", IDD_OPTIONS_MAC, IDC_OPT_WAN_MAC, 0},
    {"prnR", IDD_OPTIONS_PRINTERS, 0, 0},
};

// Walks a DIALOGEX template as the resource compiler writes it.
class TemplateWalk {
 public:
  TemplateWalk(const BYTE* data, size_t size) : m_p(data), m_start(data), m_end(data + size) {}
  bool Ok() const { return m_ok; }
  WORD Word() {
    WORD value = 0;
    if (Need(2)) {
      value = static_cast<WORD>(m_p[0] | m_p[1] << 8);
      m_p += 2;
    }
    return value;
  }
  DWORD Dword() {
    const DWORD low = Word();
    return low | static_cast<DWORD>(Word()) << 16;
  }
  void Skip(size_t n) {
    if (Need(n)) m_p += n;
  }
  void Align() { Skip((4 - static_cast<size_t>(m_p - m_start) % 4) % 4); }
  // A text, an ordinal (0xFFFF then a number: no text) or nothing (0).
  std::wstring TextOrOrdinal(WORD* ordinal = nullptr) {
    const WORD first = Word();
    if (first == 0xFFFF) {
      const WORD number = Word();
      if (ordinal != nullptr) *ordinal = number;
      return std::wstring();
    }
    std::wstring text;
    for (WORD c = first; m_ok && c != 0; c = Word()) text += static_cast<wchar_t>(c);
    return text;
  }

 private:
  bool Need(size_t n) {
    if (static_cast<size_t>(m_end - m_p) < n) m_ok = false;
    return m_ok;
  }
  const BYTE* m_p;
  const BYTE* m_start;
  const BYTE* m_end;
  bool m_ok = true;
};

constexpr WORD kStaticClass = 0x0082;

// The text the template gives `control` (0: its caption): the control's
// own, or for a control without one (an edit, a list) the nearest static
// text before it, which is its label and carries its access key.
std::wstring TemplateLabel(UINT dialog, int control) {
  const fw::ResourceBytes bytes = fw::LoadResourceBytes(MAKEINTRESOURCEW(dialog), RT_DIALOG);
  if (bytes.empty()) return std::wstring();
  TemplateWalk walk(static_cast<const BYTE*>(bytes.data), bytes.size);
  if (walk.Word() != 1 || walk.Word() != 0xFFFF) return std::wstring();  // only the extended form is written
  walk.Skip(8);                                                         // help id, extended style
  const DWORD style = walk.Dword();
  const WORD count = walk.Word();
  walk.Skip(8);  // position and size
  walk.TextOrOrdinal();  // menu
  walk.TextOrOrdinal();  // class
  const std::wstring caption = walk.TextOrOrdinal();
  if (control == 0) return caption;
  if (style & (DS_SETFONT | DS_SHELLFONT)) {
    walk.Skip(6);  // point size, weight, italic, character set
    walk.TextOrOrdinal();
  }
  std::wstring label;
  for (WORD i = 0; i < count && walk.Ok(); ++i) {
    walk.Align();
    walk.Skip(20);  // help id, extended style, style, position and size
    const int id = static_cast<int>(walk.Dword());
    WORD kind = 0;
    const std::wstring className = walk.TextOrOrdinal(&kind);
    const std::wstring text = walk.TextOrOrdinal();
    walk.Skip(walk.Word());  // creation data
    if (id == control) return text.empty() ? label : text;
    if (className.empty() && kind == kStaticClass && !text.empty()) label = text;
  }
  return std::wstring();
}

// The label as the user reads it: "&&" is an ampersand, a single one marks
// the access key; no colon after it.
std::wstring AsRead(const std::wstring& text) {
  std::wstring read;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'&') {
      if (i + 1 < text.size() && text[i + 1] == L'&') read += text[++i];
      continue;
    }
    read += text[i];
  }
  while (!read.empty() && (read.back() == L':' || iswspace(read.back()))) read.pop_back();
  return read;
}

}  // namespace

std::wstring SettingName(PropertyCode code) {
  for (const SettingLabel& label : kLabels) {
    if (PropertyCodeFromText(label.code) != code) continue;
    const std::wstring name = label.title != 0 ? fw::LoadResString(label.title)
                                               : AsRead(TemplateLabel(label.dialog, label.control));
    if (!name.empty()) return name;
    break;
  }
  return fw::Utf8ToWide(PropertyCodeText(code));
}

std::wstring RefusedSettingsText(const std::vector<RefusedElement>& refused) {
  std::vector<std::wstring> said;
  for (const RefusedElement& element : refused) {
    const std::wstring one = fw::FormatResString(IDS_REFUSED_SETTING, SettingName(element.code).c_str(),
                                                 static_cast<int>(element.status));
    if (std::find(said.begin(), said.end(), one) == said.end()) said.push_back(one);
  }
  std::wstring text;
  for (const std::wstring& one : said) {
    if (!text.empty()) text += fw::LoadResString(IDS_LIST_SEPARATOR);
    text += one;
  }
  return text;
}
