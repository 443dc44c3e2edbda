/*
 * Lets the user pick a service found by DNS-SD browsing and returns its IPv4 address. The
 * browser's callback runs on another thread. It copies each resolved or removed instance into a
 * heap ServiceEntry and posts it to the dialog window. The message handlers take ownership and
 * keep m_services and the list rows in the same sorted order. StopBrowsing releases the browser,
 * after which no callback reaches the dialog, and WM_DESTROY then frees entries still queued.
 */
#include "admin-utility/app/GatherwellPortMappingDialog.h"

#include <commctrl.h>

#include <cstring>
#include <cwchar>
#include <memory>

#include "admin-utility/ui/DialogHelpers.h"
#include "framework/Controls.h"
#include "framework/Dpi.h"
#include "framework/ExceptionBarrier.h"
#include "framework/Strings.h"
#include "resources/admin-utility/resource.h"

// Position i is the search type for combo entry i.
const char* const GatherwellPortMappingDialog::kServiceTypes[6] = {
    "_afpovertcp._tcp.", "_ftp._tcp.", "_eppc._tcp.", "_ssh._tcp.", "_tftp._tcp.", "_http._tcp.",
};

namespace {
constexpr int kTypeCount = 6;
constexpr int kColumnWidth = 200;  // pixels at 96 DPI
constexpr uint32_t kAddressIPv4 = 4;
}  // namespace

GatherwellPortMappingDialog::GatherwellPortMappingDialog(CWnd* parent, int typeIndex)
    : CDialog(IDD_SERVICE_BROWSER, parent),
      m_typeIndex(typeIndex),
      m_address(0),
      m_browser(nullptr),
      m_list(nullptr),
      m_postTarget(nullptr) {
  BindControl(CBN_SELCHANGE, IDC_SB_TYPE, [this] { StartBrowsing(); });
  BindNotify(IDC_SB_LIST, LVN_ITEMCHANGED, [this](NMHDR*) -> LRESULT {
    UpdateOK();
    return 0;
  });
  BindNotify(IDC_SB_LIST, NM_DBLCLK, [this](NMHDR*) -> LRESULT {
    // A double click acts as OK only on a selected row.
    if (GetFirstSelectedListRow(m_hWnd, IDC_SB_LIST) >= 0) OnOK();
    return 0;
  });
  BindMessage(WM_SERVICE_FOUND, [this](WPARAM, LPARAM l) -> LRESULT {
    // The handler owns the posted entry from here on.
    OnServiceFound(reinterpret_cast<ServiceEntry*>(l));
    return 0;
  });
  BindMessage(WM_SERVICE_GONE, [this](WPARAM, LPARAM l) -> LRESULT {
    OnServiceGone(reinterpret_cast<ServiceEntry*>(l));
    return 0;
  });
  BindMessage(WM_DESTROY, [this](WPARAM, LPARAM) -> LRESULT {
    StopBrowsing();
    // Entries posted before the browser went are freed here: the queue
    // drops messages of a window that is gone, and their entries with them.
    MSG msg;
    // StopBrowsing runs first, so no new entry can be posted while the queue is emptied.
    while (::PeekMessageW(&msg, m_hWnd, WM_SERVICE_FOUND, WM_SERVICE_GONE, PM_REMOVE))
      delete reinterpret_cast<ServiceEntry*>(msg.lParam);
    m_postTarget = nullptr;
    return Default();
  });
}

// Does nothing if WM_DESTROY already released the browser.
GatherwellPortMappingDialog::~GatherwellPortMappingDialog() { StopBrowsing(); }

BOOL GatherwellPortMappingDialog::Run(CWnd* parent, int* typeIndex, uint32_t* address) {
  // Either pointer may be null; typeIndex is also read as the starting search type.
  GatherwellPortMappingDialog dialog(parent, typeIndex != nullptr ? *typeIndex : 0);
  if (dialog.DoModal() != IDOK) return FALSE;
  if (typeIndex != nullptr) *typeIndex = dialog.TypeIndex();
  if (address != nullptr) *address = dialog.Address();
  return TRUE;
}

