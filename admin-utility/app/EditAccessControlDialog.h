#pragma once
// Edits one entry of the access-control list (a computer's MAC address and
// a description), or of the WDS list (a base station's Ventora ID).
#include <windows.h>

#include <string>

#include "admin-utility/ui/FilteredEditText.h"
#include "basestation/core/BaseStation.h"
#include "framework/Dialog.h"

class EditAccessControlDialog : public CDialog {
 public:
  // `old`: the entry being edited, or nullptr for a new one.
  EditAccessControlDialog(CWnd* parent, const MacListEntry* old);

  // TRUE on OK, with the entry; `out` is untouched otherwise.
  static BOOL Run(CWnd* parent, const MacListEntry* old, MacListEntry& out);
  // The same, asking for a base station's Ventora ID.
  static BOOL RunForWDS(CWnd* parent, const MacListEntry* old, MacListEntry& out);

  // Texts of the prompt (1202) and the address label (1332); empty keeps
  // the template's.
  void SetTexts(const std::wstring& prompt, const std::wstring& label);

  BOOL OnInitDialog() override;
  void OnOK() override;
  const MacListEntry& Entry() const { return m_entry; }

 private:
  bool m_editing;
  MacListEntry m_entry;
  std::wstring m_prompt;
  std::wstring m_label;
  FilteredEditText m_mac;
  FilteredEditText m_description;
};
