/*
 * Runs the key dialog: Run builds it, shows it modally and copies the key out only on OK.
 * OnInitDialog keeps the template's hint, labels both fields for a pre-shared key or a password,
 * and starts on plain text. Each format change calls RefreshHint, which puts in a WEP hint for 40-
 * or 128-bit keys. OnOK checks that both entries match, then checks the key's length and parse,
 * before storing anything.
 */
#include "admin-utility/app/NetworkPasswordDialog.h"

#include "admin-utility/ui/DialogHelpers.h"
#include "admin-utility/ui/ErrorDialog.h"
#include "basestation/core/BaseStation.h"
#include "basestation/core/NetworkKey.h"
#include "framework/Strings.h"
#include "resources/admin-utility/resource.h"

namespace {
constexpr int kFormatPlainText = 0;
constexpr int kFormatHex = 1;
}  // namespace

NetworkPasswordDialog::NetworkPasswordDialog(CWnd* parent, const BaseStation& record, uint32_t kind)
    : CDialog(IDD_NETWORK_PASSWORD, parent), m_record(record), m_kind(kind) {
  // A change of format rewrites the hint to match it.
  BindControl(CBN_SELCHANGE, IDC_NETWORK_KEY_FORMAT, [this] { RefreshHint(); });
}

BOOL NetworkPasswordDialog::Run(CWnd* parent, const BaseStation& record, uint32_t kind,
                                std::vector<uint8_t>& keyBytes, std::string& keyText, uint8_t& wpa) {
  NetworkPasswordDialog dialog(parent, record, kind);
  if (dialog.DoModal() != IDOK) return FALSE;
  keyBytes = dialog.KeyBytes();
  keyText = dialog.KeyText();
  wpa = dialog.IsWpa() ? 1 : 0;
  return TRUE;
}

BOOL NetworkPasswordDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  // Read before anything changes the hint, so this is the template's own text; RefreshHint falls
  // back to it for every kind that is not WEP.
  m_wpaHint = GetDlgItemText(IDC_NETWORK_KEY_HINT);
  SetDlgItemText(IDC_NETWORK_KEY_LABEL,
                 fw::LoadResString(IsWpa() ? IDS_PRESHARED_KEY_LABEL : IDS_NETWORK_PASSWORD_LABEL));
  SetDlgItemText(IDC_NETWORK_KEY_VERIFY_LABEL,
                 fw::LoadResString(IsWpa() ? IDS_VERIFY_KEY_LABEL : IDS_VERIFY_PASSWORD_LABEL));
  SetComboSelection(m_hWnd, IDC_NETWORK_KEY_FORMAT, kFormatPlainText);
  RefreshHint();
  return TRUE;
}

void NetworkPasswordDialog::RefreshHint() {
  const bool hex = GetComboSelection(m_hWnd, IDC_NETWORK_KEY_FORMAT) == kFormatHex;
  std::wstring hint = m_wpaHint;
  if (m_kind == kWepKeyKind40) hint = fw::LoadResString(hex ? IDS_WEP40_HEX_HINT : IDS_WEP40_TEXT_HINT);
  if (m_kind == kWepKeyKind128) hint = fw::LoadResString(hex ? IDS_WEP128_HEX_HINT : IDS_WEP128_TEXT_HINT);
  SetDlgItemText(IDC_NETWORK_KEY_HINT, hint);
}

void NetworkPasswordDialog::OnOK() {
  const std::wstring typed = GetDlgItemText(IDC_NETWORK_KEY);
  if (typed != GetDlgItemText(IDC_NETWORK_KEY_VERIFY)) {
    ErrorDialog::ShowMessage(IDS_PASSWORDS_DIFFER);
    FocusDlgItem(m_hWnd, IDC_NETWORK_KEY);
    return;
  }
  const std::string text = fw::WideToUtf8(typed);
  const bool hex = GetComboSelection(m_hWnd, IDC_NETWORK_KEY_FORMAT) == kFormatHex;
  std::vector<uint8_t> key;
  std::string keyText;
  bool valid = false;
  if (IsWpa()) {
    // A hex WPA key is exactly 64 digits; a plain-text one is 8 to 63 characters. Only then is it
    // parsed with the record's "raNm".
    const bool fits = hex ? text.size() == 64 : text.size() >= 8 && text.size() <= 63;
    valid = fits && ParseWpaKeyText(text, m_record.raNm, key) == kNoErr;
    keyText = text;
  } else {
    // For example, 40-bit WEP needs 5 characters of text or 10 hex digits, and 128-bit needs 13 or
    // 26.
    const size_t length = hex ? (m_kind == kWepKeyKind40 ? 10 : 26) : (m_kind == kWepKeyKind40 ? 5 : 13);
    // Quotes mark text and "$" marks hex, in the form ParseWepKeyText takes and the caller
    // receives as the key text.
    keyText = hex ? "$" + text : "\"" + text + "\"";
    // A kind that is neither WEP size fails here, whatever was typed.
    valid = (m_kind == kWepKeyKind40 || m_kind == kWepKeyKind128) && text.size() == length &&
            ParseWepKeyText(keyText, m_kind, key, true) == kNoErr;
  }
  if (!valid) {
    ErrorDialog::ShowMessage(IsWpa() ? IDS_WPA_KEY_INVALID : IDS_WEP_PASSWORD_INVALID);
    FocusDlgItem(m_hWnd, IDC_NETWORK_KEY);
    return;
  }
  // Set only after the key is valid, and Run reads these only after IDOK.
  m_keyBytes = key;
  m_keyText = keyText;
  CDialog::OnOK();
}
