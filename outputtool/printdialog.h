// The view's print command: the modal print options dialog (template 1260 of the resource
// library) picks a printer (the profile's default preselected), may open the driver's own
// property sheet, takes a zoom in percent or fit to page and all or only the selected stitch
// objects; then a device context is made from the driver's device mode and the print job runs.
// It talks to the printer through the platform's printing calls, not the class library's print
// framework. One dialog at a time (it fills the process-wide PrintSettings).
#pragma once

#include <windows.h>

class CDocument;

// -1 when doc is not a design document with stitch objects, the dialog is cancelled or the device
// context cannot be made; else the print job's result.
int printDesign(HWND owner, CDocument* doc);
INT_PTR CALLBACK printOptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The texts of the dialog and its controls from the resource library (a control keeps its
// template text for an empty string). 0.
int printOptionsSetTexts(HWND dialog);
// Fills the printer combo with the local and connected printers and selects the profile's
// default (opening it) or the first one. 0, or -1 when there is no printer.
int printFillPrinterList(HWND dialog);
