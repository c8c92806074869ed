/*
 * Holds the style sheet as one constant string, which pageStart writes into the page's head.
 * Screen and print share the first rules; the print block at the end then overrides them, hiding
 * the appendix, showing the screen note and starting a bike's section on a new sheet. Class names
 * such as facts, warn and appendix are written by the report and fleet code, so renaming one means
 * changing both sides.
 */
#include "core/report/page_style.hpp"

namespace strovik::report {

// In print a plot takes 32 % of the width and a gap 1.5 %: three plots need 3 x 32 + 2 x 1.5 = 99
// %, so six fill two rows. Going past 100 % would wrap a row after two plots.
std::string_view pageStyle() {
    // Nothing here names a font file or a URL: the page reads the same
    // offline, and a viewer substitutes its own sans-serif.
    return R"(body{font-family:system-ui,-apple-system,"Segoe UI",Roboto,"Helvetica Neue",Arial,"DejaVu Sans",sans-serif;color:#111;background:#fff;margin:1.5em auto;max-width:760px;font-size:10.5pt;line-height:1.35}
h1{font-size:1.55em;margin:0 0 .1em}
h2{font-size:1.1em;margin:1em 0 .35em;border-bottom:1px solid #999;padding-bottom:.1em}
p{margin:.3em 0}
.sub{color:#444;margin-bottom:.6em}
table{border-collapse:collapse;width:100%}
th,td{text-align:left;padding:.12em .45em;vertical-align:top;border-bottom:1px solid #ddd}
td.n,th.n{text-align:right;font-variant-numeric:tabular-nums}
td.d{white-space:nowrap}
table.facts th{width:11em;font-weight:600;color:#333}
.verdict{border:2px solid #333;padding:.5em .7em;margin:.5em 0}
.soh{font-size:1.6em;font-weight:700}
.warn{color:#8a1c00;font-weight:600}
.plots{display:flex;flex-wrap:wrap;gap:6px 20px}
svg.plot{font-size:9px;font-family:inherit}
svg .pt{font-weight:600;font-size:10px}
svg .pf{fill:none;stroke:#888;stroke-width:.8}
svg .pg{stroke:#e4e4e4;stroke-width:.6}
svg .pk{stroke:#888;stroke-width:.8}
svg .pa{fill:#333}
svg .pn{fill:#777}
svg .pp{fill:#1f5fa8}
svg .ptr{stroke:#c0392b;stroke-width:1.4}
svg .pl{stroke:#888;stroke-width:.8;stroke-dasharray:4 3}
ul.how{margin:.2em 0;padding-left:1.2em}
ul.how li{margin:.1em 0}
code,.hash{font-family:ui-monospace,"SFMono-Regular",Menlo,Consolas,"DejaVu Sans Mono",monospace;font-size:.85em;word-break:break-all}
.small{font-size:.9em}
.screen-note{display:none}
section.bike{border-top:3px solid #333;margin-top:2em;padding-top:.4em}
@page{margin:11mm}
@media print{body{margin:0;max-width:none;font-size:8.4pt;line-height:1.25}
h1{font-size:1.45em}
h2{font-size:1.05em;margin:.6em 0 .25em;break-after:avoid}
.plots{gap:4px 1.5%}
svg.plot{width:32%;height:auto}
table.facts,.verdict,.plots svg,li{break-inside:avoid}
tr{break-inside:avoid}
.appendix{display:none}
.screen-note{display:block}
section.bike{break-before:page;border-top:none;margin-top:0}}
)";
}

}  // namespace strovik::report
