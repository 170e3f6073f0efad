#!/usr/bin/env python3
"""Writes data/sample_chart.csv: a synthetic chart of daily bars.

The prices are a seeded random walk whose drift changes sign every few weeks,
so that the chart holds swings of several sizes and a number of bars that lie
inside the bar before them. Run it again to regenerate the same file.
"""
import datetime
import pathlib
import random

BARS = 320
SEED = 20250102


def main() -> None:
    rng = random.Random(SEED)
    day = datetime.date(2025, 1, 2)
    close = 25.00
    drift, regime_left = 0.0, 0
    rows = ["date,open,high,low,close,volume"]
    for _ in range(BARS):
        while day.weekday() >= 5:
            day += datetime.timedelta(days=1)
        if regime_left == 0:
            drift = rng.choice([-1, 1]) * rng.uniform(0.05, 0.30)
            regime_left = rng.randint(5, 30)
        regime_left -= 1
        open_ = max(1.0, close + rng.gauss(0, 0.15))
        close = max(1.0, open_ + drift + rng.gauss(0, 0.45))
        high = max(open_, close) + abs(rng.gauss(0, 0.25))
        low = max(0.5, min(open_, close) - abs(rng.gauss(0, 0.25)))
        volume = rng.randint(200_000, 3_000_000)
        rows.append(f"{day.isoformat()},{open_:.2f},{high:.2f},{low:.2f},{close:.2f},{volume}")
        day += datetime.timedelta(days=1)
    path = pathlib.Path(__file__).resolve().parent.parent / "data" / "sample_chart.csv"
    path.write_text("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
