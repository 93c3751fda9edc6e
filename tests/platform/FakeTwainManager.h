// A scripted TWAIN source manager with one source: it records every call and answers as the
// test sets it up. The state is shared, so the test keeps reading it after CTwain has taken
// the manager.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/Twain.h"

// Every FakeTwainManager made with the same shared_ptr reads and writes this one state.
struct FakeTwainState {
    struct Call {
        TW_UINT32 dg;
        TW_UINT16 dat;
        TW_UINT16 msg;
        // This is true when a destination identity was given, meaning the call was meant for the
        // source rather than the manager.
        bool toSource;
    };
    std::vector<Call> calls;
    // Return code for a (data argument type, message); success when not listed.
    std::map<std::pair<TW_UINT16, TW_UINT16>, TW_UINT16> answers;
    // Answers to capability sets, one per set, then success.
    std::deque<TW_UINT16> setAnswers;
    // These are copies of each one-value container passed to a capability set, kept in call order.
    std::vector<TW_ONEVALUE> setValues;
    TW_UINT32 currentItem = 0;        // what a capability query gives
    // When set, a successful get leaves hContainer as the caller passed it.
    bool unlockableContainer = false; // a query answers success but no container
    TW_UINT16 conditionCode = 0;
    TW_BOOL modalUI = 0;
    TW_UINT16 eventMessage = 0;          // what processing an event asks of the application
    std::deque<TW_UINT16> pendingCounts; // Count after each MSG_ENDXFER, then 0
    std::vector<TW_HANDLE> images;       // handles given out by native transfers
    const MSG *lastEvent = nullptr;
    // Entry throws once calls grows past this; the offending call is already recorded.
    size_t callLimit = 1000; // a loop that never ends fails the test instead

    // Pairs not in answers give the fallback. That is success for most requests, TWRC_DSEVENT for
    // events and TWRC_XFERDONE for native transfers.
    TW_UINT16 Answer(TW_UINT16 dat, TW_UINT16 msg, TW_UINT16 fallback = TWRC_SUCCESS) const {
        auto it = answers.find({dat, msg});
        return it == answers.end() ? fallback : it->second;
    }
    // Calls are matched on dat and msg only, whatever their data group or destination.
    size_t Count(TW_UINT16 dat, TW_UINT16 msg) const {
        size_t n = 0;
        for (const Call &c : calls)
            n += c.dat == dat && c.msg == msg;
        return n;
    }
    // The calls after the first `from`, as words, without the status queries.
    std::string Trace(size_t from = 0) const {
        // A pair not in this table shows as "?". For example, calls opendsm, status, open give
        // "opendsm open". The from index counts every recorded call, status queries included.
        static const std::map<std::pair<TW_UINT16, TW_UINT16>, const char *> words = {
            {{DAT_PARENT, MSG_OPENDSM}, "opendsm"},        {{DAT_PARENT, MSG_CLOSEDSM}, "closedsm"},
            {{DAT_IDENTITY, MSG_GETDEFAULT}, "default"},   {{DAT_IDENTITY, MSG_USERSELECT}, "select"},
            {{DAT_IDENTITY, MSG_OPENDS}, "open"},          {{DAT_IDENTITY, MSG_CLOSEDS}, "close"},
            {{DAT_CAPABILITY, MSG_GET}, "capget"},         {{DAT_CAPABILITY, MSG_SET}, "capset"},
            {{DAT_USERINTERFACE, MSG_ENABLEDS}, "enable"}, {{DAT_USERINTERFACE, MSG_DISABLEDS}, "disable"},
            {{DAT_EVENT, MSG_PROCESSEVENT}, "event"},      {{DAT_IMAGEINFO, MSG_GET}, "info"},
            {{DAT_IMAGENATIVEXFER, MSG_GET}, "xfer"},      {{DAT_PENDINGXFERS, MSG_ENDXFER}, "end"},
            {{DAT_PENDINGXFERS, MSG_RESET}, "reset"},
        };
        std::string out;
        for (size_t i = from; i < calls.size(); ++i) {
            if (calls[i].dat == DAT_STATUS)
                continue;
            auto it = words.find({calls[i].dat, calls[i].msg});
            if (!out.empty())
                out += ' ';
            out += it == words.end() ? "?" : it->second;
        }
        return out;
    }
};

class FakeTwainManager : public TwainSourceManager {
public:
    // The manager shares the state rather than owning it, so the test can read it after handing
    // the manager away.
    explicit FakeTwainManager(std::shared_ptr<FakeTwainState> state) : m_state(std::move(state)) {}

