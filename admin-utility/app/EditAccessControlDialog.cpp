/*
 * Edits one MAC list entry in a modal dialog. Run and RunForWDS differ only in the prompt and
 * label texts handed to SetTexts before DoModal. OnInitDialog fills the fields from the entry
 * given to the constructor. OnOK parses and packs the fields into a fresh entry, and keeps the
 * dialog open on a missing or bad address. The caller gets the entry only when DoModal returns
 * IDOK.
 */
#include "admin-utility/app/EditAccessControlDialog.h"

#include <algorithm>
#include <cstring>
#include <cwctype>

#include "admin-utility/lib/TextHelpers.h"
#include "admin-utility/ui/ErrorDialog.h"
#include "framework/Strings.h"
#include "resources/admin-utility/resource.h"

namespace {
constexpr int kMacLimit = 17;          // "00:0A:95:01:02:03"
// This limit is in characters; the stored text is cut separately by UTF-8 bytes, since one
// character may take several bytes.
constexpr int kDescriptionLimit = 30;  // characters
// The entry's text room, less its terminator.
constexpr size_t kDescriptionBytes = sizeof(MacListEntry::text) - 1;

BOOL RunWith(CWnd* parent, const MacListEntry* old, MacListEntry& out, const std::wstring& prompt,
             const std::wstring& label) {
  EditAccessControlDialog dialog(parent, old);
  dialog.SetTexts(prompt, label);
  if (dialog.DoModal() != IDOK) return FALSE;
  out = dialog.Entry();
  return TRUE;
}
}  // namespace

EditAccessControlDialog::EditAccessControlDialog(CWnd* parent, const MacListEntry* old)
    : CDialog(IDD_EDIT_ACCESS_CONTROL, parent), m_editing(old != nullptr), m_entry{} {
  // A new entry stays all zero.
  if (old != nullptr) m_entry = *old;
}

BOOL EditAccessControlDialog::Run(CWnd* parent, const MacListEntry* old, MacListEntry& out) {
  return RunWith(parent, old, out, std::wstring(), std::wstring());
}

BOOL EditAccessControlDialog::RunForWDS(CWnd* parent, const MacListEntry* old, MacListEntry& out) {
  return RunWith(parent, old, out, fw::LoadResString(IDS_WDS_PROMPT), fw::LoadResString(IDS_WDS_ID_LABEL));
}

void EditAccessControlDialog::SetTexts(const std::wstring& prompt, const std::wstring& label) {
  m_prompt = prompt;
  m_label = label;
}

BOOL EditAccessControlDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  m_mac.SubclassDlgItem(IDC_AC_MAC, m_hWnd);
  m_mac.SetLengthLimit(kMacLimit);
  m_description.SubclassDlgItem(IDC_AC_DESCRIPTION, m_hWnd);
  m_description.SetLengthLimit(kDescriptionLimit);
  if (!m_prompt.empty()) SetDlgItemText(IDC_AC_PROMPT, m_prompt);
  if (!m_label.empty()) SetDlgItemText(IDC_AC_MAC_LABEL, m_label);
  if (m_editing) {
    SetWindowText(fw::LoadResString(IDS_EDIT_ENTRY_TITLE));
    const uint8_t* mac = m_entry.mac;
    // Six bytes as two hex digits each, with colons between them, make 17 characters, the field's
    // limit.
    m_mac.SetWindowText(
        fw::FormatString(L"%02X:%02X:%02X:%02X:%02X:%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]));
    // Forces a terminator so the conversion stops inside the array even if the stored bytes fill
    // it.
    m_entry.text[sizeof m_entry.text - 1] = '\0';
    m_description.SetWindowText(fw::Utf8ToWide(m_entry.text));
  }
  return TRUE;
}

void EditAccessControlDialog::OnOK() {
  // The messages call the address what the dialog's label calls it: a
  // computer's MAC address, or a base station's Ventora ID.
  const bool station = !m_label.empty();
  std::wstring mac = m_mac.GetWindowText();
  if (mac.empty()) {
    ErrorDialog::ShowMessage(station ? IDS_WDS_ID_MISSING : IDS_AC_MAC_MISSING);
    ::SetFocus(m_mac.m_hWnd);
    return;
  }
  // The address may be followed by white space and nothing else.
  while (!mac.empty() && std::iswspace(mac.back())) mac.pop_back();
  // The entry is built fresh, so nothing of the old description survives a shorter one, and the
  // last byte of text stays zero as the terminator.
  MacListEntry entry{};
  if (ParseMacAddressBytes(fw::WideToUtf8(mac), entry.mac) != kNoErr) {
    ErrorDialog::ShowMessage(station ? IDS_MAC_INVALID : IDS_AC_MAC_INVALID);
    ::SetFocus(m_mac.m_hWnd);
    return;
  }
  std::u16string description = fw::ToU16(m_description.GetWindowText());
  CutTextToUtf8Limit(description, kDescriptionBytes);
  const std::string text = fw::WideToUtf8(fw::ToWide(description));
  // Copying at most kDescriptionBytes leaves that last byte untouched.
  std::memcpy(entry.text, text.data(), std::min(text.size(), kDescriptionBytes));
  m_entry = entry;
  CDialog::OnOK();
}
