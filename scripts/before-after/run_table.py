#!/usr/bin/env python3
"""Runs the before and after builds in turns (the order flips every round, so that a change in
the machine's load hits both alike) and prints a markdown table of the medians.

Arguments name what to run: hour hourdisk minute minutedisk frame bank bank20k allocs bigint long
window (default: hour minute frame bank allocs bigint). The build folders come from BEFORE_BUILD
and AFTER_BUILD (see run.sh); the 200,001-digit bank runs 6 game seconds on the before side,
whose 10 minutes would take half an hour, and is scaled to 10 minutes."""
import json, os, re, statistics, subprocess, sys, tempfile, shutil, time

ROUNDS = int(os.environ.get("ROUNDS", "3"))
CORES = os.environ.get("CORES", "13,14")
B = {"before": os.environ["BEFORE_BUILD"], "after": os.environ["AFTER_BUILD"]}
SCRATCH = tempfile.mkdtemp(prefix="brikora-ab-")
HOUR = os.path.join(SCRATCH, "hour.txt")
with open(HOUR, "w") as f:
    f.write("advance 0.1\ngrant bank 1" + "0" * 40 + "\n")
    f.write("".join(f"upgrade {i}\n" for i in range(1, 26)))
    f.write("advance 3600\n")
PIN = ["nice", "taskset", "-c", CORES]
results = {}  # key -> side -> [values]

def add(key, side, value):
    results.setdefault(key, {}).setdefault(side, []).append(value)

def run(cmd, env=None):
    e = dict(os.environ)
    if env: e.update(env)
    return subprocess.run(PIN + cmd, capture_output=True, text=True, env=e)

def ab(side, *args, tmp="/dev/shm"):
    out = run([B[side] + "/ab_bench", *map(str, args)], {"AB_TMP": tmp}).stdout
    return {k: float(v) for k, v in (l.split() for l in out.splitlines() if l.strip())}

def hour(side, tmp):
    d = tempfile.mkdtemp(dir=tmp)
    r = run(["/usr/bin/time", "-f", "TIME %e %U %S %M", B[side] + "/brikora", "--headless", "--script",
             HOUR, "--data-dir", d, "--seed", "5"])
    shutil.rmtree(d, ignore_errors=True)
    m = re.search(r"TIME (\S+) (\S+) (\S+) (\S+)", r.stderr)
    return [float(x) for x in m.groups()]

def bigint(side):
    out = run([B[side] + "/ab_bigint", "--benchmark_filter=Ratios<(Add|Multiply|Divide)>",
               "--benchmark_format=json"]).stdout
    for b in json.loads(out)["benchmarks"]:
        m = re.match(r"BM_BigInteger_Ratios<(\w+)>/digits:(\d+)", b["name"])
        key = f"{m.group(1)} {m.group(2)}"
        add("bigint ns " + key, side, b["ns_bigint"])
        add("bigint vs_gmp " + key, side, b["vs_gmp"])
        add("bigint vs_boost " + key, side, b["vs_boost"])

