# Sourced by the scripts that look at the real window: start_xvfb SCREEN
# FOLDER starts an X server of its own on a free display (Xvfb picks it and
# writes its number once it takes clients), logs to FOLDER/xvfb.log, adds its
# pid to the caller's pids array and sets DISPLAY. Fails when none starts.
start_xvfb() {
  local screen=$1 folder=$2 fd display=
  exec {fd}>"$folder/display"
  Xvfb -displayfd "$fd" -nolisten tcp -noreset -screen 0 "$screen" >"$folder/xvfb.log" 2>&1 &
  pids+=($!)
  exec {fd}>&-
  for _ in $(seq 150); do
    display=$(tr -d '\n' <"$folder/display")
    [ -n "$display" ] && break
    sleep 0.1
  done
  [ -n "$display" ] || return 1
  export DISPLAY=:$display
}
