#pragma once
// CLogFile: the wizard's log file. Text is appended as UTF-16LE; a new
// file starts with the byte-order mark. The first write of a run starts the
// file afresh; later writes append. Writers on any thread are serialised.
#include <windows.h>

#include <string>

class CLogFile {
 public:
  CLogFile();
  ~CLogFile();
  CLogFile(const CLogFile&) = delete;
  CLogFile& operator=(const CLogFile&) = delete;

  void SetEnabled(BOOL enabled);
  BOOL IsEnabled() const { return m_enabled; }
  void SetPath(const std::wstring& path);
  std::wstring GetPath() const;

  // Appends `text` (its own line breaks included). FALSE when the file could
  // not be opened or not every byte was written.
  BOOL Write(const std::wstring& text);
  // Write, when enabled; TRUE when disabled.
  BOOL WriteIfEnabled(const std::wstring& text);

 private:
  CRITICAL_SECTION m_lock;
  HANDLE m_handle;  // the last file opened: the mark that this run wrote
  std::wstring m_path;
  BOOL m_enabled;
};
