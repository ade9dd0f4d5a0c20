#!/usr/bin/python3
"""The log-periodic search a builder would write by hand with SciPy.

Differential evolution (a generation is one batch of nec2c processes, run
over the cores by a process pool; 6 per variable, so 64 once SciPy rounds a
Sobol start up to a power of two, and 12 generations), then a Nelder-Mead
polish of the best (150 evaluations, one at a time).
The variables: TAU, SIGMA, the feeder impedance, one element diameter, the
longest element in half-waves at the lowest frequency and the frequency,
in multiples of the highest, at which the shortest is a half-wave; the
element count follows from TAU and the two end lengths.  The search
maximises the weakest forward gain over the band (or its average with the
mean); boom, element count, SWR and F/B limits are penalties.  SWR is taken
against --z0 through whichever balun ratio of --baluns suits the design best.

Needs nec2c and Debian's python3-scipy.  Run, for example:
  /usr/bin/python3 bench/search_peer.py --from 50 --to 54 --boom-max 3 --deck best.nec
The deck written has no ZO card (nec2c refuses one); its reference impedance
is printed and kept in a comment, for korva-nec's --z0.
"""
import argparse
import math
import multiprocessing
import os
import subprocess
import sys
import tempfile
import time
import warnings

import numpy as np
from scipy.optimize import differential_evolution, minimize

C = 299.792458  # m MHz
NAMES = ("tau", "sigma", "feeder", "diameter", "rear", "front")


def geometry(x, band):
    """Element lengths (rear first) and spacings, in metres, of variables x."""
    tau, sigma, _, _, rear, front = x
    longest = rear * C / (2 * band.lo)
    shortest = C / (2 * front * band.hi)
    count = max(3, 1 + math.ceil(math.log(shortest / longest) / math.log(tau) - 1e-9))
    lengths = [longest * tau**k for k in range(count)]
    spacings = [2 * sigma * length for length in lengths[:-1]]
    return lengths, spacings


def segments(length, band):
    """An odd count, at least the designer's 15, each segment under a
    twentieth of the top wavelength."""
    n = max(15, math.ceil(length / (C / band.hi / 20)))
    return n if n % 2 else n + 1


