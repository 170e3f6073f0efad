#!/usr/bin/env python3
"""Writes chart files in the terminal's formats from invented prices.

    make_terminal_samples.py                  the shipped samples, into data/
    make_terminal_samples.py --samples DIR    the same samples, into DIR
    make_terminal_samples.py --check DIR      exit 1 unless DIR holds them byte for byte

Its invented charts and its writers of each format are also what
tests/reader_cases.py (the reader's table of good and bad files) and
bench/make_bench_folder.py (a folder for the reader's benchmark) build on.

The prices are seeded random walks whose drift turns at two time scales, with
bars lying inside the bar before them now and then, so that charts hold swings
of several sizes. Only integer and basic float arithmetic is used, so every run
on every machine writes the same bytes.
"""
import argparse
import datetime
import filecmp
import pathlib
import random
import struct
import sys
import tempfile
import zlib
from fractions import Fraction

ROOT = pathlib.Path(__file__).resolve().parent.parent
LOTS_MARK = 0xC3640000


# ---------------------------------------------------------------- numbers

def f32_bits(x):
    """Bits of the float32 nearest the rational x (ties to even); x normal or 0."""
    x = Fraction(x)
    if x == 0:
        return 0
    sign = 0
    if x < 0:
        sign, x = 1, -x
    e = x.numerator.bit_length() - x.denominator.bit_length()
    if Fraction(2) ** e > x:
        e -= 1
    scaled = x / Fraction(2) ** (e - 23)  # in [2^23, 2^24)
    q, r = divmod(scaled.numerator, scaled.denominator)
    if 2 * r > scaled.denominator or (2 * r == scaled.denominator and q % 2 == 1):
        q += 1
    if q == 1 << 24:
        q, e = 1 << 23, e + 1
    assert -126 <= e <= 127, x
    return sign << 31 | (e + 127) << 23 | (q - (1 << 23))


def f32_value(bits):
    return struct.unpack("<f", struct.pack("<I", bits))[0]


def f64_bits(value):
    return struct.unpack("<Q", struct.pack("<d", value))[0]


def decimal_text(ticks, scale):
    """The exact decimal of ticks / scale for a scale of 100 or 1000."""
    digits = len(str(scale)) - 1
    return f"{ticks // scale}.{ticks % scale:0{digits}d}"


# ---------------------------------------------------------------- prices

def uniform_noise(rng):
    """Roughly normal noise of mean 0 and deviation 0.5 (sum of three uniforms)."""
    return rng.random() + rng.random() + rng.random() - 1.5


