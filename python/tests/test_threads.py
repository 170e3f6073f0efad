"""Eight Python threads calling the formulas at once get the bits of one
thread: the calls share nothing, though each runs with the GIL released."""

import threading
from concurrent.futures import ThreadPoolExecutor

import numpy as np
import pandas as pd

import swingkit
from random_series import bits, random_chart

THREADS = 8


def all_formulas(chart):
    high, low, close = chart
    strokes = swingkit.stroke_vertices(high, low, close)
    outputs = [bits(strokes), bits(swingkit.vertex_line(strokes)), bits(swingkit.segment_line(strokes))]
    if not (np.isnan(high) | np.isnan(low) | (high < low)).any():
        # vertices() and lines() refuse a high below its low and warn of NaN.
        frame = pd.DataFrame({"high": high, "low": low, "close": close})
        table, drawn = swingkit.vertices(frame), swingkit.lines(frame)
        outputs += [table.bar.to_numpy(), bits(table.price)] + [bits(drawn[c]) for c in drawn.columns]
    return outputs


def test_threads_get_the_single_threaded_bits():
    # Long charts, so that the calls overlap, and short ones with special values.
    charts = [random_chart(seed) for seed in range(48)]
    rng = np.random.default_rng(3)
    for _ in range(8):
        high = (100 + np.cumsum(rng.normal(0, 0.5, 100_000))).astype(np.float32)
        charts.append((high, high - np.float32(1), high))
    expected = [all_formulas(chart) for chart in charts]

    start = threading.Barrier(THREADS)

    def worker(offset):
        start.wait()
        # Every thread goes through all charts, each from its own starting point.
        order = [(offset * 7 + k) % len(charts) for k in range(len(charts))]
        return [(i, all_formulas(charts[i])) for i in order]

    with ThreadPoolExecutor(THREADS) as pool:
        results = list(pool.map(worker, range(THREADS)))
    for result in results:
        for i, outputs in result:
            for got, want in zip(outputs, expected[i]):
                np.testing.assert_array_equal(got, want, f"chart {i}")
