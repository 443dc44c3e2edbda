/*
 * Keeps remembered passwords in a PasswordList in memory and persists them as one encrypted
 * REG_BINARY value under HKEY_CURRENT_USER. Load decrypts the value and parses it into the list.
 * Set, Remove and Find touch only the list, and Save serializes, encrypts and writes it, or
 * deletes the value when the list is empty. Every encryption or decryption builds a fresh
 * CipherKey, which opens the key container, hashes kKeySeed and derives the key, then releases all
 * three handles.
 */
#include "setup-assistant/app/PasswordStore.h"

#include <wincrypt.h>

#include "framework/Strings.h"
#include "framework/WinApp.h"

namespace {

const wchar_t kValueName[] = L"storage";
// The name of the CryptoAPI key container that the provider is opened with.
const wchar_t kContainer[] = L"ORBNPK1";
// Stored values were written with a key derived from these bytes: changing
// them makes every remembered password unreadable.
const BYTE kKeySeed[16] = {0x5E, 0x91, 0x2C, 0xD7, 0x43, 0x08, 0xB6, 0x7A,
                           0xE1, 0x3F, 0x94, 0x65, 0xC2, 0x1D, 0x88, 0x4B};
// A store holds a few dozen short entries; anything near this size is not
// ours.
const DWORD kMaxStoredBytes = 1024 * 1024;

// The provider, hash and key of one encryption or decryption, released on
// every path.
class CipherKey {
 public:
  CipherKey() : m_provider(0), m_hash(0), m_key(0) {
    // Opening the existing container is tried first, and creating it is the fallback when it does
    // not exist yet. Any failure leaves Get() at 0, which Encrypt and Decrypt treat as failure.
    if (!CryptAcquireContextW(&m_provider, kContainer, MS_DEF_PROV_W, PROV_RSA_FULL, 0) &&
        !CryptAcquireContextW(&m_provider, kContainer, MS_DEF_PROV_W, PROV_RSA_FULL, CRYPT_NEWKEYSET)) {
      m_provider = 0;
      return;
    }
    if (!CryptCreateHash(m_provider, CALG_MD4, 0, 0, &m_hash)) {
      m_hash = 0;
      return;
    }
    // A failed hash leaves m_key at 0, and the destructor still destroys the hash.
    if (!CryptHashData(m_hash, kKeySeed, sizeof(kKeySeed), 0)) return;
    if (!CryptDeriveKey(m_provider, CALG_RC2, m_hash, CRYPT_EXPORTABLE, &m_key)) m_key = 0;
  }
  ~CipherKey() {
    if (m_key) CryptDestroyKey(m_key);
    if (m_hash) CryptDestroyHash(m_hash);
    if (m_provider) CryptReleaseContext(m_provider, 0);
  }
  CipherKey(const CipherKey&) = delete;
  CipherKey& operator=(const CipherKey&) = delete;
  HCRYPTKEY Get() const { return m_key; }

 private:
  HCRYPTPROV m_provider;
  HCRYPTHASH m_hash;
  HCRYPTKEY m_key;
};

std::u16string U16(const wchar_t* text) { return text ? fw::ToU16(text) : std::u16string(); }

}  // namespace

CPasswordStore::CPasswordStore() {}

std::wstring CPasswordStore::GetKeyPath() const {
  if (!m_keyPath.empty()) return m_keyPath;
  CWinApp* app = AfxGetApp();
  if (app == nullptr) return L"";
  return L"Software\\" + app->GetRegistryKeyName() + L"\\" + app->GetProfileName();
}

BOOL CPasswordStore::Encrypt(const BYTE* data, DWORD length, std::vector<BYTE>* out) {
  if (data == nullptr || length == 0 || out == nullptr) return FALSE;
  CipherKey key;
  if (!key.Get()) return FALSE;
  // Room for the padding of the last block.
  std::vector<BYTE> buffer(data, data + length);
  // Worked example: 20 bytes in gives a buffer of 28. Padding to the 8-byte RC2 block brings size
  // to 24, and the buffer is cut to that.
  buffer.resize(static_cast<size_t>(length) + 8);
  DWORD size = length;
  if (!CryptEncrypt(key.Get(), 0, TRUE, 0, buffer.data(), &size, static_cast<DWORD>(buffer.size()))) return FALSE;
  buffer.resize(size);
  out->swap(buffer);
  return TRUE;
}

