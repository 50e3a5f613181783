// Button sounds, the shell start at shut-down and the system exit.
//
// Eight sound slots (1 to 8), each a whole wave file in memory or null: slots 1 to 4 from the ini
// file's [system] "soundbuttondown", "soundbuttonup", "soundmousepress", "soundmouserelease";
// slots 5 to 8 only through soundSet. The sound player, WinExec and ExitWindowsEx are reached
// through seams so that tests never play, start or shut down anything.
#pragma once

#include "library/toolkit/win32/toolkit.h"

// Loads slots 1 to 4 from the ini file and makes the play flags memory sounds. 0.
int soundLoad(const char* iniPath);
// With memory play flags, frees the eight slots. 0.
int soundFree();
// All null with flags 0: frees and loads again from the toolkit's ini file; otherwise the buffers
// go into the slots and non-zero flags become the play flags. 0.
int soundSet(void* s1, void* s2, void* s3, void* s4, void* s5, void* s6, void* s7, void* s8, DWORD flags);
// Plays the slot's sound; other slot numbers play nothing. 0.
int soundPlay(int slot);
// The slot's buffer (null for none or another number) and the play flags.
const void* soundSlot(int slot);
DWORD soundFlags();

// Phase 1 (start-up) does nothing; phase 0 (shut-down) makes sure a shell runs. 1.
int shellHook(HINSTANCE instance, int phase);
// Unless variable 1 is set, starts the shell (explorer.exe of the Windows folder) when no
// "Program Manager" window of class "Progman" exists. 0.
int shellEnsureRunning();
// Shuts the system down, or restarts it. 0.
int systemExit(int restart);

// Seams: the sound player, the program starter and the Windows exit; each setter returns the
// previous function.
typedef BOOL (*SoundPlayer)(const char* sound, HMODULE module, DWORD flags);
typedef UINT (*ProgramStarter)(const char* commandLine, UINT show);
typedef BOOL (*WindowsExit)(UINT flags, DWORD reason);
SoundPlayer soundSetPlayer(SoundPlayer player);
ProgramStarter shellSetStarter(ProgramStarter starter);
WindowsExit systemSetExit(WindowsExit exitFn);
