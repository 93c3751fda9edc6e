// The program's entry point.
#include "app/shell/TabrinoApp.h"

wxIMPLEMENT_APP(CTabrinoApp);
