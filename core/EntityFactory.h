// The object factory: turns one object line of a .LID file into an object of the right
// type. Each type registers its line reader; the types are tried in a fixed order
// (text, line, rect, barcode, picture, qrcode), then any other registered type.
#pragma once

#include "platform/MfcString.h"

class CDiagramEntity;

// Makes an object from a line, or null when the line is not of this type.
using EntityFromLine = CDiagramEntity *(*)(const CString &line);

// Fills the slot of a type keyword (replacing what was there); a null reader empties it.
void RegisterEntityType(const CString &keyword, EntityFromLine reader);

// The first object any registered type makes from the line; the caller owns it.
CDiagramEntity *CreateEntityFromString(const CString &line);
