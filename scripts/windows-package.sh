#!/usr/bin/env bash
# The Windows programs of `make windows`, gathered and checked:
#   OUT/zemb.exe (64-bit), OUT/zemb32.exe (32-bit), OUT/zembtool.exe (64-bit),
#   OUT/README.txt; ZIP holding the demo (the two zemb programs and README.txt)
#   in a folder zemb-windows/, and TOOL_ZIP the author's tool (zembtool.exe,
#   zemb.exe that `zembtool release` copies, and README-tool.txt) in a folder
#   zembtool-windows/. A viewer downloads only the demo.
# Prints the DLLs each program imports and fails when one imports a DLL that
# Windows does not ship (d3d8.dll is loaded at run time); then the sizes
# (scripts/windows-size.sh).
# Until the 64-bit build has a `zemb` program, zemb.exe and zemb32.exe are
# left out with a note.
# Usage: scripts/windows-package.sh BUILD_WIN64 BUILD_WIN32 OUT ZIP TOOL_ZIP
set -euo pipefail

if [ $# -ne 5 ]; then
  echo "usage: $0 BUILD_WIN64 BUILD_WIN32 OUT ZIP TOOL_ZIP" >&2
  exit 2
fi
build64=$1 build32=$2 out=$3 zip=$(realpath -m "$4") tool_zip=$(realpath -m "$5")

# Whether a DLL is one of Windows' own that a program may import.
system_dll() {
  case "$(echo "$1" | tr '[:upper:]' '[:lower:]')" in
    kernel32.dll | user32.dll | gdi32.dll | winmm.dll | advapi32.dll | msvcrt.dll | shell32.dll | ole32.dll | \
      oleaut32.dll | comctl32.dll | comdlg32.dll | imm32.dll | version.dll | ws2_32.dll | dwmapi.dll | uxtheme.dll)
      return 0 ;;
  esac
  return 1
}

# The file of `program` in a build's windows-programs.txt ("" when not listed).
program_file() {
  local list="$1/windows-programs.txt"
  [ -f "$list" ] || { echo "windows-package: $list missing: configure $1 first" >&2; exit 1; }
  awk -v name="$2" '$1 == name { sub(/^[^ ]+ /, ""); print; exit }' "$list"
}

# Copies a built program into OUT without its symbols.
take() {
  local file=$1 dest=$2 strip=$3
  [ -f "$file" ] || { echo "windows-package: $file was not built" >&2; exit 1; }
  "$strip" --strip-all -o "$out/$dest" "$file"
}

rm -rf "$out"
mkdir -p "$out" "$(dirname "$zip")"
names=()
zemb64=$(program_file "$build64" zemb)
zemb32=$(program_file "$build32" zemb)
if [ -n "$zemb64" ]; then
  take "$zemb64" zemb.exe x86_64-w64-mingw32-strip
  names+=(zemb.exe)
else
  echo "note: no zemb program in $build64 yet (app/win32 defines none): zemb.exe left out"
fi
if [ -n "$zemb32" ]; then
  take "$zemb32" zemb32.exe i686-w64-mingw32-strip
  names+=(zemb32.exe)
else
  echo "note: no zemb program in $build32 yet (app/win32 defines none): zemb32.exe left out"
fi
take "$(program_file "$build64" zembtool)" zembtool.exe x86_64-w64-mingw32-strip

# Windows' line ends.
sed 's/$/\r/' > "$out/README.txt" <<'EOF'
zemb for Windows
================

zemb.exe      the demo (64-bit Windows)
zemb32.exe    the same demo for 32-bit Windows
Run zemb.exe (or zemb32.exe): the set-up dialog offers the display's modes;
pick one and press "go". Escape ends the demo, space skips to the next part.
`zemb.exe --help` lists the options (a window instead of full screen, a
capture to PNG frames and music.wav, ...). The content author's tool,
zembtool.exe, comes in zembtool-windows.zip.

zemb.exe is a windowed program, so a command prompt does not wait for it:
what it prints would land over the next prompt. Start it with `start /wait`
to read it in order:

    start /wait zemb.exe --help
    start /wait zemb.exe --capture frames --seconds 10

Started without a prompt (from Explorer or a shortcut), an error in the
options or the content shows in a message box titled "zemb" instead.
Folders may be written with \ or /; "frames\" and "frames" are the same.

The programs need nothing but Windows itself: Direct3D 8 (d3d8.dll), WinMM
for the sound and GDI for the text all come with it. Without a sound device
the demo plays silently.
EOF
names+=(README.txt)

sed 's/$/\r/' > "$out/README-tool.txt" <<'EOF'
zembtool for Windows
====================

zembtool.exe  the content author's tool (64-bit): texture groups, meshes,
              scenes and the music as JSON, images and WAV files; and
              releases: a copy of zemb.exe with your own content inside
zemb.exe      the demo (64-bit), which `zembtool.exe release` copies

`zembtool.exe --help` lists the commands. For example, with the content
folder of the editor page's content.zip unzipped into mydemo:

    zembtool.exe release mydemo --out mydemo.exe

The demo alone, for watching, is in zemb-windows.zip.
EOF

# A zip: the files in a folder of their own, without extra file attributes,
# at the best compression.
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
pack() {
  local into=$1 folder=$2
  shift 2
  mkdir "$stage/$folder"
  for name in "$@"; do cp "$out/$name" "$stage/$folder/"; done
  rm -f "$into"
  (cd "$stage" && zip -q -9 -X -r "$into.tmp" "$folder")
  mv "$into.tmp" "$into"
}
pack "$zip" zemb-windows "${names[@]}"
tool_names=(zembtool.exe README-tool.txt)
[ -f "$out/zemb.exe" ] && tool_names+=(zemb.exe)
pack "$tool_zip" zembtool-windows "${tool_names[@]}"
names+=(zembtool.exe)

status=0
for name in "${names[@]}"; do
  case "$name" in *.exe) ;; *) continue ;; esac
  file="$out/$name"
  objdump=x86_64-w64-mingw32-objdump
  [ "$name" = zemb32.exe ] && objdump=i686-w64-mingw32-objdump
  dlls=$("$objdump" -p "$file" | awk '/DLL Name:/ { print $3 }')
  printf 'zemb: %-13s imports: %s\n' "$name" "$(echo $dlls)"
  for dll in $dlls; do
    if ! system_dll "$dll"; then
      echo "error: $name imports $dll, which Windows does not ship" >&2
      status=1
    fi
  done
done
bash "$(dirname "$0")/windows-size.sh" "$out" "$zip" "$tool_zip"
exit $status
