#pragma once
// Adds or edits one port mapping: the public port, the private host (the
// last byte of its address: a new host is on the DHCP network, an edited
// one stays on its own) and the private port.
#include <windows.h>

#include <vector>

#include "basestation/core/BaseStation.h"
#include "framework/Dialog.h"

class EditPortMappingDialog : public CDialog {
 public:
  // `index`: the entry of `list` being edited, or -1 for a new one.
  EditPortMappingDialog(CWnd* parent, const PortMappingEntry& entry, const BaseStation& record,
                        const std::vector<PortMappingEntry>& list, int index);

  // TRUE on OK, with the new entry; `out` is untouched otherwise.
  static BOOL RunAdd(CWnd* parent, const BaseStation& record, const std::vector<PortMappingEntry>& list,
                     PortMappingEntry& out);
  // TRUE on OK, with `entry` updated.
  static BOOL RunEdit(CWnd* parent, PortMappingEntry& entry, const BaseStation& record,
                      const std::vector<PortMappingEntry>& list, int index);

  // The ports the two lists offer, in list order.
  static const uint16_t kKnownPorts[6];

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnBrowse();
  const PortMappingEntry& Entry() const { return m_entry; }

 private:
  // Says what is wrong with a field and puts the keyboard there.
  void Refuse(UINT messageId, int id);
  void ShowPort(int id, uint16_t port);
  bool ReadPort(int id, uint16_t* port) const;
  // The first three parts of the private address, in their places.
  uint32_t Network() const;

  PortMappingEntry m_entry;
  const BaseStation& m_record;
  const std::vector<PortMappingEntry>& m_list;
  int m_index;
  bool m_editing;
};