BOOL CPasswordStore::Decrypt(const BYTE* data, DWORD length, std::vector<BYTE>* out) {
  if (data == nullptr || length == 0 || out == nullptr) return FALSE;
  CipherKey key;
  if (!key.Get()) return FALSE;
  std::vector<BYTE> buffer(data, data + length);
  DWORD size = length;
  // size shrinks in place to the length without padding.
  if (!CryptDecrypt(key.Get(), 0, TRUE, 0, buffer.data(), &size)) return FALSE;
  buffer.resize(size);
  out->swap(buffer);
  return TRUE;
}

BOOL CPasswordStore::Load() {
  const std::wstring path = GetKeyPath();
  if (path.empty()) return FALSE;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return FALSE;
  DWORD type = 0, size = 0;
  // The first query only asks for the size and type. The bounds reject sizes under 8 bytes or
  // above kMaxStoredBytes before any buffer is allocated.
  LONG status = RegQueryValueExW(key, kValueName, nullptr, &type, nullptr, &size);
  std::vector<BYTE> stored;
  if (status == ERROR_SUCCESS && type == REG_BINARY && size >= 8 && size <= kMaxStoredBytes) {
    stored.resize(size);
    // The value may have changed between the two calls, so the second read checks type and size
    // again and uses size to trim the buffer.
    status = RegQueryValueExW(key, kValueName, nullptr, &type, stored.data(), &size);
    if (status != ERROR_SUCCESS || type != REG_BINARY || size < 8) stored.clear();
    else stored.resize(size);
  }
  // The registry key is closed before decryption, on every path after it was opened.
  RegCloseKey(key);
  std::vector<BYTE> plain;
  if (stored.empty() || !Decrypt(stored.data(), static_cast<DWORD>(stored.size()), &plain)) return FALSE;
  m_list.Assign(ParsePasswordRecords(plain.data(), plain.size()));
  // The decrypted bytes are zeroed once they have been parsed.
  SecureZeroMemory(plain.data(), plain.size());
  return TRUE;
}

BOOL CPasswordStore::Save() {
  const std::wstring path = GetKeyPath();
  if (path.empty()) return FALSE;
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return FALSE;
  BOOL ok = FALSE;
  if (m_list.Empty()) {
    // No value is the empty store: one that is already gone is as asked.
    const LONG status = RegDeleteValueW(key, kValueName);
    ok = status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
  } else {
    std::vector<uint8_t> plain = SerializePasswordRecords(m_list.Entries());
    std::vector<BYTE> sealed;
    // If encryption fails, ok stays FALSE and the stored value is left as it was.
    if (Encrypt(plain.data(), static_cast<DWORD>(plain.size()), &sealed))
      ok = RegSetValueExW(key, kValueName, 0, REG_BINARY, sealed.data(), static_cast<DWORD>(sealed.size())) ==
           ERROR_SUCCESS;
    SecureZeroMemory(plain.data(), plain.size());
  }
  RegCloseKey(key);
  return ok;
}

BOOL CPasswordStore::Find(const wchar_t* key, std::wstring* value) const {
  std::u16string found;
  if (!m_list.Find(U16(key), &found)) return FALSE;
  // A null value pointer just tests whether the key is present.
  if (value) *value = fw::ToWide(found);
  return TRUE;
}

BOOL CPasswordStore::Set(const wchar_t* key, const wchar_t* value) {
  return m_list.Set(U16(key), U16(value)) ? TRUE : FALSE;
}

BOOL CPasswordStore::Remove(const wchar_t* key) { return m_list.Remove(U16(key)) ? TRUE : FALSE; }

BOOL CPasswordStore::Remember(const wchar_t* key, const wchar_t* password) {
  if (key == nullptr || *key == 0) return FALSE;
  // The results of Set and Remove are not checked and only Save's outcome is returned, so removing
  // an absent key still rewrites the registry.
  if (password == nullptr || *password == 0) Remove(key);
  else Set(key, password);
  return Save();
}
