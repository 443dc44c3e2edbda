/*
 * Gives every tab of the configuration window its default behaviour: the four page operations do
 * nothing and succeed unless a page overrides them. A page reaches its ConfigDialog by walking up
 * parents and owners from its own window, or from its sheet's window before it has one, and
 * through it saves and refills all pages or reads what the station holds. Refusals show one
 * message, then activate the page (its owning pages first) and focus a control. Sub-page
 * activation is reported upward to the page whose window hosts the sheet.
 */
#include "admin-utility/app/ConfigPage.h"

#include "admin-utility/app/ConfigDialog.h"
#include "admin-utility/ui/DialogHelpers.h"
#include "admin-utility/ui/ErrorDialog.h"
#include "admin-utility/ui/SettingRefusals.h"

namespace {

// The window above `window`: its parent for a child, its owner for a pop-up
// (a modal dialog of a page is owned by the page's top-level window).
HWND WindowAbove(HWND window) {
  if (GetWindowLongW(window, GWL_STYLE) & WS_CHILD) return ::GetParent(window);
  return ::GetWindow(window, GW_OWNER);
}

bool IsPushButton(HWND window) {
  wchar_t className[16] = {};
  // Check boxes, radio buttons and group boxes also have the "Button" class, so only the
  // push-button types pass the style test below.
  if (GetClassNameW(window, className, 16) == 0 || lstrcmpiW(className, L"Button") != 0) return false;
  const LONG type = GetWindowLongW(window, GWL_STYLE) & BS_TYPEMASK;
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

}  // namespace

ConfigPage::ConfigPage(UINT templateId)
    : CPropertyPage(templateId),
      m_record(nullptr),
      m_propertySheet(nullptr),
      m_ownerPage(nullptr),
      m_syncEnabled(1) {}

ConfigPage::~ConfigPage() = default;

void ConfigPage::ActivatePage() {
  // Recursion runs to the outermost page first, so each enclosing sheet shows the right tab before
  // this sub-page is chosen in its own sheet.
  if (m_ownerPage != nullptr) m_ownerPage->ActivatePage();
  CPropertySheet* sheet = m_propertySheet != nullptr ? m_propertySheet : GetSheet();
  if (sheet != nullptr) sheet->SetActivePage(this);
}

BOOL ConfigPage::ValidatePage() { return TRUE; }

BOOL ConfigPage::UpdateBaseStationFromPage() { return TRUE; }

void ConfigPage::UpdatePageFromBaseStation() {}

void ConfigPage::NotifyConfigurationChanged() { SaveAndReloadWindow(); }

BOOL ConfigPage::SaveAndReloadWindow() {
  ConfigDialog* window = FindConfigDialog();
  if (window == nullptr) return TRUE;
  // SavePages stops at the first refusing page and reloads nothing, which keeps what later pages
  // hold as typed.
  if (!window->SavePages()) {
    window->ShowSaveRefusal();
    return FALSE;
  }
  window->RefillPagesWithEdits();
  return TRUE;
}

void ConfigPage::SetBaseStation(BaseStation* record) { m_record = record; }

void ConfigPage::SetPropertySheet(CPropertySheet* sheet) { m_propertySheet = sheet; }

void ConfigPage::SetOwnerPage(ConfigPage* owner) { m_ownerPage = owner; }

void ConfigPage::SetSyncEnabled(BOOL enabled) { m_syncEnabled = enabled ? 1 : 0; }

void ConfigPage::OnSubPageActivated(int) {}

ConfigDialog* ConfigPage::FindConfigDialog() const {
  HWND start = m_hWnd;
  // Before the page's window exists, the walk starts from its sheet's window instead.
  if (start == nullptr && m_propertySheet != nullptr) start = m_propertySheet->m_hWnd;
  for (HWND window = start; window != nullptr; window = WindowAbove(window)) {
    if (ConfigDialog* found = dynamic_cast<ConfigDialog*>(CWnd::FromHandlePermanent(window))) return found;
  }
  return nullptr;
}

BaseStation ConfigPage::AsStored() {
  // The page stores into a local copy while m_record points at it, then m_record goes back, so the
  // edited record is left as it was.
  BaseStation stored = *m_record;
  BaseStation* record = m_record;
  m_record = &stored;
  UpdateBaseStationFromPage();
  m_record = record;
  return stored;
}

const BaseStation& ConfigPage::StationHolds() const {
  // Outside a configuration window, a default-constructed record stands for what the station
  // holds.
  static const BaseStation kNothingHeld;
  const ConfigDialog* window = FindConfigDialog();
  return window != nullptr ? window->StationHolds() : kNothingHeld;
}

BOOL ConfigPage::RefuseWith(UINT messageId, int controlId) {
  ErrorDialog::ShowMessage(messageId);
  FocusControl(controlId);
  return FALSE;
}

BOOL ConfigPage::RefuseSetting(const RefusedSetting& refused, const BaseStation& record, int controlId) {
  ErrorDialog::ShowMessageText(RefusedSettingMessage(refused, record));
  FocusControl(controlId);
  return FALSE;
}

void ConfigPage::FocusControl(int controlId) {
  ActivatePage();
  // controlId 0 activates the page without moving focus.
  if (m_hWnd != nullptr && controlId != 0) FocusDlgItem(m_hWnd, controlId);
}

BOOL ConfigPage::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
    HWND focus = ::GetFocus();
    // Only a push button inside this page counts; the posted click and the TRUE answer keep the
    // dialog manager from pressing the default button.
    if (focus != nullptr && (focus == m_hWnd || ::IsChild(m_hWnd, focus)) && IsPushButton(focus)) {
      ::PostMessageW(focus, BM_CLICK, 0, 0);
      return TRUE;
    }
  }
  return CPropertyPage::PreTranslateMessage(msg);
}

BOOL ConfigPage::OnSetActive() {
  BOOL result = CPropertyPage::OnSetActive();
  CPropertySheet* sheet = m_propertySheet != nullptr ? m_propertySheet : GetSheet();
  if (sheet != nullptr && sheet->m_hWnd != nullptr) {
    // An embedded sheet's parent window is the page that owns it; GetPageIndex gives this page's
    // position in that sheet.
    if (ConfigPage* owner = dynamic_cast<ConfigPage*>(CWnd::FromHandlePermanent(::GetParent(sheet->m_hWnd))))
      owner->OnSubPageActivated(sheet->GetPageIndex(this));
  }
  return result;
}
