#pragma once
// Asks for a wireless network's key, twice, as plain text or hexadecimal:
// a WEP key of 40 or 128 bits, or a WPA pre-shared key.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/Dialog.h"

class BaseStation;

class NetworkPasswordDialog : public CDialog {
 public:
  // `kind`: the key mode ("raWM"): 1 40-bit WEP, 2 128-bit WEP, 3 to 5 WPA.
  NetworkPasswordDialog(CWnd* parent, const BaseStation& record, uint32_t kind);

  // TRUE on OK, with the key bytes, the key text (a WEP key as "\"text\"" or
  // "$hex", a WPA key as typed) and the WPA flag; untouched otherwise.
  static BOOL Run(CWnd* parent, const BaseStation& record, uint32_t kind, std::vector<uint8_t>& keyBytes,
                  std::string& keyText, uint8_t& wpa);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void RefreshHint();

  const std::vector<uint8_t>& KeyBytes() const { return m_keyBytes; }
  const std::string& KeyText() const { return m_keyText; }

 private:
  bool IsWpa() const { return m_kind >= 3 && m_kind <= 5; }

  const BaseStation& m_record;
  uint32_t m_kind;
  std::vector<uint8_t> m_keyBytes;
  std::string m_keyText;
  std::wstring m_wpaHint;  // the template's hint
};
