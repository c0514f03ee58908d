#!/usr/bin/env bash
# The Windows build must run on a stock Windows with nothing installed: a
# windowed program that imports only DLLs every Windows has.
set -euo pipefail
exe=${HERMITE_WINDOWS_EXE:?set HERMITE_WINDOWS_EXE to the .exe}
headers=$(x86_64-w64-mingw32-objdump -p "$exe")
imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | tr '[:upper:]' '[:lower:]' | sort)
echo "imports:" $imports
system='^(advapi32|gdi32|glu32|kernel32|msvcrt|opengl32|user32|winmm|ucrtbase|api-ms-win-crt-[a-z0-9-]+)\.dll$'
status=0
if [ -z "$imports" ]; then
    echo "no DLL imports found: not a PE executable?" >&2
    status=1
fi
if others=$(grep -Ev "$system" <<<"$imports"); then
    echo "imports DLLs that a stock Windows does not have: $others" >&2
    status=1
fi
if ! grep -Eq '^Subsystem[[:space:]]+0+2[[:space:]]' <<<"$headers"; then
    echo "not a windowed (GUI subsystem) program: it would open a console" >&2
    status=1
fi
exit $status
