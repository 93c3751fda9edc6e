// The window tests run in the editor's own test harness: one process per test, the toolkit
// started once, private folders.
#include "app/gui/AppTestMain.cpp"
