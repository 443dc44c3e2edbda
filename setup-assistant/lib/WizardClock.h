#pragma once
// The clock of the wizard's waits (page timers, wait dialogs, detection and
// join waits). Every such wait takes its length through WizardMs, so that a
// test can run the whole wizard in seconds. Unchanged in the product.
#include <cstdint>

// Waits become `factor` times shorter (1: as written; 0 counts as 1).
void SetWizardClockSpeedup(uint32_t factor);
uint32_t GetWizardClockSpeedup();
// `ms` on the wizard's clock: at least 1 ms unless `ms` is 0.
uint32_t WizardMs(uint32_t ms);
