// The program's entry point.
#include "app/TabrinoApp.h"

wxIMPLEMENT_APP(CTabrinoApp);
