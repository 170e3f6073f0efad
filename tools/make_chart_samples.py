#!/usr/bin/env python3
"""Writes chart files in the terminal's formats from invented prices.

    make_chart_samples.py                  the shipped samples, into data/
    make_chart_samples.py --samples DIR    the same samples, into DIR
    make_chart_samples.py --check DIR      exit 1 unless DIR holds them byte for byte
    make_chart_samples.py --test-files DIR the reader's table of good and bad files
    make_chart_samples.py --bench-folder DIR [--files N] [--bars N]
                                           N daily files of N bars for the benchmark

The prices are seeded random walks whose drift turns at two time scales, with
bars lying inside the bar before them now and then, so that charts hold swings
of several sizes. Only integer and basic float arithmetic is used, so every run
on every machine writes the same bytes.

The table of test files (--test-files) is DIR/cases.tsv, one case a line:
    case, file, price scale (0: from the name), expect (ok, warning, error),
    number of warnings, expected bars (a file, or -), then the pieces of text
    the error (or, for warnings, some warning) must hold.
An expected-bars file starts with "symbol<TAB>period<TAB>bars<TAB>has_amount",
then one bar a line: date, minute (-1 for daily bars), the bits of open, high,
low and close as 32-bit floats in hex, the volume as an integer and the bits of
the amount as a 64-bit float in hex (- when there is none).
"""
import argparse
import datetime
import filecmp
import pathlib
import random
import shutil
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
        print("rerun tools/make_chart_samples.py to update the samples", file=sys.stderr)
    return 1 if stale else 0


# ---------------------------------------------------------------- test files

def expected_bars(chart, price_bits, amount_bits):
    """The expected-bars file of a chart; price_bits(ticks) and amount_bits(row) give bits."""
    rows = chart["rows"]
    has_amount = amount_bits is not None
    lines = [f"{chart['symbol']}\t{chart['period']}\t{len(rows)}\t{int(has_amount)}"]
    for row in rows:
        date, minute, o, h, l, c, v, a = row
        amount = f"{amount_bits(row):016x}" if has_amount else "-"
        prices = "\t".join(f"{price_bits(p):08x}" for p in (o, h, l, c))
        lines.append(f"{date}\t{minute}\t{prices}\t{v}\t{amount}")
    return ("\n".join(lines) + "\n").encode()


def binary_expected(chart, scale):
    def amount(row):
        return f64_bits(f32_value(amount_f32(row[7])))
    return expected_bars(chart, lambda p: f32_bits(Fraction(p, scale)), amount)


class Table:
    def __init__(self, folder):
        self.folder = folder
        self.lines = ["# case\tfile\tscale\texpect\twarnings\tbars\tmessage parts"]

    def add(self, case, file, expect, parts=(), data=None, scale=0, warnings=0, bars=None):
        """Writes `data` (None: writes nothing) as file and lists the case."""
        path = self.folder / file
        if data is not None:
            write(path, data)
        bars_file = "-"
        if bars is not None:
            bars_file = file + ".bars"
            write(self.folder / bars_file, bars)
        for part in parts:
            assert "\t" not in part and "\n" not in part
        self.lines.append("\t".join([case, file, str(scale), expect, str(warnings), bars_file,
                                     *parts]))

    def finish(self):
        write(self.folder / "cases.tsv", ("\n".join(self.lines) + "\n").encode())


def replace_record(data, index, record):
    """`data` with record `index` (from 0) replaced."""
    return data[:index * 32] + record + data[(index + 1) * 32:]


def patched_day(chart, index, **fields):
    rows = [list(r) for r in chart["rows"]]
    names = ["date", "minute", "open", "high", "low", "close", "volume", "amount"]
    for key, value in fields.items():
        rows[index][names.index(key)] = value
    return {**chart, "rows": rows}


