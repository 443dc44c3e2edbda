/*
 * Builds the About box's title font from a face name and a size in tenths of a point, both read
 * from string resources, and fills in the version line. The dialog owns the font handle: it is
 * deleted before being remade and again in the destructor.
 */
#include "admin-utility/app/AboutDialog.h"

#include <cwchar>
#include <string>

#include "admin-utility/ui/SystemHelpers.h"
#include "framework/Strings.h"
#include "resources/admin-utility/resource.h"

namespace {

// A font of the given face whose size is given in tenths of a point, for the
// screen's resolution.
HFONT CreatePointFont(int tenthsOfPoint, const std::wstring& face) {
  HDC screen = GetDC(nullptr);
  // Without a screen DC the usual 96 DPI is assumed.
  int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  LOGFONTW font = {};
  // The 720 is 72 points per inch times ten. For 240 (24 pt) at 96 DPI, MulDiv gives 32, and the
  // negative height asks for a 32-pixel character height.
  font.lfHeight = -MulDiv(tenthsOfPoint, dpi, 720);
  font.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(font.lfFaceName, face.c_str(), LF_FACESIZE);
  return CreateFontIndirectW(&font);
}

}  // namespace

AboutDialog::AboutDialog(CWnd* parent) : CDialog(IDD_ABOUT, parent) {}

AboutDialog::~AboutDialog() {
  if (m_titleFont) DeleteObject(m_titleFont);
}

BOOL AboutDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  std::wstring face = fw::LoadResString(IDS_ABOUT_FONT_FACE);
  // A size string with no leading digits gives 0.
  int size = static_cast<int>(std::wcstol(fw::LoadResString(IDS_ABOUT_FONT_SIZE).c_str(), nullptr, 10));
  // A second initialisation frees the earlier font instead of leaking it.
  if (m_titleFont) DeleteObject(m_titleFont);
  m_titleFont = CreatePointFont(size, face);
  SendDlgItemMessageW(m_hWnd, IDC_ABOUT_TITLE, WM_SETFONT, reinterpret_cast<WPARAM>(m_titleFont), TRUE);
  std::wstring version;
  GetProductVersionString(version);
  ::SetDlgItemTextW(m_hWnd, IDC_ABOUT_VERSION, fw::FormatResString(IDS_VERSION_FORMAT, version.c_str()).c_str());
  return TRUE;
}
