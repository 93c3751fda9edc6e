/*
 * Drives a TWAIN scanner session from the manager library to the image transfers. LoadManager uses
 * a loader set through SetTwainManagerLoader, or else dlopens the system manager library and wraps
 * its DSM_Entry. CTwain steps through the states in order: load and open the manager under a
 * parent window, choose and open a source, set the transfer count, enable the source, then feed
 * window messages to HandleWindowMessage until the source asks for transfers or for closing. Each
 * request goes through CallManager, which records the return code and, on failure, the status.
 * Teardown runs the same steps backwards: disable, close the source, close the manager, unload the
 * library.
 */
#include "platform/Twain.h"

#include <dlfcn.h>

#include <cstring>
#include <mutex>

namespace platform {

namespace {

using DsmEntry = TW_UINT16 (*)(TW_IDENTITY *, TW_IDENTITY *, TW_UINT32, TW_UINT16, TW_UINT16, TW_MEMREF);

// The manager library, held open for as long as the manager is loaded.
class SystemTwainManager : public TwainSourceManager {
public:
    // Owns the library handle; the entry pointer is valid only while this object lives, as the
    // destructor closes the library.
    SystemTwainManager(void *library, DsmEntry entry) : m_library(library), m_entry(entry) {}
    ~SystemTwainManager() override { dlclose(m_library); }
    TW_UINT16 Entry(TW_IDENTITY *origin, TW_IDENTITY *dest, TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg,
                    TW_MEMREF data) override {
        return m_entry(origin, dest, dg, dat, msg, data);
    }

private:
    void *m_library;
    DsmEntry m_entry;
};

std::mutex g_loaderLock;
// Empty unless SetTwainManagerLoader was given one; then the system library is used.
TwainManagerLoader g_loader;

// The loader is copied under the lock and called outside it, so a loader that itself calls
// SetTwainManagerLoader cannot deadlock on the plain mutex.
std::unique_ptr<TwainSourceManager> LoadManager() {
    TwainManagerLoader loader;
    {
        std::lock_guard guard(g_loaderLock);
        loader = g_loader;
    }
    return loader ? loader() : LoadSystemTwainManager();
}

// Zero-fills the fixed field, then copies at most one byte fewer than its size, so the text always
// ends in a terminator and is cut if longer.
void CopyText(TW_STR32 &to, const char *text) {
    std::memset(to, 0, sizeof to);
    std::strncpy(to, text, sizeof to - 1);
}

} // namespace

void SetTwainManagerLoader(TwainManagerLoader loader) {
    std::lock_guard guard(g_loaderLock);
    g_loader = std::move(loader);
}

std::unique_ptr<TwainSourceManager> LoadSystemTwainManager() {
    // Tries the versioned name first. A library without DSM_Entry is closed and the next name
    // tried; null when none works.
    for (const char *name : {"libtwaindsm.so.2", "libtwaindsm.so"}) {
        void *library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (!library)
            continue;
        if (auto entry = reinterpret_cast<DsmEntry>(dlsym(library, "DSM_Entry")))
            return std::make_unique<SystemTwainManager>(library, entry);
        dlclose(library);
    }
    return nullptr;
}

} // namespace platform

// With no parent nothing is loaded; LoadSourceManager can be called later with a window.
CTwain::CTwain(HWND parent) {
    if (parent)
        LoadSourceManager(parent);
}

CTwain::~CTwain() {
    UnloadSourceManager();
}

void CTwain::FillAppIdentity() {
    m_appId = TW_IDENTITY{};
    m_appId.Id = 0;
    m_appId.Version.MajorNum = 3;
    m_appId.Version.MinorNum = 5;
    m_appId.Version.Language = TWLG_USA;
    m_appId.Version.Country = TWCY_USA;
    // Sent as the origin on every request to the manager and source.
    platform::CopyText(m_appId.Version.Info, "3.5");
    m_appId.ProtocolMajor = 1;
    m_appId.ProtocolMinor = 8;
    m_appId.SupportedGroups = DG_CONTROL | DG_IMAGE;
    platform::CopyText(m_appId.Manufacturer, "Tabrino");
    platform::CopyText(m_appId.ProductFamily, "Generic");
    platform::CopyText(m_appId.ProductName, "Tabrino Label Editor");
}

