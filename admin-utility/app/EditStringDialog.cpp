/*
 * Asks for one text in a modal dialog whose title and label come from string resources. OnOK
 * converts the field to UTF-8 and passes it to the optional validator, and the dialog stays open
 * on refusal. Run copies the text back only on IDOK.
 */
#include "admin-utility/app/EditStringDialog.h"

#include "framework/Strings.h"
#include "resources/admin-utility/resource.h"

EditStringDialog::EditStringDialog(CWnd* parent, UINT titleId, UINT labelId, const std::string& text, int limit,
                                   Validator validator, void* context)
    : CDialog(IDD_EDIT_STRING, parent),
      m_titleId(titleId),
      m_labelId(labelId),
      m_text(text),
      m_limit(limit),
      m_validator(validator),
      m_context(context) {}

BOOL EditStringDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(fw::LoadResString(m_titleId));
  SetDlgItemText(IDC_ES_LABEL, fw::LoadResString(m_labelId));
  m_field.SubclassDlgItem(IDC_ES_TEXT, m_hWnd);
  // Any negative limit is passed on as -1.
  m_field.SetLengthLimit(m_limit < 0 ? -1 : m_limit);
  m_field.SetWindowText(fw::Utf8ToWide(m_text));
  // The whole text starts selected, so typing replaces it.
  m_field.SetSel(0, -1);
  return TRUE;
}

void EditStringDialog::OnOK() {
  const std::string text = fw::WideToUtf8(m_field.GetWindowText());
  // A refusal keeps m_text as it was and the dialog open.
  if (m_validator != nullptr && !m_validator(text, m_context)) {
    ::SetFocus(m_field.m_hWnd);
    return;
  }
  m_text = text;
  CDialog::OnOK();
}

BOOL EditStringDialog::Run(CWnd* parent, UINT titleId, UINT labelId, std::string& text, int limit,
                           Validator validator, void* context) {
  EditStringDialog dialog(parent, titleId, labelId, text, limit, validator, context);
  if (dialog.DoModal() != IDOK) return FALSE;
  text = dialog.Text();
  return TRUE;
}