def write_test_files(folder):
    if folder.exists():
        shutil.rmtree(folder)
    folder.mkdir(parents=True)
    t = Table(folder)
    d = datetime.date

    # Good files of every format, read back value for value.
    day = daily_chart("sh600000", 300, 10.0, 100, d(2019, 12, 2))
    # The largest volumes are stored in lots; the extreme prices need more
    # than 24 bits, and 1677721700 / 100 lies halfway between two floats.
    extremes = [(1, 1, 1, 1), (16777215, 16777217, 16777215, 16777216),
                (1677721700, 1677721700, 1677721500, 1677721500),
                (4294967295, 4294967295, 2147483648, 4294967295)]
    for k, (o, h, l, c) in enumerate(extremes):
        day["rows"][100 + k][2:6] = [o, h, l, c]
    day["rows"][10][6] = (1 << 32) - 1
    day["rows"][11][6] = ((1 << 32) - 1) * 100 + 99
    day["rows"][12][6] = 123_456_789_012
    day["rows"][13][6] = 0
    t.add("day_shares", "good/day_shares/sh600000.day", "ok", data=binary_bytes(day, "day"),
          bars=binary_expected(day, 100))
    for symbol, scale, price in [("sh510300", 1000, 4.0), ("sz159915", 1000, 2.5),
                                 ("sz300750", 100, 200.0), ("bj830799", 100, 30.0)]:
        chart = daily_chart(symbol, 120, price, scale, d(2023, 1, 3))
        t.add(f"day_{symbol}", f"good/day_{symbol}/{symbol}.day", "ok",
              data=binary_bytes(chart, "day"), bars=binary_expected(chart, scale))
    # A scale given for a code the table does not know.
    odd = daily_chart("sh990000", 60, 5.0, 1000, d(2023, 1, 3))
    t.add("day_scale_given", "good/day_scale_given/sh990000.day", "ok", scale=1000,
          data=binary_bytes(odd, "day"), bars=binary_expected(odd, 1000))
    # A given scale overrides the table's.
    t.add("day_scale_override", "good/day_scale_override/sh600000.day", "ok", scale=1000,
          data=binary_bytes(day, "day"), bars=binary_expected(day, 1000))

    lc5 = minute_chart("sh600000", 3, 5, 10.0, d(2024, 2, 28))
    t.add("lc5", "good/lc5/sh600000.lc5", "ok", data=binary_bytes(lc5, "lc"),
          bars=binary_expected(lc5, 100))
    lc1 = minute_chart("sz000001", 2, 1, 12.0, d(2024, 12, 31))
    t.add("lc1", "good/lc1/sz000001.lc1", "ok", data=binary_bytes(lc1, "lc"),
          bars=binary_expected(lc1, 100))
    old5 = minute_chart("sh600000", 2, 5, 10.0, d(2010, 5, 4), seed=5)
    t.add("old5", "good/old5/sh600000.5", "ok", data=binary_bytes(old5, "old"),
          bars=binary_expected(old5, 100))
    old1 = minute_chart("sz000001", 1, 1, 12.0, d(2010, 5, 4), seed=1)
    t.add("old1", "good/old1/sz000001.1", "ok", data=binary_bytes(old1, "old"),
          bars=binary_expected(old1, 100))
    # Older files with a scale given.
    t.add("old5_scale_given", "good/old5_scale_given/sh600000.5", "ok", scale=1000,
          data=binary_bytes(old5, "old"), bars=binary_expected(old5, 1000))

    write_csv_good(t)
    write_warning_cases(t, day, lc5)
    write_binary_errors(t, day, lc5, lc1, old5)
    write_csv_errors(t)
    t.finish()


def csv_expected(symbol, period, rows, has_amount):
    """rows: [date, minute, open, high, low, close (decimal texts), volume, amount text]."""
    lines = [f"{symbol}\t{period}\t{len(rows)}\t{int(has_amount)}"]
    for date, minute, o, h, l, c, v, a in rows:
        prices = "\t".join(f"{f32_bits(Fraction(p)):08x}" for p in (o, h, l, c))
        amount = f"{f64_bits(float(a)):016x}" if has_amount else "-"
        lines.append(f"{date}\t{minute}\t{prices}\t{int(Fraction(v))}\t{amount}")
    return ("\n".join(lines) + "\n").encode()


