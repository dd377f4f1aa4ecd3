#pragma once

#include <QObject>

// Every test class of the program's windows registers itself; main runs them all.
using CGuiTestFactory = QObject* (*)();
bool RegisterGuiTest(const char* name, CGuiTestFactory factory);
int RunGuiTests(int argc, char** argv);

#define TLV_GUI_TEST(Class) \
    static const bool Class##Registered = RegisterGuiTest(#Class, []() -> QObject* { return new Class; });