def deck(x, band, mhz, comments=()):
    """A deck along x, elements along y, the crossed line between neighbours."""
    lengths, spacings = geometry(x, band)
    radius = x[3] / 2000
    cards = ["CM " + c for c in comments] + ["CE"]
    pos, middles = 0.0, []
    for tag, length in enumerate(lengths, start=1):
        n = segments(length, band)
        cards.append(f"GW {tag} {n} {pos:.5f} {-length / 2:.5f} 0 {pos:.5f} {length / 2:.5f} 0 {radius:.6f}")
        middles.append((tag, n // 2 + 1))
        if tag <= len(spacings):
            pos += spacings[tag - 1]
    cards += ["GE 0", f"EX 0 {middles[-1][0]} {middles[-1][1]} 0 1 0"]
    for (t1, s1), (t2, s2) in zip(middles, middles[1:]):
        cards.append(f"TL {t1} {s1} {t2} {s2} {-x[2]:.2f} 0 0 0 0 0")
    ratio = (mhz[-1] / mhz[0]) ** (1 / (len(mhz) - 1)) if len(mhz) > 1 else 1
    cards += ["PT -1 0 0 0", f"FR 1 {len(mhz)} 0 0 {mhz[0]:.6f} {ratio:.9f}",
              "RP 0 1 2 1000 90 0 0 180", "EN"]
    return "\n".join(cards) + "\n"


def parse(text):
    """[(MHz, impedance, gain forward, gain back)] from nec2c's output."""
    points, lines, i = [], text.splitlines(), 0
    while i < len(lines):
        line = lines[i]
        if "FREQUENCY :" in line:
            points.append([float(line.split(":")[1].split()[0]), None, None, None])
        elif "ANTENNA INPUT PARAMETERS" in line and points:
            f = lines[i + 3].split()
            points[-1][1] = complex(float(f[6]), float(f[7]))
            i += 3
        elif "RADIATION PATTERNS" in line and points:
            i += 5
            # Rows of numbers until anything else: a blank, the next card's
            # echo, or the normalised table with its three directions a row.
            while i < len(lines) and pattern_row(lines[i]):
                f = lines[i].split()
                gain = float(f[4])
                if abs(float(f[1])) < 1:
                    points[-1][2] = gain
                elif abs(float(f[1]) - 180) < 1:
                    points[-1][3] = gain
                i += 1
            continue
        i += 1
    return [tuple(p) for p in points if None not in p]


def pattern_row(line):
    f = line.split()
    try:
        return len(f) >= 5 and all(math.isfinite(float(v)) for v in f[:5])
    except ValueError:
        return False


def swr(z, z0):
    g = abs((z - z0) / (z + z0))
    return math.inf if g >= 1 else (1 + g) / (1 - g)


def figures(points, z0, baluns):
    """Weakest and mean gain, worst SWR at the best balun, weakest F/B."""
    mhz = [p[0] for p in points]
    gains = [p[2] for p in points]
    mean = np.trapz(gains, mhz) / (mhz[-1] - mhz[0]) if len(mhz) > 1 else gains[0]
    worst, ratio = min((max(swr(p[1], z0 * r) for p in points), r) for r in baluns)
    return {"weakest": min(gains), "mean": float(mean), "swr": worst, "balun": ratio,
            "fb": min(p[2] - p[3] for p in points), "points": len(points)}


def run_nec2c(text):
    with tempfile.TemporaryDirectory(prefix="peer-") as d:
        with open(os.path.join(d, "in.nec"), "w") as f:
            f.write(text)
        done = subprocess.run(["nec2c", "-i", "in.nec", "-o", "out.txt"], cwd=d,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(os.path.join(d, "out.txt"), errors="replace") as f:
            return done.returncode, f.read()


class Problem:
    """The cost of a design: minus the gain objective, plus penalties."""

    def __init__(self, a):
        self.band, self.a = a, a
        self.mhz = sweep(a.lo, a.hi)

    def measure(self, x):
        lengths, spacings = geometry(x, self.band)
        boom, count = sum(spacings), len(lengths)
        over = max(0, boom - self.a.boom_max) / self.a.boom_max
        over += max(0, count - self.a.elements_max) / 4
        if over > 0:
            return 100 + 10 * over, None
        rc, out = run_nec2c(deck(x, self.band, self.mhz))
        points = parse(out)
        if rc != 0 or len(points) != len(self.mhz):
            return 1000, None
        f = figures(points, self.a.z0, self.a.baluns)
        f.update(boom=boom, elements=count)
        goal = f["weakest"] if self.a.objective == "weakest" else (f["weakest"] + f["mean"]) / 2
        penalty = max(0, f["swr"] - self.a.swr_max) / 0.5 + max(0, self.a.fb_min - f["fb"]) / 3
        return -goal + 10 * penalty, f

    def __call__(self, x):
        return self.measure(x)[0]


def sweep(lo, hi):
    """About 22 points an octave, at least 11, spaced evenly in ratio."""
    n = max(11, round(1 + 22 * math.log2(hi / lo)))
    return [lo * (hi / lo) ** (k / (n - 1)) for k in range(n)]


def pair(text):
    lo, hi = (float(v) for v in text.split(","))
    return lo, hi


def options(argv):
    p = argparse.ArgumentParser(description="A hand-written SciPy search for a log-periodic array.")
    p.add_argument("--from", dest="lo", type=float, required=True, metavar="MHZ", help="lowest frequency, MHz")
    p.add_argument("--to", dest="hi", type=float, required=True, metavar="MHZ", help="highest frequency, MHz")
    p.add_argument("--boom-max", type=float, required=True, metavar="M", help="longest boom, m")
    p.add_argument("--elements-max", type=int, default=60, metavar="N", help="(60)")
    p.add_argument("--diameter-range", type=pair, default=(10, 50), metavar="MM,MM",
                   help="element diameters searched (10,50)")
    p.add_argument("--feeder-range", type=pair, default=(80, 500), metavar="OHMS,OHMS",
                   help="feeder impedances searched (80,500)")
    p.add_argument("--z0", type=float, default=50, help="the line the balun feeds (50)")
    p.add_argument("--baluns", default="1,4,9", help="balun ratios to choose from (1,4,9)")
    p.add_argument("--swr-max", type=float, default=2.0)
    p.add_argument("--fb-min", type=float, default=15.0)
    p.add_argument("--objective", choices=("weakest", "average"), default="weakest",
                   help="the weakest gain, or the average of the weakest and the mean")
    p.add_argument("--popsize", type=int, default=6, help="population per variable (6)")
    p.add_argument("--generations", type=int, default=12)
    p.add_argument("--polish", type=int, default=150, help="Nelder-Mead evaluations (150)")
    p.add_argument("--jobs", type=int, default=len(os.sched_getaffinity(0)), metavar="N",
                   help="nec2c processes at once (the cores it may use)")
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--deck", required=True, metavar="OUT.nec", help="the best design's deck")
    a = p.parse_args(argv)
    a.baluns = [float(r) for r in a.baluns.split(",")]
    return a


def main(argv):
    a = options(argv)
    bounds = [(0.80, 0.97), (0.04, 0.22), a.feeder_range, a.diameter_range, (0.95, 1.2), (1.0, 1.6)]
    problem = Problem(a)
    start = time.monotonic()
    # SciPy rounds a Sobol population up to a power of two (36 to 64), and says so.
    warnings.filterwarnings("ignore", category=UserWarning)
    with multiprocessing.Pool(a.jobs) as pool:
        de = differential_evolution(problem, bounds, popsize=a.popsize, maxiter=a.generations,
                                    updating="deferred", workers=pool.map, init="sobol",
                                    seed=a.seed, polish=False, tol=0, atol=0)
    best, evaluations = de.x, de.nfev
    if a.polish > 0:
        nm = minimize(problem, de.x, method="Nelder-Mead", bounds=bounds,
                      options={"maxfev": a.polish, "xatol": 1e-6, "fatol": 1e-6})
        evaluations += nm.nfev
        if nm.fun < de.fun:
            best = nm.x
    cost, f = problem.measure(best)
    wall = time.monotonic() - start
    if f is None:
        print("search_peer: no design could be measured", file=sys.stderr)
        return 1
    z_ref = a.z0 * f["balun"]
    comments = [f"search_peer {a.lo:g}-{a.hi:g} MHz, boom at most {a.boom_max:g} m",
                "reference impedance %g ohm (balun %g:1)" % (z_ref, f["balun"])]
    with open(a.deck, "w") as out:
        out.write(deck(best, problem.band, problem.mhz, comments))
    print("  ".join(f"{n} {v:.4g}" for n, v in zip(NAMES, best)))
    print(f"elements {f['elements']}  boom {f['boom']:.3f} m  weakest {f['weakest']:.2f} dBi"
          f"  mean {f['mean']:.2f} dBi  SWR {f['swr']:.2f}  F/B {f['fb']:.1f} dB"
          f"  on {f['points']} points")
    print(f"reference impedance: {z_ref:g} ohm")
    print(f"evaluations: {evaluations}  wall time: {wall:.1f} s  cost: {cost:.3f}")
    return 0 if f["swr"] <= a.swr_max and f["fb"] >= a.fb_min else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
