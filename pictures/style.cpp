/*
 * Builds the opening of an HTML page by appending to the caller's string. AppendPageHead escapes
 * the title and the link but takes the rules as they are, and it puts the theme's variables first
 * so that the rules can use them.
 */
#include "pictures/style.h"

#include "pictures/text.h"

namespace swingkit::pictures {

void AppendThemeCss(std::string& out, const Theme& theme) {
    const Palette& c = theme.colour;
    const struct {
        const char* name;
        const char* value;
    } colours[] = {{"background", c.background},
                   {"text", c.text},
                   {"axis", c.axis},
                   {"grid", c.grid},
                   {"up", c.up},
                   {"down", c.down},
                   {"flat", c.flat},
                   {"stroke-line", c.strokeLine},
                   {"segment-line", c.segmentLine},
                   {"crosshair", c.crosshair},
                   {"tooltip-background", c.tooltipBackground},
                   {nullptr, nullptr}};
    out += ":root {";
    // The row of nulls ends the loop, so a new colour goes above it, named without the leading
    // dashes.
    for (const auto* colour = colours; colour->name != nullptr; ++colour) {
        out += " --";
        out += colour->name;
        out += ": ";
        out += colour->value;
        out += ';';
    }
    out += " --font-size: ";
    AppendTenths(out, theme.fontSize);
    out += "px; font-family: ";
    out += theme.fontFamily;
    out += "; }\n";
}

void AppendPageHead(std::string& out, std::string_view title, const Theme& theme,
                    std::string_view css, std::string_view cssHref) {
    out += "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
    AppendXml(out, title);
    out += "</title>\n<style>\n";
    AppendThemeCss(out, theme);
    // With a link, `css` is ignored, yet the theme's variables above stay in the page, so one
    // shared style sheet can serve pages of different themes.
    if (cssHref.empty()) out += css;
    out += "</style>\n";
    if (!cssHref.empty()) {
        out += "<link rel=\"stylesheet\" href=\"";
        AppendXml(out, cssHref);
        out += "\">\n";
    }
    out += "</head>\n<body>\n";
}

}  // namespace swingkit::pictures
