// Security names from a list of codes and names, for the charts whose files
// name none (a .day file has no name): the terminal's exported code table as
// GBK or UTF-8 text, or any CSV with a code and a name column.
//
// A code is matched with its market: that of a prefixed code (sh600000,
// SH#600000, 600000.SH), of a market column, or the list's own, which its
// file name gives (sh.txt, sz_names.csv). A code without a market names a
// chart of any market, unless more than one market uses it (000001 is an
// index in Shanghai and a share in Shenzhen): such a code needs its market,
// and is never guessed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace swingkit::reader {

class NameList {
public:
    // The name for a chart of `symbol` ("sh600000", "SZ000001", or a code
    // alone such as "600000"), or null when the list has none for it.
    const std::string* Find(std::string_view symbol) const;

    // The codes the list names, with or without their market.
    std::size_t Size() const { return names_.size(); }

private:
    friend bool ReadNameListBytes(const std::string&, const unsigned char*, std::size_t, NameList&,
                                  std::vector<std::string>&, std::string&);

    // By "sh600000" for a code with its market, "600000" for one without.
    std::unordered_map<std::string, std::string> names_;
};

// The markets that use a six-digit code, by the market table of
// price_scale.h ("sh", "sz", "bj"); a code more than one uses needs its
// market to be matched.
std::vector<std::string> MarketsUsing(std::string_view code);

// Reads the list at `path`. Headers name the columns in English or Chinese:
// code/代码/symbol/证券代码/股票代码, name/名称/简称/证券简称/股票名称/证券名称,
// and optionally market/市场/exchange/交易所 (sh, sz, bj, or 上海, 深圳, 北京);
// without a header each line is a code, then a name. Blank lines and a
// closing line (数据来源...) are skipped. False with "PATH:LINE: ..." for a
// row that is not a code and a name, a code named twice with two names, or
// a file that is not such a list; warnings (codes that name no chart for
// want of a market) go to `warnings`.
bool ReadNameList(const std::string& path, NameList& list, std::vector<std::string>& warnings,
                  std::string& error);

// The same from bytes in memory; `name` stands for the path and gives the
// list's own market.
bool ReadNameListBytes(const std::string& name, const unsigned char* data, std::size_t size,
                       NameList& list, std::vector<std::string>& warnings, std::string& error);

}  // namespace swingkit::reader