    TW_UINT16 Entry(TW_IDENTITY *origin, TW_IDENTITY *dest, TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg,
                    TW_MEMREF data) override {
        FakeTwainState &s = *m_state;
        // A call with no origin throws before anything is recorded.
        if (!origin)
            throw std::logic_error("call without origin");
        s.calls.push_back({dg, dat, msg, dest != nullptr});
        if (s.calls.size() > s.callLimit)
            throw std::runtime_error("the manager is called without end");
        // Status queries always succeed, ignore answers and report conditionCode.
        if (dat == DAT_STATUS) {
            static_cast<TW_STATUS *>(data)->ConditionCode = s.conditionCode;
            return TWRC_SUCCESS;
        }
        if (dat == DAT_IDENTITY && (msg == MSG_GETDEFAULT || msg == MSG_USERSELECT)) {
            const TW_UINT16 rc = s.Answer(dat, msg);
            if (rc == TWRC_SUCCESS) {
                auto *id = static_cast<TW_IDENTITY *>(data);
                // This succeeds for both requests: the default source gets Id 7 and a user
                // selection gets Id 8. The product name carries that number, as in "Fake Scanner
                // 7".
                id->Id = msg == MSG_GETDEFAULT ? 7 : 8;
                std::snprintf(id->ProductName, sizeof id->ProductName, "Fake Scanner %u", id->Id);
            }
            return rc;
        }
        if (dat == DAT_CAPABILITY && msg == MSG_GET) {
            const TW_UINT16 rc = s.Answer(dat, msg);
            auto *cap = static_cast<TW_CAPABILITY *>(data);
            if (rc == TWRC_SUCCESS && !s.unlockableContainer) {
                // A fresh container is allocated, holding currentItem as a TWTY_UINT16 one-value.
                cap->hContainer = GlobalAlloc(GHND, sizeof(TW_ONEVALUE));
                auto *one = static_cast<TW_ONEVALUE *>(GlobalLock(cap->hContainer));
                one->ItemType = TWTY_UINT16;
                one->Item = s.currentItem;
                GlobalUnlock(cap->hContainer);
            }
            return rc;
        }
        if (dat == DAT_CAPABILITY && msg == MSG_SET) {
            auto *cap = static_cast<TW_CAPABILITY *>(data);
            // The value is recorded only when the container can be locked. A null handle records
            // nothing but still takes an answer.
            if (const auto *one = static_cast<const TW_ONEVALUE *>(GlobalLock(cap->hContainer))) {
                s.setValues.push_back(*one);
                GlobalUnlock(cap->hContainer);
            }
            // Queued set answers are used one per set, front first. Once the queue is empty,
            // answers decide, and success is the default.
            if (s.setAnswers.empty())
                return s.Answer(dat, msg);
            const TW_UINT16 rc = s.setAnswers.front();
            s.setAnswers.pop_front();
            return rc;
        }
        if (dat == DAT_USERINTERFACE && msg == MSG_ENABLEDS) {
            const TW_UINT16 rc = s.Answer(dat, msg);
            if (rc == TWRC_SUCCESS)
                static_cast<TW_USERINTERFACE *>(data)->ModalUI = s.modalUI;
            return rc;
        }
        if (dat == DAT_EVENT) {
            auto *event = static_cast<TW_EVENT *>(data);
            s.lastEvent = static_cast<const MSG *>(event->pEvent);
            // TWMessage is set whatever the return code, which defaults to TWRC_DSEVENT.
            event->TWMessage = s.eventMessage;
            return s.Answer(dat, msg, TWRC_DSEVENT);
        }
        if (dat == DAT_IMAGEINFO) {
            const TW_UINT16 rc = s.Answer(dat, msg);
            if (rc == TWRC_SUCCESS)
                static_cast<TW_IMAGEINFO *>(data)->ImageWidth = 100 + int(s.images.size());
            return rc;
        }
        if (dat == DAT_IMAGENATIVEXFER) {
            const TW_UINT16 rc = s.Answer(dat, msg, TWRC_XFERDONE);
            // Each successful transfer gets a new 40-byte handle. Its first byte is the image's
            // 1-based number, it is added to images and it is written back through data.
            if (rc == TWRC_XFERDONE) {
                TW_HANDLE image = GlobalAlloc(GHND, 40);
                static_cast<uint8_t *>(GlobalLock(image))[0] = static_cast<uint8_t>(s.images.size() + 1);
                GlobalUnlock(image);
                s.images.push_back(image);
                *static_cast<TW_HANDLE *>(data) = image;
            }
            return rc;
        }
        if (dat == DAT_PENDINGXFERS && msg == MSG_ENDXFER) {
            auto *pending = static_cast<TW_PENDINGXFERS *>(data);
            // Count falls to 0 once pendingCounts is used up.
            pending->Count = 0;
            if (!s.pendingCounts.empty()) {
                pending->Count = s.pendingCounts.front();
                s.pendingCounts.pop_front();
            }
            return s.Answer(dat, msg);
        }
        // Any other request only gets its answer, or success when none is set.
        return s.Answer(dat, msg);
    }

private:
    std::shared_ptr<FakeTwainState> m_state;
};
