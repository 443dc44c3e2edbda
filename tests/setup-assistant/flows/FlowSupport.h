// The whole wizard against simulated stations: the real sheet with its
// station manager, pages, wait dialog and password store, a profile of the
// test's own with the log on, and a driver thread that works the pages as
// a user would. The user's answers to questions and prompts are scripted
// (managertest::User).
#pragma once

#include <windows.h>

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ManagerWineSupport.h"
#include "setup-assistant/app/ConfigSheet.h"
#include "tests/setup-assistant/app/SheetTestSupport.h"

namespace flowtest {

class FlowTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs the wizard; `drive` works it from the driver thread and must end
  // it (Finish, or Close()).
  void RunWizard(const std::function<void()>& drive);

  // --- from the driver thread
  // Waits until the page of `node` is shown and no step runs.
  bool WaitForPage(const std::wstring& node, DWORD timeoutMs = 60000);
  // Presses Next once it is enabled; with `leaves`, returns once another
  // page activation began (the steps behind it are done or waiting).
  void Next(bool leaves = true);
  void Back();
  void Finish();
  // Cancel, answering the question Yes.
  void Close();
  HWND Page();
  uint32_t Ticket();
  // Returns once the sheet handled every message posted to it so far.
  void Settle();
  // What a user does on the shown page: each control tells the page, as
  // its own input would.
  void Click(UINT id);
  void Type(UINT id, const std::wstring& text);
  void Choose(UINT comboId, int index);
  void Address(UINT id, uint32_t address);
  // Selects the row of a station list whose second column (the MAC
  // address) is `mac`; false when there is none.
  bool SelectRow(UINT listId, const std::wstring& mac);
  // The rows of a station list as the user reads them: name, then MAC
  // address.
  std::vector<std::pair<std::wstring, std::wstring>> Rows(UINT listId);
  HWND Sheet() const { return m_sheetWindow; }
  void OnUi(const std::function<void()>& f);
  CConfigSheet& SheetObject() { return *m_sheet; }

  // --- after the run
  // The nodes the wizard chose, in order, from its log; a node chosen
  // again right after itself (a press the sheet took twice, a step that
  // stays where it was) counts once.
  std::vector<std::wstring> Path() const;
  // The whole path is `expected`, from the welcome page to the last page.
  void ExpectPath(const std::vector<std::wstring>& expected) const;
  std::wstring Log() const;
  // Files in the configuration folder.
  std::vector<std::wstring> Snapshots() const;

  managertest::Station newStation{managertest::kNewStationControl};
  managertest::Station homeStation{managertest::kHomeStationControl};
  bool withHomeStation = false;

 private:
  void Press(int button, bool leaves);

  std::unique_ptr<sheettest::TestApp> m_app;
  std::unique_ptr<CConfigSheet> m_sheet;
  HWND m_sheetWindow = nullptr;
  std::wstring m_folder;
  bool m_comInitialized = false;
};

// `path` followed by `more`.
std::vector<std::wstring> Then(std::vector<std::wstring> path, std::initializer_list<const wchar_t*> more);
std::string Describe(const std::vector<std::wstring>& path);

}  // namespace flowtest
