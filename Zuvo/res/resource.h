// Identifiers of the program's resource library that the shell's code names.
#pragma once

#define IDD_DESIGN_OPTIONS 1020
#define IDS_OPTIONS_CAPTION 15020
#define IDS_GRID_DISTANCE_INCH 18091
#define IDS_GRID_LINES_INCH 18130
#define IDS_GRID_DISTANCE_MM 18131
#define IDS_GRID_LINES_MM 18132
#define IDR_MAINFRAME 2360
#define IDR_DESIGNTYPE 2400
