#!/usr/bin/env python3
"""A channel playing loopback HLS: click to first sound, and CPU with picture.

Needs an X display (Xvfb) and the PulseAudio null sink ci_null as the default
sink (scripts/services.sh: start_xvfb, start_pulse). Makes a 640x360 H.264 +
AAC (440 Hz tone) HLS stream with ffmpeg and serves it from a loopback server
of its own that sends no CORS headers.

  first sound  ours: from the click line of bench_iptv_play (the grid button
               of a channel whose source is the stream) to the first 10 ms
               block above THRESHOLD at ci_null.monitor; mpv --no-video: from
               its launch. RUNS rounds, alternating, medians.
  CPU          utime+stime of the process tree over CPU_WINDOW seconds of
               steady playback with picture, scaled to a minute; ours against
               mpv showing it in the same X server (--vo=x11). CPU_RUNS each,
               alternating, medians.
"""
import functools
import http.server
import os
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import radio  # noqa: E402  (capture at the null sink, CPU of a process tree)

BUILD = sys.argv[1] if len(sys.argv) > 1 else "build"
RUNS = int(os.environ.get("RUNS", "5"))
CPU_RUNS = int(os.environ.get("CPU_RUNS", "5"))
CPU_WINDOW = float(os.environ.get("CPU_WINDOW", "20"))
SECONDS = 120  # of the stream: longer than a CPU window and its lead-in


def make_stream(work):
    out = os.path.join(work, "hls")
    os.makedirs(out)
    subprocess.run(
        ["ffmpeg", "-loglevel", "error", "-y",
         "-f", "lavfi", "-i", f"testsrc=size=640x360:rate=25:duration={SECONDS}",
         "-f", "lavfi", "-i", f"sine=frequency=440:sample_rate=44100:duration={SECONDS}",
         "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", "-g", "50",
         "-c:a", "aac", "-ac", "2", "-f", "hls", "-hls_time", "2", "-hls_playlist_type", "vod",
         "-hls_segment_filename", os.path.join(out, "seg%d.ts"), os.path.join(out, "index.m3u8")],
        check=True)
    return work


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve(root):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                             functools.partial(Quiet, directory=root))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, f"http://127.0.0.1:{server.server_address[1]}/hls/index.m3u8"


class Ours:
    def __init__(self, build):
        self.exe = os.path.join(build, "bench", "bench_iptv_play")
        self.program_dir = os.path.abspath(os.path.join(build, "vidmo-player")) + "/"
        self.proc = None

    def launch(self):
        env = dict(os.environ, QT_QPA_PLATFORM="xcb")
        self.proc = subprocess.Popen([self.exe, self.program_dir, "http://127.0.0.1:9"],
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, env=env)
        self.expect(b"ready")

    def expect(self, word):
        """The next line of ours that begins with word (the engine may print others)."""
        while True:
            line = self.proc.stdout.readline()
            if not line:
                raise SystemExit(f"bench_iptv_play ended before {word.decode()}")
            if line.split()[:1] == [word]:
                return line.split()

    def play(self, url):
        self.proc.stdin.write(f"play {url}\n".encode())
        self.proc.stdin.flush()
        return int(self.expect(b"click")[1])

    def close(self):
        try:
            self.proc.stdin.write(b"quit\n")
            self.proc.stdin.flush()
            self.proc.wait(10)
        except (BrokenPipeError, subprocess.TimeoutExpired):
            pass
        radio.stop(self.proc)


def mpv(url, picture):
    cmd = ["mpv", "--ao=pulse", "--no-terminal", "--no-config"]
    cmd += ["--vo=x11"] if picture else ["--no-video"]
    return subprocess.Popen(cmd + [url], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)


def first_sound(cap, ours, url):
    res = {"ours": [], "mpv": []}
    for i in range(RUNS):
        cap.wait_silence(0.3)
        ours.launch()
        cap.wait_silence(0.2)
        index = cap.mark()
        t0 = ours.play(url)
        block = radio.first_sound(cap, index, timeout=30)
        ours.close()
        res["ours"].append((block[0] - t0) / 1e6 if block else float("nan"))

        cap.wait_silence(0.3)
        index = cap.mark()
        t0 = time.monotonic_ns()
        proc = mpv(url, picture=False)
        block = radio.first_sound(cap, index, timeout=30)
        radio.stop(proc)
        res["mpv"].append((block[0] - t0) / 1e6 if block else float("nan"))
        print(f"run {i + 1}  ours {res['ours'][-1]:7.1f} ms  mpv {res['mpv'][-1]:7.1f} ms",
              flush=True)
    return res


def cpu(cap, name, start, close):
    cap.wait_silence(0.3)
    index = cap.mark()
    pid = start()
    if radio.first_sound(cap, index, timeout=30) is None:
        close()
        raise SystemExit(f"{name}: no sound")
    time.sleep(3)  # past the start, into steady playback
    c0, t0 = radio.cpu_seconds(pid), time.monotonic()
    time.sleep(CPU_WINDOW)
    c1, t1 = radio.cpu_seconds(pid), time.monotonic()
    close()
    per_min = (c1 - c0) * 60.0 / (t1 - t0)
    print(f"cpu  {name:4s} {c1 - c0:.2f} s over {t1 - t0:.1f} s = {per_min:.2f} s per minute",
          flush=True)
    return per_min


def main():
    if not os.environ.get("DISPLAY"):
        raise SystemExit("no DISPLAY (start Xvfb: scripts/services.sh start_xvfb)")
    work = tempfile.mkdtemp(prefix="vidmo-bench-iptv-")
    make_stream(work)
    server, url = serve(work)
    cap = radio.Capture()
    ours = Ours(BUILD)
    try:
        print(f"stream {url} (640x360 H.264 + AAC, {SECONDS} s), {RUNS} runs", flush=True)
        res = first_sound(cap, ours, url)
        med = {k: statistics.median(v) for k, v in res.items()}
        print()
        for k, v in med.items():
            print(f"median first sound {k:4s} {v:7.1f} ms")
        print(f"ratio ours / mpv {med['ours'] / med['mpv']:.2f} (target <= 1.2)")
        print()

        def ours_start():
            ours.launch()
            ours.play(url)
            return ours.proc.pid
        held = {}

        def mpv_start():
            held["p"] = mpv(url, picture=True)
            return held["p"].pid
        if CPU_RUNS == 0:
            return
        cpus = {"ours": [], "mpv": []}
        for _ in range(CPU_RUNS):
            cpus["ours"].append(cpu(cap, "ours", ours_start, ours.close))
            cpus["mpv"].append(cpu(cap, "mpv", mpv_start, lambda: radio.stop(held["p"])))
        c = {k: statistics.median(v) for k, v in cpus.items()}
        print()
        for k, v in c.items():
            print(f"median CPU {k:4s} {v:.2f} s per minute")
        print(f"ratio CPU ours / mpv {c['ours'] / c['mpv']:.2f} (target <= 1.5)")
    finally:
        cap.stop()
        server.shutdown()


if __name__ == "__main__":
    main()