def exact_decimal(x):
    """The finite decimal text of a positive rational whose denominator is a power of 2."""
    x = Fraction(x)
    k = x.denominator.bit_length() - 1
    assert x.denominator == 1 << k
    digits = str(x.numerator * 5 ** k).rjust(k + 1, "0")
    return digits[:len(digits) - k] + ("." + digits[len(digits) - k:] if k else "")


def csv_rows(chart):
    """Decimal texts of a chart's rows. Some highs are raised to the point halfway
    between two floats, or just above it, where rounding the text through a
    double first gives the wrong float."""
    scale = chart["scale"]
    rows = []
    for k, (date, minute, o, h, l, c, v, a) in enumerate(chart["rows"]):
        texts = [decimal_text(p, scale) for p in (o, h, l, c)]
        if k % 7 == 3 or k % 11 == 5:
            f = f32_bits(Fraction(h, scale))
            halfway = (Fraction(f32_value(f)) + Fraction(f32_value(f + 1))) / 2
            texts[1] = exact_decimal(halfway) + ("00000000000000000001" if k % 7 == 3 else "")
        rows.append([date, minute, *texts, str(v), f"{a.numerator / a.denominator:.2f}"])
    return rows


def date_text(date, style):
    y, m, d = date // 10000, date // 100 % 100, date % 100
    if style == "iso":
        return f"{y:04d}-{m:02d}-{d:02d}"
    if style == "slash":
        return f"{y:04d}/{m}/{d}"
    return f"{y:04d}{m:02d}{d:02d}"


def time_text(minute, seconds=False):
    return f"{minute // 60:02d}:{minute % 60:02d}" + (":00" if seconds else "")


def write_csv_good(t):
    d = datetime.date
    daily = csv_rows(daily_chart("sh600000", 200, 10.0, 100, d(2023, 5, 4), seed=7))
    lines = ["date,open,high,low,close,volume,amount"]
    for date, minute, o, h, l, c, v, a in daily:
        lines.append(",".join([date_text(date, "iso"), o, h, l, c, v, a]))
    t.add("csv_plain", "good/csv_plain/sh600000.csv", "ok", data=("\n".join(lines) + "\n").encode(),
          bars=csv_expected("sh600000", "day", daily, True))

    # As a spreadsheet exports it: byte-order mark, CRLF, quoted names in
    # any case and order, tabs, a column the reader ignores, compact dates,
    # whole volumes written with a fraction or an exponent.
    lines = ['"Volume"\t"CLOSE"\t"Adj Close"\t"Date"\t"low"\t"High"\t"Open"']
    for k, (date, minute, o, h, l, c, v, a) in enumerate(daily):
        volume = {1: v + ".0", 2: v + "0e-1"}.get(k % 5, v)
        lines.append("\t".join([volume, f'"{c}"', "1.0", date_text(date, "compact"), l, f" {h} ", o]))
    t.add("csv_spreadsheet", "good/csv_spreadsheet/600000.csv", "ok",
          data=b"\xef\xbb\xbf" + ("\r\n".join(lines) + "\r\n").encode(),
          bars=csv_expected("600000", "day", daily, False))

    minute = csv_rows(minute_chart("sh600000", 2, 5, 10.0, d(2024, 1, 2), seed=9))
    # datetime with slashes and one-digit months, in a .tsv file.
    lines = ["datetime\topen\thigh\tlow\tclose\tvolume"]
    for date, m, o, h, l, c, v, a in minute:
        lines.append("\t".join([f"{date_text(date, 'slash')} {time_text(m)}", o, h, l, c, v]))
    t.add("tsv_datetime", "good/tsv_datetime/sh600000.tsv", "ok",
          data=("\n".join(lines) + "\n").encode(), bars=csv_expected("sh600000", "min", minute, False))

    # Separate date and time columns with seconds, blank lines, CR line ends.
    lines = ["Date,Time,Open,High,Low,Close,Volume,Amount", ""]
    for k, (date, m, o, h, l, c, v, a) in enumerate(minute):
        lines.append(",".join([date_text(date, "iso"), time_text(m, True), o, h, l, c, v, a]))
        if k == 20:
            lines.append("   ")
    t.add("csv_date_time", "good/csv_date_time/sz000001.csv", "ok",
          data=("\r".join(lines) + "\r\r").encode(), bars=csv_expected("sz000001", "min", minute, True))

    # A lone time column holding date and time, ISO style with 'T'.
    lines = ["time,open,high,low,close,volume"]
    for date, m, o, h, l, c, v, a in minute[:30]:
        lines.append(",".join([f"{date_text(date, 'iso')}T{time_text(m)}", o, h, l, c, v]))
    t.add("csv_time_only", "good/csv_time_only/sh600000.csv", "ok",
          data=("\n".join(lines)).encode(), bars=csv_expected("sh600000", "min", minute[:30], False))


