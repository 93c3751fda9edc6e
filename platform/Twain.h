// CTwain: image acquisition from a scanner or camera through a TWAIN source manager (protocol
// 1.8, native transfer). A derived class receives each image and may replace the transfer
// decision and the close permission.
//
// The manager is looked up when the class loads it: by default the system's TWAIN source
// manager library, through a loader that tests replace with their own manager. Without a
// manager every call fails with TWRC_FAILURE and no message is shown; the owner reads the
// outcome from the results and GetLastReturnCode.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/GlobalMemory.h"
#include "platform/Types.h"
#include "platform/Wnd.h"

// --- the protocol's types, with the standard's 2-byte packing -------------------------------
using TW_UINT16 = uint16_t;
using TW_INT16 = int16_t;
using TW_UINT32 = uint32_t;
using TW_INT32 = int32_t;
using TW_BOOL = uint16_t;
using TW_HANDLE = HGLOBAL;
using TW_MEMREF = void *;
using TW_STR32 = char[34];

#pragma pack(push, 2)
struct TW_VERSION {
    TW_UINT16 MajorNum;
    TW_UINT16 MinorNum;
    TW_UINT16 Language;
    TW_UINT16 Country;
    TW_STR32 Info;
};
struct TW_IDENTITY {
    TW_UINT32 Id;
    TW_VERSION Version;
    TW_UINT16 ProtocolMajor;
    TW_UINT16 ProtocolMinor;
    TW_UINT32 SupportedGroups;
    TW_STR32 Manufacturer;
    TW_STR32 ProductFamily;
    TW_STR32 ProductName;
};
struct TW_STATUS {
    TW_UINT16 ConditionCode;
    TW_UINT16 Reserved;
};
struct TW_CAPABILITY {
    TW_UINT16 Cap;
    TW_UINT16 ConType;
    TW_HANDLE hContainer;
};
struct TW_ONEVALUE {
    TW_UINT16 ItemType;
    TW_UINT32 Item;
};
struct TW_USERINTERFACE {
    TW_BOOL ShowUI;
    TW_BOOL ModalUI;
    TW_HANDLE hParent;
};
struct TW_EVENT {
    TW_MEMREF pEvent;
    TW_UINT16 TWMessage;
};
struct TW_FIX32 {
    TW_INT16 Whole;
    TW_UINT16 Frac;
};
struct TW_IMAGEINFO {
    TW_FIX32 XResolution;
    TW_FIX32 YResolution;
    TW_INT32 ImageWidth;
    TW_INT32 ImageLength;
    TW_INT16 SamplesPerPixel;
    TW_INT16 BitsPerSample[8];
    TW_INT16 BitsPerPixel;
    TW_BOOL Planar;
    TW_INT16 PixelType;
    TW_UINT16 Compression;
};
struct TW_PENDINGXFERS {
    TW_UINT16 Count;
    TW_UINT32 Reserved;
};
#pragma pack(pop)

static_assert(sizeof(TW_IDENTITY) == 156);
static_assert(sizeof(TW_STATUS) == 4);
static_assert(sizeof(TW_ONEVALUE) == 6);
static_assert(sizeof(TW_CAPABILITY) == 4 + sizeof(TW_HANDLE));
static_assert(sizeof(TW_USERINTERFACE) == 4 + sizeof(TW_HANDLE));
static_assert(sizeof(TW_EVENT) == sizeof(TW_MEMREF) + 2);
static_assert(sizeof(TW_IMAGEINFO) == 42);
static_assert(sizeof(TW_PENDINGXFERS) == 6);

// Data groups, data argument types, messages, return codes and the few values the class uses.
enum : TW_UINT32 { DG_CONTROL = 0x1, DG_IMAGE = 0x2 };
enum : TW_UINT16 {
    DAT_CAPABILITY = 0x1,
    DAT_EVENT = 0x2,
    DAT_IDENTITY = 0x3,
    DAT_PARENT = 0x4,
    DAT_PENDINGXFERS = 0x5,
    DAT_STATUS = 0x8,
    DAT_USERINTERFACE = 0x9,
    DAT_IMAGEINFO = 0x0101,
    DAT_IMAGENATIVEXFER = 0x0104,
};
enum : TW_UINT16 {
    MSG_GET = 0x1,
    MSG_GETDEFAULT = 0x3,
    MSG_SET = 0x6,
    MSG_RESET = 0x7,
    MSG_XFERREADY = 0x0101,
    MSG_CLOSEDSREQ = 0x0102,
    MSG_OPENDSM = 0x0301,
    MSG_CLOSEDSM = 0x0302,
    MSG_OPENDS = 0x0401,
    MSG_CLOSEDS = 0x0402,
    MSG_USERSELECT = 0x0403,
    MSG_DISABLEDS = 0x0501,
    MSG_ENABLEDS = 0x0502,
    MSG_PROCESSEVENT = 0x0601,
    MSG_ENDXFER = 0x0701,
};
enum : TW_UINT16 {
    TWRC_SUCCESS = 0,
    TWRC_FAILURE = 1,
    TWRC_CHECKSTATUS = 2,
    TWRC_CANCEL = 3,
    TWRC_DSEVENT = 4,
    TWRC_NOTDSEVENT = 5,
    TWRC_XFERDONE = 6,
};
enum : TW_UINT16 { TWON_ONEVALUE = 5, TWON_DONTCARE16 = 0xFFFF };
enum : TW_UINT16 { TWTY_INT16 = 1, TWTY_UINT16 = 4 };
enum : TW_UINT16 { CAP_XFERCOUNT = 1 };
enum : TW_UINT16 { TWLG_USA = 13, TWCY_USA = 1 };

