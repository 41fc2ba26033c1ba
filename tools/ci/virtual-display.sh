# Sourced by the test scripts: starts a virtual X display with Mesa's software OpenGL for the
# editor tests and the hosts' editor stress, unless a display is already set. The caller kills
# "$xvfb" (empty when none was started) in its own exit trap.
xvfb=""
if [ -z "${DISPLAY:-}" ]; then
    display=":$((90 + RANDOM % 200))"
    Xvfb "$display" -screen 0 1600x1400x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    export DISPLAY="$display"
fi
export LIBGL_ALWAYS_SOFTWARE=1
