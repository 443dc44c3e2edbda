#pragma once
// ConfigDialog: the modeless window in which one station's configuration (or
// a configuration file, or a new configuration) is edited.
//
// It keeps two records: the one as read from the station or file, for
// comparing and for the snapshot after an update, and the edited copy that
// every page reads and writes. Its tabs are ConfigPage objects in an
// embedded sheet, chosen by the station's capabilities (ConfigPages.h); every
// page object exists for the life of the window and every shown page's
// window is made with the sheet. "Update" validates the pages, saves them
// into the edited record and writes it to the station behind the progress
// dialog, then stores a snapshot and closes.
//
// The window owns itself: it deletes itself once its window is gone, and
// reports its end to the chooser's count of open configuration windows.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "admin-utility/app/ConfigPages.h"
#include "basestation/core/BaseStation.h"
#include "basestation/core/ConfigRecordTransfer.h"
#include "common/StatusCode.h"
#include "framework/Dialog.h"
#include "framework/PropertySheet.h"

// Posted to the window by its own OnInitDialog: the questions that follow the
// window's first showing.
#define WM_CONFIG_POSTINIT 0x500

class ConfigPage;

class ConfigDialog : public CDialog {
 public:
  // `record` nullptr: a new configuration (a fresh record of model 1's
  // capabilities). Throws kGenericErr when the accelerators cannot be
  // loaded. Create the window with Create(IDD_CONFIG) or Open.
  ConfigDialog(CWnd* parent, const BaseStation* record);
  ~ConfigDialog() override;

  // Makes a window over a copy of `record` and shows it; the window owns
  // itself from then on. nullptr when it could not be made. `file`: the
  // configuration file the record was read from, if any.
  static ConfigDialog* Open(const BaseStation* record, const std::wstring& file = std::wstring());
  // The window already open over the station (a window of a station read
  // from the network, not of a file), or over the file at `path`; nullptr
  // when there is none. Two windows over one station would each write back
  // what the other changed.
  static ConfigDialog* FindForStation(const BaseStation& station);
  static ConfigDialog* FindForFile(const std::wstring& path);
  // Brings the window (or the dialog it is showing) in front, restored
  // when it was minimised.
  void BringForward();
  // Destroys every configuration window (the program is ending).
  static void DestroyAll();
  // TRUE when some configuration window holds what closing it would lose
  // (its own close would ask about it).
  static bool AnyHasEdits();

  // ---- Records and pages ----
  BaseStation& Edited() { return m_edited; }
  const BaseStation& Unedited() const { return m_unedited; }
  ConfigPage* GetPage(ConfigPageSlot slot) const;
  // Whether the slot's page is a tab of this window.
  bool IsPageShown(ConfigPageSlot slot) const;
  CPropertySheet& Sheet() { return m_sheet; }
  bool IsReloading() const { return m_reloading != 0; }
  // The pages are filled again with what is not the station's own: what
  // they have just saved (a page's NotifyConfigurationChanged), or the
  // settings of an imported file.
  bool IsRefillingEdits() const { return m_refillingEdits; }
  void RefillPagesWithEdits();
  // What the station itself holds in the settings the pages show, as they
  // were last filled from it (the window opened, a profile chosen, a
  // revert, a reset choice): the pages never refuse a value equal to it.
  const BaseStation& StationHolds() const { return m_held; }

  // ---- The window's operations ----
  BOOL ValidatePages();
  // Stores every shown page into the edited record, in tab order; the first
  // page that refuses stops it (FALSE).
  virtual BOOL SavePages();
  // After SavePages refused: the page that refused says why and takes the
  // keyboard to the field at fault, as its check does on "Update". Every
  // command that saves the pages does this rather than stop without a word.
  void ShowSaveRefusal();
  // Fills every shown page from the edited record again (after a profile
  // switch, an import, a revert, a page's NotifyConfigurationChanged).
  virtual void ReloadPages();
  virtual void UpdateProfileControls();
  // TRUE when the pages save and the edited settings equal the unedited
  // record: nothing would be lost by closing.
  bool IsUnchanged();

  // ---- Commands ----
  void OnOK() override;      // "Update"
  void OnCancel() override;  // Escape: as the close box
  void OnClose();
  void OnProfileSelChange();
  void Revert();
  void SaveConfigurationAs();
  // Writes the configuration to `path` in the file kind its name asks for.
  StatusCode SaveConfigurationTo(const std::wstring& path);
  void ImportSettings();
  // Imports a file into a copy of the edited record and takes the copy only
  // when the import succeeded, so that a file that fails part way changes
  // nothing.
  StatusCode ImportSettingsFrom(const std::wstring& path);
  void OnRestart();
  void OnUploadSoftware();
  void OnUploadDefaultSoftware();
  void ShowEquivalentNetworkPassword();

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void PostNcDestroy() override;

  // The two figures of the window's widening rule, in 96-DPI pixels.
  static constexpr int kSheetGrowth = 92;
  static constexpr int kWindowMargin = 108;

  // The registry value whose folder receives the snapshot after an update.
  static const wchar_t kProductKey[];
  static const wchar_t kConfigurationPathValue[];
  // That folder: FALSE when the key or the value is missing. The value is
  // read whole and terminated, however it was stored.
  static BOOL ReadConfigurationPath(std::wstring& out);

 private:
  void BindCommands();
  void OnPostInit();
  void OnInitMenuPopup(HMENU menu, UINT index);
  void PlaceSheet();
  bool HasNetworkAddress() const;
  // Makes the chooser the main window again (when it exists).
  void GiveMainWindowBack();
  // Sends the image; a failure is shown in the context given (FailureTexts.h).
  void UploadImageAndClose(size_t size, const uint8_t* bytes, UINT failureContext);
  void SaveSnapshot(const BaseStation& written);
  // After a write the station stored except for the settings it refused
  // (perhaps none), and then restarted or not: the window stays open on the
  // user's edits, and only those refused count as edits from here.
  void TookAllButRefused(const BaseStation& written, const std::vector<RefusedElement>& refused, bool restarted);
  void ShowInternetConnectionWarning();
  void AskToUseRouter();
  void SelectProfileRow(int row);
  void AddProfile();
  int ProfileRowCount() const;

  HACCEL m_accelerators;
  CPropertySheet m_sheet;
  std::unique_ptr<ConfigPage> m_pages[kConfigPageCount];
  bool m_shown[kConfigPageCount];
  BYTE m_reloading;
  bool m_refillingEdits = false;
  BaseStation m_unedited;
  BaseStation m_edited;
  BaseStation m_held;  // StationHolds
  int m_currentProfileRow;
  int m_refusingSlot = -1;  // the page that refused the last SavePages
  bool m_counted = false;  // reported to the chooser's count of windows
  std::wstring m_file;     // the file the window was opened from, as FileKey gives it
};
