#!/usr/bin/python3
"""Checks `kelvra --terms` against a computation of its own over a grid.

The days are counted one at a time here, with Easter from the Meeus/Jones/
Butcher algorithm, so that a fault shared with the program's arithmetic
(jumps between suspensions, Knuth's Easter) cannot hide itself.

usage: termgrid.py KELVRA [--years 2013-2015,2026-2027] [--offsets ...] [--lines-only]
"""
import argparse
import datetime
import subprocess
import sys
import time

ONE = datetime.timedelta(days=1)


def easter(year):
    a = year % 19
    b, c = divmod(year, 100)
    d, e = divmod(b, 4)
    f = (b + 8) // 25
    g = (b - f + 1) // 3
    h = (19 * a + b - d - g + 15) % 30
    i, k = divmod(c, 4)
    l = (32 + 2 * e + 2 * i - h - k) % 7
    m = (a + 11 * h + 22 * l) // 451
    month, day = divmod(h + l - 7 * m + 114, 31)
    return datetime.date(year, month, day + 1)


FEASTS = {(1, 1), (1, 6), (4, 25), (5, 1), (6, 2), (8, 15), (11, 1), (12, 8), (12, 25), (12, 26)}
SHORT_FEASTS = {(1, 1), (1, 6), (5, 1), (6, 2), (11, 1), (12, 8), (12, 25), (12, 26)}
EASTERS = {}


def is_easter(day):
    e = EASTERS.get(day.year)
    if e is None:
        e = EASTERS[day.year] = easter(day.year)
    return day == e or day == e + ONE


def legal_holiday(day):
    return (day.weekday() >= 5 or (day.month, day.day) in FEASTS
            or (day.year >= 2026 and (day.month, day.day) == (10, 4)) or is_easter(day))


def simple_holiday(day):
    return day.weekday() >= 5 or (day.month, day.day) in SHORT_FEASTS or is_easter(day)


def suspended(day):
    if day.month == 8:
        return True
    return day.year <= 2014 and day.month == 9 and day.day <= 15


def legal(base, n, exempt):
    if n == 0:
        return base
    step = ONE if n > 0 else -ONE
    day, counted = base, 0
    while counted < abs(n):
        day += step
        if exempt or not suspended(day):
            counted += 1
    if n > 0:
        while legal_holiday(day):
            day += ONE
    else:
        while legal_holiday(day) or (not exempt and suspended(day)):
            day -= ONE
    return day


def simple(base, n, _exempt):
    if n == 0:
        return base
    day = base + datetime.timedelta(days=n)
    step = ONE if n > 0 else -ONE
    if day.month == 8:
        day += 31 * step
    while simple_holiday(day):
        day += step
    return day


def grid(years, offsets):
    for first, last in years:
        day = datetime.date(first, 1, 1)
        while day.year <= last:
            for n in offsets:
                yield day, n, False
                yield day, n, True
            day += ONE


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("kelvra")
    parser.add_argument("--years", default="2013-2015,2026-2027")
    parser.add_argument("--offsets",
                        default="-400,-70,-40,-30,-20,-10,-1,0,1,10,20,31,60,400")
    args = parser.parse_args()
    years = [tuple(int(y) for y in span.split("-")) for span in args.years.split(",")]
    offsets = [int(n) for n in args.offsets.split(",")]
    cases = list(grid(years, offsets))
    text = "".join(f"{b.isoformat()} {n}{' exempt' if e else ''}\n" for b, n, e in cases)

    failures = 0
    for rule, expected_of in (("legal", legal), ("simple", simple)):
        started = time.monotonic()
        run = subprocess.run([args.kelvra, "--terms", f"--term-rule={rule}"],
                             input=text.encode(), capture_output=True, check=False)
        elapsed = time.monotonic() - started
        got = run.stdout.decode().splitlines()
        if run.returncode != 0 or len(got) != len(cases):
            print(f"{rule}: exit {run.returncode}, {len(got)} lines for {len(cases)}: "
                  f"{run.stderr.decode()}")
            return 1
        for (base, n, exempt), line in zip(cases, got):
            want = expected_of(base, n, exempt).isoformat()
            if line != want:
                failures += 1
                if failures <= 20:
                    print(f"{rule}: {base} {n}{' exempt' if exempt else ''}: "
                          f"got {line}, expected {want}")
        print(f"{rule}: {len(cases)} lines in {elapsed:.2f} s")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
