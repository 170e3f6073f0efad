"""names=: read_chart and scan take a list of codes and names as the tool's
--names does, the scan's rows equal the tool's; a list that cannot be read
raises as a chart file does, a bad one ValueError naming its line, and codes
without their market warn."""

import errno

import pytest

import swingkit
from test_scan import REPO, as_csv_cells, tool_scan

DAY = REPO / "data/vipdoc/sh/lday/sh600000.day"
EXPORT = REPO / "data/export/utf8/sh600000.txt"  # its title names it 示例银行
LIST = "代码,名称,市场\n600000,浦发银行,上海\n000001,平安银行,深圳\n000001,上证指数,上海\n510300,沪深300ETF,上海\n"


@pytest.fixture
def names(tmp_path):
    path = tmp_path / "names.csv"
    path.write_text(LIST, encoding="utf-8")
    return path


def test_read_chart_names_a_chart_whose_file_names_none(names):
    assert swingkit.read_chart(DAY).attrs["name"] == ""
    assert swingkit.read_chart(DAY, names=names).attrs["name"] == "浦发银行"
    assert swingkit.read_chart(DAY, names=str(names).encode()).attrs["name"] == "浦发银行"
    assert swingkit.read_chart(EXPORT, names=names).attrs["name"] == "示例银行"  # its own stays


def test_scan_with_names_equals_the_tools(tool, names):
    table = swingkit.scan(REPO / "data" / "vipdoc", names=names)
    rows, _ = tool_scan(tool, REPO / "data" / "vipdoc", None, ["--names", str(names)])
    assert as_csv_cells(table) == rows
    named = dict(zip(table.file, table.name))
    assert (named["sh/lday/sh600000.day"], named["sh/lday/sh000001.day"], named["sz/lday/sz000001.day"]) == (
        "浦发银行", "上证指数", "平安银行")


def a_folder(folder):
    (folder / "names.csv").mkdir()
    return folder / "names.csv"


def bad_row(folder):
    (folder / "names.csv").write_text("代码,名称\n600000,浦发银行\n60000x,甲\n", encoding="utf-8")
    return folder / "names.csv"


NAME_ERRORS = [
    # (case, the list made in a folder, exception, errno or None, what the message holds)
    ("a missing list", lambda folder: folder / "names.csv", FileNotFoundError, errno.ENOENT,
     "names.csv: cannot open the file: No such file or directory"),
    ("a folder", a_folder, IsADirectoryError, errno.EISDIR, "names.csv: is a folder"),
    ("a bad row", bad_row, ValueError, None, "names.csv:3: the code '60000x' is not a six-digit code"),
]


@pytest.mark.parametrize("call", [lambda names: swingkit.read_chart(DAY, names=names),
                                  lambda names: swingkit.scan(REPO / "data" / "vipdoc", names=names)],
                         ids=["read_chart", "scan"])
@pytest.mark.parametrize("case, make, error, code, message", NAME_ERRORS, ids=[c[0] for c in NAME_ERRORS])
def test_a_list_that_cannot_be_read_raises_naming_it(tmp_path, call, case, make, error, code, message):
    path = make(tmp_path)
    with pytest.raises(error) as raised:
        call(path)
    assert type(raised.value) is error
    text = raised.value.strerror if code is not None else str(raised.value)
    assert text.startswith(str(path)) and message in text
    if code is not None:
        assert raised.value.errno == code


def test_codes_without_their_market_warn(tmp_path):
    path = tmp_path / "names.csv"
    path.write_text("代码,名称\n000001,平安银行\n600000,浦发银行\n", encoding="utf-8")
    with pytest.warns(swingkit.ChartFileWarning, match=r"names.csv:2: the code 000001 has no market and more than "
                                                       r"one market uses it, so it names no chart"):
        chart = swingkit.read_chart(DAY, names=path)
    assert chart.attrs["name"] == "浦发银行"
