/*
 * Keeps a registry of control makers keyed by template id and control id, and fills a loaded
 * template's "unknown" placeholders from it. PlaceMadeControls finds the template's XRC node,
 * collects every placeholder name, reads each name as the control id, calls the matching maker
 * with the loaded window, and lets the resource attach the result in the placeholder's place.
 * Makers must be registered before the template they serve is placed.
 */
#include "platform/gui/ControlMakers.h"

#include <map>
#include <utility>
#include <vector>

#include <wx/window.h>
#include <wx/xml/xml.h>
#include <wx/xrc/xmlres.h>

namespace platform {

namespace {

// A function-local static, so the map exists on first use, whichever registration runs first.
std::map<std::pair<UINT, int>, ControlMaker> &Makers() {
    static std::map<std::pair<UINT, int>, ControlMaker> makers;
    return makers;
}

// The names of the template's "unknown" objects, at any depth (inside sizers too).
void CollectUnknown(const wxXmlNode *node, std::vector<wxString> &names) {
    for (const wxXmlNode *child = node->GetChildren(); child; child = child->GetNext()) {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        if (child->GetName() == "object" && child->GetAttribute("class") == "unknown")
            names.push_back(child->GetAttribute("name"));
        CollectUnknown(child, names);
    }
}

} // namespace

void RegisterControlMaker(UINT templateId, int controlId, ControlMaker maker) {
    // A second maker for the same template and control replaces the first.
    Makers()[{templateId, controlId}] = std::move(maker);
}

bool PlaceMadeControls(wxWindow *window, UINT templateId) {
    wxXmlResource *res = wxXmlResource::Get();
    // Templates are named by their id in decimal, so template 130 is looked up as "130".
    const wxXmlNode *node = res->GetResourceNode(wxString::Format("%u", templateId));
    if (!node)
        return false;
    std::vector<wxString> names;
    CollectUnknown(node, names);
    for (const wxString &name : names) {
        long id = 0;
        // A placeholder whose name is not a number fails the whole placement; controls placed for
        // earlier names stay where they are.
        if (!name.ToLong(&id))
            return false;
        const auto maker = Makers().find({templateId, static_cast<int>(id)});
        if (maker == Makers().end())
            return false;
        wxWindow *control = maker->second(window);
        if (!control)
            return false;
        // The control takes the place's name, so it is found by its number like the others.
        if (!res->AttachUnknownControl(name, control, window)) {
            // A control that could not be attached is destroyed, so no stray child is left in the
            // window.
            control->Destroy();
            return false;
        }
    }
    return true;
}

} // namespace platform