def write_warning_cases(t, day, lc5):
    # An open above the high of record 5: a warning, the bar is kept.
    slip = patched_day(day, 4, open=day["rows"][4][3] + 1)
    t.add("day_open_above_high", "warn/day_open_above_high/sh600000.day", "warning",
          [": record 5: the open ", " is outside the bar's low "], data=binary_bytes(slip, "day"),
          warnings=1, bars=binary_expected(slip, 100))
    # A partial record at the end of a file being written: left out.
    data = binary_bytes(lc5, "lc")
    n = len(lc5["rows"])
    t.add("lc5_partial", "warn/lc5_partial/sh600000.lc5", "warning",
          [f": the last 12 bytes, after record {n}, are a partial record and are left out"],
          data=data + data[:12], warnings=1, bars=binary_expected(lc5, 100))
    # Slips in a CSV: the first few listed with their lines, the rest counted.
    rows = [[20240102 + k, -1, "10.00", "10.50", "9.50", "10.20", "100", "0"] for k in range(25)]
    lines = ["date,open,high,low,close,volume"]
    for k, (date, _, o, h, l, c, v, _) in enumerate(rows):
        if k >= 5:
            rows[k][5] = c = "10.51"
        lines.append(",".join([str(date), o, h, l, c, v]))
    t.add("csv_close_slips", "warn/csv_close_slips/sh600000.csv", "warning",
          [":7: the close 10.51 is outside the bar's low 9.5 and high 10.5",
           ": 10 more bars with an open or close outside the bar's low and high"],
          data=("\n".join(lines) + "\n").encode(), warnings=11,
          bars=csv_expected("sh600000", "day", rows, False))


