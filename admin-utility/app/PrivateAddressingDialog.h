#pragma once
// Chooses the private address range that the station serves by DHCP: one of
// three private prefixes (or the one the station has, when it is none of
// them), the third byte, and how many clients.
#include <windows.h>

#include <cstdint>

#include "framework/Dialog.h"

class PrivateAddressingDialog : public CDialog {
 public:
  // `base`: the range's network address as the record holds addresses
  // (first part highest); `count`: the last host byte of the range (the
  // number of clients plus one).
  PrivateAddressingDialog(CWnd* parent, uint32_t base, uint32_t count);

  // TRUE on OK, with base and count updated; untouched otherwise.
  static BOOL Run(CWnd* parent, uint32_t& base, uint32_t& count);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void RefreshText();

  uint32_t Base() const { return m_base; }
  uint32_t Count() const { return m_count; }

 private:
  uint32_t BaseFor(int range, uint32_t third) const;

  // The row after the three fixed prefixes: the station's own, if any.
  static constexpr int kOwnPrefixRow = 3;

  uint32_t m_base;
  uint32_t m_count;
  uint32_t m_ownPrefix;  // the first two parts of a base none of the rows has; 0: none
  bool m_ready;  // controls filled: their changes refresh the text
};
