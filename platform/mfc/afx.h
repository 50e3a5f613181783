// Umbrella header of the window-free core of the class library: objects and
// run-time classes, strings, geometry types, exceptions, files, archives and
// object lists. Window classes are declared in afxwin.h on top of this.
#pragma once

#include "platform/mfc/afxarchive.h"
#include "platform/mfc/afxcoll.h"
#include "platform/mfc/afxexception.h"
#include "platform/mfc/afxfile.h"
#include "platform/mfc/afxgeom.h"
#include "platform/mfc/afxobject.h"
#include "platform/mfc/afxstring.h"
#include "platform/mfc/afxtime.h"