def write_binary_errors(t, day, lc5, lc1, old5):
    data = binary_bytes(day, "day")
    rows = day["rows"]

    def bad(case, parts, blob, file="sh600000.day", scale=0):
        t.add(case, f"bad/{case}/{file}", "error", parts, data=blob, scale=scale)

    bad("day_empty", [": the file is empty"], b"")
    bad("day_short", [": the file holds no complete record (20 bytes"], data[:20])
    (t.folder / "bad/day_folder/sh600000.day").mkdir(parents=True)
    t.add("day_folder", "bad/day_folder/sh600000.day", "error", [": is a folder, not a chart file"])
    t.add("day_missing", "bad/day_missing/sh600000.day", "error", [": cannot open the file"])
    bad("day_zero_record", [": record 3: all 32 bytes are zero"], replace_record(data, 2, bytes(32)))
    bad("day_month_13", [": record 2: impossible date 20191302"],
        binary_bytes(patched_day(day, 1, date=20191302), "day"))
    bad("day_feb_29", [": record 2: impossible date 20190229"],
        binary_bytes(patched_day(day, 1, date=20190229), "day"))
    bad("day_backwards", [": record 4: the time goes back from ", " (record 3) to "],
        binary_bytes(patched_day(day, 3, date=rows[1][0]), "day"))
    bad("day_repeat", [f": record 4: the time {date_text(rows[2][0], 'iso')} repeats record 3"],
        binary_bytes(patched_day(day, 3, date=rows[2][0]), "day"))
    assert rows[5][3] > rows[5][4]
    bad("day_high_below_low", [": record 6: the high ", " is below the low "],
        binary_bytes(patched_day(day, 5, high=rows[5][4], low=rows[5][3]), "day"))
    bad("day_zero_open", [": record 7: the open 0 is 0 or below"],
        binary_bytes(patched_day(day, 6, open=0), "day"))
    nan = replace_record(data, 1, data[32:52] + struct.pack("<I", 0x7FC00000) + data[56:64])
    bad("day_amount_nan", [": record 2: the amount nan is not a finite number of 0 or more"], nan)
    for symbol in ["sh990000", "hk000001", "sz60000"]:
        bad(f"day_unknown_{symbol}", [f": no price scale is known for the symbol '{symbol}'",
                                      "give one with --price-scale"], data, file=f"{symbol}.day")
    bad("day_scale_out_of_range", [": the price scale -5 is out of range (1 to 1000000)"], data,
        scale=-5)
    bad("unknown_type", [": unknown file type '.xyz'; chart files end in .day"], data,
        file="sh600000.xyz")
    bad("no_extension", [": unknown file type (the name has no extension)"], data, file="sh600000")

    lc = binary_bytes(lc5, "lc")

    def lc_patch(index, offset, fmt, value, blob=lc):
        r = bytearray(blob[index * 32:(index + 1) * 32])
        struct.pack_into(fmt, r, offset, value)
        return replace_record(blob, index, bytes(r))

    bad("lc5_month_13", [f": record 1: impossible date 2024-13-05 (stored as {20 * 2048 + 1305})"],
        lc_patch(0, 0, "<H", 20 * 2048 + 1305), file="sh600000.lc5")
    bad("lc5_minute_1440", [": record 2: impossible time of day: minute 1440 (0 to 1439)"],
        lc_patch(1, 2, "<H", 1440), file="sh600000.lc5")
    bad("lc5_close_nan", [": record 3: the close is NaN"],
        lc_patch(2, 16, "<I", 0x7FC00000), file="sh600000.lc5")
    bad("lc5_high_infinite", [": record 3: the high is infinite"],
        lc_patch(2, 8, "<I", 0x7F800000), file="sh600000.lc5")
    bad("lc5_low_negative", [": record 3: the low -1.5 is 0 or below"],
        lc_patch(2, 12, "<f", -1.5), file="sh600000.lc5")
    first, second = lc5["rows"][0], lc5["rows"][1]
    bad("lc5_backwards", [": record 3: the time goes back from "
                          f"{date_text(second[0], 'iso')} {time_text(second[1])} (record 2) to "
                          f"{date_text(first[0], 'iso')} {time_text(first[1])}"],
        lc_patch(2, 2, "<H", first[1]), file="sh600000.lc5")
    l1 = binary_bytes(lc1, "lc")
    bad("lc1_repeat", [": record 3: the time ", " repeats record 2"],
        lc_patch(2, 2, "<H", lc1["rows"][1][1], blob=l1), file="sz000001.lc1")
    bad("old5_zero_close", [": record 2: the close 0 is 0 or below"],
        lc_patch(1, 16, "<I", 0, blob=binary_bytes(old5, "old")), file="sh600000.5")


