#pragma once
// ConfigPage: the base of every tab of the configuration window, of the
// Internet page's sub-pages and of the base-station option pages.
//
// A page works directly on the window's edited station record, which the
// window hands it (SetBaseStation) before the page's window exists. The
// window drives every page through four operations:
//   UpdatePageFromBaseStation   fill the controls from the record;
//   ValidatePage                check the controls; on a refusal show one
//                               message, activate the page, focus the
//                               control and answer FALSE (RefuseWith does
//                               all of it);
//   UpdateBaseStationFromPage   store the controls into the record;
//                               FALSE stops the window's save;
//   NotifyConfigurationChanged  a page changed the record outside its own
//                               fields: save every page, then fill them all
//                               again.
// A page that keeps another page in step clears that page's sync flag while
// it writes to it.
//
// Handlers of a page never let an exception reach user32: a failure is
// shown with ErrorDialog, or answered with a status.
#include <windows.h>

#include <cstdint>

#include "framework/PropertySheet.h"

class BaseStation;
class ConfigDialog;
struct RefusedSetting;

class ConfigPage : public CPropertyPage {
 public:
  explicit ConfigPage(UINT templateId);
  ~ConfigPage() override;

  // ---- The page's operations, in their order ----
  // Activates the owning page first (a sub-page inside another page's
  // sheet), then makes this page the active page of its sheet.
  virtual void ActivatePage();
  virtual BOOL ValidatePage();
  virtual BOOL UpdateBaseStationFromPage();
  virtual void UpdatePageFromBaseStation();
  // Saves every page of the enclosing configuration window into the edited
  // record and, when that succeeded, fills every page again from it. A save
  // that stops at a page's refusal reloads nothing, so later pages keep
  // what the user typed; the refusing page says why.
  virtual void NotifyConfigurationChanged();
  virtual void SetBaseStation(BaseStation* record);
  virtual void SetPropertySheet(CPropertySheet* sheet);
  virtual void SetOwnerPage(ConfigPage* owner);
  virtual void SetSyncEnabled(BOOL enabled);
  // Told by a sub-page of this page's own sheet that it became active
  // (index in that sheet). The base does nothing; a page that owns a sheet
  // of sub-pages (the Internet page) keeps its chooser in step here.
  virtual void OnSubPageActivated(int index);

  BaseStation* GetBaseStation() const { return m_record; }
  CPropertySheet* GetPropertySheet() const { return m_propertySheet; }
  ConfigPage* GetOwnerPage() const { return m_ownerPage; }
  BOOL IsSyncEnabled() const { return m_syncEnabled != 0; }

  // The configuration window this page belongs to, found by walking up from
  // the page's window through parents and owners (an option page's modal
  // dialog is owned by a window of the configuration window); nullptr when
  // there is none (a page shown on its own).
  ConfigDialog* FindConfigDialog() const;

  // The record as this page would store it, without storing it: what the
  // page's checks look at, so that a refused page leaves the record as it
  // was.
  BaseStation AsStored();
  // What the station itself holds (ConfigDialog::StationHolds), which the
  // page's checks never refuse; outside a configuration window, nothing.
  const BaseStation& StationHolds() const;

  // What NotifyConfigurationChanged does; FALSE when a page refused to save
  // (and said why). TRUE outside a configuration window.
  BOOL SaveAndReloadWindow();

  // A validation refusal: the message (ErrorDialog::ShowMessage), the page
  // made active, the control focused. Always FALSE.
  BOOL RefuseWith(UINT messageId, int controlId);
  // The same for a value a rule refuses (SettingRules.h): the rule's
  // warning for the value in `record`.
  BOOL RefuseSetting(const RefusedSetting& refused, const BaseStation& record, int controlId);
  // Activates the page and focuses one of its controls.
  void FocusControl(int controlId);

  // ---- CPropertyPage ----
  // Enter on a push button clicks it instead of pressing the window's
  // default button.
  BOOL PreTranslateMessage(MSG* msg) override;
  // Tells the page that owns this page's sheet (when there is one) which
  // sub-page became active.
  BOOL OnSetActive() override;

 protected:
  BaseStation* m_record;             // not owned
  CPropertySheet* m_propertySheet;   // not owned
  ConfigPage* m_ownerPage;           // not owned
  BYTE m_syncEnabled;                // 1 after construction
};
