// The chooser's station commands.
#include "admin-utility/app/ChooserDialog.h"

void ChooserDialog::BindStationCommands() {}

void ChooserDialog::OpenSelectedBaseStation() {}
