// app::PropertyDialog: what the objects' property dialogs share. An object names its
// template in its constructor; the application's factory (InstallPropertyDialogs) makes the
// dialog on the first show and the object owns it from then on. The window is modeless,
// parented to the editing window, hidden on OK and Cancel and destroyed with the object.
//
// A new property dialog:
//   class CPropertyFooDlg : public app::PropertyDialog {
//     public:
//       CPropertyFooDlg() : PropertyDialog(TEMPLATE) {}
//       void OnInitDialog() override {            // once per window
//           m_left = &AddLength(1040, 1041);      // length edit + up-down, mm shown
//           m_width = &AddLineWidth(1037, 1038);  // line width edit + up-down
//           m_codes.Init(Controls());             // field-code group, if any
//       }
//       void ObjectToControls() override {        // object to controls, at every show
//           FillLength(*m_left, GetEntity()->GetLeft() - 1.0); ...
//       }
//       void OnOK() override {
//           if (!BeginOK()) return;               // undo snapshot; false: no object
//           ... read every control first, then set the object ...
//           FinishOK();                           // modified, redraw, hide, focus, repaint
//       }
//       void OnCommand(int id) override { if (m_codes.OnCommand(id, *this)) return; ... }
//   };
// and one line in app/dialogs/PropertyDialogs.cpp maps the template id to the class.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/controls/DialogSpins.h"
#include "app/dialogs/SODialog.h"
#include "core/DiagramPropertyDlg.h"

class CDiagramEntity;

namespace app {

// An (edit, up-down) pair that shows a length in millimetres and stores it in pixels.
struct LengthField {
    int editId = 0;
    int spinId = 0;
    CNumSpinCtrl *spin = nullptr;
    double pixels = 0.0; // the value last filled in
    CString filledText;  // the edit's text right after filling
};

// An (edit, up-down) pair of a line width in whole pixels.
struct WidthField {
    int editId = 0;
    int spinId = 0;
    CNumSpinCtrl *spin = nullptr;
};

class PropertyDialog : public CDiagramPropertyDlg, public CSODialog {
public:
    explicit PropertyDialog(UINT templateId) : CSODialog(templateId) {}

    // CDiagramPropertyDlg
    BOOL Create(UINT templateId, CWnd *parent) override;
    BOOL IsWindow() const override { return HasWindow() ? TRUE : FALSE; }
    void ShowWindow(BOOL show) override { ShowDialog(show != FALSE); }
    void SetFocus() override;
    void Redraw() override;
    // Object to controls (each show, and each time the object's rectangle changes while
    // the window exists), then to the screen.
    void SetValues() final;

    // Cancel changes nothing: hide, and the editing window takes the focus back.
    void OnCancel() override;
    // The arrows of a length or line-width field step it.
    void OnSpin(int spinId, int delta) override { m_spins.Step(spinId, delta); }

    // Length limits of the property dialogs, in millimetres.
    static constexpr double kMinLengthMm = -20.0;
    static constexpr double kMaxLengthMm = 1000.0;

protected:
    // The dialog's own part of SetValues; runs only once the window (and so its fields)
    // exists and the dialog has its object.
    virtual void ObjectToControls() = 0;

    LengthField &AddLength(int editId, int spinId);
    WidthField &AddLineWidth(int editId, int spinId);
    void FillLength(LengthField &field, double pixels);
    void FillLineWidth(WidthField &field, double width);
    // The pixels the field stands for now; nullopt when its text is what filling left
    // there, so OK without edits keeps the stored edge exactly.
    std::optional<double> ReadLength(LengthField &field);
    // The typed width pulled onto 0..10 and rounded to whole pixels.
    int ReadLineWidth(WidthField &field);
    // Left, top, width and height fields to the object's edges, as every box dialog
    // stores them: left and top + 1 pixel, right = left + width, bottom = top + height.
    struct BoxEdges {
        double left, top, right, bottom;
    };
    BoxEdges ReadBox(const CDiagramEntity &entity, LengthField &left, LengthField &top, LengthField &width,
                     LengthField &height);

    // OK, first step: the side takes an undo snapshot. False when there is no object.
    bool BeginOK();
    // OK, last step: the side is modified, the editing window redrawn, the dialog hidden
    // and the editing window focused; then settle runs (an object taking the size the
    // redraw measured), and the page is painted again when the object's place on it,
    // handles included, changed on the way.
    void FinishOK(const std::function<void()> &settle = {});
    void FocusRedrawWindow();

private:
    // Window pixels the object covers in the editing window, its handles and outline
    // included; empty without an editing window.
    CRect PageExtent() const;

    DialogSpins m_spins{Controls()};
    std::vector<std::unique_ptr<LengthField>> m_lengths;
    std::vector<std::unique_ptr<WidthField>> m_widths;
};

} // namespace app