BOOL GatherwellPortMappingDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  // An out-of-range type falls back to the first.
  if (m_typeIndex < 0 || m_typeIndex >= kTypeCount) m_typeIndex = 0;
  m_list = ::GetDlgItem(m_hWnd, IDC_SB_LIST);
  CListCtrl list(m_list);
  list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
  list.InsertColumn(0, L"", fw::ScaleForWindow(m_hWnd, kColumnWidth));
  SetComboSelection(m_hWnd, IDC_SB_TYPE, m_typeIndex);
  // The type combo is disabled, so the search type stays the one the caller passed in.
  EnableDlgItem(m_hWnd, IDC_SB_TYPE, FALSE);
  EnableDlgItem(m_hWnd, IDOK, FALSE);
  // This is set before the browser exists, so its first callback can already post.
  m_postTarget = m_hWnd;
  // Without DNS-SD the dialog stays empty; Cancel still closes it.
  if (ServiceBrowser_Create(0, &GatherwellPortMappingDialog::BrowseCallback, this, &m_browser) != kNoErr)
    m_browser = nullptr;
  else
    StartBrowsing();
  return TRUE;
}

void GatherwellPortMappingDialog::StartBrowsing() {
  // The list and m_services are cleared together to keep row i matching entry i.
  CListCtrl(m_list).DeleteAllItems();
  m_services.clear();
  UpdateOK();
  const int index = GetComboSelection(m_hWnd, IDC_SB_TYPE);
  if (m_browser == nullptr || index < 0 || index >= kTypeCount) return;
  m_typeIndex = index;
  // Any running search is stopped before the new type's search starts.
  ServiceBrowser_StopServiceSearch(m_browser, 0);
  ServiceBrowser_StartServiceSearch(m_browser, kServiceBrowserFlag_AutoResolve, kServiceTypes[index], nullptr);
}

void GatherwellPortMappingDialog::StopBrowsing() {
  if (m_browser == nullptr) return;
  // The release takes the querier's lock, which every callback holds: once
  // it returns no callback reaches this dialog.
  ServiceBrowser_Release(m_browser, 0);
  m_browser = nullptr;
}

void GatherwellPortMappingDialog::UpdateOK() {
  EnableDlgItem(m_hWnd, IDOK, GetFirstSelectedListRow(m_hWnd, IDC_SB_LIST) >= 0);
}

void GatherwellPortMappingDialog::OnOK() {
  const int row = GetFirstSelectedListRow(m_hWnd, IDC_SB_LIST);
  // Guards against a selection with no matching entry.
  if (row < 0 || row >= static_cast<int>(m_services.size())) return;
  const uint8_t* a = m_services[row].address;
  // The first byte goes highest: bytes 10, 0, 1, 2 give 0x0A000102.
  m_address = static_cast<uint32_t>(a[0]) << 24 | static_cast<uint32_t>(a[1]) << 16 |
              static_cast<uint32_t>(a[2]) << 8 | a[3];
  CDialog::OnOK();
}

// ---------------------------------------------------------------------------
// The entries

int GatherwellPortMappingDialog::FindService(const ServiceEntry& entry, size_t* index) const {
  // m_services is kept sorted by name, compared case-insensitively, then by interface index.
  size_t low = 0, high = m_services.size();
  // With an empty list nothing is compared, and the nonzero start value reports the entry as
  // absent with index 0.
  int comparison = 1;
  while (low < high) {
    const size_t middle = low + (high - low) / 2;
    const ServiceEntry& other = m_services[middle];
    comparison = _wcsicmp(entry.name.c_str(), other.name.c_str());
    if (comparison == 0)
      comparison = entry.interfaceIndex < other.interfaceIndex ? -1 : entry.interfaceIndex > other.interfaceIndex;
    if (comparison == 0) {
      *index = middle;
      return 0;
    }
    if (comparison < 0)
      high = middle;
    else
      low = middle + 1;
  }
  *index = low;
  // Nonzero means not found, and *index is where the entry belongs: with names A and C, a search
  // for B ends with low at 1 and a positive result.
  return comparison;
}

