// The test printer: Wine's PostScript driver with our small page description (A4, 300 dpi) as
// its data file, and a printer "Zuvo Test Printer" whose port is a file, made the profile's
// default. Jobs land in that file as PostScript in device pixels ("x y moveto", "x y lineto",
// one "%%Page:" per page). Used by the print tests and by the journey's printer helper.
#pragma once

#include <windows.h>
#include <winspool.h>

#include <string>

namespace testprinter
{
inline const char* const kName = "Zuvo Test Printer";
inline const char* const kDriver = "Wine PostScript Driver";

// A path of the Linux file system as Wine sees it on drive Z:.
inline std::string winePath(const std::string& unixPath)
{
    std::string path = "Z:" + unixPath;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

// Copies the page description (unless null) into the driver folder as generic.ppd, adds the
// driver and (once) a printer named name on the port file, and makes it the default. True when
// the printer exists.
inline bool install(const char* ppdUnixPath, const std::string& portUnixPath, const char* name = kName)
{
    char folder[MAX_PATH] = "";
    DWORD needed = 0;
    if (!GetPrinterDriverDirectoryA(NULL, NULL, 1, (BYTE*)folder, sizeof folder, &needed))
        return false;
    const std::string ppd = std::string(folder) + "\\generic.ppd";
    if (ppdUnixPath != nullptr && !CopyFileA(winePath(ppdUnixPath).c_str(), ppd.c_str(), FALSE))
        return false;
    DRIVER_INFO_3A driver = {};
    driver.cVersion = 3;
    driver.pName = (char*)kDriver;
    driver.pDriverPath = (char*)"wineps.drv";
    driver.pDataFile = (char*)"generic.ppd";
    driver.pConfigFile = (char*)"wineps.drv";
    AddPrinterDriverA(NULL, 3, (BYTE*)&driver);
    const std::string port = winePath(portUnixPath);
    HANDLE printer = NULL;
    if (!OpenPrinterA((char*)name, &printer, NULL)) {
        PRINTER_INFO_2A info = {};
        info.pPrinterName = (char*)name;
        info.pPortName = (char*)port.c_str();
        info.pDriverName = (char*)kDriver;
        info.pPrintProcessor = (char*)"WinPrint";
        info.pDatatype = (char*)"RAW";
        info.Attributes = PRINTER_ATTRIBUTE_LOCAL;
        printer = AddPrinterA(NULL, 2, (BYTE*)&info);
    }
    if (printer == NULL)
        return false;
    ClosePrinter(printer);
    const std::string device = std::string(name) + "," + kDriver + "," + port;
    WriteProfileStringA("windows", "device", device.c_str());
    return true;
}

// Deletes the printer of that name. True when it was there.
inline bool remove(const char* name = kName)
{
    HANDLE printer = NULL;
    if (!OpenPrinterA((char*)name, &printer, NULL))
        return false;
    const BOOL deleted = DeletePrinter(printer);
    ClosePrinter(printer);
    // A printer that was the default leaves no default behind: later programs in the same
    // prefix see the machine without a printer again.
    char device[512] = "";
    GetProfileStringA("windows", "device", "", device, sizeof device);
    const std::string prefix = std::string(name) + ",";
    if (deleted && std::string(device).compare(0, prefix.size(), prefix) == 0)
        WriteProfileStringA("windows", "device", NULL);
    return deleted != FALSE;
}
} // namespace testprinter
