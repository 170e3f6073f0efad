"""Seeded random charts and vertex series for the tests, with the values the
terminal can hand over besides ordinary prices: NaN (quiet and signalling,
with payloads), -0, 0, infinities and negative prices."""

import numpy as np

SPECIAL_BITS = np.array(
    [
        0x7FC00000,  # NaN
        0xFFC00000,  # -NaN
        0x7FC12345,  # NaN with a payload
        0x7F800001,  # signalling NaN
        0x80000000,  # -0
        0x00000000,  # 0
        0x7F800000,  # +inf
        0xFF800000,  # -inf
        0xC1200000,  # -10
        0x00000001,  # the smallest subnormal
    ],
    dtype=np.uint32,
)


def bits(array):
    """The float32 array's bits, for comparisons in which NaN equals itself."""
    return np.asarray(array, dtype=np.float32).view(np.uint32)


def _sprinkle(rng, series, share):
    """Replaces about `share` of the values of `series` with special values."""
    hits = rng.random(series.shape[0]) < share
    series.view(np.uint32)[hits] = rng.choice(SPECIAL_BITS, int(hits.sum()))


def random_chart(seed):
    """High, low and close (float32) of a random chart: a random walk in
    hundredths with inside bars, outside bars and repeated bars; every third
    chart has special values sprinkled in."""
    rng = np.random.default_rng(seed)
    count = int(rng.integers(1, 7) if rng.random() < 0.1 else rng.integers(1, 800))
    mid = 1000 + np.cumsum(rng.integers(-40, 41, count))
    mid = np.maximum(mid, 200)
    half = rng.integers(1, 40, count)
    high, low = mid + half, mid - half
    shape = rng.integers(0, 20, count)
    for i in range(1, count):
        if shape[i] < 3:  # inside the bar before, sometimes touching its high or low
            high[i] = high[i - 1] - (0 if shape[i] == 0 else rng.integers(0, 3))
            low[i] = min(low[i - 1] + (0 if shape[i] == 1 else rng.integers(0, 3)), high[i])
        elif shape[i] == 3:  # outside it
            high[i], low[i] = high[i - 1] + rng.integers(1, 30), low[i - 1] - rng.integers(1, 30)
        elif shape[i] == 4:  # the same bar again
            high[i], low[i] = high[i - 1], low[i - 1]
    close = low + rng.random(count) * (high - low)
    chart = [(np.asarray(s, dtype=np.float64) / 100).astype(np.float32) for s in (high, low, close)]
    if seed % 3 == 0:
        for series in chart:
            _sprinkle(rng, series, 0.03)
    return chart


def random_vertex_series(seed):
    """A vertex series: sparse positive prices, not necessarily alternating,
    with zeros, negatives, NaN, -0 and infinities between."""
    rng = np.random.default_rng(seed + 1_000_003)
    count = int(rng.integers(1, 500))
    series = np.zeros(count, dtype=np.float32)
    at = rng.random(count) < 0.25
    series[at] = (rng.integers(100, 10_000, int(at.sum())) / 100).astype(np.float32)
    _sprinkle(rng, series, 0.05)
    return series
