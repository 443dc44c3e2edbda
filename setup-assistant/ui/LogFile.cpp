#include "setup-assistant/ui/LogFile.h"

CLogFile::CLogFile() : m_handle(nullptr), m_enabled(FALSE) { InitializeCriticalSection(&m_lock); }

CLogFile::~CLogFile() { DeleteCriticalSection(&m_lock); }

void CLogFile::SetEnabled(BOOL enabled) {
  EnterCriticalSection(&m_lock);
  m_enabled = enabled;
  LeaveCriticalSection(&m_lock);
}

void CLogFile::SetPath(const std::wstring& path) {
  EnterCriticalSection(&m_lock);
  m_path = path;
  LeaveCriticalSection(&m_lock);
}

std::wstring CLogFile::GetPath() const {
  EnterCriticalSection(const_cast<CRITICAL_SECTION*>(&m_lock));
  std::wstring path = m_path;
  LeaveCriticalSection(const_cast<CRITICAL_SECTION*>(&m_lock));
  return path;
}

BOOL CLogFile::Write(const std::wstring& text) {
  EnterCriticalSection(&m_lock);
  BOOL ok = FALSE;
  if (!m_path.empty()) {
    // The handle is closed after each write; its value only says that this
    // run has written the file (so later writes append).
    HANDLE file = CreateFileW(m_path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              m_handle == nullptr ? CREATE_ALWAYS : OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      m_handle = file;
      // A new file starts with the byte-order mark, so that editors take
      // the text for UTF-16.
      std::wstring out = GetFileSize(file, nullptr) == 0 ? std::wstring(1, L'\xFEFF') + text : text;
      const DWORD bytes = static_cast<DWORD>(out.size() * sizeof(wchar_t));
      DWORD written = 0;
      ok = SetFilePointer(file, 0, nullptr, FILE_END) != INVALID_SET_FILE_POINTER &&
           (bytes == 0 || WriteFile(file, out.data(), bytes, &written, nullptr)) && written == bytes;
      CloseHandle(file);
    }
  }
  LeaveCriticalSection(&m_lock);
  return ok;
}

BOOL CLogFile::WriteIfEnabled(const std::wstring& text) {
  EnterCriticalSection(&m_lock);
  const BOOL enabled = m_enabled;
  LeaveCriticalSection(&m_lock);
  return enabled ? Write(text) : TRUE;
}