// TRUE once the library is loaded, even if opening the manager fails; IsManagerOpen tells the two
// apart. A second call while loaded changes nothing.
BOOL CTwain::LoadSourceManager(HWND parent) {
    if (IsManagerLoaded())
        return TRUE;
    m_appId = TW_IDENTITY{};
    if (!parent || !parent->IsWindow())
        return FALSE;
    m_parent = parent;
    m_manager = platform::LoadManager();
    if (!IsManagerLoaded())
        return FALSE;
    FillAppIdentity();
    // The manager may refuse to open; the class then stays loaded with the manager closed.
    m_managerOpen = CallManager(&m_appId, nullptr, DG_CONTROL, DAT_PARENT, MSG_OPENDSM, &m_parent);
    return TRUE;
}

void CTwain::UnloadSourceManager() {
    if (!IsManagerLoaded())
        return;
    // Closes the source and manager first, while the library they call into is still loaded.
    CloseSourceManager();
    m_manager.reset();
}

BOOL CTwain::CallManager(TW_IDENTITY *origin, TW_IDENTITY *dest, TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg,
                         TW_MEMREF data) {
    // With no manager, the call is recorded as a failure so that code reading m_lastReturnCode
    // sees one.
    if (!IsManagerLoaded()) {
        m_lastReturnCode = TWRC_FAILURE;
        return FALSE;
    }
    m_lastReturnCode = m_manager->Entry(origin, dest, dg, dat, msg, data);
    if (m_lastReturnCode != TWRC_SUCCESS)
        m_manager->Entry(origin, dest, DG_CONTROL, DAT_STATUS, MSG_GET, &m_status);
    return m_lastReturnCode == TWRC_SUCCESS;
}

TW_UINT16 CTwain::CallManagerForEvent(TW_IDENTITY *origin, TW_IDENTITY *dest, TW_UINT32 dg, TW_UINT16 dat,
                                      TW_UINT16 msg, TW_MEMREF data) {
    if (!IsManagerLoaded())
        return TWRC_FAILURE;
    const TW_UINT16 rc = m_manager->Entry(origin, dest, dg, dat, msg, data);
    // Most window messages are not for the source and return a non-success code, so event calls
    // skip the status query and leave m_lastReturnCode untouched.
    if (rc != TWRC_SUCCESS && dat != DAT_EVENT)
        m_manager->Entry(origin, dest, DG_CONTROL, DAT_STATUS, MSG_GET, &m_status);
    return rc;
}

BOOL CTwain::GetDefaultSource() {
    m_sourceChosen = CallManager(&m_appId, nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETDEFAULT, &m_sourceId);
    return m_sourceChosen;
}

BOOL CTwain::ChooseSource() {
    // Cleared, then filled with the default if none was chosen yet; the user's pick overwrites it,
    // and a cancelled dialog leaves the earlier result.
    m_sourceId = TW_IDENTITY{};
    if (!m_sourceChosen)
        GetDefaultSource();
    if (CallManager(&m_appId, nullptr, DG_CONTROL, DAT_IDENTITY, MSG_USERSELECT, &m_sourceId))
        m_sourceChosen = TRUE;
    return m_sourceChosen;
}

BOOL CTwain::OpenScanSource(const TW_IDENTITY *identity) {
    if (identity)
        m_sourceId = *identity;
    if (IsManagerOpen()) {
        if (!m_sourceChosen)
            GetDefaultSource();
        // Done only while the manager is open; otherwise the result reflects the earlier state.
        m_sourceOpen = CallManager(&m_appId, nullptr, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &m_sourceId);
    }
    return IsScanSourceOpen();
}

void CTwain::CloseScanSource() {
    if (!IsScanSourceOpen())
        return;
    // The source is disabled before it is closed, the order the TWAIN states require.
    DisableScanSource();
    CallManager(&m_appId, nullptr, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &m_sourceId);
    m_sourceOpen = FALSE;
}

