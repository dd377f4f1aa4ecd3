#pragma once

#include <QStringList>

class CTolvaneApp;

// Switches for tests that drive the program as a separate process: --type-for-test=TEXT types TEXT
// key by key into the active score's script, at --caret-for-test=BYTE when given, else at its end.
void ApplyTestSwitches(const QStringList& arguments, CTolvaneApp& app);