what = sys.argv[1:] or ["hour", "minute", "frame", "bank", "allocs", "bigint"]
for rnd in range(ROUNDS):
    for side in (["before", "after"] if rnd % 2 == 0 else ["after", "before"]):
        t0 = time.time()
        if "hour" in what:
            w, u, s, m = hour(side, "/dev/shm")
            add("hour wall s (tmpfs)", side, w); add("hour x real time (tmpfs)", side, 3600 / w)
            add("hour cpu s (tmpfs)", side, u + s); add("hour x real time by cpu s", side, 3600 / (u + s))
            add("hour peak RSS MB", side, m / 1024)
        if "hourdisk" in what:
            w, u, s, m = hour(side, "/tmp")
            add("hour wall s (disk)", side, w); add("hour x real time (disk)", side, 3600 / w)
        if "minute" in what:
            r = ab(side, "minute")
            add("minute game/raw (tmpfs)", side, r["game_vs_raw"])
            add("minute game ms (tmpfs)", side, r["game_minute_s"] * 1000)
            add("minute raw ms", side, r["raw_box2d_minute_s"] * 1000)
        if "minutedisk" in what:
            r = ab(side, "minute", tmp="/tmp")
            add("minute game/raw (disk)", side, r["game_vs_raw"])
        if "frame" in what:
            for balls in (0, 1):
                lo = ab(side, "frame", 1, balls)["frame_us"]
                hi = ab(side, "frame", 100000, balls)["frame_us"]
                add(f"frame us level 1 balls {balls}", side, lo)
                add(f"frame us level 100000 balls {balls}", side, hi)
                add(f"frame L100000/L1 balls {balls}", side, hi / lo)
        if "bank" in what:
            empty = ab(side, "bank", 0, 600)["ten_minutes_s"]
            seconds = 6 if side == "before" else 600
            long_ = ab(side, "bank", 200001, seconds)["ten_minutes_s"]
            add("10 min bank 0 s", side, empty)
            add("10 min bank 200001 digits s", side, long_)
            add("bank 200001/0", side, long_ / empty)
        if "bank20k" in what:
            empty = ab(side, "bank", 0, 600)["ten_minutes_s"]
            long_ = ab(side, "bank", 20001, 600)["ten_minutes_s"]
            add("bank 20001/0", side, long_ / empty)
        if "allocs" in what:
            add("news per frame (balls 0)", side, ab(side, "allocs", 0)["news_per_frame"])
            add("news per frame (balls 1)", side, ab(side, "allocs", 1)["news_per_frame"])
        if "bigint" in what:
            bigint(side)
        if "long" in what:
            out = run([B[side] + "/ab_bigint", "--benchmark_filter=Long.*digits:1000000",
                       "--benchmark_format=json"]).stdout
            for b in json.loads(out)["benchmarks"]:
                add(b["name"].split("/")[0].replace("BM_BigInteger_", "") + " 1M digits ms", side, b["ms_bigint"])
        if "window" in what:
            for renderer in ("gl", "software"):
                env = {"SDL_VIDEODRIVER": "x11", "SDL_AUDIODRIVER": "dummy"}
                if renderer == "software":
                    env.update({"SDL_RENDER_DRIVER": "software", "SDL_FRAMEBUFFER_ACCELERATION": "0"})
                d = tempfile.mkdtemp(dir=SCRATCH)
                r = run(["/usr/bin/time", "-f", "TIME %M", B[side] + "/brikora", "--seconds", "10", "--data-dir", d], env)
                add(f"window peak RSS MB ({renderer})", side, float(re.search(r"TIME (\d+)", r.stderr).group(1)) / 1024)
                if shutil.which("heaptrack"):
                    trace = os.path.join(SCRATCH, f"heap-{side}-{renderer}")
                    run(["heaptrack", "-o", trace, B[side] + "/brikora", "--seconds", "10", "--data-dir", d], env)
                    text = subprocess.run(["heaptrack_print", "-f", trace + ".zst", "-p", "0", "-a", "0", "-T", "0",
                                           "-l", "0", "-n", "0"], capture_output=True, text=True).stdout
                    m = re.search(r"peak heap memory consumption: ([\d.]+)([KMG]?)", text)
                    scale = {"K": 1 / 1024, "M": 1, "G": 1024, "": 1 / 1048576}[m.group(2)]
                    add(f"window peak heap MB ({renderer})", side, float(m.group(1)) * scale)
        print(f"round {rnd} {side} {time.time() - t0:.0f}s", file=sys.stderr, flush=True)

print("| figure | before | after | after/before | runs |")
print("|---|---|---|---|---|")
for key, sides in results.items():
    b = statistics.median(sides.get("before", [float("nan")]))
    a = statistics.median(sides.get("after", [float("nan")]))
    print(f"| {key} | {b:.4g} | {a:.4g} | {a / b if b else float('nan'):.3g} | {len(sides.get('after', []))} |")
if os.environ.get("OUT"):
    json.dump(results, open(os.environ["OUT"], "w"), indent=1)
shutil.rmtree(SCRATCH, ignore_errors=True)
