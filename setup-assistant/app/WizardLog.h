#pragma once
// The wizard's one logger: printf-style lines (in wide formats %s takes a
// wide string) written through the wizard sheet, which does nothing unless
// the profile value "EnableLog" is 1. Each line begins with the class and
// method name and a colon. Keys and passwords are masked before a line
// reaches the console or the log file.
#include <cstdarg>

void WizardLog(const wchar_t* format, ...);
void WizardLogV(const wchar_t* format, va_list args);