def make_bars(rng, count, start, scale, volatility=1.0, base_volume=1_000_000):
    """Bars as [open, high, low, close, volume] with prices in ticks of 1/scale."""
    bars = []
    price = float(start)
    trend, trend_left = 0.0, 0
    swing, swing_left = 0.0, 0
    for i in range(count):
        if trend_left == 0:
            trend = rng.choice([-1, 1]) * (0.0008 + 0.0025 * rng.random())
            trend_left = rng.randint(40, 160)
        if swing_left == 0:
            swing = rng.choice([-1, 1]) * (0.004 + 0.012 * rng.random())
            swing_left = rng.randint(3, 14)
        trend_left -= 1
        swing_left -= 1
        # Pull back toward the start price so a long chart stays in range.
        if price > start * 2.5 and trend > 0 or price < start / 2.5 and trend < 0:
            trend = -trend
        if bars and rng.random() < 0.12:
            # A bar inside the one before.
            ph, pl = bars[-1][1], bars[-1][2]
            span = ph - pl
            high = ph - rng.randint(0, span // 3)
            low = pl + rng.randint(0, span // 3)
            if high < low:
                high, low = ph, pl
            open_ = rng.randint(low, high)
            close = rng.randint(low, high)
            price = close / scale
        else:
            open_f = price * (1 + 0.008 * volatility * uniform_noise(rng))
            close_f = open_f * (1 + volatility * (trend + swing + 0.024 * uniform_noise(rng)))
            high_f = max(open_f, close_f) * (1 + 0.006 * volatility * rng.random())
            low_f = min(open_f, close_f) * (1 - 0.006 * volatility * rng.random())
            open_, close = max(1, round(open_f * scale)), max(1, round(close_f * scale))
            high = max(open_, close, round(high_f * scale))
            low = max(1, min(open_, close, round(low_f * scale)))
            price = close / scale
        volume = base_volume // 4 + rng.randint(0, base_volume * 2)
        bars.append([open_, high, low, close, volume])
    return bars


def trading_days(start, count):
    day = start
    out = []
    while len(out) < count:
        if day.weekday() < 5:
            out.append(day)
        day += datetime.timedelta(days=1)
    return out


def yyyymmdd(day):
    return day.year * 10000 + day.month * 100 + day.day


def session_minutes(step):
    """Closing minutes of the bars of one trading day: 09:30-11:30, 13:00-15:00."""
    morning = list(range(9 * 60 + 30 + step, 11 * 60 + 30 + 1, step))
    afternoon = list(range(13 * 60 + step, 15 * 60 + 1, step))
    return morning + afternoon


# ---------------------------------------------------------------- charts
#
# A chart is a dict: symbol, period ("day", "1min", "5min", "min"), scale
# (price ticks per unit), rows of [date, minute, open, high, low, close,
# volume, amount] with prices in ticks, volume a whole number and amount a
# Fraction (or None).

def daily_chart(symbol, count, start_price, scale, first_day, seed=None, base_volume=1_000_000):
    rng = random.Random(seed if seed is not None else zlib.crc32(symbol.encode()))
    days = trading_days(first_day, count)
    rows = []
    for day, (o, h, l, c, v) in zip(days, make_bars(rng, count, start_price, scale,
                                                    base_volume=base_volume)):
        amount = Fraction(v * (o + c), 2 * scale)
        rows.append([yyyymmdd(day), -1, o, h, l, c, v, amount])
    return {"symbol": symbol, "period": "day", "scale": scale, "rows": rows}


def minute_chart(symbol, days, step, start_price, first_day, seed=None):
    rng = random.Random(seed if seed is not None else zlib.crc32(f"{symbol}/{step}".encode()))
    minutes = session_minutes(step)
    count = days * len(minutes)
    bars = make_bars(rng, count, start_price, 100, volatility=0.25, base_volume=20_000 * step)
    rows = []
    times = [(yyyymmdd(d), m) for d in trading_days(first_day, days) for m in minutes]
    for (date, minute), (o, h, l, c, v) in zip(times, bars):
        rows.append([date, minute, o, h, l, c, v, Fraction(v * (o + c), 200)])
    return {"symbol": symbol, "period": "1min" if step == 1 else "5min", "scale": 100, "rows": rows}


# ---------------------------------------------------------------- writers

def volume_fields(volume):
    """Volume and reserved fields: volumes beyond 32 bits are stored in lots."""
    if volume < 1 << 32:
        return volume, 0
    return volume // 100, LOTS_MARK | volume % 100


def amount_f32(amount):
    return f32_bits(amount) if amount is not None else 0


def day_record(row):
    date, _, o, h, l, c, v, a = row
    volume, reserved = volume_fields(v)
    return struct.pack("<IIIIIIII", date, o, h, l, c, amount_f32(a), volume, reserved)


def packed_date(date):
    year, month, day = date // 10000, date // 100 % 100, date % 100
    return (year - 2004) * 2048 + month * 100 + day


def lc_record(row, scale):
    date, minute, o, h, l, c, v, a = row
    volume, reserved = volume_fields(v)
    prices = [f32_bits(Fraction(p, scale)) for p in (o, h, l, c)]
    return struct.pack("<HHIIIIIII", packed_date(date), minute, *prices, amount_f32(a),
                       volume, reserved)


def old_minute_record(row):
    date, minute, o, h, l, c, v, a = row
    volume, reserved = volume_fields(v)
    return struct.pack("<HHIIIIIII", packed_date(date), minute, o, h, l, c, amount_f32(a),
                       volume, reserved)


def binary_bytes(chart, kind):
    if kind == "day":
        return b"".join(day_record(r) for r in chart["rows"])
    if kind == "lc":
        return b"".join(lc_record(r, chart["scale"]) for r in chart["rows"])
    return b"".join(old_minute_record(r) for r in chart["rows"])


def csv_bytes(chart, with_amount=True):
    scale = chart["scale"]
    lines = ["date,open,high,low,close,volume" + (",amount" if with_amount else "")]
    for date, minute, o, h, l, c, v, a in chart["rows"]:
        text = f"{date // 10000:04d}-{date // 100 % 100:02d}-{date % 100:02d}"
        if minute >= 0:
            text += f" {minute // 60:02d}:{minute % 60:02d}"
        fields = [text] + [decimal_text(p, scale) for p in (o, h, l, c)] + [str(v)]
        if with_amount:
            fields.append(str(round(a)))
        lines.append(",".join(fields))
    return ("\n".join(lines) + "\n").encode()


# The terminal's text exports. The names are invented, like the prices.
SAMPLE_NAMES = {"sh600000": "示例银行", "sz000001": "样本科技"}
PERIOD_WORDS = {"day": "日线", "1min": "1分钟", "5min": "5分钟"}
CLOSING_LINE = "数据来源:swingkit"


def export_rows(chart):
    """A chart's rows as the export's texts: date, minute, prices, volume, amount."""
    scale = chart["scale"]
    return [[date, minute, *[decimal_text(p, scale) for p in (o, h, l, c)], str(v),
             f"{a.numerator / a.denominator:.2f}"]
            for date, minute, o, h, l, c, v, a in chart["rows"]]


def export_text(symbol, period, rows, layout, name, adjustment="不复权", extra_column=False):
    """The text of an export. Layout "tabs": a title of code, name, period and
    adjustment, a header padded with spaces, tab-separated fields, dates as
    YYYY/MM/DD and minute bars' times in a column of their own as HHMM.
    Layout "spaces": a title "name (code)", fields between runs of spaces,
    dates as YYYY-MM-DD and minute bars' times joined as YYYY/MM/DD-HH:MM.
    Both end with a closing line; `extra_column` adds an indicator column."""
    code = symbol[2:]
    minute_bars = rows[0][1] >= 0
    names = ["日期"] + (["时间"] if minute_bars and layout == "tabs" else [])
    names += ["开盘", "最高", "最低", "收盘", "成交量", "成交额"]
    names += ["MA5"] if extra_column else []
    if layout == "tabs":
        lines = [f"{code} {name} {PERIOD_WORDS[period]} {adjustment}",
                 "\t".join(f"{n:>8}" for n in names)]
    else:
        lines = [f"{name} ({code})", "  ".join(f"{n:>10}" for n in names)]
    for date, minute, o, h, l, c, v, a in rows:
        y, m, d = date // 10000, date // 100 % 100, date % 100
        fields = []
        if layout == "tabs":
            fields.append(f"{y:04d}/{m:02d}/{d:02d}")
            if minute >= 0:
                fields.append(f"{minute // 60:02d}{minute % 60:02d}")
        elif minute >= 0:
            fields.append(f"{y:04d}/{m:02d}/{d:02d}-{minute // 60:02d}:{minute % 60:02d}")
        else:
            fields.append(f"{y:04d}-{m:02d}-{d:02d}")
        fields += [o, h, l, c, v, a] + (["0.00"] if extra_column else [])
        lines.append(("\t" if layout == "tabs" else "   ").join(fields))
    lines.append(CLOSING_LINE)
    return "\r\n".join(lines) + "\r\n"


def chinese_csv_text(rows):
    """A CSV with Chinese column names, compact dates, no amount."""
    lines = ["日期,开盘,最高,最低,收盘,成交量"]
    lines += [",".join([str(date), o, h, l, c, v]) for date, _, o, h, l, c, v, _ in rows]
    return "\n".join(lines) + "\n"


def write(path, data):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(data)


# ---------------------------------------------------------------- samples

def sample_charts():
    """The shipped samples: (path under data/, bytes)."""
    d = datetime.date
    day_charts = [
        ("sh", daily_chart("sh600000", 1200, 10.0, 100, d(2019, 1, 2))),
        ("sh", daily_chart("sh000001", 1000, 3000.0, 100, d(2020, 1, 2), base_volume=30_000_000_000)),
        ("sh", daily_chart("sh510300", 600, 4.0, 1000, d(2021, 1, 4))),
        ("sz", daily_chart("sz000001", 800, 12.0, 100, d(2020, 6, 1))),
        ("sz", daily_chart("sz300750", 500, 200.0, 100, d(2021, 3, 1))),
        ("sz", daily_chart("sz159915", 500, 2.5, 1000, d(2021, 6, 1))),
        ("bj", daily_chart("bj830799", 300, 30.0, 100, d(2022, 1, 4))),
    ]
    out = []
    for market, chart in day_charts:
        out.append((f"vipdoc/{market}/lday/{chart['symbol']}.day", binary_bytes(chart, "day")))
    lc5 = minute_chart("sh600000", 20, 5, 10.0, d(2024, 3, 1))
    out.append(("vipdoc/sh/fzline/sh600000.lc5", binary_bytes(lc5, "lc")))
    lc1 = minute_chart("sz000001", 3, 1, 12.0, d(2024, 3, 4))
    out.append(("vipdoc/sz/minline/sz000001.lc1", binary_bytes(lc1, "lc")))
    out.append(("csv/sh600000.csv", csv_bytes(day_charts[0][1])))
    # Text exports in both layouts and both encodings, and a CSV with Chinese
    # column names.
    day_rows = export_rows(day_charts[0][1])
    lc5_rows = export_rows(lc5)
    for encoding, folder, mark in [("gbk", "gbk", b""), ("utf-8", "utf8", b"\xef\xbb\xbf")]:
        text = export_text("sh600000", "day", day_rows, "tabs", SAMPLE_NAMES["sh600000"])
        out.append((f"export/{folder}/sh600000.txt", mark + text.encode(encoding)))
        text = export_text("sh600000", "5min", lc5_rows, "spaces", SAMPLE_NAMES["sh600000"])
        out.append((f"export/{folder}/sh600000_5min.txt", mark + text.encode(encoding)))
    out.append(("csv/sh600000_zh.csv", chinese_csv_text(day_rows).encode()))
    return out


def write_samples(folder):
    for relative, data in sample_charts():
        write(folder / relative, data)


def check_samples(folder):
    with tempfile.TemporaryDirectory() as tmp:
        write_samples(pathlib.Path(tmp))
        stale = [rel for rel, _ in sample_charts()
                 if not (folder / rel).is_file()
                 or not filecmp.cmp(pathlib.Path(tmp) / rel, folder / rel, shallow=False)]
    for rel in stale:
        print(f"{folder / rel}: differs from what the generator writes", file=sys.stderr)
    if stale:
        print("rerun tools/make_terminal_samples.py to update the samples", file=sys.stderr)
    return 1 if stale else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--samples", type=pathlib.Path, help="write the samples into this folder")
    parser.add_argument("--check", type=pathlib.Path, help="check the samples in this folder")
    args = parser.parse_args()
    if args.check:
        return check_samples(args.check)
    write_samples(args.samples or ROOT / "data")
    return 0


if __name__ == "__main__":
    sys.exit(main())