def write_csv_errors(t):
    header = "date,open,high,low,close,volume"
    good_rows = ["2024-01-02,10.00,10.50,9.50,10.20,1000", "2024-01-03,10.20,10.80,10.10,10.70,1500",
                 "2024-01-04,10.70,10.90,10.30,10.40,1200"]

    def bad(case, parts, text, file="sh600000.csv"):
        blob = text if isinstance(text, bytes) else text.encode()
        t.add(case, f"bad/{case}/{file}", "error", parts, data=blob)

    def with_row(index, row, head=header):
        rows = list(good_rows)
        rows[index] = row
        return "\n".join([head] + rows) + "\n"

    bad("csv_empty", [": the file is empty"], "")
    bad("csv_bom_only", [": the file is empty"], b"\xef\xbb\xbf\r\n")
    (t.folder / "bad/csv_folder/sh600000.csv").mkdir(parents=True)
    t.add("csv_folder", "bad/csv_folder/sh600000.csv", "error", [": is a folder, not a chart file"])
    bad("csv_header_only", [": the file holds no bars after its header"], header + "\n")
    bad("csv_no_volume", [":1: the header has no column volume ("],
        "date,open,high,low,close\n2024-01-02,10,11,9,10.5\n")
    bad("csv_no_header", [":1: the header has no column date, open, high, low, close, volume"],
        "\n".join(good_rows) + "\n")
    bad("csv_twice", [":1: the header names the column close twice"],
        "date,open,high,low,close,volume,Close\n")
    bad("csv_unnamed", [":1: column 3 of the header has no name"], "date,open,,high,low,close,volume\n")
    bad("csv_date_and_datetime", [":1: the header has a datetime column and also a date or time column"],
        "date,datetime,open,high,low,close,volume\n")
    bad("csv_missing_field", [":3: 5 fields where the header has 6"],
        with_row(1, "2024-01-03,10.20,10.80,10.10,10.70"))
    bad("csv_extra_field", [":3: 7 fields where the header has 6"],
        with_row(1, "2024-01-03,10.20,10.80,10.10,10.70,1500,"))
    bad("csv_not_a_number", [":3: the high 'x1' is not a number"],
        with_row(1, "2024-01-03,10.20,x1,10.10,10.70,1500"))
    bad("csv_decimal_comma", [":2: the open '10,5' is not a number"],
        with_row(0, "2024-01-02\t10,5\t10.50\t9.50\t10.20\t1000", head=header.replace(",", "\t")))
    bad("csv_empty_field", [":4: the open is empty"], with_row(2, "2024-01-04,,10.90,10.30,10.40,1200"))
    bad("csv_close_nan", [":2: the close is NaN"], with_row(0, "2024-01-02,10.00,10.50,9.50,nan,1000"))
    bad("csv_high_inf", [":2: the high is infinite"], with_row(0, "2024-01-02,10.00,inf,9.50,10.20,1000"))
    bad("csv_low_negative", [":2: the low -1.5 is 0 or below"],
        with_row(0, "2024-01-02,10.00,10.50,-1.5,10.20,1000"))
    bad("csv_open_zero", [":2: the open 0 is 0 or below"], with_row(0, "2024-01-02,0,10.50,9.50,10.20,1000"))
    bad("csv_price_too_large", [":2: the high '1e39' is out of the range of a float"],
        with_row(0, "2024-01-02,10.00,1e39,9.50,10.20,1000"))
    bad("csv_high_below_low", [":2: the high 9.5 is below the low 9.75"],
        with_row(0, "2024-01-02,9.60,9.5,9.75,9.60,1000"))
    for case, text in [("fraction", "10.5"), ("negative", "-3"), ("nan", "nan"), ("inf", "inf")]:
        bad(f"csv_volume_{case}", [f":2: the volume '{text}' is not a whole number of 0 or more"],
            with_row(0, f"2024-01-02,10.00,10.50,9.50,10.20,{text}"))
    bad("csv_volume_text", [":3: the volume '1.5k' is not a number"],
        with_row(1, "2024-01-03,10.20,10.80,10.10,10.70,1.5k"))
    bad("csv_amount_negative", [":2: the amount '-1' is not a finite number of 0 or more"],
        with_row(0, "2024-01-02,10.00,10.50,9.50,10.20,1000,-1", head=header + ",amount"))
    bad("csv_month_13", [":2: the date '2024-13-01' is an impossible date"],
        with_row(0, "2024-13-01,10.00,10.50,9.50,10.20,1000"))
    bad("csv_feb_29", [":2: the date '20230229' is an impossible date"],
        with_row(0, "20230229,10.00,10.50,9.50,10.20,1000"))
    bad("csv_not_a_date", [":2: the date 'Jan 2 2024' is not a date"],
        with_row(0, '"Jan 2 2024",10.00,10.50,9.50,10.20,1000'))
    bad("csv_hour_25", [":2: the time in '2024-01-02 25:00' is an impossible time of day"],
        with_row(0, "2024-01-02 25:00,10.00,10.50,9.50,10.20,1000"))
    bad("csv_seconds", [":2: the time '09:35:30' is not on a whole minute"],
        with_row(0, "2024-01-02,09:35:30,10.00,10.50,9.50,10.20,1000", head="date,time,open,high,low,close,volume"))
    bad("csv_time_text", [":2: the time '9h35' is not a time of day"],
        with_row(0, "2024-01-02,9h35,10.00,10.50,9.50,10.20,1000", head="date,time,open,high,low,close,volume"))
    bad("csv_daily_among_minutes", [":3: the date '2024-01-03' has no time of day, but the bars before have one"],
        "datetime,open,high,low,close,volume\n2024-01-02 09:35,10,11,9,10,1\n2024-01-03,10,11,9,10,1\n")
    rows = list(reversed(good_rows))
    bad("csv_newest_first", [":3: the time goes back from 2024-01-04 (line 2) to 2024-01-03"],
        "\n".join([header] + rows) + "\n")
    bad("csv_repeat", [":4: the time 2024-01-03 repeats line 3"],
        with_row(2, "2024-01-03,10.70,10.90,10.30,10.40,1200"))
    bad("csv_open_quote", [":3: a quoted field has no closing quote: '\"10.80,10.10,10.70,1500'"],
        with_row(1, '2024-01-03,10.20,"10.80,10.10,10.70,1500'))
    bad("csv_after_quote", [":3: text after the closing quote of field 3: 'x,10.10,10.70,1500'"],
        with_row(1, '2024-01-03,10.20,"10.80"x,10.10,10.70,1500'))
    # A 10 MB field is quoted by its first few characters only.
    bad("csv_huge_field", [":2: the open '" + "x" * 40 + "...' is not a number"],
        with_row(0, "2024-01-02," + "x" * 10_000_000 + ",10.50,9.50,10.20,1000"))
    bad("csv_control_bytes", [":2: the date '2024??-01-02' is not a date"],
        with_row(0, "2024\x01\xff-01-02,10.00,10.50,9.50,10.20,1000").encode("latin-1"))
    rng = random.Random(3)
    bad("csv_binary", [":1: "],
        bytes(rng.randrange(256) for _ in range(4096)).replace(b",", b";"))