void GatherwellPortMappingDialog::OnServiceFound(ServiceEntry* posted) {
  std::unique_ptr<ServiceEntry> entry(posted);
  if (entry == nullptr || m_hWnd == nullptr) return;
  size_t index = 0;
  // A known instance is replaced in m_services only; its name, which is the list's text, is the
  // same.
  if (FindService(*entry, &index) == 0) {
    m_services[index] = *entry;
    return;
  }
  // The entry is inserted at the same position in both, keeping the two in step.
  m_services.insert(m_services.begin() + static_cast<std::ptrdiff_t>(index), *entry);
  CListCtrl(m_list).InsertItem(static_cast<int>(index), entry->name.c_str());
}

void GatherwellPortMappingDialog::OnServiceGone(ServiceEntry* posted) {
  // A removal key carries only name and interfaceIndex, which are all that FindService compares.
  std::unique_ptr<ServiceEntry> key(posted);
  if (key == nullptr || m_hWnd == nullptr) return;
  size_t index = 0;
  if (FindService(*key, &index) == 0) {
    m_services.erase(m_services.begin() + static_cast<std::ptrdiff_t>(index));
    CListCtrl(m_list).DeleteItem(static_cast<int>(index));
  }
  UpdateOK();
}

StatusCode GatherwellPortMappingDialog::BrowseCallback(void* context, void*, StatusCode, const ServiceEvent* event) {
  // The multicast-DNS thread with the querier's lock held: nothing may
  // escape from here, and a post that fails frees its entry and ends.
  return fw::GuardedCall("service browser callback", static_cast<StatusCode>(kNoErr), [&]() -> StatusCode {
    GatherwellPortMappingDialog* dialog = static_cast<GatherwellPortMappingDialog*>(context);
    // Nothing is posted once m_postTarget has been cleared on destroy.
    if (dialog == nullptr || event == nullptr || dialog->m_postTarget == nullptr) return kNoErr;
    if (event->code == BrowserEvent_InstanceResolved) {
      const ResolverResolvedEventData* resolved = event->data.resolved;
      // Only IPv4 hosts are kept; other addresses are dropped.
      if (resolved == nullptr || resolved->host.type != kAddressIPv4) return kNoErr;
      std::unique_ptr<ServiceEntry> entry(new ServiceEntry);
      entry->name = fw::Utf8ToWide(resolved->instanceName != nullptr ? resolved->instanceName : "");
      entry->addressType = resolved->host.type;
      std::memcpy(entry->address, resolved->host.u.ipv4.addr, 4);
      entry->port = resolved->host.u.ipv4.port;
      entry->interfaceIndex = resolved->interfaceIndex;
      // A successful post hands the entry to the message; after a failed one, unique_ptr still
      // owns the entry and frees it.
      if (::PostMessageW(dialog->m_postTarget, WM_SERVICE_FOUND, 1, reinterpret_cast<LPARAM>(entry.get())))
        entry.release();
    } else if (event->code == BrowserEvent_InstanceRemoved) {
      std::unique_ptr<ServiceEntry> key(new ServiceEntry);
      key->name = fw::Utf8ToWide(event->data.browse.instanceName != nullptr ? event->data.browse.instanceName : "");
      key->interfaceIndex = event->data.browse.interfaceIndex;
      if (::PostMessageW(dialog->m_postTarget, WM_SERVICE_GONE, 0, reinterpret_cast<LPARAM>(key.get())))
        key.release();
    }
    return kNoErr;
  });
}
