// Resource and command ids of the editor program. Command ids keep the values of the
// Windows build (menus, toolbars, accelerators and messages refer to them); the toolkit
// takes ids only below 0x8000, so WxId/FromWxId move the upper range down for it.
#pragma once

#include "platform/Wnd.h"

// Resource sets.
constexpr UINT IDR_MAINFRAME = 128;
constexpr UINT IDR_TOOLBAR_OBJECTS = 142;
constexpr UINT IDR_TOOLBAR_FILE = 143;
constexpr UINT IDD_ABOUTBOX = 101;
constexpr UINT IDC_VERSION = 1158;

// Framework commands (ID_FILE_NEW, ID_FILE_OPEN, ID_EDIT_* ... come from platform/Wnd.h).
#ifndef ID_FILE_PRINT_SETUP
#define ID_FILE_PRINT_SETUP 0xE106
#endif
#ifndef ID_FILE_MRU_FILE1
#define ID_FILE_MRU_FILE1 0xE110
#endif
#ifndef ID_APP_ABOUT
#define ID_APP_ABOUT 0xE140
#endif
#ifndef ID_NEXT_PANE
#define ID_NEXT_PANE 0xE150
#endif
#ifndef ID_PREV_PANE
#define ID_PREV_PANE 0xE151
#endif
#ifndef ID_VIEW_TOOLBAR
#define ID_VIEW_TOOLBAR 0xE800
#endif
#ifndef ID_VIEW_STATUS_BAR
#define ID_VIEW_STATUS_BAR 0xE801
#endif
constexpr UINT ID_INDICATOR_CAPS = 0xE700;
constexpr UINT ID_INDICATOR_NUM = 0xE701;
constexpr UINT ID_INDICATOR_SCRL = 0xE702;

// The program's own commands.
constexpr UINT ID_ZOOM_IN = 32776;
constexpr UINT ID_ZOOM_OUT = 32777;
constexpr UINT ID_GRID_VIEW = 32778;
constexpr UINT ID_SNAP_GRID = 32779;
constexpr UINT ID_PAPER_SIZE = 32780;
constexpr UINT IDC_ZOOM_COMBO = 32781;
constexpr UINT ID_SKIN_CLASSIC = 32782;
constexpr UINT ID_SKIN_OFFICEXP = 32783;
constexpr UINT ID_SKIN_OFFICE2003 = 32784;
constexpr UINT ID_INSERT_TEXT = 32785;
constexpr UINT ID_INSERT_PICTURE = 32786;
constexpr UINT ID_INSERT_BARCODE = 32787;
constexpr UINT ID_INSERT_LINE = 32788;
constexpr UINT ID_INSERT_RECT = 32789;
constexpr UINT ID_FORM_CONTROL = 32792;
constexpr UINT ID_VIEW_OBJECT_BAR = 32799;
constexpr UINT ID_VIEW_NOTHING = 32800;
constexpr UINT ID_FRONT_CARD = 32802;
constexpr UINT ID_BACK_CARD = 32805;
constexpr UINT ID_CARD_HORIZONTAL = 32806;
constexpr UINT ID_CARD_VERTICAL = 32807;
constexpr UINT ID_ENVIRONMENT = 32809;
constexpr UINT ID_PAPER_RESET = 32815;
constexpr UINT ID_INSERT_QRCODE = 32824;

// Application messages (WM_APP range).
constexpr UINT WM_DATA_RECORD_CHANGED = 0x8001;
// 0x8002, WM_GOTO_DATA_RECORD, is the record browser's (datasource/DataViewDlg.h).
constexpr UINT WM_SET_EDITOR_ZOOM = 0x8003;

// The toolkit's id for a command id, and back.
constexpr int WxId(UINT id) {
    return id >= 0x8000 ? static_cast<int>(id - 0x8000) : static_cast<int>(id);
}
constexpr UINT FromWxId(int wxId) {
    return (wxId >= 0 && wxId < 0x8000 && (wxId < 100 || wxId >= 0x4000)) ? static_cast<UINT>(wxId) + 0x8000
                                                                          : static_cast<UINT>(wxId);
}