# ---------------------------------------------------------------- benchmark

def write_bench_folder(folder, files, bars):
    d = datetime.date
    for k in range(files):
        market = "sh" if k % 2 == 0 else "sz"
        code = 600000 + k // 2 if market == "sh" else k // 2
        symbol = f"{market}{code:06d}"
        chart = daily_chart(symbol, bars, 10.0 + k % 50, 100, d(1995, 1, 2), seed=k)
        write(folder / f"vipdoc/{market}/lday/{symbol}.day", binary_bytes(chart, "day"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--samples", type=pathlib.Path, help="write the samples into this folder")
    parser.add_argument("--check", type=pathlib.Path, help="check the samples in this folder")
    parser.add_argument("--test-files", type=pathlib.Path, help="write the reader's test table here")
    parser.add_argument("--bench-folder", type=pathlib.Path, help="write a folder for the benchmark")
    parser.add_argument("--files", type=int, default=2000, help="files of the benchmark folder")
    parser.add_argument("--bars", type=int, default=4000, help="bars of each benchmark file")
    args = parser.parse_args()
    if args.check:
        return check_samples(args.check)
    if args.test_files:
        write_test_files(args.test_files)
    if args.bench_folder:
        write_bench_folder(args.bench_folder, args.files, args.bars)
    if args.samples or not (args.test_files or args.bench_folder):
        write_samples(args.samples or ROOT / "data")
    return 0


if __name__ == "__main__":
    sys.exit(main())
