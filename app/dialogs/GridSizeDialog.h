// CGridSizeDialog: asks for the editor's grid width and height (template 102). Nothing in
// the program opens it.
#pragma once

#include "core/TabrinoDoc.h" // CDocumentPrompt
#include "platform/Dialog.h"

class CGridSizeDialog : public CDialog {
public:
    CGridSizeDialog() : CDialog(102) {}

    // Where the dialog's message goes; without one it is a message box.
    void SetPrompt(CDocumentPrompt *prompt) { m_prompt = prompt; }

    int m_height = 0; // edit 1011
    int m_width = 0;  // edit 1010

    void OnInitDialog() override;
    void OnOK() override;

private:
    // Reads one edit as a whole number; false (the member unchanged) when it is not one.
    bool ReadInt(int id, int &value) const;

    CDocumentPrompt *m_prompt = nullptr;
};