// A window message as the owner's message loop holds it; the source gets a pointer to it.
struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    CPoint pt;
};

// The source manager's one entry point (DSM_Entry).
class TwainSourceManager {
public:
    virtual ~TwainSourceManager() = default;
    virtual TW_UINT16 Entry(TW_IDENTITY *origin, TW_IDENTITY *dest, TW_UINT32 dg, TW_UINT16 dat,
                            TW_UINT16 msg, TW_MEMREF data) = 0;
};

namespace platform {

// Finds and loads a source manager; null when there is none.
using TwainManagerLoader = std::function<std::unique_ptr<TwainSourceManager>()>;
// Replaces the loader (an empty function puts the system's back).
void SetTwainManagerLoader(TwainManagerLoader loader);
// The system's: the TWAIN source manager library and its DSM_Entry, looked up at run time.
std::unique_ptr<TwainSourceManager> LoadSystemTwainManager();

} // namespace platform

// ---------------------------------------------------------------------------------------------
class CTwain {
public:
    // With a parent window the manager is loaded at once.
    explicit CTwain(HWND parent = nullptr);
    virtual ~CTwain();
    CTwain(const CTwain &) = delete;
    CTwain &operator=(const CTwain &) = delete;

    virtual void FillAppIdentity();
    // Default source first, then the manager's selection dialog; answers the chosen flag.
    virtual BOOL ChooseSource();
    // Copies a given identity first; answers IsScanSourceOpen.
    virtual BOOL OpenScanSource(const TW_IDENTITY *identity = nullptr);
    // 0 transfers the image, 1 skips it, 2 cancels the rest; anything else also cancels.
    virtual int DecideTransfer(const TW_IMAGEINFO &info);
    virtual BOOL DisableScanSource();
    virtual BOOL AllowSourceClose();
    // The image as a packed device-independent bitmap; the handle is freed after the call,
    // so copy what you keep.
    virtual void ReceiveImage(TW_HANDLE image, const TW_IMAGEINFO &info) = 0;

    BOOL LoadSourceManager(HWND parent);
    void UnloadSourceManager();
    BOOL IsManagerLoaded() const { return m_manager != nullptr; }
    BOOL IsManagerOpen() const { return IsManagerLoaded() && m_managerOpen; }
    BOOL IsScanSourceOpen() const { return IsManagerOpen() && m_sourceOpen; }
    BOOL IsScanSourceEnabled() const { return m_sourceEnabled; }
    BOOL IsSourceChosen() const { return m_sourceChosen; }

    // TRUE only for TWRC_SUCCESS; any other code also fetches the status.
    BOOL CallManager(TW_IDENTITY *origin, TW_IDENTITY *dest, TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg,
                     TW_MEMREF data);
    // The raw return code, for event processing.
    TW_UINT16 CallManagerForEvent(TW_IDENTITY *origin, TW_IDENTITY *dest, TW_UINT32 dg, TW_UINT16 dat,
                                  TW_UINT16 msg, TW_MEMREF data);
    BOOL GetDefaultSource();
    void CloseScanSource();
    void CloseSourceManager();

    BOOL QueryCapability(TW_CAPABILITY &cap, TW_UINT16 id, TW_INT16 conType);
    BOOL QueryOneValue(TW_UINT16 id, TW_UINT32 &item);
    BOOL SetOneValue(TW_UINT16 id, TW_UINT16 value, BOOL isSigned);
    BOOL ApplyCapability(TW_CAPABILITY &cap);
    BOOL SetTransferCount(TW_INT16 count);
    BOOL EnableScanSource(TW_UINT16 showUI);
    BOOL StartAcquisition(TW_INT16 count);
    // TRUE when the message belonged to the source (the owner then skips its own dispatch).
    BOOL HandleWindowMessage(MSG msg);

    TW_UINT16 GetLastReturnCode() const { return static_cast<TW_UINT16>(m_lastReturnCode); }
    const TW_STATUS &GetStatus() const { return m_status; }
    const TW_IDENTITY &GetAppIdentity() const { return m_appId; }
    const TW_IDENTITY &GetSourceIdentity() const { return m_sourceId; }
    BOOL IsModalInterface() const { return m_modalUI; }
    TW_INT32 GetTransferCount() const { return m_transferCount; }

private:
    void TransferImages();
    void ResetPendingTransfers();
    // MSG_ENDXFER; true while more images are pending.
    bool EndTransfer();

    std::unique_ptr<TwainSourceManager> m_manager;
    TW_IDENTITY m_appId{};
    TW_IDENTITY m_sourceId{};
    TW_STATUS m_status{};
    TW_UINT32 m_lastReturnCode = TWRC_FAILURE; // nothing has succeeded yet
    HWND m_parent = nullptr;
    BOOL m_sourceChosen = FALSE;
    BOOL m_managerOpen = FALSE;
    BOOL m_sourceOpen = FALSE;
    BOOL m_sourceEnabled = FALSE;
    BOOL m_modalUI = TRUE;
    TW_INT32 m_transferCount = -1;
};
