#pragma once
// CPasswordStore: the base-station passwords remembered on this PC, keyed
// by the station's MAC text, so that the wizard can read a station again
// without asking. The list lives in memory as plain text and in the
// registry as one encrypted binary value ("storage" under the program's
// profile key). Every change is saved at once (Remember), so that a crash
// after a successful write to a station does not lose its new password.
#include <windows.h>

#include <string>
#include <vector>

#include "setup-assistant/lib/PasswordRecords.h"

class CPasswordStore {
 public:
  // The key is HKEY_CURRENT_USER\Software\<registry key>\<profile name> of
  // the application, unless SetKeyPath names another (relative to
  // HKEY_CURRENT_USER).
  CPasswordStore();

  void SetKeyPath(const std::wstring& path) { m_keyPath = path; }
  std::wstring GetKeyPath() const;

  // Replaces the list with the stored one. FALSE (and the list unchanged)
  // when the value is missing, not REG_BINARY, shorter than 8 bytes, or
  // cannot be decrypted.
  BOOL Load();
  // Writes the list, or deletes the value when the list is empty. FALSE
  // when the registry was not changed as asked.
  BOOL Save();

  BOOL Find(const wchar_t* key, std::wstring* value) const;
  // A null value is taken as empty.
  BOOL Set(const wchar_t* key, const wchar_t* value);
  BOOL Remove(const wchar_t* key);
  // Set (or Remove, for a null or empty password), then Save. FALSE when
  // the key is empty or the change did not reach the registry.
  BOOL Remember(const wchar_t* key, const wchar_t* password);

  const std::vector<PasswordEntry>& Entries() const { return m_list.Entries(); }

  // The store's cipher. FALSE on any failure or for empty input.
  static BOOL Encrypt(const BYTE* data, DWORD length, std::vector<BYTE>* out);
  static BOOL Decrypt(const BYTE* data, DWORD length, std::vector<BYTE>* out);

 private:
  PasswordList m_list;
  std::wstring m_keyPath;
};
