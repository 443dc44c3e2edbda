/*
 * Helpers shared by the wizard pages, each usable on its own. They read a station's product id,
 * name or MAC address, set the sheet's header picture, and build control texts that keep an access
 * key. They also show message boxes and put the keyboard back in a field the user must change.
 * CheckEditFits and ConfirmWepPassword both end in SelectAllAndFocus when they refuse.
 */
#include "setup-assistant/app/PageText.h"

#include <cwctype>

#include "basestation/core/CBaseStation.h"
#include "basestation/core/NetworkKey.h"
#include "framework/Strings.h"
#include "resources/setup-assistant/resource.h"
#include "setup-assistant/app/ConfigPage.h"
#include "setup-assistant/app/ConfigSheet.h"
#include "setup-assistant/app/WizardMessages.h"
#include "setup-assistant/ui/AEdit.h"
#include "setup-assistant/ui/WizardText.h"
#include "shared-ui/FailureTexts.h"

std::wstring ModelNameOf(const CBaseStation* station) {
  // Only product id 102 takes the compact name; a null station or any other id takes the large
  // one.
  const bool compact = station != nullptr && station->m_productId == 102;
  return fw::LoadResString(compact ? IDS_MODEL_NAME_COMPACT : IDS_MODEL_NAME_LARGE);
}

std::wstring FailureCauseText(int32_t status) {
  return fw::LoadResString(FailureTextOrOtherId(FailureContext::kStation, status));
}

void ShowModelHeader(CConfigPage* page, const CBaseStation* station) {
  CConfigSheet* sheet = page != nullptr ? page->GetConfigSheet() : nullptr;
  // Without a station, the model header is requested for product id 0.
  if (sheet != nullptr) sheet->SetHeaderBitmap(CConfigPage::GetModelHeader(station ? station->m_productId : 0));
}

void ShowNeutralHeader(CConfigPage* page) {
  CConfigSheet* sheet = page != nullptr ? page->GetConfigSheet() : nullptr;
  if (sheet != nullptr) sheet->SetHeaderBitmap(CConfigPage::GetNeutralHeader());
}

std::wstring WithAccessKey(const std::wstring& text, const wchar_t* key) {
  // at defaults to 0, so a null, empty or absent key marks the first character.
  size_t at = 0;
  if (key != nullptr && *key != 0) {
    const size_t found = text.find(key);
    if (found != std::wstring::npos) at = found;
  }
  std::wstring out;
  // Worked example: text "A&B" with no key gives "&A&&B"; "Base station name" with key "ame" gives
  // "Base station n&ame". Empty text stays empty, with no marker.
  for (size_t i = 0; i < text.size(); ++i) {
    if (i == at) out.push_back(L'&');
    out.push_back(text[i]);
    if (text[i] == L'&') out.push_back(L'&');
  }
  return out;
}

void SetTextWithAccessKey(HWND parent, UINT id, const std::wstring& text, const wchar_t* key) {
  SetDlgItemTextW(parent, static_cast<int>(id), WithAccessKey(text, key).c_str());
}

std::wstring MacAddressText(const uint8_t mac[6]) {
  return fw::FormatString(L"%02X:%02X:%02X:%02X:%02X:%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
}

std::wstring StationNameForPrompt(const CBaseStation& station) {
  return station.m_name.empty() ? MacAddressText(station.m_macAddress) : fw::ToWide(station.m_name);
}

void ShowPageError(UINT stringId) {
  std::wstring text = fw::LoadResString(stringId);
  if (text.empty()) text = fw::LoadResString(IDS_ERROR_IN_PAGE);
  if (text.empty()) text = L"Error In Page";
  WizardMessageBoxText(text, MB_OK | MB_ICONSTOP);
}

void WarnAboutField(HWND field, const std::wstring& text) {
  WizardMessageBoxText(text, MB_OK | MB_ICONWARNING);
  SelectAllAndFocus(field);
}

void SelectAllAndFocus(HWND edit) {
  if (edit == nullptr) return;
  SendMessageW(edit, EM_SETSEL, 0, -1);
  SendMessageW(edit, EM_SCROLLCARET, 0, 0);
  SetFocus(edit);
}

bool CheckEditFits(CAEdit& edit) {
  // An edit with no window counts as fitting.
  if (edit.m_hWnd == nullptr || edit.Fits(edit.GetWindowText())) return true;
  WarnAboutField(edit.m_hWnd, fw::LoadResString(IDS_TEXT_TOO_LONG));
  return false;
}

bool ConfirmWepPassword(HWND field, uint32_t securityLevel, const std::wstring& password) {
  if (securityLevel != kSecLevelWEP40 && securityLevel != kSecLevelWEP128) return true;
  const uint32_t kind = securityLevel == kSecLevelWEP40 ? kWepKeyKind40 : kWepKeyKind128;
  std::string utf8;
  // The key is checked as UTF-8 bytes by ValidateNetworkKey.
  Utf16ToUtf8(password, utf8);
  if (ValidateNetworkKey(kind, utf8, true)) return true;
  const UINT question = kind == kWepKeyKind40 ? IDS_WEP40_KEY_LENGTH : IDS_WEP128_KEY_LENGTH;
  // Yes keeps the password as typed; No returns false with the field's text selected.
  if (WizardMessageBox(question, MB_YESNO | MB_ICONQUESTION) == IDYES) return true;
  SelectAllAndFocus(field);
  return false;
}
