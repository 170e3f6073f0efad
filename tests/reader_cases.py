#!/usr/bin/env python3
"""Writes the chart reader's table of good and bad files.

    reader_cases.py DIR

The table of test files is DIR/cases.tsv, one case a line:
    case, file, price scale (0: from the name), expect (ok, warning, error),
    number of warnings, expected bars (a file, or -), then the pieces of text
    the error (or, for warnings, some warning) must hold.
An expected-bars file starts with "symbol<TAB>period<TAB>bars<TAB>has_amount"
(and, for a text export, "<TAB>code<TAB>name<TAB>adjustment"),
then one bar a line: date, minute (-1 for daily bars), the bits of open, high,
low and close as 32-bit floats in hex, the volume as an integer and the bits of
the amount as a 64-bit float in hex (- when there is none).
The files are built from the invented charts and format writers of
tools/make_terminal_samples.py, and changed where a case needs a fault.
"""
import datetime
import pathlib
import random
import shutil
import struct
import sys
from fractions import Fraction

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "tools"))
from make_terminal_samples import (  # noqa: E402
    amount_f32, binary_bytes, daily_chart, decimal_text, export_rows, export_text, f32_bits,
    f32_value, f64_bits, minute_chart, write)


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


def sparse(path, size):
    """A file of `size` zero bytes that takes no room on disk."""
    path.parent.mkdir(parents=True, exist_ok=True)
    with open(path, "wb") as f:
        f.truncate(size)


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
    write_export_cases(t)
    t.finish()


