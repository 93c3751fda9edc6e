// The object factory: turns one object line of a .LID file into an object of the right
// type. Each type registers its line reader under its keyword; the line's keyword (before
// its first ":") picks the one reader asked, so a line of no known type costs no object.
#pragma once

#include "platform/MfcString.h"

class CDiagramEntity;

// Makes an object from a line, or null when the line is not of this type.
using EntityFromLine = CDiagramEntity *(*)(const CString &line);

// Fills the slot of a type keyword (replacing what was there); a null reader empties it.
void RegisterEntityType(const CString &keyword, EntityFromLine reader);

// The object the line's type makes of it, or null; the caller owns it.
CDiagramEntity *CreateEntityFromString(const CString &line);
