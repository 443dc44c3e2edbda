/*
 * Support for manager tests that run against real stations: each station helper routes one control
 * call through that station's control port, then returns to the default port, and reads back
 * stores and event logs. A single User object holds the scripted answers and records; Install
 * hooks the wizard's message box and dialog runners to it, and Uninstall removes the hooks.
 * TestStepHost serves stored and typed passwords for the wizard sheet. The fixture skips unless
 * the two-host environment is set, makes the manager through MakeManager, builds the wizard lazily
 * in Engine, and in TearDown destroys the wizard before the manager and then shuts discovery down.
 */
#include "ManagerWineSupport.h"


#include "basestation/net/UnusedAddress.h"
#include "mdns/core/Platform.h"
#include "mdns/core/ServiceLayer.h"
#include "setup-assistant/app/WizardMessages.h"
#include "setup-assistant/app/WizardPrompts.h"
#include "setup-assistant/lib/WizardClock.h"

namespace managertest {

// ------------------------------------------------------------ stations

// Each call goes to this station's control port, then back to the default.
template <class F>
auto AtStation(const std::string& control, F call) -> decltype(call()) {
  StationControl::UseControlPort(control);
  auto result = call();
  // Afterwards the port goes back to the default, so calls made outside AtStation do not reach
  // this station.
  StationControl::UseControlPort("");
  return result;
}

void Station::Reset(const std::string& switches) const {
  AtStation(m_control, [&] {
    // Every reset puts refuse_after_restart=0 ahead of the caller's switches.
    StationControl::Reset("refuse_after_restart=0 " + switches);
    // The lambda returns 0 only because AtStation needs a value to return.
    return 0;
  });
}

void Station::Switch(const std::string& switches) const {
  AtStation(m_control, [&] {
    StationControl::Switch(switches);
    return 0;
  });
}

void Station::Set(const std::string& code, const std::vector<uint8_t>& value) const {
  AtStation(m_control, [&] {
    StationControl::Set(code, value);
    return 0;
  });
}

Store Station::GetStore() const {
  return AtStation(m_control, [] { return StationControl::Store(); });
}

std::vector<StationEvent> Station::Log(const std::string& kind) const {
  return AtStation(m_control, [&] { return StationControl::Log(kind); });
}

std::string Text(const Store& store, const std::string& code) {
  auto it = store.find(code);
  // A missing code reads as "<missing>", so a failing comparison shows that the code was absent.
  return it == store.end() ? "<missing>" : std::string(it->second.begin(), it->second.end());
}

uint32_t Number(const Store& store, const std::string& code) {
  auto it = store.find(code);
  // A missing code, or a value longer than four bytes, gives this fixed sentinel instead of a
  // number.
  if (it == store.end() || it->second.size() > 4) return 0xDEADBEEF;
  uint32_t value = 0;
  // Big-endian: bytes {0x01, 0x02} give 0x0102, which is 258.
  for (uint8_t b : it->second) value = value << 8 | b;
  return value;
}

// Only the codes present in before are checked, so a code that appears only in after is not
// reported.
std::set<std::string> ChangedCodes(const Store& before, const Store& after) {
  std::set<std::string> changed;
  for (const auto& entry : before) {
    auto it = after.find(entry.first);
    if (it == after.end() || it->second != entry.second) changed.insert(entry.first);
  }
  return changed;
}

// Each code unit becomes one char, so only ASCII text comes through unchanged.
std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// ------------------------------------------------------------ the user

User& User::Get() {
  // One User for the whole process; the answer hooks reach it through Get.
  static User user;
  return user;
}

namespace {

std::wstring Pop(std::deque<std::wstring>& queue, bool* ok) {
  *ok = !queue.empty();
  if (!*ok) return L"";
  std::wstring front = queue.front();
  queue.pop_front();
  return front;
}

int AnswerMessage(const std::wstring& text, UINT type) {
  User& u = User::Get();
  u.messages.push_back(text);
  u.messageTypes.push_back(type);
  // Scripted answers are used in order.
  if (!u.messageAnswers.empty()) {
    const int answer = u.messageAnswers.front();
    u.messageAnswers.pop_front();
    return answer;
  }
  // With no answers left, a yes/no box (low four bits of the type) gets No, and any other box gets
  // OK.
  return (type & 0xF) == MB_YESNO ? IDNO : IDOK;
}

INT_PTR AnswerStationPassword(HWND, const std::wstring& station, std::wstring* password) {
  User& u = User::Get();
  ++u.stationPrompts;
  u.stationPromptNames.push_back(station);
  bool ok = false;
  const std::wstring typed = Pop(u.stationPasswords, &ok);
  // When the typed passwords run out, the dialog is cancelled.
  if (!ok) return IDCANCEL;
  *password = typed;
  return IDOK;
}

INT_PTR AnswerNetworkPassword(HWND, const std::wstring&, uint32_t, std::wstring* password) {
  User& u = User::Get();
  ++u.networkPrompts;
  bool ok = false;
  const std::wstring typed = Pop(u.networkPasswords, &ok);
  if (!ok) return IDCANCEL;
  *password = typed;
  return IDOK;
}

INT_PTR AnswerConfirm(HWND, const std::wstring& text, const std::wstring&, const std::wstring&) {
  User::Get().messages.push_back(text);
  return User::Get().confirm ? IDOK : IDCANCEL;
}

}  // namespace

void User::Install() {
  *this = User();
  SetWizardMessageHook(&AnswerMessage);
  SetBaseStationPasswordDialogRunner(&AnswerStationPassword);
  SetNetworkPasswordDialogRunner(&AnswerNetworkPassword);
  SetConfirmDialogRunner(&AnswerConfirm);
}

void User::Uninstall() {
  SetWizardMessageHook(nullptr);
  SetBaseStationPasswordDialogRunner(nullptr);
  SetNetworkPasswordDialogRunner(nullptr);
  SetConfirmDialogRunner(nullptr);
}

// ------------------------------------------------------------ the sheet

CBaseStation* TestStepHost::SelectedStation(const std::wstring& node) {
  auto it = selected.find(node);
  // Null when no station is selected for that node.
  return it == selected.end() ? nullptr : it->second;
}

bool TestStepHost::GetStoredPassword(const CBaseStation*, std::u16string* password) {
  if (stored.empty()) return false;
  *password = stored;
  return true;
}

bool TestStepHost::RememberPassword(const CBaseStation*, const std::u16string& password) {
  remembered.push_back(password);
  return true;
}

bool TestStepHost::AskBaseStationPassword(const CBaseStation& station, std::u16string* password) {
  // The password's current content is the dialog's starting text; the answer comes from the same
  // queue as the dialog runner and is counted in stationPrompts.
  std::wstring typed(password->begin(), password->end());
  if (AnswerStationPassword(nullptr, std::wstring(station.m_name.begin(), station.m_name.end()), &typed) != IDOK)
    return false;
  *password = std::u16string(typed.begin(), typed.end());
  return true;
}

bool TestStepHost::Logged(const std::wstring& text) const {
  // Matches a piece of any log line, not only a whole line.
  for (const std::wstring& line : log)
    if (line.find(text) != std::wstring::npos) return true;
  return false;
}

// ------------------------------------------------------------ the fixture

struct Wizard {
  // The steps and the engine know each other; neither uses the other while
  // it is being made.
  Wizard(IStationManager& manager, IStepHost& host, IWizardPageHost& pages)
      : steps(engine, manager, host), engine(manager, steps, pages) {}
  WizardActionSteps steps;
  WizardEngine engine;
};

namespace {
std::unique_ptr<Wizard> gWizard;
}

void ManagerTest::SetUp() {
  if (!std::getenv("VENTORA_TWO_HOSTS")) GTEST_SKIP() << "needs tests/net/two-hosts.sh and stations.sh";
  // Remembered so that TearDown only uninitializes COM when this call succeeded.
  comInitialized = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  User::Get().Install();
  // Discovery needs the real clock; the waits around it need not all of it.
  SetWizardClockSpeedup(4);
  newStation.Reset();
  // The home station is only reset for tests that use it.
  if (WithHomeStation()) homeStation.Reset();
}

void ManagerTest::TearDown() {
  gWizard.reset();
  manager.reset();
  if (standin && standin->control() != nullptr) {
    EXPECT_EQ((*standin)->Outstanding(), 0) << "buffers the wireless service handed out were not given back";
  }
  // Each test starts discovery from nothing, as a new run of the wizard.
  ServiceLayer_Finalize();
  PlatformInstall(nullptr);
  standin.reset();
  User::Uninstall();
  SetWizardClockSpeedup(1);
  SetArpProbe(nullptr);
  if (comInitialized) CoUninitialize();
}

void ManagerTest::MakeManager(const char* variant) {
  standin.reset(new StandinDll(variant));
  if (variant != nullptr && standin->control() != nullptr) {
    const std::wstring guid = AdapterGuid(kPcAddress);
    ASSERT_FALSE(guid.empty()) << "no adapter with " << kPcAddress;
    (*standin)->AddInterface(guid.c_str(), TRUE);
  }
  manager.reset(new CBaseStationManager);
  manager->SetStoredPasswordSource([this](const CBaseStation*, std::wstring* password) {
    *password = std::wstring(host.stored.begin(), host.stored.end());
    // An empty stored password counts as none.
    return !password->empty();
  });
  manager->Init();
}

WizardEngine& ManagerTest::Engine() {
  // Built on first use with the manager of that moment, so MakeManager must have run first.
  if (!gWizard) gWizard.reset(new Wizard(*manager, host, pages));
  return gWizard->engine;
}

WizardActionSteps& ManagerTest::Steps() {
  // Makes sure the wizard exists before its steps are returned.
  Engine();
  return gWizard->steps;
}

// Polls until discovery reports the MAC; a station that is only listed does not count. The
// unsigned tick difference stays correct across a tick-count wraparound, and each pass waits 100
// ms.
CBaseStation* ManagerTest::WaitForStation(const uint8_t mac[6], DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    manager->RefreshBaseStations();
    CBaseStation* s = manager->FindBaseStationByMAC(mac);
    if (s != nullptr && s->m_foundByDiscovery) return s;
    if (GetTickCount() - start > timeoutMs) return nullptr;
    Sleep(100);
  }
}

}  // namespace managertest
