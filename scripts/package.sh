#!/usr/bin/env bash
# The Windows package: the programs of the Windows build (cmake/mingw-w64.cmake) in a zip file.
#
#   scripts/package.sh [BUILD]          writes dist/Zuvo-win32.zip from BUILD (default build-pe):
#                                       Zuvo\Zuvo.exe, Zuvo\ZuvoRes.dll, the data folders the program
#                                       makes at its first start (Zuvo\Data\...) and README.txt
#   scripts/package.sh smoke [ZIP] [BUILD]
#                                       unpacks ZIP (default dist/Zuvo-win32.zip) into a fresh
#                                       folder and runs the start journey against the unpacked
#                                       Zuvo.exe in a fresh Wine prefix (the probe comes from BUILD)
#
# The programs are linked statically: the package needs no DLL beyond Windows' own.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# The folders under Data that the program makes beside itself at its first start (the data
# folder table's rows in use).
DATA_FOLDERS=(Design Image Color Setting Pattern Motif Font Emblem Html)

readme() {
    cat <<'EOF'
Zuvo - machine embroidery design
================================

Zuvo draws embroidery designs, fills them with stitches and writes them as
design files and as files and disks for embroidery machines.

Starting it
-----------
Unpack the whole zip file into a folder of your choice (for example
C:\Program Files\Zuvo or a folder in your documents) and double-click
Zuvo\Zuvo.exe. Nothing needs installing: Zuvo.exe and ZuvoRes.dll (its menus,
dialogs and pictures) must stay together in the same folder. The program runs
on 64-bit Windows and under Wine ("wine Zuvo.exe").

Settings and data
-----------------
- Your designs, images, colour pads, patterns, motifs, fonts, emblems and
  HTML reports are kept in the folders under Data beside Zuvo.exe
  (Data\Design, Data\Image, ...). Where each of them lies can be changed in the
  program; the choice is kept in the registry.
- The settings are kept in the registry under
  HKEY_LOCAL_MACHINE\Software\Zaravaz (keys Dravok8 and ZuvoData). The program
  writes there, so on Windows it may need to run with the rights to do so;
  without them it keeps its defaults.
- Unpack the program into a folder you can write to, or the data folders
  cannot be made.

Machine disks
-------------
The machines' own disk formats (Melco, ZSK, Barudan) are read from and written
to a diskette image: a file holding the whole disk's sectors. The program uses
the file named by the environment variable FLOMX_IMAGE, else Floppy.img beside
Zuvo.exe; a missing image is made as a blank diskette (format it from the
program first). DOS-formatted machine disks (Tajima, Melco DOS) are written to
drive A: (B: when the environment variable DISKETTE3 is B).
EOF
}

package() {
    local build=${1:-$root/build-pe}
    local bin=$build/Zuvo
    for f in Zuvo.exe ZuvoRes.dll; do
        [ -f "$bin/$f" ] || { echo "package: $bin/$f is missing: build the Windows programs first" >&2; exit 1; }
    done
    file "$bin/Zuvo.exe" | grep -q 'PE32+' || { echo "package: $bin/Zuvo.exe is no Windows program" >&2; exit 1; }
    # Linked statically: the programs may import Windows' own DLLs only.
    local dll foreign=()
    for dll in $(x86_64-w64-mingw32-objdump -p "$bin/Zuvo.exe" "$bin/ZuvoRes.dll" | awk '/DLL Name:/ { print tolower($3) }' | sort -u); do
        case $dll in
        kernel32.dll | user32.dll | gdi32.dll | comctl32.dll | comdlg32.dll | advapi32.dll | shell32.dll | \
            winspool.drv | ole32.dll | oleaut32.dll | msvcrt.dll | ws2_32.dll | winmm.dll | version.dll | \
            shlwapi.dll | msimg32.dll | imm32.dll | mpr.dll | uxtheme.dll | msvfw32.dll | avifil32.dll | \
            api-ms-win-*.dll) ;;
        *) foreign+=("$dll") ;;
        esac
    done
    [ ${#foreign[@]} -eq 0 ] || { echo "package: Zuvo.exe needs DLLs Windows does not have: ${foreign[*]}" >&2; exit 1; }
    local stage
    stage=$(mktemp -d)
    mkdir -p "$stage/Zuvo/Data"
    cp "$bin/Zuvo.exe" "$bin/ZuvoRes.dll" "$stage/Zuvo/"
    x86_64-w64-mingw32-strip "$stage/Zuvo/Zuvo.exe"
    for d in "${DATA_FOLDERS[@]}"; do
        mkdir -p "$stage/Zuvo/Data/$d"
    done
    # Windows line ends for Notepad.
    readme | sed 's/$/\r/' >"$stage/Zuvo/README.txt"
    mkdir -p "$root/dist"
    rm -f "$root/dist/Zuvo-win32.zip"
    (cd "$stage" && zip -qr -X "$root/dist/Zuvo-win32.zip" Zuvo)
    rm -rf "$stage"
    ls -l "$root/dist/Zuvo-win32.zip"
}

# Runs the start journey against the unpacked package. The journeys find the programs by name in
# <folder>/Zuvo: there the program is a script that runs the unpacked Zuvo.exe through wine, the
# probe one that runs the build's. The journey's Wine prefix lies in the fresh folder.
smoke() {
    local zip=${1:-$root/dist/Zuvo-win32.zip} build=${2:-$root/build-pe}
    [ -f "$zip" ] || { echo "smoke: no $zip" >&2; exit 1; }
    local work
    work=$(mktemp -d "${TMPDIR:-/tmp}/zuvo-smoke.XXXXXX")
    unzip -q "$zip" -d "$work/unpacked"
    mkdir -p "$work/run/Zuvo"
    printf '#!/bin/sh\nexec wine %s "$@"\n' "$work/unpacked/Zuvo/Zuvo.exe" >"$work/run/Zuvo/Zuvo.exe"
    for tool in zprobe dudtool zprinter; do
        printf '#!/bin/sh\nexec wine %s "$@"\n' "$build/Zuvo/$tool.exe" >"$work/run/Zuvo/$tool.exe"
    done
    chmod +x "$work/run/Zuvo/"*.exe
    ln -s "$work/unpacked/Zuvo/ZuvoRes.dll" "$work/run/Zuvo/ZuvoRes.dll"
    local status=0
    ZUVO_JOURNEY_BUILD=$work/run ZUVO_JOURNEY_NOBUILD=1 "$root/scripts/journeys.sh" start || status=$?
    if [ "$status" -eq 0 ]; then
        rm -rf "$work"
    else
        echo "smoke: the start journey failed; its traces are in $work/run/journeys" >&2
    fi
    return "$status"
}

case "${1:-}" in
smoke)
    shift
    smoke "$@"
    ;;
*)
    package "$@"
    ;;
esac
