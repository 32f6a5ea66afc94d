#pragma once

// Internal to the print module: whether the CUPS scheduler answers (see Spooler.h).
bool CupsSchedulerAnswers();