void CTwain::CloseSourceManager() {
    if (!IsManagerOpen())
        return;
    // Closes any open source first, since the manager is closed beneath it.
    CloseScanSource();
    CallManager(&m_appId, nullptr, DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, &m_parent);
    m_managerOpen = FALSE;
}

// Per image, 0 transfers natively, 1 skips the image, and any other answer cancels the rest; this
// one takes every image.
int CTwain::DecideTransfer(const TW_IMAGEINFO & /*info*/) {
    return 0;
}

// Lets the source close whenever it asks.
BOOL CTwain::AllowSourceClose() {
    return TRUE;
}

BOOL CTwain::QueryCapability(TW_CAPABILITY &cap, TW_UINT16 id, TW_INT16 conType) {
    if (!IsScanSourceOpen())
        return FALSE;
    cap.Cap = id;
    cap.ConType = static_cast<TW_UINT16>(conType);
    // Left null for the source to allocate; QueryOneValue frees the container it returns.
    cap.hContainer = nullptr;
    return CallManager(&m_appId, &m_sourceId, DG_CONTROL, DAT_CAPABILITY, MSG_GET, &cap);
}

BOOL CTwain::QueryOneValue(TW_UINT16 id, TW_UINT32 &item) {
    TW_CAPABILITY cap{};
    if (!QueryCapability(cap, id, static_cast<TW_INT16>(TWON_DONTCARE16)))
        return FALSE;
    auto *value = static_cast<TW_ONEVALUE *>(GlobalLock(cap.hContainer));
    if (!value)
        return FALSE;
    // The item type is not checked; the first item is read as is.
    item = value->Item;
    GlobalUnlock(cap.hContainer);
    GlobalFree(cap.hContainer);
    return TRUE;
}

BOOL CTwain::SetOneValue(TW_UINT16 id, TW_UINT16 value, BOOL isSigned) {
    if (!IsScanSourceOpen())
        return FALSE;
    TW_CAPABILITY cap{};
    cap.Cap = id;
    cap.ConType = TWON_ONEVALUE;
    cap.hContainer = GlobalAlloc(GHND, sizeof(TW_ONEVALUE));
    if (!cap.hContainer)
        return FALSE;
    auto *one = static_cast<TW_ONEVALUE *>(GlobalLock(cap.hContainer));
    one->ItemType = isSigned ? TWTY_INT16 : TWTY_UINT16;
    // A signed value is sign-extended: count -1 arrives as 0xFFFF, becomes INT16 -1 and is stored
    // as 0xFFFFFFFF. Unsigned, 0xFFFF stays 65535.
    one->Item =
        isSigned ? static_cast<TW_UINT32>(static_cast<TW_INT32>(static_cast<TW_INT16>(value))) : value;
    GlobalUnlock(cap.hContainer);
    const BOOL ok = ApplyCapability(cap);
    // Freed whatever the outcome of the set.
    GlobalFree(cap.hContainer);
    return ok;
}

BOOL CTwain::ApplyCapability(TW_CAPABILITY &cap) {
    if (!IsScanSourceOpen())
        return FALSE;
    return CallManager(&m_appId, &m_sourceId, DG_CONTROL, DAT_CAPABILITY, MSG_SET, &cap);
}

BOOL CTwain::SetTransferCount(TW_INT16 count) {
    if (SetOneValue(CAP_XFERCOUNT, static_cast<TW_UINT16>(count), TRUE)) {
        m_transferCount = count;
        return TRUE;
    }
    // TWRC_CHECKSTATUS means the source accepted the request but kept a value of its own; any
    // other failure ends here.
    if (m_lastReturnCode != TWRC_CHECKSTATUS)
        return FALSE;
    // The source would not take the count as asked; give it back its own count, unsigned.
    TW_UINT32 current = 0;
    if (!QueryOneValue(CAP_XFERCOUNT, current))
        return FALSE;
    // Keeps only the low 16 bits of what the source reports.
    const auto value = static_cast<TW_UINT16>(current & 0xFFFF);
    if (!SetOneValue(CAP_XFERCOUNT, value, FALSE))
        return FALSE;
    m_transferCount = value;
    return TRUE;
}

