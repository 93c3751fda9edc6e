#include "objects/LabelObjects.h"

#include "core/EntityFactory.h"
#include "objects/DiagramLine.h"
#include "objects/DiagramRect.h"
#include "objects/DiagramText.h"

namespace objects {

void RegisterLabelObjectTypes() {
    RegisterEntityType(L"text", &CDiagramText::CreateFromLine);
    RegisterEntityType(L"line", &CDiagramLine::CreateFromLine);
    RegisterEntityType(L"rect", &CDiagramRect::CreateFromLine);
}

} // namespace objects