def csv_expected(symbol, period, rows, has_amount, title=None):
    """rows: [date, minute, open, high, low, close (decimal texts), volume, amount text];
    title: (code, name, adjustment) of a text export."""
    head = [symbol, period, str(len(rows)), str(int(has_amount))] + list(title or [])
    lines = ["\t".join(head)]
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
          data=("\n".join(lines) + "\n").encode(), bars=csv_expected("sh600000", "5min", minute, False))

    # Separate date and time columns with seconds, blank lines, CR line ends.
    lines = ["Date,Time,Open,High,Low,Close,Volume,Amount", ""]
    for k, (date, m, o, h, l, c, v, a) in enumerate(minute):
        lines.append(",".join([date_text(date, "iso"), time_text(m, True), o, h, l, c, v, a]))
        if k == 20:
            lines.append("   ")
    t.add("csv_date_time", "good/csv_date_time/sz000001.csv", "ok",
          data=("\r".join(lines) + "\r\r").encode(), bars=csv_expected("sz000001", "5min", minute, True))

    # Volumes spelled as whole numbers in other ways, up to the largest a
    # volume holds exactly; -0 is read as 0.
    volumes = ["-0", "1.5e3", "1500.000", "0e0", "9007199254740992", "000000000000000000042",
               "4.2E+1", "0.0"]
    rows = [[20240102 + k, -1, "10.00", "10.50", "9.50", "10.20", v, "0"]
            for k, v in enumerate(volumes)]
    lines = ["date,open,high,low,close,volume"]
    lines += [",".join([str(r[0]), *r[2:7]]) for r in rows]
    t.add("csv_volume_spellings", "good/csv_volume_spellings/sh600000.csv", "ok",
          data=("\n".join(lines) + "\n").encode(),
          bars=csv_expected("sh600000", "day", rows, False))

    # A lone time column holding date and time, ISO style with 'T'.
    lines = ["time,open,high,low,close,volume"]
    for date, m, o, h, l, c, v, a in minute[:30]:
        lines.append(",".join([f"{date_text(date, 'iso')}T{time_text(m)}", o, h, l, c, v]))
    t.add("csv_time_only", "good/csv_time_only/sh600000.csv", "ok",
          data=("\n".join(lines)).encode(), bars=csv_expected("sh600000", "5min", minute[:30], False))

    # Minute bars whose spacing is none of the periods' (3 minutes): "min".
    three = csv_rows(minute_chart("sh600000", 2, 3, 10.0, d(2024, 1, 2), seed=13))
    lines = ["datetime,open,high,low,close,volume"]
    for date, m, o, h, l, c, v, a in three:
        lines.append(",".join([f"{date_text(date, 'iso')} {time_text(m)}", o, h, l, c, v]))
    t.add("csv_3_minutes", "good/csv_3_minutes/sh600000.csv", "ok",
          data=("\n".join(lines) + "\n").encode(), bars=csv_expected("sh600000", "min", three, False))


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

    # Larger than any valid file of the format, refused before a byte is
    # read; the largest possible file is read, and refused at its first record.
    day_most = 438291 * 32 + 31
    minute_most = 16830720 * 32 + 31
    for case, file, size, parts in [
            ("day_too_large", "sh600000.day", day_most + 1,
             [f": the file is too large for a daily file ({day_most + 1} bytes; "
              f"a valid one has at most {day_most})"]),
            ("day_over_4_gib", "sh600000.day", (4 << 30) + 38400,
             [f": the file is too large for a daily file ({(4 << 30) + 38400} bytes"]),
            ("lc5_too_large", "sh600000.lc5", minute_most + 1,
             [f": the file is too large for a minute file ({minute_most + 1} bytes"]),
            ("csv_too_large", "sh600000.csv", (1 << 30) + 1,
             [f": the file is too large for a text file ({(1 << 30) + 1} bytes"]),
            ("day_largest_zeros", "sh600000.day", day_most, [": record 1: all 32 bytes are zero"]),
            ("lc1_largest_zeros", "sz000001.lc1", minute_most,
             [": record 1: all 32 bytes are zero"]),
            ("csv_largest_zeros", "sh600000.csv", 1 << 30,
             [":1: a zero byte: this is not a text file"])]:
        t.add(case, f"bad/{case}/{file}", "error", parts)
        sparse(t.folder / f"bad/{case}/{file}", size)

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
    bad("csv_no_volume", [":1: the header has no column volume/成交量 ("],
        "date,open,high,low,close\n2024-01-02,10,11,9,10.5\n")
    # Tables that are not charts at all, such as a scan's own output.
    not_a_chart = ":1: the header names none of the price columns open/开盘, high/最高"
    bad("csv_no_header", [not_a_chart], "\n".join(good_rows) + "\n")
    bad("csv_scan_output", [not_a_chart],
        "file,symbol,period,bars,last_time,last_stroke_time,last_stroke_kind,last_stroke_price\n"
        "sh/lday/sh600000.day,sh600000,day,1200,2023-08-08,2023-07-31,top,11.53\n")
    bad("csv_no_close", [":1: the header has no column close/收盘 ("],
        "date,open,high,low,volume\n2024-01-02,10,11,9,100\n")
    bad("csv_twice", [":1: the header names the column close/收盘 twice"],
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
    for case, text in [("2_63", "9223372036854775808"), ("2_53_and_1", "9007199254740993"),
                       ("1e20", "1e20"), ("20_digits", "12345678901234567890")]:
        bad(f"csv_volume_{case}", [f":2: the volume '{text}' is above 2^53 (9007199254740992)"],
            with_row(0, f"2024-01-02,10.00,10.50,9.50,10.20,{text}"))
    bad("csv_volume_tiny_fraction",
        [":2: the volume '100.0000000000000000001' is not a whole number of 0 or more"],
        with_row(0, "2024-01-02,10.00,10.50,9.50,10.20,100.0000000000000000001"))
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
    # A line longer than any chart's is refused, not held whole.
    bad("csv_line_too_long", [":3: the line is longer than 16 MiB, which no chart's line is"],
        with_row(1, "2024-01-03," + "9" * (17 << 20)))
    # A 10 MB field is quoted by its first few characters only.
    bad("csv_huge_field", [":2: the open '" + "x" * 40 + "...' is not a number"],
        with_row(0, "2024-01-02," + "x" * 10_000_000 + ",10.50,9.50,10.20,1000"))
    bad("csv_control_bytes", [":2: the date '2024?-01-02' is not a date"],
        with_row(0, "2024\x01-01-02,10.00,10.50,9.50,10.20,1000"))
    bad("csv_latin1", [":3: the text is neither UTF-8 nor GBK"],
        with_row(1, "2024-01-03,10.20,10.80,10.10,10.70,1500 \xff").encode("latin-1"))
    # Text in an encoding the reader does not take is named as such.
    text = "\n".join([header] + good_rows) + "\n"
    for case, encoding, mark in [("utf16le_bom", "utf-16-le", b"\xff\xfe"),
                                 ("utf16be_bom", "utf-16-be", b"\xfe\xff"),
                                 ("utf16le", "utf-16-le", b""), ("utf16be", "utf-16-be", b""),
                                 ("utf32le_bom", "utf-32-le", b"\xff\xfe\0\0")]:
        name = "UTF-32" if "32" in encoding else "UTF-16"
        bad(f"csv_{case}", [f": the text is {name}; text charts are read as UTF-8 or GBK"],
            mark + text.encode(encoding))
    bad("csv_zero_byte", [":3: a zero byte: this is not a text file"],
        with_row(1, "2024-01-03,10.20,10.80,10.10\0,10.70,1500"))
    rng = random.Random(3)
    bad("csv_binary", [": a zero byte: this is not a text file"],
        bytes(rng.randrange(256) for _ in range(4096)).replace(b",", b";"))


def write_export_cases(t):
    """The terminal's text exports: both layouts and encodings, read back bit
    for bit with their title's code, name and adjustment, and their faults."""
    d = datetime.date
    name = "示例银行"
    day_rows = export_rows(daily_chart("sh600000", 120, 10.0, 100, d(2023, 1, 3), seed=11))
    lc5_rows = export_rows(minute_chart("sh600000", 2, 5, 10.0, d(2024, 1, 2), seed=12))
    for encoding, mark, tag in [("gbk", b"", "gbk"), ("utf-8", b"\xef\xbb\xbf", "utf8")]:
        text = export_text("sh600000", "day", day_rows, "tabs", name, extra_column=True)
        t.add(f"export_tabs_{tag}", f"good/export_tabs_{tag}/sh600000.txt", "ok",
              data=mark + text.encode(encoding),
              bars=csv_expected("sh600000", "day", day_rows, True, ("600000", name, "none")))
        text = export_text("sh600000", "5min", lc5_rows, "spaces", name)
        t.add(f"export_spaces_{tag}", f"good/export_spaces_{tag}/sh600000.txt", "ok",
              data=mark + text.encode(encoding),
              bars=csv_expected("sh600000", "5min", lc5_rows, True, ("600000", name, "")))
    # The same layout as .csv, with 5-minute bars in date and time columns.
    text = export_text("sh600000", "5min", lc5_rows, "tabs", name, adjustment="后复权")
    t.add("export_tabs_5min_csv", "good/export_tabs_5min_csv/sh600000.csv", "ok",
          data=text.encode("gbk"),
          bars=csv_expected("sh600000", "5min", lc5_rows, True, ("600000", name, "backward")))
    # Forward-adjusted history reaching 0 and below is read, with a warning.
    rows = [list(r) for r in day_rows]
    for k, prices in enumerate([["-0.40", "-0.30", "-0.60", "-0.50"], ["0", "0.10", "0", "0.05"]]):
        rows[k][2:6] = prices
    text = export_text("sh600000", "day", rows, "tabs", name, adjustment="前复权")
    t.add("export_forward_below_zero", "warn/export_forward_below_zero/sh600000.txt", "warning",
          [": 2 bars with a price of 0 or below (forward-adjusted), read as they are"],
          data=text.encode("gbk"), warnings=1,
          bars=csv_expected("sh600000", "day", rows, True, ("600000", name, "forward")))

    # The symbol: the title's code, with the market of a file name that has
    # one for it; else the file name, the terminal's SZ#000001 as sz000001.
    small = day_rows[:20]
    for case, file, title, symbol in [
            ("export_terminal_name", "SH#600000.txt", None, "sh600000"),
            ("export_terminal_name_bj", "BJ#830799.txt", None, "bj830799"),
            ("export_renamed", "bank.txt", None, "600000"),
            ("export_other_code", "sz000001.txt", None, "600000"),
            ("export_no_code", "SZ#000001.txt", "样本科技 日线 不复权", "sz000001")]:
        code = symbol[2:] if symbol.startswith(("sh", "sz", "bj")) else "600000"
        text = export_text("xx" + ("830799" if "bj" in case else "600000"), "day", small, "tabs",
                           name)
        named = name
        if title is not None:
            text = title + text[text.index("\r\n"):]
            code, named = "", title.split()[0]
        t.add(case, f"good/{case}/{file}", "ok", data=text.encode("gbk"),
              bars=csv_expected(symbol, "day", small, True, (code, named, "none")))
    # A closing line that ends in a Chinese character: an export cut after
    # that character's first byte must be refused, not read.
    text = export_text("sh600000", "day", small, "tabs", name).replace(
        "数据来源:swingkit", "数据来源:示例数据")
    t.add("export_closing_gbk", "good/export_closing_gbk/sh600000.txt", "ok",
          data=text.encode("gbk"),
          bars=csv_expected("sh600000", "day", small, True, ("600000", name, "none")))

    def bad(case, parts, text, encoding="gbk"):
        t.add(case, f"bad/{case}/sh600000.txt", "error", parts, data=text.encode(encoding))

    good = export_text("sh600000", "day", day_rows[:5], "tabs", name)
    lines = good.split("\r\n")
    bad("export_no_close", [":2: the header has no column close/收盘 ("],
        "\r\n".join([lines[0], lines[1].replace("收盘", "收市")] + lines[2:]))
    bad("export_period_mismatch",
        [":1: the title names 5分钟 bars, but the bars have no time of day"],
        good.replace("日线", "5分钟"))
    # A title whose minutes are not its bars' spacing names both.
    bad("export_minutes_mismatch",
        [":1: the title names 1分钟 bars, but the bars are 5 minutes apart (5min bars)"],
        export_text("sh600000", "1min", lc5_rows[:30], "tabs", name))
    # A title and a header, and no bars: empty (a scan skips it).
    bad("export_no_bars", [": the file holds no bars after its header"],
        "\r\n".join(lines[:2] + lines[-2:]))
    rows = [list(r) for r in day_rows[:5]]
    rows[1][0] = 20230230
    bad("export_impossible_date", [":4: the date '2023/02/30' is an impossible date"],
        export_text("sh600000", "day", rows, "tabs", name))
    rows = [list(r) for r in day_rows[:5]]
    rows[2][3:5] = ["9.50", "9.75"]
    bad("export_high_below_low", [":5: the high 9.5 is below the low 9.75"],
        export_text("sh600000", "day", rows, "tabs", name))
    blob = export_text("sh600000", "day", day_rows[:5], "tabs", name).encode("gbk")
    blob = blob.replace(b"\r\n2023", b"\r\n\x81\x20" + b"2023", 1)
    t.add("export_broken_gbk", "bad/export_broken_gbk/sh600000.txt", "error",
          [":3: the text is neither UTF-8 nor GBK"], data=blob)
    # Text marked as UTF-8 is read as UTF-8 or not at all, never as GBK.
    blob = b"\xef\xbb\xbf" + good.encode("utf-8").replace(b"\r\n2023", b"\r\n\xc8\xd5" + b"2023", 1)
    t.add("export_marked_utf8_broken", "bad/export_marked_utf8_broken/sh600000.txt", "error",
          [":3: the text is not valid UTF-8, though it begins with a UTF-8 byte-order mark"],
          data=blob)


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    write_test_files(pathlib.Path(sys.argv[1]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