BOOL CTwain::EnableScanSource(TW_UINT16 showUI) {
    // An already enabled source is refused, so a repeated call cannot enable it twice.
    if (!IsScanSourceOpen() || m_sourceEnabled)
        return FALSE;
    TW_USERINTERFACE ui{};
    ui.ShowUI = showUI;
    ui.hParent = m_parent;
    if (CallManager(&m_appId, &m_sourceId, DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui)) {
        m_sourceEnabled = TRUE;
        m_modalUI = ui.ModalUI;
    } else {
        m_sourceEnabled = FALSE;
        // With no enabled source, the interface is treated as modal.
        m_modalUI = TRUE;
    }
    return m_sourceEnabled;
}

BOOL CTwain::DisableScanSource() {
    if (!m_sourceEnabled)
        return FALSE;
    TW_USERINTERFACE ui{};
    ui.hParent = m_parent;
    // On failure the source stays marked enabled.
    if (!CallManager(&m_appId, &m_sourceId, DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui))
        return FALSE;
    m_sourceEnabled = FALSE;
    return TRUE;
}

BOOL CTwain::StartAcquisition(TW_INT16 count) {
    // Opens the default source if none is open, then enables it with its own interface shown.
    if (!IsScanSourceOpen() && !OpenScanSource(nullptr))
        return FALSE;
    return SetTransferCount(count) && EnableScanSource(TRUE);
}

// TRUE when the message belonged to the source, so the caller should not dispatch it further.
// Transfers run within this call.
BOOL CTwain::HandleWindowMessage(MSG msg) {
    if (!m_sourceEnabled)
        return FALSE;
    TW_EVENT event{};
    event.pEvent = &msg;
    event.TWMessage = 0;
    const TW_UINT16 rc =
        CallManagerForEvent(&m_appId, &m_sourceId, DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &event);
    switch (event.TWMessage) {
    case MSG_XFERREADY:
        TransferImages();
        break;
    case MSG_CLOSEDSREQ:
        if (AllowSourceClose())
            CloseScanSource();
        break;
    default:
        break;
    }
    // Decides only whether the message was consumed; what the source asked for was handled above.
    return rc == TWRC_DSEVENT;
}

void CTwain::ResetPendingTransfers() {
    TW_PENDINGXFERS pending{};
    CallManager(&m_appId, &m_sourceId, DG_CONTROL, DAT_PENDINGXFERS, MSG_RESET, &pending);
}

bool CTwain::EndTransfer() {
    TW_PENDINGXFERS pending{};
    // The manager writes the number still pending; any count other than 0 keeps the loop going,
    // and a failed call ends it.
    return CallManager(&m_appId, &m_sourceId, DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending) &&
           pending.Count != 0;
}

void CTwain::TransferImages() {
    bool more = true;
    while (more) {
        TW_IMAGEINFO info{};
        // Without the image's description (or once the source is gone) the images left are
        // dropped: asking again would only fail again.
        if (!m_sourceEnabled ||
            !CallManager(&m_appId, &m_sourceId, DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info)) {
            // Discards every pending transfer at once.
            ResetPendingTransfers();
            return;
        }
        switch (DecideTransfer(info)) {
        case 0: {
            TW_HANDLE image = nullptr;
            CallManager(&m_appId, &m_sourceId, DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &image);
            // A failed transfer drops the rest of the images. Any code other than failure and
            // done, such as a cancel, still ends this transfer and moves to the next.
            if (m_lastReturnCode == TWRC_FAILURE) {
                ResetPendingTransfers();
                return;
            }
            if (m_lastReturnCode == TWRC_XFERDONE) {
                ReceiveImage(image, info);
                // The handle is freed right after ReceiveImage, so ReceiveImage must copy what it
                // needs rather than keep the handle.
                GlobalFree(image);
            }
            more = EndTransfer();
            break;
        }
        case 1:
            more = EndTransfer();
            break;
        default: // 2, and any answer the loop does not know, cancels what is left
            ResetPendingTransfers();
            return;
        }
    }
}
