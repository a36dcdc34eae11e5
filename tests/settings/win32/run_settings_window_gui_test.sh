#!/bin/sh
# Runs the settings window's GUI test under Wine on a virtual X display of its own, then turns
# the screenshots it took into PNG files.
#   run_settings_window_gui_test.sh <test program> <plug-in DLL> <screenshot prefix>
#
# Wine keeps one desktop per prefix, bound to the display of the first program that started
# it; other Wine programs running without a display would leave it unable to show windows.
# So the test gets a prefix of its own beside the screenshots, and its Wine server is ended
# before the run (in case one was left) and before the virtual display goes. With no window
# manager on the virtual display, Wine draws the window frames itself, and the dialog font gets
# Chinese glyphs as on a Chinese Windows.
set -eu
test_program=$1
plugin=$2
prefix=$3
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEPREFIX="${YX_GUI_WINEPREFIX:-$(dirname "$prefix")/wine-gui-prefix}"
rm -f "$prefix".png "$prefix"-*.png
status=0
xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24" sh -c '
  wineserver -k 2>/dev/null || true  # a server left from a run without this display
  wine reg add "HKCU\\Software\\Wine\\X11 Driver" /v Decorated /t REG_SZ /d N /f >/dev/null
  for font in Tahoma "MS Shell Dlg" "MS Shell Dlg 2"; do
    wine reg add "HKCU\\Software\\Wine\\Fonts\\Replacements" /v "$font" /t REG_SZ \
      /d "WenQuanYi Zen Hei" /f >/dev/null
  done
  status=0
  wine "$1" "$(winepath -w "$2")" "$(winepath -w "$3")" || status=$?
  wineserver -k 2>/dev/null || true
  exit $status' sh "$test_program" "$plugin" "$prefix" || status=$?
for bmp in "$prefix".bmp "$prefix"-*.bmp; do
  [ -f "$bmp" ] || continue
  convert "$bmp" "${bmp%.bmp}.png" && rm -f "$bmp"
done
exit "$status"
