// What the pages share: the theme's colours and font as CSS variables, and
// the head of a page, written here once for the chart page and the report.
#pragma once

#include <string>
#include <string_view>

#include "pictures/theme.h"

namespace swingkit::pictures {

// ":root { --background: ...; }": every colour of the palette as a
// variable (--stroke-line for strokeLine), the font size as --font-size,
// and the font family, for the rules of `css` to use.
void AppendThemeCss(std::string& out, const Theme& theme);

// A page up to its <body>: UTF-8, in Chinese (with English beside it), its
// title escaped, the theme's variables, and then the rules `css`, or a link
// to the style sheet `cssHref` when that is not empty.
void AppendPageHead(std::string& out, std::string_view title, const Theme& theme,
                    std::string_view css, std::string_view cssHref = {});

}  // namespace swingkit::pictures
