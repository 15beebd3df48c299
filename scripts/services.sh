# Sourced by test.sh: starts the services the tests need and exports where they
# are. Everything listens on 127.0.0.1 only and is stopped by stop_services.
VIDMO_SERVICE_PIDS=()
VIDMO_SVC_DIR=$(mktemp -d /tmp/vidmo-services.XXXXXX)

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'
}

wait_port() { # port seconds
  local i
  for ((i = 0; i < $2 * 10; i++)); do
    (exec 3<>/dev/tcp/127.0.0.1/"$1") 2>/dev/null && return 0
    sleep 0.1
  done
  echo "service on port $1 did not come up" >&2
  return 1
}

start_xvfb() {
  local n
  for n in $(seq 90 120); do
    [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] || break
  done
  Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp >"$VIDMO_SVC_DIR/xvfb.log" 2>&1 &
  VIDMO_SERVICE_PIDS+=($!)
  export DISPLAY=:$n
  local i
  for ((i = 0; i < 100; i++)); do
    [ -e /tmp/.X11-unix/X$n ] && return 0
    sleep 0.1
  done
  echo "Xvfb did not start" >&2; return 1
}

start_pulse() {
  # A sound server of our own, in a runtime directory of our own: a developer's
  # own PulseAudio is neither used nor stopped. Clients find it through
  # PULSE_RUNTIME_PATH, which the tests inherit.
  export PULSE_RUNTIME_PATH="$VIDMO_SVC_DIR/pulse"
  mkdir -p "$PULSE_RUNTIME_PATH"
  chmod 700 "$PULSE_RUNTIME_PATH"
  pulseaudio --daemonize=yes --exit-idle-time=-1 --disallow-exit -n \
    --load=module-native-protocol-unix \
    --load="module-null-sink sink_name=ci_null rate=44100" \
    --log-target=file:"$VIDMO_SVC_DIR/pulse.log" || return 1
  local i
  for ((i = 0; i < 50; i++)); do
    pactl info >/dev/null 2>&1 && break
    sleep 0.1
  done
  pactl set-default-sink ci_null
  export VIDMO_TEST_PULSE_SINK=ci_null
}

start_tinyproxy() {
  local port; port=$(free_port)
  cat >"$VIDMO_SVC_DIR/tinyproxy.conf" <<CONF
Port $port
Listen 127.0.0.1
Timeout 60
MaxClients 20
Allow 127.0.0.1
LogFile "$VIDMO_SVC_DIR/tinyproxy.log"
LogLevel Info
PidFile "$VIDMO_SVC_DIR/tinyproxy.pid"
ConnectPort 80
CONF
  [ "$(id -u)" -eq 0 ] && printf 'User nobody\nGroup nogroup\n' >>"$VIDMO_SVC_DIR/tinyproxy.conf"
  chmod 777 "$VIDMO_SVC_DIR"
  tinyproxy -d -c "$VIDMO_SVC_DIR/tinyproxy.conf" >"$VIDMO_SVC_DIR/tinyproxy.out" 2>&1 &
  VIDMO_SERVICE_PIDS+=($!)
  wait_port "$port" 10 && export VIDMO_TEST_PROXY_PORT=$port \
    VIDMO_TEST_PROXY_LOG="$VIDMO_SVC_DIR/tinyproxy.log"
}

start_icecast() {
  local port; port=$(free_port)
  local d="$VIDMO_SVC_DIR/icecast"
  mkdir -p "$d/log"
  cat >"$d/icecast.xml" <<CONF
<icecast>
  <limits><clients>20</clients><sources>8</sources><burst-size>65535</burst-size></limits>
  <authentication>
    <source-password>vidmo-source</source-password>
    <admin-user>admin</admin-user><admin-password>vidmo-admin</admin-password>
  </authentication>
  <hostname>127.0.0.1</hostname>
  <listen-socket><port>$port</port><bind-address>127.0.0.1</bind-address></listen-socket>
  <paths><logdir>$d/log</logdir><webroot>/usr/share/icecast2/web</webroot>
         <adminroot>/usr/share/icecast2/admin</adminroot></paths>
  <logging><errorlog>error.log</errorlog><loglevel>2</loglevel></logging>
  <security><chroot>0</chroot>
    <changeowner><user>icecast2</user><group>icecast</group></changeowner>
  </security>
</icecast>
CONF
  chown -R icecast2 "$d" 2>/dev/null || true
  chmod 755 "$VIDMO_SVC_DIR"
  icecast2 -c "$d/icecast.xml" >"$d/out.log" 2>&1 &
  VIDMO_SERVICE_PIDS+=($!)
  wait_port "$port" 10 || return 1
  ffmpeg -loglevel error -y -f lavfi -i "sine=frequency=440:duration=4" -ac 2 -ar 44100 \
    -c:a libmp3lame -b:a 128k "$d/tone.mp3" || return 1
  ffmpeg -loglevel error -re -stream_loop -1 -i "$d/tone.mp3" -c copy -f mp3 \
    -content_type audio/mpeg -ice_name "Vidmo test tone" \
    "icecast://source:vidmo-source@127.0.0.1:$port/tone.mp3" >"$d/feed.log" 2>&1 &
  VIDMO_SERVICE_PIDS+=($!)
  local i
  for ((i = 0; i < 100; i++)); do
    # 200 only once the feed is connected (a live stream ends curl by its time-out)
    [ "$(curl -s -m 1 -o /dev/null -w '%{http_code}' "http://127.0.0.1:$port/tone.mp3")" = 200 ] && break
    sleep 0.1
  done
  export VIDMO_TEST_ICECAST_URL="http://127.0.0.1:$port/tone.mp3"
  # One mount per further format, each a live tone with a title in its own
  # metadata (Ogg comments; ICY for the raw AAC).
  local mount codec fmt type
  for mount in tone.ogg:libvorbis:ogg:application/ogg tone.opus:libopus:ogg:audio/ogg \
    tone.aac:aac:adts:audio/aac; do
    IFS=: read -r mount codec fmt type <<<"$mount"
    ffmpeg -loglevel error -re -f lavfi -i "sine=frequency=440:sample_rate=48000" \
      -ac 2 -c:a "$codec" -b:a 96k -metadata "title=Vidmo $mount" \
      -f "$fmt" -content_type "$type" -ice_name "Vidmo test $mount" \
      "icecast://source:vidmo-source@127.0.0.1:$port/$mount" >"$d/feed-$mount.log" 2>&1 &
    VIDMO_SERVICE_PIDS+=($!)
  done
  for mount in tone.ogg tone.opus tone.aac; do
    for ((i = 0; i < 100; i++)); do
      [ "$(curl -s -m 1 -o /dev/null -w '%{http_code}' "http://127.0.0.1:$port/$mount")" = 200 ] && break
      sleep 0.1
    done
  done
  export VIDMO_TEST_ICECAST_BASE="http://127.0.0.1:$port"
}

stop_services() {
  local p
  for p in "${VIDMO_SERVICE_PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
  # Only the server started above: its pid file lies in our runtime directory.
  if [ -n "${PULSE_RUNTIME_PATH:-}" ] && [ -f "$PULSE_RUNTIME_PATH/pid" ]; then
    kill "$(head -n 1 "$PULSE_RUNTIME_PATH/pid")" 2>/dev/null || true
  fi
  wait 2>/dev/null || true
}
